/*
 * Takes back parts sold on a sale document and reports what was returned before. Lines that can go
 * back are the sale's part lines together with the quantity already returned, summed from 销售退货. A
 * return runs in one transaction: it locks the document, reads those lines, then for each
 * requested part raises the stock and stores a return row. After that it reverses the profit in
 * the ledger and writes the operations record. A refusal at any step leaves before the commit. The
 * remaining methods only read, giving refund totals and returned lines for display.
 */
#include "stock/SalesReturns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"
#include "people/LedgerKinds.h"
#include "people/LedgerStore.h"
#include "stock/PartStore.h"
#include "stock/SalesStore.h"

namespace rs {

Result<QVector<ReturnableLine>> SalesReturns::lines(const QString& document) {
    // Counted first so that an unknown document is reported as NotFound; a document that exists
    // without part lines gives an empty list instead.
    const auto there = db_.scalar(
        QStringLiteral("SELECT count(*) FROM \"销售管理\" WHERE \"单据编号\" = ?"), {document});
    if (!there) return db_.lastFailure();
    if (there->toInt() == 0)
        return fail(FailureKind::NotFound, QStringLiteral("no sale document ") + document);
    // The inner select adds up what earlier returns took back of the same part on the same
    // document, 0 if there were none. Lines without a part number are left out, as there is no
    // stock to put them back to. A missing purchase price counts as 0.
    QSqlQuery q = db_.query(
        QStringLiteral(
            "SELECT l.\"配件编号\", l.\"名称\", l.\"型号\", l.\"数量\", l.\"单价\", "
            "coalesce(l.\"进货价\", 0), (SELECT coalesce(sum(r.\"数量\"), 0) FROM \"销售退货\" r "
            "WHERE r.\"单据编号\" = l.\"单据编号\" AND r.\"配件编号\" = l.\"配件编号\") "
            "FROM \"销售配件\" l WHERE l.\"单据编号\" = ? AND l.\"配件编号\" IS NOT NULL "
            "ORDER BY l.\"编号\""),
        {document});
    if (!q.isActive()) return db_.lastFailure();
    QVector<ReturnableLine> out;
    // The fields are not in select order: the returned quantity, column 6, comes right after the
    // sold quantity, ahead of the two prices.
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toDouble(), q.value(6).toDouble(), q.value(4).toDouble(),
                       q.value(5).toDouble()});
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

Result<double> SalesReturns::refunded(const QString& document) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"金额\" FROM \"销售退货\" WHERE \"单据编号\" = ?"), {document});
    if (!q.isActive()) return db_.lastFailure();
    // The amounts are added up through MoneySum here and in refundedByDocument, so both reach a
    // document's total in the same way.
    MoneySum sum;
    while (q.next()) sum.add(q.value(0).toDouble());
    return sum.value();
}

Result<QHash<QString, double>> SalesReturns::refundedByDocument() {
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"单据编号\", \"金额\" FROM \"销售退货\""));
    if (!q.isActive()) return db_.lastFailure();
    // One running sum per document, created when its first row turns up. A document without
    // returns therefore has no entry in the result.
    QHash<QString, MoneySum> sums;
    while (q.next()) sums[q.value(0).toString()].add(q.value(1).toDouble());
    QHash<QString, double> out;
    for (auto i = sums.cbegin(); i != sums.cend(); ++i) out.insert(i.key(), i.value().value());
    return out;
}

Result<QVector<SoldLine>> SalesReturns::returnedLines(const QString& document) {
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"退货编号\", \"名称\", \"型号\", \"数量\", "
                                           "\"单价\", \"金额\" FROM \"销售退货\" WHERE "
                                           "\"单据编号\" = ? ORDER BY \"编号\""),
                            {document});
    if (!q.isActive()) return db_.lastFailure();
    QVector<SoldLine> out;
    // Returns are stored as positive figures and turned negative here, so they offset the sale's
    // own lines: 2 pieces at 30 become quantity -2, price 30, amount -60. The name carries the
    // return number in brackets.
    while (q.next())
        out.push_back(
            {QStringLiteral("退货 %1（%2）").arg(q.value(1).toString(), q.value(0).toString()),
             q.value(2).toString(), -q.value(3).toDouble(), q.value(4).toDouble(),
             -q.value(5).toDouble()});
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

