#include "jobs/JobSettlement.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"
#include "jobs/JobDeposits.h"
#include "jobs/JobParts.h"
#include "jobs/JobReminders.h"
#include "jobs/JobSums.h"
#include "jobs/JobWarranty.h"
#include "people/LedgerKinds.h"
#include "people/LedgerStore.h"

namespace rs {

// Tests the fees in the order listed and returns the name of the first bad one: a part cost of 50
// with a repair fee of -1 gives 维修费. The total comes last because three usable fees can still add
// up to more than the bound.
QString unusablePickupFigure(const PickupRequest& request) {
    const std::pair<double, const char16_t*> figures[] = {{request.partCost, u"配件费"},
                                                          {request.repairFee, u"维修费"},
                                                          {request.serviceFee, u"服务费"}};
    for (const auto& [figure, name] : figures)
        if (!isUsableAmount(figure) || figure < 0) return QString::fromUtf16(name);
    if (!isUsableAmount(quoteTotal(request.partCost, request.repairFee, request.serviceFee)))
        return QStringLiteral("合计");
    return {};
}

bool pickupFiguresUsable(const PickupRequest& request) {
    return unusablePickupFigure(request).isEmpty();
}

// Keeps three outcomes apart: a failure when the query could not run, an empty optional when no
// row has this number, otherwise the stored value.
Result<std::optional<int>> JobSettlement::status(qint64 jobNumber) {
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"维修状态\" FROM \"维修业务\" WHERE \"业务编号\" = ?"),
                  {jobNumber});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) {
        // next() returns false both at the end of the rows and when reading fails; only the error
        // tells a missing job from a broken read.
        if (q.lastError().isValid()) return fail(q.lastError().text());
        return std::optional<int>();
    }
    return std::optional<int>(q.value(0).toInt());
}

// Only 0 to 3 pass the first test. The inner block ends the transaction before the status is read
// again, and that second read merely explains why nothing was changed.
JobSettlement::StatusResult JobSettlement::setStatus(qint64 jobNumber, int status) {
    if (status < 0 || status >= kFinished) return StatusResult::Failed;
    {
        Transaction tx(db_, "status change");
        int changed = 0;
        if (tx.active() &&
            db_.exec(QStringLiteral("UPDATE \"维修业务\" SET \"维修状态\" = ? WHERE "
                                    "\"业务编号\" = ? AND \"维修状态\" <> ?"),
                     {status, jobNumber, kFinished}, &changed) &&
            changed == 1 && markJobChanged(db_, jobNumber) && tx.commit())
            return StatusResult::Changed;
    }
    const Result<std::optional<int>> now = this->status(jobNumber);
    // An empty optional never equals kFinished, so a missing job falls to Failed just as a failed
    // read does.
    return now && *now == kFinished ? StatusResult::Finished : StatusResult::Failed;
}

QString JobSettlement::ledgerNumber(const QDate& today, qint64 jobNumber) {
    return QStringLiteral("RC-") + dateKey(today) + QStringLiteral("YW-") +
           QString::number(jobNumber);
}

