#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include "core/db/Result.h"
#include "stock/SalesStore.h"

namespace rs {

class Database;

// A line of a sales document as a return sees it: what was sold and what
// has gone back already.
struct ReturnableLine {
    qint64 partNumber = 0;
    QString name;
    QString model;
    double sold = 0;
    double returned = 0;
    double unitPrice = 0;
    double purchasePrice = 0;
    double left() const { return sold - returned; }
};

// One line of a return: how many of a document's part come back.
struct ReturnRequest {
    qint64 partNumber = 0;
    double quantity = 0;
};

// What a return did: its number, the money paid back to the customer
// (Σ quantity × the price sold at) and the profit taken out of the ledger
// (Σ quantity × (price − purchase price): the sale booked its profit, so
// its return books that profit back as an expense).
struct SaleReturn {
    QString number;  // TH-20112177-1: the document's number and the return's
    double refund = 0;
    double profitReversed = 0;
};

// Returns of counter sales (销售退货).
class SalesReturns {
  public:
    explicit SalesReturns(Database& db) : db_(db) {}

    // The document's lines with what went back of each; NotFound for no such
    // document.
    Result<QVector<ReturnableLine>> lines(const QString& document);
    // Σ refunds of the document's returns.
    Result<double> refunded(const QString& document);
    // What was paid back, by document, for every document with a return
    // (returns are few beside the sales: the list marks them from this).
    Result<QHash<QString, double>> refundedByDocument();
    // The document's returns as lines of its own lines pane: "退货 名称
    // (TH-…)", the quantity and the amount negative.
    Result<QVector<SoldLine>> returnedLines(const QString& document);

    // In one transaction: each line's quantity goes back to its part's
    // stock, the return's lines are kept, and the profit the sale booked
    // for them goes out as an expense row of the sale's kind linked to the
    // document and credited to its handler (so that a pay settlement takes
    // its commission back), dated `day`; recorded in the operations record.
    // Refused (with nothing changed): a quantity of 0, negative, not whole
    // or more than sold less returned, a line not on the document, a part no
    // longer in the inventory, a document fully returned (Conflict), no such
    // document (NotFound).
    Result<SaleReturn> returnLines(const QString& document, const QVector<ReturnRequest>& lines,
                                   const QDate& day);

  private:
    Database& db_;
};

}  // namespace rs
