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

// Adds the lines of each part (name, model, quantity, the cents of the
// totals and of the purchase cost, added up by the database line by line)
// to the parts they name.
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
        (sold ? p.saleQuantity : p.repairQuantity) += q.value(2).toDouble();
        p.charged.addCents(q.value(3).toLongLong());
        p.partsCost.addCents(q.value(4).toLongLong());
        charged.addCents(q.value(3).toLongLong());
        cost.addCents(q.value(4).toLongLong());
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return {};
}

// "name, model, Σ quantity, Σ cents of the total, Σ cents of the cost" of
// the lines, grouped by part.
QString partSums(const QString& line, const QString& total, const QString& purchase, bool server) {
    return QStringLiteral(
               "SELECT %1.\"名称\", %1.\"型号\", sum(%1.\"数量\"), coalesce(sum(%2), 0), "
               "coalesce(sum(%3), 0)")
        .arg(line, centsSql(total, server),
             centsSql(QStringLiteral("%1.\"数量\" * %2").arg(line, purchase), server));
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
        const bool server = db.backend() == Backend::Postgres;
        const QString used = QStringLiteral("\"检修配件\"");
        const Result<void> repairs = addLines(
            db,
            partSums(used, used + QStringLiteral(".\"总汇\""), used + QStringLiteral(".\"进货价\""),
                     server) +
                QStringLiteral(" FROM \"维修业务\"") +
                db.indexedBy(QStringLiteral("维修业务_完工")) +
                QStringLiteral(" JOIN \"检修配件\" ON \"检修配件\".\"业务编号\" = "
                               "\"维修业务\".\"业务编号\" WHERE \"维修业务\".\"维修状态\" = 4 AND "
                               "\"维修业务\".\"完成时间\" >= ? AND \"维修业务\".\"完成时间\" < ? "
                               "GROUP BY 1, 2"),
            range, false, parts, r.repairCharged, r.repairCost);
        if (!repairs) return repairs.failure();
        const QString sale = QStringLiteral("\"销售配件\"");
        const Result<void> sold = addLines(
            db,
            partSums(sale, sale + QStringLiteral(".\"总价\""),
                     QStringLiteral("coalesce(\"销售配件\".\"进货价\", \"配件管理\".\"进货价\")"),
                     server) +
                QStringLiteral(
                    " FROM \"销售配件\" JOIN \"销售管理\" ON \"销售管理\".\"单据编号\" = "
                    "\"销售配件\".\"单据编号\" LEFT JOIN \"配件管理\" ON \"配件管理\".\"配件编号\" "
                    "= "
                    "\"销售配件\".\"配件编号\" WHERE \"单据日期\" >= ? AND \"单据日期\" < ? "
                    "GROUP BY 1, 2"),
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