Result<void> JobSettlement::pickup(const PickupRequest& request, const QDateTime& now,
                                   QVector<StockTaken>* taken, DepositSettlement* deposits,
                                   QDate* warrantyEnds) {
    if (const QString figure = unusablePickupFigure(request); !figure.isEmpty())
        return fail(FailureKind::Refused, QStringLiteral("pickup figure out of range: ") + figure);
    Transaction tx(db_, "pickup");
    if (!tx.active()) return db_.lastFailure();
    // Locked, so that a pickup or cancellation at another counter waits
    // for this one and then finds the job settled.
    if (!lockRows(db_, QStringLiteral("维修业务"), QStringLiteral("\"业务编号\" = ?"),
                  {request.jobNumber}))
        return db_.lastFailure();
    QSqlQuery job = db_.query(QStringLiteral("SELECT \"客户名称\", \"维修人员\", \"维修状态\" "
                                             "FROM \"维修业务\" WHERE \"业务编号\" = ?"),
                              {request.jobNumber});
    if (!job.isActive()) return db_.lastFailure();
    if (!job.next())
        return fail(FailureKind::NotFound,
                    QStringLiteral("job %1 is not there").arg(request.jobNumber));
    const QVariant customer = job.value(0);
    const QVariant technician = job.value(1);
    const QVariant statusBefore = job.value(2);
    const bool finished = job.value(2).toInt() == kFinished;
    job.finish();
    const auto pickedUpAlready = [&request] {
        return fail(FailureKind::Conflict,
                    QStringLiteral("job %1 is picked up already").arg(request.jobNumber));
    };
    if (finished) return pickedUpAlready();
    const Result<QVector<JobPartLine>> lines = JobParts(db_).lines(request.jobNumber);
    if (!lines) return lines.failure();
    const double amount = pickupAmount(*lines, request.serviceFee, request.repairFee);
    if (!isUsableAmount(amount))
        return fail(FailureKind::Refused, QStringLiteral("pickup amount out of range"));

    const QDateTime toTheMinute(now.date(), QTime(now.time().hour(), now.time().minute()));
    int changed = 0;
    if (!db_.exec(QStringLiteral("UPDATE \"维修业务\" SET \"维修状态\" = ?, \"完成时间\" = ? "
                                 "WHERE \"业务编号\" = ? AND \"维修状态\" <> ?"),
                  {kFinished, toDbDateTime(toTheMinute), request.jobNumber, kFinished}, &changed))
        return db_.lastFailure();
    // On a file the status was read before the write lock: another
    // connection may have picked the job up in between.
    if (changed != 1) return pickedUpAlready();

    // The receipt and the repair order print the 费用 row: it must hold what
    // the customer was charged, even when the quote was saved before parts
    // were added or never saved at all.
    const QVariantList figures{request.partCost, request.repairFee, request.serviceFee,
                               quoteTotal(request.partCost, request.repairFee, request.serviceFee),
                               request.jobNumber};
    changed = 0;
    if (!db_.exec(QStringLiteral("UPDATE \"费用\" SET \"配件费用\" = ?, \"维修费\" = ?, "
                                 "\"服务费\" = ?, \"合计\" = ? WHERE \"业务编号\" = ?"),
                  figures, &changed))
        return db_.lastFailure();
    if (changed == 0 &&
        !db_.exec(QStringLiteral("INSERT INTO \"费用\" (\"配件费用\", \"维修费\", \"服务费\", "
                                 "\"合计\", \"业务编号\") VALUES (?, ?, ?, ?, ?)"),
                  figures))
        return db_.lastFailure();

    if (const Result<void> booked = LedgerStore(db_).book(
            {ledgerNumber(now.date(), request.jobNumber), now.date(), 0, customer.toString(),
             amount, kRepairIncomeKind, kRepairIncomeKind, QString::number(request.jobNumber),
             technician});
        !booked)
        return booked;

    // Deposits taken for the job paid part of the charge: they are taken out
    // again as an expense (and what was more goes back to the customer), so
    // that the job's rows add up to the income just booked.
    const Result<DepositSettlement> settled = JobDeposits(db_).settleAtPickup(
        request.jobNumber, figures[3].toDouble(), now.date(), customer.toString());
    if (!settled) return settled.failure();

    const Result<QDate> warranty =
        JobWarranty(db_).giveAtPickup(request.jobNumber, request.warrantyEnds);
    if (!warranty) return warranty.failure();

    if (!db_.exec(QStringLiteral("INSERT INTO \"回访\" (\"业务编号\") VALUES (?)"),
                  {request.jobNumber}))
        return db_.lastFailure();

    const Result<QVector<StockTaken>> deducted = JobParts(db_).deductWithin(request.jobNumber);
    if (!deducted) return deducted.failure();
    QVector<FieldChange> changes{{QStringLiteral("维修状态"), statusBefore, kFinished},
                                 {QStringLiteral("合计"), {}, figures[3]},
                                 {QStringLiteral("入账"), {}, amount}};
    if (settled->applied > 0) changes.push_back({kDepositAppliedRemark, {}, settled->applied});
    if (settled->refunded > 0) changes.push_back({kDepositRefundRemark, {}, settled->refunded});
    if (warranty->isValid())
        changes.push_back({QStringLiteral("保修截止"), {}, dateKey(*warranty)});
    if (!recordOperation(db_, {QStringLiteral("维修处理"), QStringLiteral("取机"),
                               jobNumberText(request.jobNumber), changes}) ||
        !markJobChanged(db_, request.jobNumber) || !tx.commit())
        return db_.lastFailure();
    if (taken) *taken = *deducted;
    if (deposits) *deposits = *settled;
    if (warrantyEnds) *warrantyEnds = *warranty;
    return {};
}

