#include "app/Dashboard.h"

#include "core/db/TextForms.h"
#include "jobs/JobStore.h"
#include "people/LedgerStore.h"
#include "stock/PartStore.h"

namespace rs {

QString DashboardCounts::countText(qint64 n) { return QString::number(n) + QStringLiteral("条"); }
QString DashboardCounts::profitText(double v) { return QStringLiteral("￥") + numberText(v); }

DashboardCounts computeDashboard(Database& db, const QDate& today, const ReminderDays& days) {
    DashboardCounts c;
    if (const auto jobs = JobStore(db).reminders(today, days))
        static_cast<JobReminders&>(c) = *jobs;
    else
        c.ok = false;
    const auto low = PartStore(db).lowStockCount();
    c.lowStock = low.value_or(0);
    const auto profit = LedgerStore(db).monthProfit(today);
    c.monthProfit = profit.value_or(0);
    if (!low || !profit) c.ok = false;
    return c;
}

}  // namespace rs
