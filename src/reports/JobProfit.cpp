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
                                "\"完成时间\", \"费用\".\"合计\", \"维修人员\", \"接修日期\" FROM "
                                "\"维修业务\" LEFT JOIN \"费用\" ON "
                                "\"费用\".\"业务编号\" = \"维修业务\".\"业务编号\" WHERE ") +
                     pickedUp + QStringLiteral(" ORDER BY \"完成时间\", \"维修业务\".\"业务编号\""),
                 range);
    if (!jobs.isActive()) return db.lastFailure();
    QHash<qint64, int> row;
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
        row.insert(p.number, int(out.size()));
        out.push_back(p);
    }
    if (jobs.lastError().isValid()) return fail(jobs.lastError().text());

    QSqlQuery parts = db.query(
        QStringLiteral("SELECT \"检修配件\".\"业务编号\", \"数量\", \"进货价\" FROM \"检修配件\" "
                       "JOIN \"维修业务\" ON \"维修业务\".\"业务编号\" = \"检修配件\".\"业务编号\" "
                       "WHERE ") +
            pickedUp,
        range);
    if (!parts.isActive()) return db.lastFailure();
    while (parts.next()) {
        const auto at = row.constFind(parts.value(0).toLongLong());
        if (at == row.cend()) continue;
        out[*at].partsCost.add(parts.value(1).toDouble() * parts.value(2).toDouble());
    }
    if (parts.lastError().isValid()) return fail(parts.lastError().text());
    return out;
}

Result<QVector<TechnicianFigures>> readTechnicianFigures(Database& db, const ReportPeriod& period,
                                                         const QVector<JobProfit>& jobs) {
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
    if (period.isValid()) {
        QSqlQuery q = db.query(
            QStringLiteral("SELECT \"员工\", \"收入类型\", \"类型\", \"金额\" FROM \"日常收支\" "
                           "WHERE \"日期\" >= ? AND \"日期\" < ? AND \"员工\" IS NOT NULL AND "
                           "\"收入类型\" IN (?, ?)"),
            {toDbDate(period.first), toDbDate(period.end()), kRepairIncomeKind, kWagesKind});
        if (!q.isActive()) return db.lastFailure();
        while (q.next()) {
            const QString name = q.value(0).toString().trimmed();
            if (name.isEmpty()) continue;
            TechnicianFigures& t = byName[name];
            t.name = name;
            const std::optional<int> type = ledgerTypeOf(q.value(2));
            if (q.value(1).toString() == kWagesKind)
                // Wages are expense; a wage row booked back counts against them.
                t.wages.add(type == 0 ? -q.value(3).toDouble() : q.value(3).toDouble());
            else
                t.repairIncome.add(type == 0 ? q.value(3).toDouble() : -q.value(3).toDouble());
        }
        if (q.lastError().isValid()) return fail(q.lastError().text());
    }
    return QVector<TechnicianFigures>(byName.cbegin(), byName.cend());
}

}  // namespace rs
