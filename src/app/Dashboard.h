#pragma once

#include <QDate>
#include <QString>

#include "core/db/Result.h"
#include "jobs/JobReminders.h"

namespace rs {

class Database;

// Today's reminders of the main window, each counter answered by the store
// of its subsystem.
struct DashboardCounts : JobReminders {
    qint64 lowStock = 0;         // parts whose 警戒线 is above 数量
    double monthProfit = 0;      // income minus expense of the current month
    qint64 warrantyReturns = 0;  // jobs registered as warranty returns this month

    static QString countText(qint64 n);   // 3条
    static QString profitText(double v);  // ￥1250.5
};

// A query that fails is never counted as 0: the whole answer is a failure.
Result<DashboardCounts> computeDashboard(Database& db, const QDate& today,
                                         const ReminderDays& days = {});

}  // namespace rs
