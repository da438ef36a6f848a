#include "reports/PartsReport.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/Database.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

constexpr int kTop = 20;

// Adds lines (name, model, quantity, total, purchase price) to the parts
// they name.
Result<void> addLines(Database& db, const QString& sql, const QVariantList& binds, bool sold,
                      QHash<QString, PartFigure>& parts, MoneySum& charged, MoneySum& cost) {
    QSqlQuery q = db.query(sql, binds);
    if (!q.isActive()) return db.lastFailure();
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString model = q.value(1).toString();
        PartFigure& p = parts[name + QChar(0x1f) + model];
        p.name = name;
        p.model = model;
        const double quantity = q.value(2).toDouble();
        (sold ? p.saleQuantity : p.repairQuantity) += quantity;
        const double lineCost = quantity * q.value(4).toDouble();
        p.charged.add(q.value(3).toDouble());
        p.partsCost.add(lineCost);
        charged.add(q.value(3).toDouble());
        cost.add(lineCost);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return {};
}

QVector<PartFigure> top(QVector<PartFigure> all, bool byValue) {
    const auto more = [byValue](const PartFigure& a, const PartFigure& b) {
        const auto key = [byValue](const PartFigure& p) {
            return byValue ? double(p.charged.cents()) : p.quantity();
        };
        if (key(a) != key(b)) return key(a) > key(b);
        return std::tie(a.name, a.model) < std::tie(b.name, b.model);
    };
    const qsizetype n = std::min<qsizetype>(kTop, all.size());
    std::partial_sort(all.begin(), all.begin() + n, all.end(), more);
    all.resize(n);
    return all;
}

}  // namespace

Result<PartsReport> readPartsReport(Database& db, const ReportPeriod& period) {
    PartsReport r;
    r.period = period;
    QHash<QString, PartFigure> parts;
    if (period.isValid()) {
        const QVariantList range{toDbDate(period.first), toDbDate(period.end())};
        const Result<void> used =
            addLines(db,
                     QStringLiteral(
                         "SELECT \"检修配件\".\"名称\", \"检修配件\".\"型号\", \"数量\", \"总汇\", "
                         "\"进货价\" FROM \"检修配件\" JOIN \"维修业务\" ON "
                         "\"维修业务\".\"业务编号\" = \"检修配件\".\"业务编号\" WHERE "
                         "\"维修状态\" = 4 AND \"完成时间\" >= ? AND \"完成时间\" < ?"),
                     range, false, parts, r.repairCharged, r.repairCost);
        if (!used) return used.failure();
        const Result<void> sold = addLines(
            db,
            QStringLiteral(
                "SELECT \"销售配件\".\"名称\", \"销售配件\".\"型号\", \"销售配件\".\"数量\", "
                "\"销售配件\".\"总价\", coalesce(\"销售配件\".\"进货价\", \"配件管理\".\"进货价\") "
                "FROM \"销售配件\" JOIN \"销售管理\" ON \"销售管理\".\"单据编号\" = "
                "\"销售配件\".\"单据编号\" LEFT JOIN \"配件管理\" ON \"配件管理\".\"配件编号\" = "
                "\"销售配件\".\"配件编号\" WHERE \"单据日期\" >= ? AND \"单据日期\" < ?"),
            range, true, parts, r.salesCharged, r.salesCost);
        if (!sold) return sold.failure();
    }
    const QVector<PartFigure> all(parts.cbegin(), parts.cend());
    r.byQuantity = top(all, false);
    r.byValue = top(all, true);

    // Each part's value to the cent, added up by the database by the same rule.
    QSqlQuery stock =
        db.query(QStringLiteral("SELECT count(*), coalesce(sum(%1), 0) FROM \"配件管理\"")
                     .arg(centsSql(QStringLiteral("\"数量\" * \"进货价\""),
                                   db.backend() == Backend::Postgres)));
    if (!stock.isActive()) return db.lastFailure();
    if (stock.next()) {
        r.parts = stock.value(0).toLongLong();
        r.stockValue.addCents(stock.value(1).toLongLong());
    }
    if (stock.lastError().isValid()) return fail(stock.lastError().text());
    const auto below =
        db.scalar(QStringLiteral("SELECT count(*) FROM \"配件管理\" WHERE \"警戒线\" > \"数量\""));
    if (!below) return db.lastFailure();
    r.belowWarning = below->toLongLong();
    return r;
}

}  // namespace rs
