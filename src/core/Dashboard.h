#pragma once

#include <QDate>
#include <QString>

namespace rs {

class Database;

// Today's reminders of the main window.
struct DashboardCounts {
    qint64 lowStock = 0;        // parts whose 警戒线 is above 数量
    qint64 waiting = 0;         // jobs with status 0
    qint64 overdue = 0;         // appointment before today, not finished
    qint64 dueToday = 0;        // appointment today, not finished
    qint64 awaitingPickup = 0;  // jobs with status 3
    double monthProfit = 0;     // income minus expense of the current month
    qint64 untouched = 0;       // open jobs (states 0-2) with no change for the days set
    qint64 uncollected = 0;     // jobs waiting for pickup with no change for the days set
    bool ok = true;             // false when a count could not be read

    static QString countText(qint64 n);   // 3条
    static QString profitText(double v);  // ￥1250.5
};

// How old a job's last change must be to count as untouched or uncollected.
struct ReminderDays {
    int untouched = 7;
    int uncollected = 30;
};

// The first moment that no longer counts as that many days ago: a job
// counts when its last change (status, quote or parts) lies before the start
// of the day days − 1 before today, i.e. on the day `days` before today or
// earlier.
QString ageCutoff(const QDate& today, int days);

// A query that fails is never counted as 0: ok becomes false.
DashboardCounts computeDashboard(Database& db, const QDate& today, const ReminderDays& days = {});

}  // namespace rs
