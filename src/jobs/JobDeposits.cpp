/*
 * Books customer deposits as entries of the daily ledger and works out from them what is still
 * held. No balance is stored: outstanding() adds up rows(), and settleAtPickup() and refundAll()
 * start from that sum and book outgoing entries through book(). Amounts are compared and split in
 * whole cents, then turned back into doubles for booking. take() opens its own transaction, while
 * the other two refuse to run outside one held by the caller.
 */
#include "jobs/JobDeposits.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"
#include "jobs/JobReminders.h"
#include "people/LedgerKinds.h"
#include "people/LedgerStore.h"

namespace rs {

// Two bookings for one job on the same day get the same number, so it does not identify an entry;
// rows() finds them by kind and job number instead.
QString JobDeposits::ledgerNumber(const QDate& day, qint64 jobNumber) {
    return QStringLiteral("DJ-") + dateKey(day) + QStringLiteral("YW-") +
           QString::number(jobNumber);
}

Result<qint64> JobDeposits::book(qint64 jobNumber, bool income, double amount, const QDate& day,
                                 const QString& customer, const QString& remark,
                                 const QVariant& clerk) {
    if (const Result<void> booked = LedgerStore(db_).book(
            {ledgerNumber(day, jobNumber), day, income ? 0 : 1, customer, amount, remark,
             kDepositKind, QString::number(jobNumber), clerk});
        !booked)
        return booked.failure();
    // The entry just booked is the job's deposit row with the highest 编号. This holds only while no
    // other booking for the job comes between, so both statements belong in one transaction.
    const auto id = db_.scalar(QStringLiteral("SELECT max(\"编号\") FROM \"日常收支\" WHERE "
                                              "\"收入类型\" = ? AND \"收入编号\" = ?"),
                               {kDepositKind, QString::number(jobNumber)});
    if (!id) return db_.lastFailure();
    return id->toLongLong();
}

Result<qint64> JobDeposits::take(qint64 jobNumber, double amount, const QDate& day,
                                 const QString& clerk) {
    // Written as !(amount > 0) so that NaN is refused too. The test in cents stops an amount such
    // as 0.004, which is above zero but comes to no whole cent.
    if (!(amount > 0) || !isUsableAmount(amount) || toCents(amount) <= 0)
        return fail(FailureKind::Refused, QStringLiteral("deposit amount out of range"));
    Transaction tx(db_, "deposit");
    if (!tx.active()) return db_.lastFailure();
    // The job row is locked before its status is read, so that the job is still not picked up when
    // the deposit is booked.
    if (!lockRows(db_, QStringLiteral("维修业务"), QStringLiteral("\"业务编号\" = ?"), {jobNumber}))
        return db_.lastFailure();
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"客户名称\", \"维修状态\" FROM \"维修业务\" "
                                           "WHERE \"业务编号\" = ?"),
                            {jobNumber});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next())
        return fail(FailureKind::NotFound, QStringLiteral("job %1 is not there").arg(jobNumber));
    if (q.value(1).toInt() == kFinished)
        return fail(FailureKind::Conflict, QStringLiteral("job %1 is picked up").arg(jobNumber));
    const QString customer = q.value(0).toString();
    q.finish();
    const Result<qint64> id = book(jobNumber, true, fromCents(toCents(amount)), day, customer,
                                   kDepositTakenRemark, clerk.isEmpty() ? QVariant() : clerk);
    if (!id) return id;
    if (!markJobChanged(db_, jobNumber) || !tx.commit()) return db_.lastFailure();
    return id;
}

Result<QVector<DepositRow>> JobDeposits::rows(qint64 jobNumber) {
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"编号\", \"日期\", \"类型\", \"金额\", \"备注\" "
                                 "FROM \"日常收支\" WHERE \"收入类型\" = ? AND "
                                 "\"收入编号\" = ? ORDER BY \"编号\""),
                  {kDepositKind, QString::number(jobNumber)});
    if (!q.isActive()) return db_.lastFailure();
    QVector<DepositRow> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), fromDbDateTime(q.value(1)).date(),
                       q.value(2).toInt() == 0, q.value(3).toDouble(), q.value(4).toString()});
    return out;
}

Result<double> JobDeposits::outstanding(qint64 jobNumber) {
    const Result<QVector<DepositRow>> all = rows(jobNumber);
    if (!all) return all.failure();
    // Summing integer cents avoids the drift of added doubles: 100 and 50 taken and 120 applied
    // give 10000 + 5000 - 12000 = 3000, or 30.
    qint64 cents = 0;
    for (const DepositRow& r : *all) cents += r.income ? toCents(r.amount) : -toCents(r.amount);
    return fromCents(cents);
}

Result<DepositSettlement> JobDeposits::settleAtPickup(qint64 jobNumber, double charged,
                                                      const QDate& day, const QString& customer) {
    if (const auto outside = db_.requireTransaction("deposit at pickup")) return *outside;
    const Result<double> deposits = outstanding(jobNumber);
    if (!deposits) return deposits.failure();
    DepositSettlement s;
    const qint64 held = toCents(*deposits);
    // With 150 held and 120 charged, 120 is applied, 30 refunded and the balance is 0; with 50
    // held, 50 is applied and 70 remains due. A negative charge counts as 0, which also keeps the
    // upper bound of the clamp from falling below its lower one. A negative holding applies and
    // refunds nothing.
    const qint64 due = std::max<qint64>(0, toCents(charged));
    const qint64 applied = std::clamp<qint64>(held, 0, due);
    const qint64 refunded = std::max<qint64>(0, held - applied);
    s.deposits = fromCents(held);
    s.applied = fromCents(applied);
    s.refunded = fromCents(refunded);
    s.balance = fromCents(due - applied);
    // Both parts are booked as outgoing entries, which brings a positive outstanding() down to 0;
    // settling again would find nothing to book.
    if (applied > 0) {
        if (const auto id =
                book(jobNumber, false, s.applied, day, customer, kDepositAppliedRemark, QVariant());
            !id)
            return id.failure();
    }
    if (refunded > 0) {
        if (const auto id =
                book(jobNumber, false, s.refunded, day, customer, kDepositRefundRemark, QVariant());
            !id)
            return id.failure();
    }
    return s;
}

Result<qint64> JobDeposits::refundAll(qint64 jobNumber, const QDate& day, const QString& customer) {
    if (const auto outside = db_.requireTransaction("deposit refund")) return *outside;
    const Result<double> deposits = outstanding(jobNumber);
    if (!deposits) return deposits.failure();
    // Returns 0 instead of an entry id when nothing is held, so callers can tell that no refund
    // was booked.
    if (toCents(*deposits) <= 0) return qint64(0);
    return book(jobNumber, false, *deposits, day, customer, kDepositRefundRemark, QVariant());
}

}  // namespace rs
