#include "jobs/JobParts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TableColumns.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"
#include "jobs/JobReminders.h"
#include "stock/PartStore.h"

namespace rs {

namespace {

// A job's line of 检修配件 as the job's parts tab, its sums and its stock
// deduction read it.
using J = JobPartLine;
using Col = ColumnsOf<J>;
const TableColumns<J> kJobPartLines(QStringLiteral("检修配件"),
                                    {
                                        Col::field(QStringLiteral("业务编号"), &J::jobNumber),
                                        Col::field(QStringLiteral("配件编号"), &J::partNumber),
                                        Col::field(QStringLiteral("名称"), &J::name),
                                        Col::field(QStringLiteral("型号"), &J::model),
                                        Col::field(QStringLiteral("数量"), &J::quantity),
                                        Col::field(QStringLiteral("价格"), &J::price),
                                        Col::field(QStringLiteral("总汇"), &J::total),
                                        Col::field(QStringLiteral("进货价"), &J::purchasePrice),
                                        Col::field(QStringLiteral("已扣数量"), &J::deducted),
                                    });

}  // namespace

// Works on the lines alone, without looking at the inventory. A quantity of 5 with 2 deducted
// gives an entry of 3; a line with nothing left to take gives none.
QVector<StockTaken> stockDue(const QVector<JobPartLine>& lines) {
    QVector<StockTaken> due;
    for (const JobPartLine& l : lines)
        if (l.quantity > l.deducted)
            due.push_back({l.partNumber, l.name, l.model, l.quantity - l.deducted});
    return due;
}

Result<bool> JobParts::jobFinished(qint64 jobNumber) {
    // Locked, so that a pickup at another counter waits for this change or
    // this change sees the pickup.
    if (!lockRows(db_, QStringLiteral("维修业务"), QStringLiteral("\"业务编号\" = ?"), {jobNumber}))
        return db_.lastFailure();
    // Counting rows makes a missing job 0, hence not finished, and keeps that apart from a failed
    // query.
    const auto status = db_.scalar(
        QStringLiteral(
            "SELECT count(*) FROM \"维修业务\" WHERE \"业务编号\" = ? AND \"维修状态\" = 4"),
        {jobNumber});
    if (!status) return db_.lastFailure();
    return status->toLongLong() > 0;
}

Result<QVector<JobPartLine>> JobParts::lines(qint64 jobNumber) {
    QVector<JobPartLine> out;
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"业务编号\" = ? ORDER BY rowid")
                      .arg(kJobPartLines.list(), kJobPartLines.table()),
                  {jobNumber});
    if (!q.isActive()) return db_.lastFailure();
    while (q.next()) out.push_back(kJobPartLines.read(q));
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

JobParts::AddResult JobParts::add(qint64 jobNumber, const PartRecord& part) {
    Transaction tx(db_, "part added to a job");
    if (!tx.active()) return AddResult::Failed;
    const Result<bool> finished = jobFinished(jobNumber);
    if (!finished) return AddResult::Failed;
    if (*finished) return AddResult::Finished;
    // Asked after jobFinished has locked the job row, so that two counters adding the same part do
    // not both find it missing.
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
    return ok && markJobChanged(db_, jobNumber) && tx.commit() ? AddResult::Added
                                                               : AddResult::Failed;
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
    // With 3 in stock and 2 already taken by this line, 5 passes and 6 is over. A taken figure
    // that cannot be read counts as 0, which makes the check stricter.
    return available < quantity;
}