Result<SaleReturn> SalesReturns::returnLines(const QString& document,
                                             const QVector<ReturnRequest>& requests,
                                             const QDate& day) {
    Transaction tx(db_, "sale return");
    if (!tx.active()) return db_.lastFailure();
    // Two counters returning from one document count what went back once.
    if (!lockRows(db_, QStringLiteral("销售管理"), QStringLiteral("\"单据编号\" = ?"), {document}))
        return db_.lastFailure();
    QSqlQuery head = db_.query(
        QStringLiteral("SELECT \"客户\", \"经手人\" FROM \"销售管理\" WHERE \"单据编号\" = ?"),
        {document});
    if (!head.isActive()) return db_.lastFailure();
    if (!head.next())
        return fail(FailureKind::NotFound, QStringLiteral("no sale document ") + document);
    const QVariant customer = head.value(0);
    const QVariant handler = head.value(1);
    // The customer and handler are already copied out, so the statement is released before the
    // others run in this transaction.
    head.finish();
    // Read after the lock, so returns committed by another counter before it are already in the
    // quantities left.
    const Result<QVector<ReturnableLine>> all = lines(document);
    if (!all) return all.failure();
    bool anyLeft = false;
    for (const ReturnableLine& l : *all) anyLeft = anyLeft || l.left() > 0;
    // Tested before the requests are looked at, so a document with nothing left gives Conflict
    // whatever was asked for.
    if (!anyLeft)
        return fail(FailureKind::Conflict, QStringLiteral("document %1 is returned").arg(document));

    SaleReturn out;
    // TH-<the document's number>-<the how-manieth return of it>.
    const auto earlier = db_.scalar(
        QStringLiteral(
            "SELECT count(DISTINCT \"退货编号\") FROM \"销售退货\" WHERE \"单据编号\" = ?"),
        {document});
    if (!earlier) return db_.lastFailure();
    // For XS-15 with one earlier return the number is TH-15-2; a document number without the XS-
    // prefix is used whole. The count is of distinct numbers because one return stores a row per
    // part.
    out.number = QStringLiteral("TH-%1-%2")
                     .arg(document.startsWith(u"XS-") ? document.mid(3) : document)
                     .arg(earlier->toInt() + 1);
    MoneySum refund, profit;
    QVector<FieldChange> recorded;
    int taken = 0;
    for (const ReturnRequest& r : requests) {
        // A zero is a line the user left alone, not an error. If all of them are zero, the check
        // after the loop refuses the return.
        if (r.quantity == 0) continue;
        const ReturnableLine* line = nullptr;
        for (const ReturnableLine& l : *all)
            if (l.partNumber == r.partNumber) line = &l;
        if (!line)
            return fail(FailureKind::Refused,
                        QStringLiteral("part %1 is not on %2").arg(r.partNumber).arg(document));
        // The comparison is written as a negation so that a quantity that is not a number is
        // refused too. With 3 left, 3 passes while 4, 1.5 and -1 do not. The small allowance keeps
        // rounding in the summed quantities from refusing the last piece.
        if (!(r.quantity > 0) || r.quantity != std::floor(r.quantity) ||
            r.quantity > line->left() + 1e-9)
            return fail(
                FailureKind::Refused,
                QStringLiteral("return of %1 × part %2 refused").arg(r.quantity).arg(r.partNumber));
        // Taking a negative quantity adds it to the stock. It works only inside a transaction,
        // which tx provides.
        const Result<bool> back = PartStore(db_).take(r.partNumber, -r.quantity);
        if (!back) return back.failure();
        if (!*back)
            return fail(FailureKind::Refused,
                        QStringLiteral("part %1 is no longer stocked").arg(r.partNumber));
        // Brought to whole cents once, so the amount stored in the row is the same one that is
        // added to the refund.
        const double amount = fromCents(toCents(r.quantity * line->unitPrice));
        // Name, model and both prices come from the sale line, not from the part as it is now, so
        // later price changes do not alter the refund.
        if (!db_.exec(
                QStringLiteral("INSERT INTO \"销售退货\" (\"退货编号\", \"单据编号\", \"日期\", "
                               "\"配件编号\", \"名称\", \"型号\", \"数量\", \"单价\", \"金额\", "
                               "\"进货价\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {out.number, document, toDbDate(day), r.partNumber, line->name, line->model,
                 r.quantity, line->unitPrice, amount, line->purchasePrice}))
            return db_.lastFailure();
        refund.add(amount);
        // Profit is the quantity times the margin at the time of sale: 2 pieces sold at 30 and
        // bought at 20 reverse 20.
        profit.add(r.quantity * (line->unitPrice - line->purchasePrice));
        recorded.push_back({PartStore::shownNumber(r.partNumber), {}, r.quantity});
        ++taken;
    }
    if (taken == 0) return fail(FailureKind::Refused, QStringLiteral("nothing to return"));
    out.refund = refund.value();
    out.profitReversed = profit.value();
    // Compared in cents, so a return of parts sold at cost books nothing, even if a tiny remainder
    // is left in the sum.
    if (toCents(out.profitReversed) != 0) {
        // The sale booked its profit: the part of it returned goes out again.
        const double booked = out.profitReversed;
        // The ledger gets a positive amount and the direction apart: a profit of 20 is booked as 1
        // with 20, a loss of 5 as 0 with 5. The entry carries the day of the return and the sale's
        // document number, customer and handler.
        if (const Result<void> b = LedgerStore(db_).book(
                {SalesStore::ledgerNumber(day), day, booked > 0 ? 1 : 0, customer.toString(),
                 std::abs(booked), kSaleReturnRemark, kSaleIncomeKind, document, handler});
            !b)
            return b.failure();
    }
    recorded.push_back({QStringLiteral("退款"), {}, out.refund});
    recorded.push_back({QStringLiteral("冲回利润"), {}, out.profitReversed});
    // The commit is reached only when the operations entry was written, so no return is kept
    // without its record.
    if (!recordOperation(
            db_, {QStringLiteral("销售管理"), QStringLiteral("退货"), document, recorded}) ||
        !tx.commit())
        return db_.lastFailure();
    return out;
}

}  // namespace rs
