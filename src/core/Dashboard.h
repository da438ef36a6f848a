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
    bool ok = true;             // false when a count could not be read

    static QString countText(qint64 n);   // 3条
    static QString profitText(double v);  // ￥1250.5
};

// A query that fails is never counted as 0: ok becomes false.
DashboardCounts computeDashboard(Database& db, const QDate& today);

}  // namespace rs