JobSettlement::CancelResult JobSettlement::cancel(qint64 jobNumber, DepositOnCancel deposits,
                                                  const QDate& day) {
    Transaction tx(db_, "cancellation");
    if (!tx.active()) return CancelResult::Failed;
    const QVariantList job{jobNumber};
    const QString where = QStringLiteral("\"业务编号\" = ?");
    // Locked, so that a pickup at another counter cannot slip in between
    // the check and the deletion.
    if (!lockRows(db_, QStringLiteral("维修业务"), where, job)) return CancelResult::Failed;
    const Result<std::optional<int>> now = status(jobNumber);
    if (!now || !*now) return CancelResult::Failed;
    // A picked-up job is paid: its income is in the ledger and its receipt
    // with the customer.
    if (**now == kFinished) return CancelResult::Finished;
    // The record keeps the job, its quote and its parts as they were.
    QVector<FieldChange> removedRows;
    for (const char* table : {"维修业务", "费用", "检修配件", "维修保修"}) {
        const Result<QVariantList> rows = rowsOf(db_, QString::fromUtf8(table), where, job);
        if (!rows) return CancelResult::Failed;
        removedRows.push_back({QString::fromUtf8(table), *rows, {}});
    }
    // A deposit refunded goes out as an expense linked to the job; one kept
    // stays the shop's income. The record names the refund, so that a
    // restore of the job takes it back.
    if (deposits == DepositOnCancel::Refund) {
        QSqlQuery customer = db_.query(
            QStringLiteral("SELECT \"客户名称\" FROM \"维修业务\" WHERE \"业务编号\" = ?"), job);
        if (!customer.isActive() || !customer.next()) return CancelResult::Failed;
        const QString name = customer.value(0).toString();
        customer.finish();
        const Result<qint64> refund = JobDeposits(db_).refundAll(jobNumber, day, name);
        if (!refund) return CancelResult::Failed;
        if (*refund > 0) removedRows.push_back({kDepositRefundRemark, {}, *refund});
    }
    if (!recordOperation(db_, {QStringLiteral("维修处理"), QStringLiteral("作废"),
                               jobNumberText(jobNumber), removedRows}))
        return CancelResult::Failed;
    if (!JobParts(db_).giveBackAll(jobNumber)) return CancelResult::Failed;
    int removed = 0;
    if (!deleteRows(db_, QStringLiteral("维修业务"), where, job, &removed) || removed == 0)
        return CancelResult::Failed;
    if (!deleteRows(db_, QStringLiteral("费用"), where, job)) return CancelResult::Failed;
    if (!deleteRows(db_, QStringLiteral("检修配件"), where, job)) return CancelResult::Failed;
    if (!deleteRows(db_, QStringLiteral("维修保修"), where, job)) return CancelResult::Failed;
    return tx.commit() ? CancelResult::Cancelled : CancelResult::Failed;
}

}  // namespace rs
