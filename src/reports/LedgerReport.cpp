/*
 * Adds up the ledger for a period, by group of days and by where the income came from.
 * readLedgerReport takes its figures from the sums by day, then calls readDepositMoves, which goes
 * to the ledger rows themselves, to split the deposits off the remaining income. Both read from
 * the first day up to, but not including, the period's end, and give zero figures instead of a
 * failure for an invalid period. ledgerSpan finds the outermost days from the same sums by day.
 */
#include "reports/LedgerReport.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "people/LedgerKinds.h"
#include "people/LedgerStore.h"

namespace rs {

namespace {

// The day of a stored 日期 ("2011-02-17 00:00:00").
QDate storedDay(const QVariant& v) { return QDate::fromString(v.toString().left(10), Qt::ISODate); }

}  // namespace

Result<LedgerReport> readLedgerReport(Database& db, const ReportPeriod& period,
                                      Granularity granularity) {
    LedgerReport report;
    report.period = period;
    report.granularity = granularity;
    if (!period.isValid()) return report;
    const QHash<QDate, int> groupOf = appendGroups(period, granularity, report.groups);
    // The ledger's sums by day, kept with its rows (a day's are a few rows
    // where the ledger has hundreds).
    QSqlQuery q =
        db.query(QStringLiteral("SELECT \"日期\", \"类型\", \"种类\", \"分\" FROM "
                                "\"收支日汇总\" WHERE \"日期\" >= ? AND \"日期\" < ?"),
                 {period.first.toString(Qt::ISODate), period.end().toString(Qt::ISODate)});
    if (!q.isActive()) return db.lastFailure();
    QString lastDay;
    int lastGroup = -1;
    while (q.next()) {
        const bool income = q.value(1).toInt() == 0;
        const qint64 cents = q.value(3).toLongLong();
        report.totals.addCents(income, cents);
        const QString day = q.value(0).toString();
        // Consecutive rows of one day share a single group lookup. Only speed depends on them
        // coming together: a day met again later is simply looked up again.
        if (day != lastDay) {
            lastDay = day;
            const auto group =
                groupOf.constFind(groupStart(QDate::fromString(day, Qt::ISODate), granularity));
            lastGroup = group != groupOf.cend() ? *group : -1;
        }
        // A day that matches no group is left out here but has already been counted in the
        // period's totals.
        if (lastGroup >= 0) report.groups[lastGroup].totals.addCents(income, cents);
        if (!income) continue;
        const int kind = q.value(2).toInt();
        (kind == 1   ? report.income.repair
         : kind == 2 ? report.income.sales
                     : report.income.other)
            .addCents(cents);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    // Deposits are income of their own kind: taken out of the others.
    const Result<DepositMoves> deposits = readDepositMoves(db, period);
    if (!deposits) return deposits.failure();
    report.deposits = *deposits;
    // The loop put deposits into other, as their kind is neither 1 nor 2. With 500.00 there and
    // 200.00 taken, deposits becomes 200.00 and other 300.00, so the four kinds still add up to
    // the income.
    report.income.deposits = deposits->taken;
    report.income.other.addCents(-deposits->taken.cents());
    return report;
}

Result<DepositMoves> readDepositMoves(Database& db, const ReportPeriod& period) {
    DepositMoves out;
    if (!period.isValid()) return out;
    QSqlQuery q =
        db.query(QStringLiteral("SELECT \"类型\", \"金额\", \"备注\" FROM \"日常收支\" "
                                "WHERE \"收入类型\" = ? AND \"日期\" >= ? AND \"日期\" < ?"),
                 {kDepositKind, toDbDate(period.first), toDbDate(period.end())});
    if (!q.isActive()) return db.lastFailure();
    while (q.next()) {
        const double amount = q.value(1).toDouble();
        // Type 0 is income, as in readLedgerReport. Among expenses only the exact remark makes a
        // deposit applied; a row with another remark or none counts as refunded.
        if (ledgerTypeOf(q.value(0)) == 0)
            out.taken.add(amount);
        else if (q.value(2).toString() == kDepositAppliedRemark)
            out.applied.add(amount);
        else
            out.refunded.add(amount);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

Result<std::optional<ReportPeriod>> ledgerSpan(Database& db) {
    QSqlQuery q =
        db.query(QStringLiteral("SELECT min(\"日期\"), max(\"日期\") FROM \"收支日汇总\" "
                                "WHERE \"日期\" <> ''"));
    if (!q.isActive()) return db.lastFailure();
    // min and max over no rows still give one row, holding NULLs, so an empty ledger is recognized
    // by the null value.
    if (!q.next() || q.value(0).isNull()) return std::optional<ReportPeriod>();
    const ReportPeriod span{storedDay(q.value(0)), storedDay(q.value(1))};
    if (!span.isValid()) return std::optional<ReportPeriod>();
    return std::optional<ReportPeriod>(span);
}

}  // namespace rs