JobParts::Edit JobParts::editLine(qint64 jobNumber, qint64 partNumber, double quantity,
                                  double price) {
    Edit e;
    Transaction tx(db_, "part line edit");
    const Result<bool> finished =
        tx.active() ? jobFinished(jobNumber) : Result<bool>(db_.lastFailure());
    QSqlQuery stored = db_.query(
        QStringLiteral("SELECT \"数量\", \"价格\", \"总汇\", \"已扣数量\" FROM \"检修配件\" "
                       "WHERE \"业务编号\" = ? AND \"配件编号\" = ?"),
        {jobNumber, partNumber});
    // A line that cannot be read or is not stored is not written; its cells
    // still show what the typed figures make.
    const bool readable = finished && stored.isActive() && stored.next();
    const double deducted = readable ? stored.value(3).toDouble() : 0;
    if (readable && *finished) {
        // A picked-up job's lines are what its receipt and ledger row say.
        e.outcome = Edit::Outcome::Finished;
        e.quantity = stored.value(0).toDouble();
        e.price = stored.value(1).toDouble();
        e.total = stored.value(2).toDouble();
        return e;
    }
    const QVariant quantityBefore = readable ? stored.value(0) : QVariant();
    const QVariant priceBefore = readable ? stored.value(1) : QVariant();
    stored.finish();
    // A figure below 0 or no number at all reads 0.
    const auto accepted = [](double v) { return !std::isnan(v) && v >= 0; };
    double q = accepted(quantity) ? generalForm(quantity) : 0;
    double p = accepted(price) ? generalForm(price) : 0;
    if (!accepted(quantity) || !accepted(price)) {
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
    // A refused cell reads 0. The stored row always holds what the cells
    // then show, so the part cost, the stock deduction and the pickup all
    // see the same figures.
    e.quantity = q;
    e.price = p;
    e.total = generalForm(q * p);
    if (!readable) e.outcome = Edit::Outcome::StoreFailed;
    if (e.outcome == Edit::Outcome::StoreFailed) return e;
    // A quantity lowered below what the line took gives the rest back.
    const double kept = std::min(deducted, e.quantity);
    const auto failed = [&e] {
        e.outcome = Edit::Outcome::StoreFailed;
        return e;
    };
    if (kept < deducted) {
        const Result<bool> given = PartStore(db_).take(partNumber, kept - deducted);
        if (!given) return failed();
    }
    int changed = 0;
    if (!db_.exec(
            QStringLiteral("UPDATE \"检修配件\" SET \"数量\" = ?, \"价格\" = ?, \"总汇\" = ?, "
                           "\"已扣数量\" = ? WHERE \"业务编号\" = ? AND \"配件编号\" = ?"),
            {e.quantity, e.price, e.total, kept, jobNumber, partNumber}, &changed) ||
        changed != 1 || !markJobChanged(db_, jobNumber))
        return failed();
    const QString part = shownNumber(NumberSeries::Part, partNumber) + QLatin1Char(' ');
    QVector<FieldChange> changes;
    changes.push_back({part + QStringLiteral("数量"), quantityBefore, e.quantity});
    changes.push_back({part + QStringLiteral("价格"), priceBefore, e.price});
    if (kept < deducted)
        changes.push_back({part + QStringLiteral("退回库存"), {}, deducted - kept});
    if (!recordChanges(db_, {QStringLiteral("维修处理"), QStringLiteral("修改配件"),
                             jobNumberText(jobNumber), changes}) ||
        !tx.commit())
        return failed();
    return e;
}

JobParts::RemoveResult JobParts::remove(qint64 jobNumber, qint64 partNumber) {
    Transaction tx(db_, "part removed from a job");
    if (!tx.active()) return RemoveResult::Failed;
    const Result<bool> finished = jobFinished(jobNumber);
    if (!finished) return RemoveResult::Failed;
    if (*finished) return RemoveResult::Finished;
    const auto taken = db_.scalar(
        QStringLiteral("SELECT \"已扣数量\" FROM \"检修配件\" WHERE \"业务编号\" = ? AND "
                       "\"配件编号\" = ?"),
        {jobNumber, partNumber});
    if (!taken || taken->isNull()) return RemoveResult::Failed;
    if (taken->toDouble() > 0 && !PartStore(db_).take(partNumber, -taken->toDouble()))
        return RemoveResult::Failed;
    const QString where = QStringLiteral("\"业务编号\" = ? AND \"配件编号\" = ?");
    // The line as it was, and what went back to stock, in the record.
    const Result<QVariantList> line =
        rowsOf(db_, QStringLiteral("检修配件"), where, {jobNumber, partNumber});
    if (!line || !recordOperation(db_, {QStringLiteral("维修处理"),
                                        QStringLiteral("删除配件"),
                                        jobNumberText(jobNumber),
                                        {{QStringLiteral("检修配件"), *line, {}},
                                         {QStringLiteral("退回库存"), {}, *taken}}}))
        return RemoveResult::Failed;
    int removed = 0;
    if (!deleteRows(db_, QStringLiteral("检修配件"), where, {jobNumber, partNumber}, &removed) ||
        removed == 0 || !markJobChanged(db_, jobNumber) || !tx.commit())
        return RemoveResult::Failed;
    return RemoveResult::Removed;
}

Result<QVector<StockTaken>> JobParts::deduct(qint64 jobNumber) {
    Transaction tx(db_, "stock deduction for a job");
    if (!tx.active()) return db_.lastFailure();
    Result<QVector<StockTaken>> taken = deductWithin(jobNumber);
    if (!taken) return taken;
    if (!tx.commit()) return db_.lastFailure();
    return taken;
}

// On a failure, the lines handled before it have already changed stock and rows, so the caller
// must not commit its transaction.
Result<QVector<StockTaken>> JobParts::deductWithin(qint64 jobNumber) {
    // Two counters deducting the same job: the second waits here, then reads
    // the lines the first marked deducted and takes nothing again.
    if (!lockRows(db_, QStringLiteral("维修业务"), QStringLiteral("\"业务编号\" = ?"), {jobNumber}))
        return db_.lastFailure();
    const Result<QVector<JobPartLine>> all = lines(jobNumber);
    if (!all) return fail(all.error());
    QVector<StockTaken> out;
    for (const JobPartLine& l : *all) {
        // Quantity 5 with 2 deducted takes 3 now and marks 5 below, so the next call finds 0 due.
        const double due = l.quantity - l.deducted;
        if (due <= 0) continue;
        const Result<bool> taken = PartStore(db_).take(l.partNumber, due);
        if (!taken) return fail(taken.error());
        // The line stays unmarked, so its quantity is still due at the next call.
        if (!*taken) continue;  // no longer stocked: nothing was taken
        // Only over what was read: a line marked meanwhile changes no row and
        // the whole deduction is undone rather than taken twice.
        int changed = 0;
        if (!db_.exec(QStringLiteral("UPDATE \"检修配件\" SET \"已扣数量\" = ? WHERE "
                                     "\"业务编号\" = ? AND \"配件编号\" = ? AND \"已扣数量\" = ?"),
                      {l.quantity, jobNumber, l.partNumber, l.deducted}, &changed))
            return db_.lastFailure();
        if (changed != 1) return fail(QStringLiteral("a part line of the job changed meanwhile"));
        out.push_back({l.partNumber, l.name, l.model, due});
    }
    if (!out.isEmpty() && !markJobChanged(db_, jobNumber)) return db_.lastFailure();
    return out;
}

// A failure part way leaves some parts already returned, which the caller has to roll back. The
// job's change stamp is not set here.
Result<void> JobParts::giveBackAll(qint64 jobNumber) {
    const Result<QVector<JobPartLine>> all = lines(jobNumber);
    if (!all) return fail(all.error());
    for (const JobPartLine& l : *all) {
        if (l.deducted <= 0) continue;
        const Result<bool> given = PartStore(db_).take(l.partNumber, -l.deducted);
        if (!given) return fail(given.error());
    }
    // Without this reset a second call would return the same stock again. It also clears lines
    // whose part is no longer stocked.
    if (!db_.exec(QStringLiteral("UPDATE \"检修配件\" SET \"已扣数量\" = 0 WHERE \"业务编号\" = ?"),
                  {jobNumber}))
        return db_.lastFailure();
    return {};
}

}  // namespace rs
