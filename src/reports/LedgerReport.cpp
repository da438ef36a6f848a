#include "reports/LedgerReport.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "people/LedgerKinds.h"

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
    QHash<QDate, int> groupOf;
    for (const QDate& start : groupStarts(period, granularity)) {
        groupOf.insert(start, int(report.groups.size()));
        report.groups.push_back({start, {}});
    }
    QSqlQuery q = db.query(
        QStringLiteral("SELECT \"日期\", \"类型\", \"金额\", \"收入类型\" FROM \"日常收支\" "
                       "WHERE \"日期\" >= ? AND \"日期\" < ? ORDER BY \"编号\""),
        {toDbDate(period.first), toDbDate(period.end())});
    if (!q.isActive()) return db.lastFailure();
    // Rows come mostly in date order: the day of the row before is kept.
    QString lastDay;
    int lastGroup = -1;
    while (q.next()) {
        const std::optional<int> type = ledgerTypeOf(q.value(1));
        const double amount = q.value(2).toDouble();
        report.totals.add(type, amount);
        const QString day = q.value(0).toString().left(10);
        if (day != lastDay) {
            lastDay = day;
            const auto group =
                groupOf.constFind(groupStart(QDate::fromString(day, Qt::ISODate), granularity));
            lastGroup = group != groupOf.cend() ? *group : -1;
        }
        if (lastGroup >= 0) report.groups[lastGroup].totals.add(type, amount);
        if (type != 0) continue;
        const QString kind = q.value(3).toString();
        (kind == kRepairIncomeKind ? report.income.repair
         : kind == kSaleIncomeKind ? report.income.sales
                                   : report.income.other)
            .add(amount);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return report;
}

Result<std::optional<ReportPeriod>> ledgerSpan(Database& db) {
    QSqlQuery q = db.query(QStringLiteral("SELECT min(\"日期\"), max(\"日期\") FROM \"日常收支\""));
    if (!q.isActive()) return db.lastFailure();
    if (!q.next() || q.value(0).isNull()) return std::optional<ReportPeriod>();
    const ReportPeriod span{storedDay(q.value(0)), storedDay(q.value(1))};
    if (!span.isValid()) return std::optional<ReportPeriod>();
    return std::optional<ReportPeriod>(span);
}

}  // namespace rs
