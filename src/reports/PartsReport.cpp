/*
 * Ranks the parts used in picked-up jobs and sold over the counter in a period, and sizes up the
 * stock as it is now. readPartsReport runs addLines once for repair lines and once for sales lines
 * over one shared PartIndex, so a part that was both used and sold becomes one figure. top then
 * cuts that index down to the two rankings, and only after this does nameParts look up names, for
 * the few parts that are shown. The stock figures come last and don't depend on the period.
 */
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

// The parts of a period's lines, by part number (a line without one, by
// name and model).
struct PartIndex {
    // The two hashes hold positions in this vector, which stay right when it grows; pointers to
    // its elements would not.
    QVector<PartFigure> parts;
    QHash<qint64, int> byNumber;
    QHash<QString, int> byName;
};

// Adds lines (part number, quantity, total, purchase price, and the name and
// model of a line without a part number) to the parts they name. A numbered
// part's name is read afterwards for the few parts shown (namePart).
Result<void> addLines(Database& db, const QString& sql, const QVariantList& binds, bool sold,
                      PartIndex& index, MoneySum& charged, MoneySum& cost) {
    QSqlQuery q = db.query(sql, binds);
    if (!q.isActive()) return db.lastFailure();
    while (q.next()) {
        const qint64 number = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
        // A line without a positive number never matches by number and goes by its name and model
        // instead.
        int at = number > 0 ? int(index.byNumber.value(number, -1)) : -1;
        if (at < 0) {
            const QString name = q.value(4).toString();
            const QString model = q.value(5).toString();
            // The separator keeps name and model apart in the key: without it "AB" with "C" and
            // "A" with "BC" would be the same part.
            const QString key = name + QChar(0x1f) + model;
            at = number > 0 ? -1 : int(index.byName.value(key, -1));
            if (at < 0) {
                at = int(index.parts.size());
                index.parts.push_back({number, name, model, 0, 0, {}, {}});
                if (number > 0)
                    index.byNumber.insert(number, at);
                else
                    index.byName.insert(key, at);
            }
        }
        // The reference is taken only after the push_back above, which may move the parts in
        // memory.
        PartFigure& p = index.parts[at];
        const double quantity = q.value(1).toDouble();
        (sold ? p.saleQuantity : p.repairQuantity) += quantity;
        const qint64 total = toCents(q.value(2).toDouble());
        // Rounding happens per line, before adding. Three lines of one piece at 0.334 cost 33
        // cents each, 99 together, where rounding their sum would give 100. The part and the
        // overall sum get the same cents, so they agree.
        const qint64 lineCost = toCents(quantity * q.value(3).toDouble());
        p.charged.addCents(total);
        p.partsCost.addCents(lineCost);
        charged.addCents(total);
        cost.addCents(lineCost);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return {};
}

QVector<PartFigure> top(QVector<PartFigure> all, bool byValue) {
    const auto more = [byValue](const PartFigure& a, const PartFigure& b) {
        const auto key = [byValue](const PartFigure& p) {
            return byValue ? double(p.charged.cents()) : p.quantity();
        };
        // Equal parts are ordered by number, name and model, so their order doesn't hang on how
        // the lines were read.
        if (key(a) != key(b)) return key(a) > key(b);
        return std::tie(a.number, a.name, a.model) < std::tie(b.number, b.name, b.model);
    };
    // partial_sort needs a middle that lies within the list: with 7 parts, n is 7 and all of them
    // are kept.
    const qsizetype n = std::min<qsizetype>(kTop, all.size());
    std::partial_sort(all.begin(), all.begin() + n, all.end(), more);
    all.resize(n);
    return all;
}

// The shown parts' names and models: as the inventory has them, else (a
// part taken out of it since) as a line of the period stored them.
Result<void> nameParts(Database& db, const QVariantList& range, QVector<PartFigure*> parts) {
    // A part may stand in both rankings as two separate copies, so one number can have two figures
    // waiting for a name.
    QHash<qint64, QVector<PartFigure*>> unnamed;
    for (PartFigure* p : parts) {
        if (p->number <= 0) continue;
        QSqlQuery q = db.query(
            QStringLiteral("SELECT \"名称\", \"型号\" FROM \"配件管理\" WHERE \"配件编号\" = ?"),
            {p->number});
        if (!q.isActive()) return db.lastFailure();
        if (q.next()) {
            p->name = q.value(0).toString();
            p->model = q.value(1).toString();
        } else {
            unnamed[p->number] << p;
        }
    }
    if (unnamed.isEmpty()) return {};
    const QString lines[] = {
        QStringLiteral(
            "SELECT \"检修配件\".\"配件编号\", \"检修配件\".\"名称\", "
            "\"检修配件\".\"型号\" FROM \"检修配件\" JOIN \"维修业务\" ON "
            "\"维修业务\".\"业务编号\" = \"检修配件\".\"业务编号\" WHERE \"维修状态\" = 4 "
            "AND \"完成时间\" >= ? AND \"完成时间\" < ?"),
        QStringLiteral(
            "SELECT \"销售配件\".\"配件编号\", \"销售配件\".\"名称\", "
            "\"销售配件\".\"型号\" FROM \"销售配件\" JOIN \"销售管理\" ON "
            "\"销售管理\".\"单据编号\" = \"销售配件\".\"单据编号\" WHERE \"单据日期\" >= ? "
            "AND \"单据日期\" < ?")};
    for (const QString& sql : lines) {
        QSqlQuery q = db.query(sql, range);
        if (!q.isActive()) return db.lastFailure();
        // The first line found with a waiting number names its figures and takes the number off
        // the list. Repair lines therefore win over sales lines, and reading stops once no number
        // is left.
        while (q.next() && !unnamed.isEmpty()) {
            const auto it = unnamed.find(q.value(0).toLongLong());
            if (it == unnamed.end()) continue;
            for (PartFigure* p : *it) {
                p->name = q.value(1).toString();
                p->model = q.value(2).toString();
            }
            unnamed.erase(it);
        }
        if (q.lastError().isValid()) return fail(q.lastError().text());
    }
    return {};
}

}  // namespace

