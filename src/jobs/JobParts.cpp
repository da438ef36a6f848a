#include "jobs/JobParts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"
#include "stock/PartStore.h"

namespace rs {

CellNumber readCellNumber(const QString& text) {
    if (isBlank(text)) return {0, true};
    const auto n = strictNumber(text);
    if (!n || std::isnan(*n) || *n < 0) return {0, false};
    return {*n == 0 ? 0 : *n, true};  // no "-0"
}

Result<QVector<JobPartLine>> JobParts::lines(qint64 jobNumber) {
    QVector<JobPartLine> out;
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"配件编号\", \"名称\", \"型号\", \"数量\", \"价格\", \"总汇\", "
                       "\"进货价\", \"已扣数量\" FROM \"检修配件\" WHERE \"业务编号\" = ? "
                       "ORDER BY rowid"),
        {jobNumber});
    if (!q.isActive()) return db_.lastFailure();
    while (q.next()) {
        JobPartLine l;
        l.jobNumber = jobNumber;
        l.partNumber = q.value(0).toLongLong();
        l.name = q.value(1).toString();
        l.model = q.value(2).toString();
        l.quantity = q.value(3).toDouble();
        l.price = q.value(4).toDouble();
        l.total = q.value(5).toDouble();
        l.purchasePrice = q.value(6).toDouble();
        l.deducted = q.value(7).toDouble();
        out.push_back(l);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

JobParts::AddResult JobParts::add(qint64 jobNumber, const PartRecord& part) {
    const auto listed = db_.scalar(
        QStringLiteral(
            "SELECT count(*) FROM \"检修配件\" WHERE \"业务编号\" = ? AND \"配件编号\" = ?"),
        {jobNumber, part.number});
    if (!listed) return AddResult::Failed;
    if (listed->toLongLong() > 0) return AddResult::AlreadyListed;
    const bool ok = db_.exec(
        QStringLiteral("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", \"名称\", \"型号\", "
                       "\"数量\", \"价格\", \"总汇\", \"进货价\") VALUES (?, ?, ?, ?, 0, ?, 0, ?)"),
        {jobNumber, part.number, part.name, part.model, part.salePrice, part.purchasePrice});
    return ok ? AddResult::Added : AddResult::Failed;
}

Result<bool> JobParts::overStock(qint64 jobNumber, qint64 partNumber, double quantity) {
    const auto stock = PartStore(db_).stockOf(partNumber);
    if (!stock) return fail(stock.error());
    if (!stock->has_value()) return false;  // not stocked: nothing to check
    const double inStock = **stock;
    const auto taken = db_.scalar(
        QStringLiteral("SELECT \"已扣数量\" FROM \"检修配件\" WHERE \"业务编号\" = ? AND "
                       "\"配件编号\" = ?"),
        {jobNumber, partNumber});
    // What this line already took is still its own.
    const double available = inStock + (taken ? taken->toDouble() : 0);
    return available < quantity;
}

JobParts::Edit JobParts::editLine(qint64 jobNumber, qint64 partNumber, const QString& quantityText,
                                  const QString& priceText) {
    Edit e;
    const CellNumber quantity = readCellNumber(quantityText);
    const CellNumber price = readCellNumber(priceText);
    double q = quantity.value;
    double p = price.value;
    if (!quantity.accepted || !price.accepted) {
        e.outcome = Edit::Outcome::Refused;
    } else if (!isUsableAmount(q) || !isUsableAmount(p) || !isUsableAmount(q * p)) {
        // The cell beyond a usable amount goes back to 0; for a total too
        // large the quantity does, as for a quantity over stock.
        e.outcome = Edit::Outcome::OutOfRange;
        if (!isUsableAmount(p))
            p = 0;
        else
            q = 0;
        if (!isUsableAmount(q)) q = 0;
    } else {
        const Result<bool> over = overStock(jobNumber, partNumber, q);
        if (!over) {
            e.outcome = Edit::Outcome::StoreFailed;
        } else if (*over) {
            e.outcome = Edit::Outcome::OverStock;
            q = 0;
        }
    }
    // Cells show their numbers in the general form; a refused cell reads 0.
    // The stored row always holds what the cells then show, so the part
    // cost, the stock deduction and the pickup all see the same figures.
    e.quantity = numberText(q);
    e.price = numberText(p);
    e.total = numberText(q * p);
    if (e.outcome == Edit::Outcome::StoreFailed) return e;
    int changed = 0;
    if (!db_.exec(QStringLiteral("UPDATE \"检修配件\" SET \"数量\" = ?, \"价格\" = ?, \"总汇\" = ? "
                                 "WHERE \"业务编号\" = ? AND \"配件编号\" = ?"),
                  {textToNumber(e.quantity), textToNumber(e.price), textToNumber(e.total),
                   jobNumber, partNumber},
                  &changed) ||
        changed != 1)
        e.outcome = Edit::Outcome::StoreFailed;
    return e;
}

bool JobParts::remove(qint64 jobNumber, qint64 partNumber) {
    int removed = 0;
    return deleteRows(db_, QStringLiteral("检修配件"),
                      QStringLiteral("\"业务编号\" = ? AND \"配件编号\" = ?"),
                      {jobNumber, partNumber}, &removed) &&
           removed > 0;
}

bool JobParts::deduct(qint64 jobNumber) {
    Transaction tx(db_, "stock deduction for a job");
    if (!tx.active()) return false;
    // Two counters deducting the same job: the second waits here, then reads
    // the lines the first marked deducted and takes nothing again.
    if (!lockRows(db_, QStringLiteral("维修业务"), QStringLiteral("\"业务编号\" = ?"), {jobNumber}))
        return false;
    const Result<QVector<JobPartLine>> all = lines(jobNumber);
    if (!all) return false;
    for (const JobPartLine& l : *all) {
        const double due = l.quantity - l.deducted;
        if (due <= 0) continue;
        const Result<bool> taken = PartStore(db_).take(l.partNumber, due);
        if (!taken) return false;
        if (!*taken) continue;  // no longer stocked: nothing was taken
        // Only over what was read: a line marked meanwhile changes no row and
        // the whole deduction is undone rather than taken twice.
        int changed = 0;
        if (!db_.exec(QStringLiteral("UPDATE \"检修配件\" SET \"已扣数量\" = ? WHERE "
                                     "\"业务编号\" = ? AND \"配件编号\" = ? AND \"已扣数量\" = ?"),
                      {l.quantity, jobNumber, l.partNumber, l.deducted}, &changed) ||
            changed != 1)
            return false;
    }
    return tx.commit();
}

}  // namespace rs
