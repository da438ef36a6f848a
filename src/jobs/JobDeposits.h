#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include "core/db/Result.h"

namespace rs {

class Database;

// One ledger row of a job's deposit: taken (income), or applied at pickup
// or refunded (expense).
struct DepositRow {
    qint64 id = 0;  // 日常收支.编号
    QDate date;
    bool income = true;
    double amount = 0;
    QString remark;  // 收取定金, 定金抵扣, 退还定金
};

// What a pickup did with the job's deposits: the part of them that paid
// the charge, and what went back to the customer because they were more.
struct DepositSettlement {
    double deposits = 0;  // outstanding before the pickup
    double applied = 0;
    double refunded = 0;
    double balance = 0;  // what the customer pays at the counter: charged − applied
};

// A job's deposits (定金), kept as ledger rows of their own kind linked to
// the job. The money is booked when it is taken; at pickup the pickup books
// its income as ever and the deposits are taken out again as an expense of
// the part that paid the charge (and a refund of what was more), so that
// the job's rows add up to exactly what a pickup without a deposit books.
class JobDeposits {
  public:
    explicit JobDeposits(Database& db) : db_(db) {}

    // Books a deposit for a job not yet picked up; Refused for an amount of
    // 0, a negative one or one beyond the bound, NotFound for no such job,
    // Conflict for a job picked up already. The new row's id.
    Result<qint64> take(qint64 jobNumber, double amount, const QDate& day, const QString& clerk);
    // Σ taken − Σ applied and refunded, to the cent.
    Result<double> outstanding(qint64 jobNumber);
    Result<QVector<DepositRow>> rows(qint64 jobNumber);

    // Within the caller's transaction (the pickup): applies the outstanding
    // deposits to what the customer was charged and refunds what is more.
    Result<DepositSettlement> settleAtPickup(qint64 jobNumber, double charged, const QDate& day,
                                             const QString& customer);
    // Within the caller's transaction (a cancellation that refunds): books
    // the outstanding deposits back to the customer; the refund's row id, 0
    // when there was nothing to refund.
    Result<qint64> refundAll(qint64 jobNumber, const QDate& day, const QString& customer);

    // The ledger row's 单据编号 of a job's deposit booking.
    static QString ledgerNumber(const QDate& day, qint64 jobNumber);

  private:
    Result<qint64> book(qint64 jobNumber, bool income, double amount, const QDate& day,
                        const QString& customer, const QString& remark, const QVariant& clerk);
    Database& db_;
};

}  // namespace rs