Result<PartsReport> readPartsReport(Database& db, const ReportPeriod& period) {
    PartsReport r;
    r.period = period;
    PartIndex parts;
    if (period.isValid()) {
        const QVariantList range{toDbDate(period.first), toDbDate(period.end())};
        const Result<void> used = addLines(
            db,
            QStringLiteral(
                "SELECT \"检修配件\".\"配件编号\", \"数量\", \"总汇\", \"进货价\", NULL, NULL "
                "FROM \"检修配件\" JOIN "
                "\"维修业务\" ON \"维修业务\".\"业务编号\" = \"检修配件\".\"业务编号\" WHERE "
                "\"维修状态\" = 4 AND \"完成时间\" >= ? AND \"完成时间\" < ?"),
            range, false, parts, r.repairCharged, r.repairCost);
        if (!used) return used.failure();
        // The LEFT JOIN keeps sales lines whose part is no longer in the inventory; an inner join
        // would drop their charges. Such a line stored without a purchase price gets NULL from
        // coalesce, which addLines reads as a cost of 0. Name and model are fetched just for lines
        // without a part number, since nameParts sees to the numbered ones.
        const Result<void> sold = addLines(
            db,
            QStringLiteral(
                "SELECT \"销售配件\".\"配件编号\", \"销售配件\".\"数量\", \"销售配件\".\"总价\", "
                "coalesce(\"销售配件\".\"进货价\", \"配件管理\".\"进货价\"), CASE WHEN "
                "\"销售配件\".\"配件编号\" IS NULL THEN \"销售配件\".\"名称\" END, CASE WHEN "
                "\"销售配件\".\"配件编号\" IS NULL THEN \"销售配件\".\"型号\" END FROM "
                "\"销售配件\" "
                "JOIN \"销售管理\" ON "
                "\"销售管理\".\"单据编号\" = \"销售配件\".\"单据编号\" LEFT JOIN \"配件管理\" ON "
                "\"配件管理\".\"配件编号\" = \"销售配件\".\"配件编号\" WHERE \"单据日期\" >= ? AND "
                "\"单据日期\" < ?"),
            range, true, parts, r.salesCharged, r.salesCost);
        if (!sold) return sold.failure();
    }
    r.byQuantity = top(parts.parts, false);
    r.byValue = top(parts.parts, true);
    // These pointers lead into the two lists of r, which must not be resized or replaced until
    // nameParts returns. For an invalid period both lists are empty, so no name is looked up and
    // the range goes unused.
    QVector<PartFigure*> shown;
    for (QVector<PartFigure>* list : {&r.byQuantity, &r.byValue})
        for (PartFigure& p : *list) shown << &p;
    const Result<void> named =
        nameParts(db, {toDbDate(period.first), toDbDate(period.end())}, shown);
    if (!named) return named.failure();

    // Each part's value to the cent, added up by the database by the same rule.
    QSqlQuery stock =
        db.query(QStringLiteral("SELECT count(*), coalesce(sum(%1), 0) FROM \"配件管理\"")
                     .arg(centsSql(QStringLiteral("\"数量\" * \"进货价\""),
                                   db.backend() == Backend::Postgres)));
    // The inventory is read for an invalid period too, so the stock figures are filled even when
    // the rankings are empty.
    if (!stock.isActive()) return db.lastFailure();
    if (stock.next()) {
        r.parts = stock.value(0).toLongLong();
        r.stockValue.addCents(stock.value(1).toLongLong());
    }
    if (stock.lastError().isValid()) return fail(stock.lastError().text());
    // Stock of 5 with a warning line of 5 is not counted, stock of 4 is. Where either value is
    // NULL the comparison isn't true, so that part is not counted.
    const auto below =
        db.scalar(QStringLiteral("SELECT count(*) FROM \"配件管理\" WHERE \"警戒线\" > \"数量\""));
    if (!below) return db.lastFailure();
    r.belowWarning = below->toLongLong();
    return r;
}

}  // namespace rs
