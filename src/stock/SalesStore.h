#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/Paging.h"
#include "core/db/RecordBlocks.h"
#include "core/db/Result.h"
#include "core/export/ExportSource.h"
#include "stock/StockMove.h"

namespace rs {

class Database;

// How a sale was paid (销售管理.结账).
enum class SalePayment { Settled = 0, OnCredit = 1 };

// The head of a counter-sale document, a row of 销售管理.
struct SaleDocument {
    QString number;   // 单据编号, e.g. XS-20112177
    QDate date;       // 单据日期
    QString handler;  // 经手人: an employee's name
    QString customer;
    QString phone;
    QString address;
    SalePayment payment = SalePayment::Settled;
    // The number is the one proposeNumber gave: when another counter stored
    // it meanwhile the save takes the next free one instead of refusing.
    bool numberProposed = false;
};

// A line of a document being composed: the part it sells and the figures of
// its row in the lines grid.
struct SaleLine {
    qint64 partNumber = 0;  // 配件编号, the stock it is taken from
    QString name;
    QString model;
    double quantity = 0;
    double unitPrice = 0;
    double total = 0;          // 总价 = quantity × unitPrice
    double purchasePrice = 0;  // per piece, for the profit
};

// A document as the documents grid lists it.
struct SaleListRow {
    QString number;
    QDateTime date;  // invalid when missing
    QString handler;
    QString customer;
    QString phone;
    QString address;
    // The stored 结账 as text; anything but "0" reads as on credit.
    QString paymentText;
    bool onCredit() const { return paymentText != QStringLiteral("0"); }
};

struct SaleList {
    QVector<SaleListRow> rows;
};

struct SalePage {
    PageWindow window;
    QVector<SaleListRow> rows;  // in insertion order
};

// A stored line of a document (销售配件).
struct SoldLine {
    QString name;
    QString model;
    double quantity = 0;
    double unitPrice = 0;
    double total = 0;
};

struct SoldLines {
    QVector<SoldLine> lines;
    double total = 0;  // exact sum of the line totals
};

// What deleting a document gave back.
struct SaleRemoval {
    QVector<StockMove> returned;     // back in stock
    QVector<StockMove> notReturned;  // its part is no longer in the inventory
    double incomeRemoved = 0;        // unsettled income rows deleted
    double incomeReversed = 0;       // settled income booked back as expense
};

// Counter sales: documents, their lines, the stock they take and the profit
// they book in the ledger.
class SalesStore {
  public:
    explicit SalesStore(Database& db) : db_(db) {}

    // "XS-" + year, month, day and second without leading zeros:
    // 2011-02-17 10:05:07 gives XS-20112177.
    static QString documentNumber(const QDateTime& at);
    // The number proposed for a new document; when that number is taken
    // already, "-2", "-3", … is appended until it is free.
    Result<QString> proposeNumber(const QDateTime& at);

    // The ledger number every sale of a day shares: RC-2011-2-17XS.
    static QString ledgerNumber(const QDate& today);
    // Σ (total − purchase price × quantity), summed exactly.
    static double profit(const QVector<SaleLine>& lines);
    // 合计: Σ total of the lines.
    static double total(const QVector<SaleLine>& lines);

    // True when the part's stock is below the quantity. A part that is not
    // in the inventory has nothing to check against and passes.
    Result<bool> exceedsStock(qint64 partNumber, double quantity);

    enum class SaveResult { Saved, DuplicateNumber, Failed };
    // In one transaction: the document (its number trimmed), each line with
    // the stock of its part lowered by its quantity, and the ledger's income
    // row of the sale's profit, credited to the handler and dated on the
    // document's date. All of it is stored or nothing. A number that is
    // taken already is refused, unless it was proposed (numberProposed): then
    // the next free one is given, which numberGiven receives. A line holding
    // a figure a shop cannot use fails the save.
    SaveResult save(const SaleDocument& document, const QVector<SaleLine>& lines,
                    const QDate& today, QString* numberGiven = nullptr);

    // Deletes the document and its lines and undoes what its save booked, in
    // one transaction: each line's quantity goes back to its part's stock,
    // and the ledger row of the sale is removed, or, when a pay settlement
    // has settled it already, reversed by an expense row of the sale's kind
    // linked to the document, dated today. A failure, with nothing changed,
    // when the document is not there or a statement failed.
    Result<SaleRemoval> remove(const QString& number, const QDate& today);

    // Documents 200 to a page in insertion order; the page text as the page
    // box holds it.
    Result<SalePage> page(const QString& pageText);
    // Every document (all pages, insertion order) for an export, each made
    // into cells by cellsOf; read in blocks. Null when they cannot be counted.
    std::unique_ptr<ExportSource> exportAll(
        QVector<ExportColumn> columns, std::function<QVariantList(const SaleListRow&)> cellsOf);
    Result<SaleList> byPayment(SalePayment payment);
    // The same documents in the same order, read in blocks as a grid shows
    // them: only their numbers are read at once (through the (结账, 编号)
    // index), so a list of most of the history costs what its screen does.
    // Each record is keyed by its 单据编号.
    Result<std::shared_ptr<RecordBlockSource<SaleListRow>>> byPaymentBlocks(SalePayment payment);
    // 单据编号 contains the text; an empty text lists every document.
    Result<SaleList> numberContains(const QString& text);
    Result<SaleList> handlerContains(const QString& text);
    Result<SaleList> handlerIs(const QString& name);
    Result<SaleList> onDate(const QDate& date);
    // The one document with this number (or none).
    Result<SaleList> document(const QString& number);

    // The stored lines of a document in insertion order, with their total.
    Result<SoldLines> lines(const QString& number);

    // The names of the staff, in table order, for the handler lists.
    Result<QStringList> handlerNames();

  private:
    Result<SaleList> readAll(const ListQuery& query);
    // The base number when free, else the first free of base-2, base-3, …
    Result<QString> firstFree(const QString& base);
    // The part a stored line took its stock from: its own part number, or
    // for a line stored without one the only part of its name and model.
    Result<std::optional<qint64>> partOfLine(const QVariant& partNumber, const QString& name,
                                             const QString& model);

    Database& db_;
};

}  // namespace rs
