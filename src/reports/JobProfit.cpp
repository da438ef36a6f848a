#include "reports/JobProfit.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/TextForms.h"

namespace rs {

Result<QVector<JobProfit>> readJobProfits(Database& db, const ReportPeriod& period) {
    QVector<JobProfit> out;
    if (!period.isValid()) return out;
    const QVariantList range{toDbDate(period.first), toDbDate(period.end())};
    const QString pickedUp = QStringLiteral(
        "\"维修业务\".\"维修状态\" = 4 AND \"维修业务\".\"完成时间\" >= ? AND "
        "\"维修业务\".\"完成时间\" < ?");
    QSqlQuery jobs = db.query(
        QStringLiteral("SELECT \"维修业务\".\"业务编号\", \"客户名称\", \"维修机器\", "
                       "\"完成时间\", \"费用\".\"合计\" FROM \"维修业务\" LEFT JOIN \"费用\" ON "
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
        p.pickedUp = fromDbDateTime(jobs.value(3));
        p.charged.add(jobs.value(4).toDouble());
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

}  // namespace rs
