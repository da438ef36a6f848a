#include "reports/JobProfit.h"

#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "people/LedgerKinds.h"
#include "people/LedgerStore.h"
#include "reports/RepairReport.h"

namespace rs {

Result<QVector<JobProfit>> readJobProfits(Database& db, const ReportPeriod& period) {
    QVector<JobProfit> out;
    if (!period.isValid()) return out;
    const QVariantList range{toDbDate(period.first), toDbDate(period.end())};
    const QString pickedUp = QStringLiteral(
        "\"维修业务\".\"维修状态\" = 4 AND \"维修业务\".\"完成时间\" >= ? AND "
        "\"维修业务\".\"完成时间\" < ?");
    QSqlQuery jobs =
        db.query(QStringLiteral("SELECT \"维修业务\".\"业务编号\", \"客户名称\", \"维修机器\", "
                                "\"完成时间\", \"费用\".\"合计\", \"维修人员\", \"接修日期\", "
                                "\"费用\".\"服务费\", \"费用\".\"维修费\" FROM "
                                "\"维修业务\" LEFT JOIN \"费用\" ON "
                                "\"费用\".\"业务编号\" = \"维修业务\".\"业务编号\" WHERE ") +
                     pickedUp + QStringLiteral(" ORDER BY \"完成时间\", \"维修业务\".\"业务编号\""),
                 range);
    if (!jobs.isActive()) return db.lastFailure();
    QHash<qint64, int> row;
    QVector<std::pair<double, double>> fees;  // service, repair: added as the pickup adds them
    while (jobs.next()) {
        JobProfit p;
        p.number = jobs.value(0).toLongLong();
        p.customer = jobs.value(1).toString();
        p.machine = jobs.value(2).toString();
        p.pickedUp = jobs.value(3).toString();
        p.pickedUpDay = QDate::fromString(p.pickedUp.left(10), Qt::ISODate);
        p.charged.add(jobs.value(4).toDouble());
        p.technician = jobs.value(5).toString().trimmed();
        // Read as the repairs report reads its stamps: no date-time parsing
        // for every job of a year.
        const std::optional<qint64> from = storedSeconds(jobs.value(6).toString());
        const std::optional<qint64> to = storedSeconds(p.pickedUp);
        if (from && to) p.days = double(*to - *from) / 86400.0;
        fees.push_back({jobs.value(7).toDouble(), jobs.value(8).toDouble()});
        row.insert(p.number, int(out.size()));
        out.push_back(p);
    }
    if (jobs.lastError().isValid()) return fail(jobs.lastError().text());

    QSqlQuery parts = db.query(
        QStringLiteral("SELECT \"检修配件\".\"业务编号\", \"数量\", \"进货价\", \"总汇\" FROM "
                       "\"检修配件\" "
                       "JOIN \"维修业务\" ON \"维修业务\".\"业务编号\" = \"检修配件\".\"业务编号\" "
                       "WHERE ") +
            pickedUp,
        range);
    if (!parts.isActive()) return db.lastFailure();
    while (parts.next()) {
        const auto at = row.constFind(parts.value(0).toLongLong());
        if (at == row.cend()) continue;
        const double cost = parts.value(1).toDouble() * parts.value(2).toDouble();
        out[*at].partsCost.add(cost);
        out[*at].booked += parts.value(3).toDouble() - cost;
    }
    if (parts.lastError().isValid()) return fail(parts.lastError().text());
    for (int i = 0; i < out.size(); ++i)
        out[i].booked = out[i].booked + fees[i].first + fees[i].second;
    return out;
}

Result<QMap<QString, CreditedIncome>> readCreditedIncome(Database& db, const ReportPeriod& period,
                                                         const QString& kind) {
    QMap<QString, CreditedIncome> out;
    if (!period.isValid()) return out;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT \"员工\", \"类型\", \"金额\" FROM \"日常收支\" WHERE \"日期\" >= ? "
                       "AND \"日期\" < ? AND \"收入类型\" = ? AND \"员工\" IS NOT NULL"),
        {toDbDate(period.first), toDbDate(period.end()), kind});
    if (!q.isActive()) return db.lastFailure();
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        if (name.isEmpty()) continue;
        // An expense of the kind books an income back.
        const double amount = q.value(2).toDouble();
        out[name].income.add(ledgerTypeOf(q.value(1)) == 0 ? amount : -amount);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

Result<QVector<TechnicianFigures>> readTechnicianFigures(Database& db, const ReportPeriod& period,
                                                         const QVector<JobProfit>& jobs,
                                                         const CommissionRates& rates) {
    QMap<QString, TechnicianFigures> byName;
    QMap<QString, QPair<double, int>> days;  // sum and count of turnarounds
    for (const JobProfit& j : jobs) {
        TechnicianFigures& t = byName[j.technician];
        t.name = j.technician;
        ++t.jobs;
        t.charged.add(j.charged);
        t.partsCost.add(j.partsCost);
        if (j.days) {
            auto& d = days[j.technician];
            d.first += *j.days;
            ++d.second;
        }
    }
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        byName[it.key()].averageDays = it->first / it->second;
    if (!period.isValid()) return QVector<TechnicianFigures>(byName.cbegin(), byName.cend());

    // Finished by the day the work was recorded done: picked up, or
    // repaired and waiting for pickup.
    QSqlQuery finished = db.query(
        QStringLiteral("SELECT \"维修人员\", count(*) FROM \"维修业务\" WHERE \"完成时间\" >= ? "
                       "AND \"完成时间\" < ? AND \"维修状态\" IN (3, 4) GROUP BY \"维修人员\""),
        {toDbDate(period.first), toDbDate(period.end())});
    if (!finished.isActive()) return db.lastFailure();
    while (finished.next()) {
        const QString name = finished.value(0).toString().trimmed();
        TechnicianFigures& t = byName[name];
        t.name = name;
        t.finished += finished.value(1).toLongLong();
    }
    if (finished.lastError().isValid()) return fail(finished.lastError().text());

    const Result<QMap<QString, CreditedIncome>> credited =
        readCreditedIncome(db, period, kRepairIncomeKind);
    if (!credited) return credited.failure();
    for (auto it = credited->cbegin(); it != credited->cend(); ++it) {
        TechnicianFigures& t = byName[it.key()];
        t.name = it.key();
        t.repairIncome = it.value();
        t.commission = it.value().commission(rates.repair);
    }
    return QVector<TechnicianFigures>(byName.cbegin(), byName.cend());
}

}  // namespace rs
