/*
 * Fills one set of reminder figures by asking several stores in turn over the same database. The
 * first query that fails ends the run and its error is passed up, so a caller never sees a
 * half-filled set.
 */
#include "app/Dashboard.h"

#include "core/db/TextForms.h"
#include "jobs/JobStore.h"
#include "jobs/JobWarranty.h"
#include "people/LedgerStore.h"
#include "stock/PartStore.h"

namespace rs {

QString DashboardCounts::countText(qint64 n) { return QString::number(n) + QStringLiteral("条"); }
QString DashboardCounts::profitText(double v) { return QStringLiteral("￥") + numberText(v); }

Result<DashboardCounts> computeDashboard(Database& db, const QDate& today,
                                         const ReminderDays& days) {
    DashboardCounts c;
    const auto jobs = JobStore(db).reminders(today, days);
    if (!jobs) return fail(jobs.error());
    static_cast<JobReminders&>(c) = *jobs;
    const auto low = PartStore(db).lowStockCount();
    if (!low) return fail(low.error());
    c.lowStock = *low;
    const auto profit = LedgerStore(db).monthProfit(today);
    if (!profit) return fail(profit.error());
    c.monthProfit = *profit;
    // The month counts from its first day up to today: on 17 May the span is 1 May to 17 May.
    const QDate first(today.year(), today.month(), 1);
    const auto returns = JobWarranty(db).returnsBetween(first, today);
    if (!returns) return fail(returns.error());
    c.warrantyReturns = *returns;
    return c;
}

}  // namespace rs
