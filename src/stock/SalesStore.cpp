/*
 * Stores, finds, exports and deletes counter-sale documents, and keeps part stock, the ledger and
 * the operations record in step with them. A new document usually gets its number from
 * proposeNumber(); save() checks that number again under a lock, then writes the head, the lines,
 * the stock changes and one income row in a single transaction. remove() walks the same path
 * backwards, finding the income row by the sale kind and document number that save() booked it
 * with. The list queries all start from documents() and turn rows into records with readRow(), so
 * they share one column list and one order. SaleListBlocks serves the same rows piecemeal for long
 * lists.
 */
#include "stock/SalesStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TableColumns.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "people/LedgerStore.h"
#include "people/StaffStore.h"
#include "stock/PartStore.h"

namespace rs {

namespace {

// A document as the lists read it.
using D = SaleListRow;
using DocCol = ColumnsOf<D>;
// The order of these entries is the order of the columns in each SELECT built from list(), and
// readRow() depends on it. The date and 结账 have converters of their own: the date passes through
// the database's date-time form, and 结账 becomes text because SaleListRow::onCredit() compares it
// with "0".
const TableColumns<D> kDocumentList(
    QStringLiteral("销售管理"),
    {
        DocCol::field(QStringLiteral("单据编号"), &D::number),
        {QStringLiteral("单据日期"), [](D& r, const QVariant& v) { r.date = fromDbDateTime(v); },
         [](const D& r) { return QVariant(toDbDateTime(r.date)); }},
        DocCol::field(QStringLiteral("经手人"), &D::handler),
        DocCol::field(QStringLiteral("客户"), &D::customer),
        DocCol::field(QStringLiteral("电话"), &D::phone),
        DocCol::field(QStringLiteral("地址"), &D::address),
        {QStringLiteral("结账"), [](D& r, const QVariant& v) { r.paymentText = numberText(v); },
         [](const D& r) { return QVariant(r.paymentText); }},
    });
// These two must stay below kDocumentList: globals of one source file are initialised in the order
// they are written, and both are built from it.
const QString kDocuments = kDocumentList.table();
const QString kListColumns = kDocumentList.list();

SaleListRow readRow(const QSqlQuery& q) { return kDocumentList.read(q); }

// Documents known by their row numbers (编号) in list order, read block by
// block by number; the grid knows each by its 单据编号.
class SaleListBlocks : public NumberedBlockSource<SaleListRow> {
  public:
    // The reading function captures the db argument and not db_, because the base class is
    // constructed before the members are. It keeps a reference, so the Database must outlive this
    // object.
    SaleListBlocks(Database& db, QVector<qint64> ids)
        : NumberedBlockSource(std::move(ids),
                              [&db](const QVector<qint64>& wanted) {
                                  // One placeholder and one bound value for each wanted row
                                  // number, so the IN list and the binds have the same length.
                                  const auto [marks, binds] = numberBinds(wanted);
                                  QSqlQuery q =
                                      db.query(QStringLiteral("SELECT ") + kListColumns +
                                                   QStringLiteral(", \"编号\" FROM ") + kDocuments +
                                                   QStringLiteral(" WHERE \"编号\" IN (") + marks +
                                                   QStringLiteral(")"),
                                               binds);
                                  // IN gives the rows in no promised order, so they are stored by
                                  // row number and not by position. A document deleted since the
                                  // numbers were read is simply absent from the hash.
                                  QHash<qint64, SaleListRow> found;
                                  // 编号 is selected after the listed columns, so its index equals
                                  // their count: seven columns take 0 to 6 and the row number is
                                  // at 7. A column added to kDocumentList moves it along without a
                                  // change here.
                                  const int idColumn = int(kDocumentList.size());
                                  while (q.next())
                                      found.insert(q.value(idColumn).toLongLong(), readRow(q));
                                  return found;
                              }),
          db_(db) {}
    QVector<KeyedRecord<SaleListRow>> read(qsizetype first, qsizetype count) override {
        QVector<KeyedRecord<SaleListRow>> rows = NumberedBlockSource::read(first, count);
        // The base class keys records by row number; the grid wants the document number, so valid
        // keys are replaced. A record without a valid key keeps it that way.
        for (KeyedRecord<SaleListRow>& r : rows)
            if (r.key.isValid()) r.key = r.record.number;
        return rows;
    }
    // The reverse of the key change in read(): the document number is turned back into its 编号,
    // which is what the base class can search for. The result is -1 both when no document has the
    // number and when the query fails.
    qsizetype find(const QVariant& key) override {
        const auto id = db_.scalar(QStringLiteral("SELECT \"编号\" FROM ") + kDocuments +
                                       QStringLiteral(" WHERE \"单据编号\" = ?"),
                                   {key});
        return id && !id->isNull() ? NumberedBlockSource::find(*id) : -1;
    }

  private:
    Database& db_;
};

// A stored line of a document as its document shows it.
using LineCol = ColumnsOf<SoldLine>;
// The columns lines() reads, in SELECT order. The part number and purchase price that save() also
// stores are not among them, so a SoldLine cannot be used to work out profit or to find the part.
const TableColumns<SoldLine> kSoldLines(
    QStringLiteral("销售配件"), {
                                    LineCol::field(QStringLiteral("名称"), &SoldLine::name),
                                    LineCol::field(QStringLiteral("型号"), &SoldLine::model),
                                    LineCol::field(QStringLiteral("数量"), &SoldLine::quantity),
                                    LineCol::field(QStringLiteral("单价"), &SoldLine::unitPrice),
                                    LineCol::field(QStringLiteral("总价"), &SoldLine::total),
                                });

// The base of the list queries. With no arguments it selects every document; a condition must
// carry one "?" for each value in binds. Ordering by 编号 gives insertion order, whatever date a
// document bears.
ListQuery documents(const QString& where = {}, const QVariantList& binds = {}) {
    ListQuery q;
    q.table = kDocuments;
    q.columns = kListColumns;
    q.where = where;
    q.binds = binds;
    q.orderBy = QStringLiteral("\"编号\"");
    return q;
}

// save() tests each line with this before it opens its transaction, so an unusable figure is
// refused before anything is written. The total is taken as the caller gives it and is not
// compared with quantity × unitPrice.
bool usableLine(const SaleLine& l) {
    return isUsableAmount(l.quantity) && isWholeQuantity(l.quantity) &&
           isUsableAmount(l.unitPrice) && l.unitPrice >= 0 && isUsableAmount(l.total) &&
           isUsableAmount(l.purchasePrice);
}

}  // namespace

// The parts are joined without padding, so different moments can give the same text: 11 January
// 2011 and 1 November 2011, both at second 5, give XS-20111115. Uniqueness comes from firstFree()
// and the check in save(), not from this format.
QString SalesStore::documentNumber(const QDateTime& at) {
    const QDate d = at.date();
    return QStringLiteral("XS-%1%2%3%4")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(at.time().second());
}

// Reserves nothing: another counter may store the number before this one saves. The caller sets
// numberProposed on the document so that save() may move on to the next free number.
Result<QString> SalesStore::proposeNumber(const QDateTime& at) {
    return firstFree(documentNumber(at));
}

// Tries the base, then base-2, base-3 and so on; with XS-20112177 and XS-20112177-2 stored it
// returns XS-20112177-3. Each candidate is built from the base, so suffixes do not pile up. The
// answer is sure to hold until the insert only while the lock taken in save() is held.
Result<QString> SalesStore::firstFree(const QString& base) {
    QString candidate = base;
    // The number repeats every minute of a day, so a later document of the
    // same second of another minute would take an earlier one's number.
    for (int suffix = 2;; ++suffix) {
        const auto taken = db_.scalar(
            QStringLiteral("SELECT count(*) FROM %1 WHERE \"单据编号\" = ?").arg(kDocuments),
            {candidate});
        // A failed count must end the loop, since it says nothing about whether the candidate is
        // free.
        if (!taken) return db_.lastFailure();
        if (taken->toLongLong() == 0) return candidate;
        candidate = base + QStringLiteral("-") + QString::number(suffix);
    }
}

// Not unique: it is built from the day alone. A sale's own row is found by the document number
// stored beside it, as remove() does.
QString SalesStore::ledgerNumber(const QDate& today) {
    return QStringLiteral("RC-") + dateKey(today) + QStringLiteral("XS");
}

// Uses the line's total, not its unit price. Three pieces with a total of 30, bought at 6 each,
// add 30 − 6 × 3 = 12. A line sold below cost lowers the sum.
double SalesStore::profit(const QVector<SaleLine>& lines) {
    double sum = 0;
    for (const SaleLine& l : lines) sum += l.total - l.purchasePrice * l.quantity;
    return sum;
}

double SalesStore::total(const QVector<SaleLine>& lines) {
    double sum = 0;
    for (const SaleLine& l : lines) sum += l.total;
    return sum;
}

// Equal is not exceeding: with 5 in stock, 5 gives false and 6 gives true. save() does not call
// this, so a caller that wants the limit kept has to ask first.
Result<bool> SalesStore::exceedsStock(qint64 partNumber, double quantity) {
    const auto stock = PartStore(db_).stockOf(partNumber);
    if (!stock) return fail(stock.error());
    return stock->has_value() && **stock < quantity;
}

// The checks that need no database come first, then the lock, the number, the head, the lines with
// their stock, the ledger row and the operations record. Every early return leaves the transaction
// uncommitted, so the order matters for the lock and the number, not for cleaning up.
SalesStore::SaveResult SalesStore::save(const SaleDocument& document,
                                        const QVector<SaleLine>& lines, const QDate& today,
                                        QString* numberGiven) {
    QString number = trimBlanks(document.number);
    if (number.isEmpty() || !document.date.isValid()) return SaveResult::Failed;
    for (const SaleLine& l : lines)
        if (!usableLine(l)) return SaveResult::Failed;
    const double gain = profit(lines);
    // Usable lines can still add up to an unusable sum, so the profit is tested on its own before
    // it goes to the ledger.
    if (!isUsableAmount(gain)) return SaveResult::Failed;

    Transaction tx(db_, "sale save");
    if (!tx.active()) return SaveResult::Failed;
    // Counters saving in the same second propose the same number: they
    // check and store it one after the other.
    if (!holdOperationLock(db_, QStringLiteral("sale document numbers"))) return SaveResult::Failed;
    // This count must come after the lock; taken before it, two counters could both find the
    // number free.
    const auto taken = db_.scalar(
        QStringLiteral("SELECT count(*) FROM %1 WHERE \"单据编号\" = ?").arg(kDocuments), {number});
    if (!taken) return SaveResult::Failed;
    if (taken->toLongLong() > 0) {
        // A number that was typed is never changed silently: the caller gets DuplicateNumber and
        // can ask for another.
        if (!document.numberProposed) return SaveResult::DuplicateNumber;
        // A proposed number is "XS-" and digits, with "-n" when that was taken.
        const Result<QString> next = firstFree(number.section(QLatin1Char('-'), 0, 1));
        // The section call above cuts the number back to its first two parts, so XS-20112177-2
        // becomes XS-20112177 and the search starts again from the base instead of producing
        // XS-20112177-2-2.
        if (!next) return SaveResult::Failed;
        number = *next;
    }

    if (!db_.exec(QStringLiteral("INSERT INTO %1 (\"单据编号\", \"单据日期\", \"经手人\", "
                                 "\"客户\", \"电话\", \"地址\", \"结账\") "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(kDocuments),
                  {number, toDbDate(document.date), document.handler, document.customer,
                   document.phone, document.address, int(document.payment)}))
        return SaveResult::Failed;

    for (const SaleLine& l : lines) {
        // Relative, so that stock taken meanwhile is not written back. A
        // part deleted from the inventory since it was picked has no stock
        // left to lower and changes no row.
        if (!PartStore(db_).take(l.partNumber, l.quantity).ok()) return SaveResult::Failed;
        // The line keeps its part number and purchase price as they were at the sale. remove()
        // needs the part number to give the stock back to the right part even if it has been
        // renamed since.
        if (!db_.exec(QStringLiteral("INSERT INTO \"销售配件\" (\"单据编号\", \"名称\", "
                                     "\"型号\", \"数量\", \"单价\", \"总价\", \"配件编号\", "
                                     "\"进货价\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {number, l.name, l.model, l.quantity, l.unitPrice, l.total, l.partNumber,
                       l.purchasePrice}))
            return SaveResult::Failed;
    }

    // The ledger names the document by the number it is stored under, so
    // the ledger's double click finds it.
    if (!LedgerStore(db_).book({ledgerNumber(today), document.date, 0, document.customer, gain,
                                kSaleIncomeKind, kSaleIncomeKind, number, document.handler}))
        return SaveResult::Failed;
    // The moves list every line of the sale, including one whose part was gone and whose stock was
    // not lowered.
    QVector<StockMove> sold;
    for (const SaleLine& l : lines) sold.push_back({l.partNumber, l.name, l.model, l.quantity});
    // The record is written before the commit, so a sale and its record are stored together or not
    // at all.
    if (!recordOperation(db_, {QStringLiteral("销售管理"),
                               QStringLiteral("新增"),
                               number,
                               {{QStringLiteral("合计"), {}, total(lines)},
                                {QStringLiteral("配件"), {}, stockMovesText(sold)},
                                {QStringLiteral("入账"), {}, gain}}}) ||
        !tx.commit())
        return SaveResult::Failed;
    // Set only after the commit, so the caller never receives a number whose document was not
    // stored.
    if (numberGiven) *numberGiven = number;
    return SaveResult::Saved;
}

// Has three outcomes: a part, no part (an empty optional), or a failure. A stored part number is
// returned without checking that the part still exists; the caller learns that from the result of
// take().
Result<std::optional<qint64>> SalesStore::partOfLine(const QVariant& partNumber,
                                                     const QString& name, const QString& model) {
    if (!partNumber.isNull()) return std::optional<qint64>(partNumber.toLongLong());
    // Lines stored before they named their part: the one part of that name
    // and model, if there is exactly one.
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"配件编号\" FROM \"配件管理\" WHERE coalesce(\"名称\", '') = ? "
                       "AND coalesce(\"型号\", '') = ? LIMIT 2"),
        {name, model});
    if (!q.isActive()) return db_.lastFailure();
    std::optional<qint64> found;
    // LIMIT 2 in the query is enough to tell one match from several. With two parts of the same
    // name and model the count is 2 and no part is returned, since picking either could put the
    // stock on the wrong one.
    int matches = 0;
    while (q.next()) {
        found = q.value(0).toLongLong();
        ++matches;
    }
    // next() returns false at the end of the rows and also on an error, so the error is checked
    // before the count is trusted.
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return matches == 1 ? found : std::nullopt;
}

// Locks and reads the document, gives the stock back, undoes the income, records what went, and
// only then deletes the rows. That order is needed because the later steps read the head, the
// lines and the ledger rows that are being removed.
Result<SaleRemoval> SalesStore::remove(const QString& number, const QDate& today) {
    Transaction tx(db_, "sale deletion");
    if (!tx.active()) return db_.lastFailure();
    SaleRemoval out;
    const QString where = QStringLiteral("\"单据编号\" = ?");
    // The document is locked first: two counters deleting it give its stock
    // back once.
    if (!lockRows(db_, QStringLiteral("销售管理"), where, {number})) return db_.lastFailure();
    QSqlQuery head = db_.query(
        QStringLiteral("SELECT \"客户\", \"经手人\" FROM \"销售管理\" WHERE \"单据编号\" = ?"),
        {number});
    if (!head.isActive()) return db_.lastFailure();
    if (!head.next()) return fail(QStringLiteral("no sale document ") + number);
    // Kept for a possible reversal row: the handler must be the one the sale was credited to, or
    // the commission would be taken back from someone else.
    const QVariant customer = head.value(0);
    const QVariant handler = head.value(1);
    head.finish();
    // A document with returns: what came back is in stock and its profit out
    // of the ledger already, so the deletion would give back too much.
    const auto returns = db_.scalar(
        QStringLiteral("SELECT count(*) FROM \"销售退货\" WHERE \"单据编号\" = ?"), {number});
    if (!returns) return db_.lastFailure();
    if (returns->toInt() > 0)
        return fail(FailureKind::Conflict,
                    QStringLiteral("sale document %1 has returns").arg(number));

    // Each line's quantity goes back to the part it was taken from.
    struct Line {
        QVariant part;
        QString name, model;
        double quantity;
    };
    // All the lines are read into memory and the query finished before any stock changes, so no
    // open result is left while other statements run.
    QVector<Line> lines;
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"配件编号\", \"名称\", \"型号\", \"数量\" "
                                 "FROM \"销售配件\" WHERE \"单据编号\" = ? ORDER BY \"编号\""),
                  {number});
    if (!q.isActive()) return db_.lastFailure();
    while (q.next())
        lines.push_back(
            {q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
    if (q.lastError().isValid()) return fail(q.lastError().text());
    q.finish();
    for (const Line& l : lines) {
        // Nothing was taken for such a line, so it appears in neither list of the result.
        if (l.quantity == 0) continue;
        const Result<std::optional<qint64>> part = partOfLine(l.part, l.name, l.model);
        if (!part) return fail(part.error());
        // A negative quantity makes take() add to the stock: a line of 3 calls it with -3. False,
        // from a part not identified or no row changed, is not an error; it puts the line in
        // notReturned and the deletion goes on.
        Result<bool> given = *part ? PartStore(db_).take(**part, -l.quantity) : Result<bool>(false);
        if (!given) return fail(given.error());
        (*given ? out.returned : out.notReturned)
            .push_back({*part ? **part : 0, l.name, l.model, l.quantity});
    }

    // The income the sale booked: removed while no pay settlement has paid a
    // commission on it, else reversed by an expense row of the same kind, so
    // that the next settlement takes the commission back.
    QSqlQuery booked = db_.query(
        QStringLiteral("SELECT \"编号\", \"金额\", \"是否结算\" FROM \"日常收支\" WHERE "
                       "\"收入类型\" = ? AND \"收入编号\" = ? AND \"类型\" = 0 ORDER BY \"编号\""),
        {kSaleIncomeKind, number});
    if (!booked.isActive()) return db_.lastFailure();
    // Type 0 is the income side, as save() books it, and type 1 the expense side used for
    // reversals below. A missing 是否结算 converts to 0 and so counts as not settled.
    QVector<std::pair<qint64, double>> open, settled;
    while (booked.next())
        (booked.value(2).toInt() == 0 ? open : settled)
            .push_back({booked.value(0).toLongLong(), booked.value(1).toDouble()});
    if (booked.lastError().isValid()) return fail(booked.lastError().text());
    booked.finish();
    LedgerStore ledger(db_);
    // The rows removed and the reversals booked are recorded whole, so that
    // a restore of the document puts back exactly what went.
    QVariantList removedIncome, reversals;
    for (const auto& [id, amount] : open) {
        // The row has to be copied before removeBooked() deletes it, because the record needs its
        // full contents.
        const Result<QVariantList> row =
            rowsOf(db_, QStringLiteral("日常收支"), QStringLiteral("\"编号\" = ?"), {id});
        if (!row) return row.failure();
        removedIncome += *row;
        if (const Result<void> removed = ledger.removeBooked(id); !removed)
            return fail(removed.error());
        out.incomeRemoved += amount;
    }
    // The settled income row stays as it is, and an expense of the same amount is added beside it.
    // For a settled profit of 12 the ledger keeps the income of 12 and gains an expense of 12
    // dated today.
    for (const auto& [id, amount] : settled) {
        if (!ledger.book({ledgerNumber(today), today, 1, customer.toString(), amount,
                          kSaleReversalRemark, kSaleIncomeKind, number, handler}))
            return db_.lastFailure();
        // The document is locked: the newest reversal of it is this one.
        QSqlQuery newest = db_.query(
            QStringLiteral("SELECT max(\"编号\") FROM \"日常收支\" WHERE \"收入类型\" = ? AND "
                           "\"收入编号\" = ? AND \"类型\" = 1 AND \"备注\" = ?"),
            {kSaleIncomeKind, number, kSaleReversalRemark});
        if (!newest.isActive() || !newest.next()) return db_.lastFailure();
        // Only the row number of a reversal is recorded, as the row itself remains in the ledger;
        // removed income rows are recorded whole.
        reversals << newest.value(0).toLongLong();
        out.incomeReversed += amount;
    }
    // Built from out.returned alone, so lines whose part was not found are not recorded as stock
    // given back.
    QVariantList stockBack;
    for (const StockMove& m : out.returned)
        stockBack << QVariantMap{{QStringLiteral("配件编号"), m.partNumber},
                                 {QStringLiteral("数量"), m.quantity}};

    // The record keeps the document and its lines as they were, and what
    // the deletion did to the ledger.
    QVector<FieldChange> removedRows;
    for (const char* table : {"销售管理", "销售配件"}) {
        const Result<QVariantList> rows = rowsOf(db_, QString::fromUtf8(table), where, {number});
        if (!rows) return rows.failure();
        removedRows.push_back({QString::fromUtf8(table), *rows, {}});
    }
    removedRows.push_back({QStringLiteral("日常收支"), removedIncome, {}});
    removedRows.push_back({QStringLiteral("冲回收支"), {}, reversals});
    removedRows.push_back({QStringLiteral("退回库存"), {}, stockBack});
    removedRows.push_back({QStringLiteral("收入删除"), out.incomeRemoved, {}});
    removedRows.push_back({QStringLiteral("收入冲回"), {}, out.incomeReversed});
    if (!recordOperation(db_,
                         {QStringLiteral("销售管理"), QStringLiteral("删除"), number, removedRows}))
        return db_.lastFailure();
    // The rows were copied into the record above, so they can go now. The lines are deleted before
    // the head they belong to.
    if (!deleteRows(db_, QStringLiteral("销售配件"), where, {number})) return db_.lastFailure();
    int removed = 0;
    if (!deleteRows(db_, QStringLiteral("销售管理"), where, {number}, &removed))
        return db_.lastFailure();
    if (removed == 0) return fail(QStringLiteral("no sale document ") + number);
    if (!tx.commit()) return db_.lastFailure();
    return out;
}

// Only the first query is prepared here; cellsOf is moved into the row reader and lives as long as
// the source does. The source works on this store's database, which must therefore outlive it.
std::unique_ptr<ExportSource> SalesStore::exportAll(
    QVector<ExportColumn> columns, std::function<QVariantList(const SaleListRow&)> cellsOf) {
    auto source = std::make_unique<ListExportSource>(
        db_, documents(), QStringLiteral("\"编号\""), std::move(columns),
        [cellsOf = std::move(cellsOf)](const QSqlQuery& q) { return cellsOf(readRow(q)); });
    if (!source->ok()) return nullptr;
    return source;
}

Result<SalePage> SalesStore::page(const QString& pageText) {
    ListQuery list = documents();
    // documents() leaves the key unset because the unpaged lists do not need it. Paging goes by
    // the same column as the order, so the two must be changed together.
    list.key = list.orderBy;
    Result<PagedRows> paged = fetchPage(db_, list, pageText);
    if (!paged) return fail(paged.error());
    SalePage page;
    page.window = paged->window;
    while (paged->rows.next()) page.rows.push_back(readRow(paged->rows));
    if (paged->rows.lastError().isValid()) return fail(paged->rows.lastError().text());
    return page;
}

// Shared by the searches that return a whole list. No match gives an empty list and not a failure;
// a failure midway discards the rows already read.
Result<SaleList> SalesStore::readAll(const ListQuery& query) {
    QSqlQuery q = fetchAll(db_, query);
    if (!q.isActive()) return db_.lastFailure();
    SaleList list;
    while (q.next()) list.rows.push_back(readRow(q));
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return list;
}

Result<SaleList> SalesStore::byPayment(SalePayment payment) {
    return readAll(documents(QStringLiteral("\"结账\" = ?"), {int(payment)}));
}

Result<std::shared_ptr<RecordBlockSource<SaleListRow>>> SalesStore::byPaymentBlocks(
    SalePayment payment) {
    // The condition and order must match byPayment(), so that both show the same documents in the
    // same places. The order of these numbers becomes the order of the list.
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"编号\" FROM ") + kDocuments +
                                QStringLiteral(" WHERE \"结账\" = ? ORDER BY \"编号\""),
                            {int(payment)});
    if (!q.isActive()) return db_.lastFailure();
    QVector<qint64> ids;
    while (q.next()) ids.push_back(q.value(0).toLongLong());
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return std::shared_ptr<RecordBlockSource<SaleListRow>>(
        std::make_shared<SaleListBlocks>(db_, std::move(ids)));
}

Result<SaleList> SalesStore::numberContains(const QString& text) {
    return readAll(documents(db_.likeTest(QStringLiteral("\"单据编号\"")), {likeContains(text)}));
}

Result<SaleList> SalesStore::handlerContains(const QString& text) {
    return readAll(documents(db_.likeTest(QStringLiteral("\"经手人\"")), {likeContains(text)}));
}

Result<SaleList> SalesStore::handlerIs(const QString& name) {
    return readAll(documents(QStringLiteral("\"经手人\" = ?"), {name}));
}

// A half-open range, so a stored time of day does not matter: for 17 February it takes everything
// from the 17th up to, but not including, the 18th.
Result<SaleList> SalesStore::onDate(const QDate& date) {
    return readAll(documents(QStringLiteral("\"单据日期\" >= ? AND \"单据日期\" < ?"),
                             {toDbDate(date), toDbDate(date.addDays(1))}));
}

// An unknown number gives an empty list, which callers must tell apart from a failure.
Result<SaleList> SalesStore::document(const QString& number) {
    return readAll(documents(QStringLiteral("\"单据编号\" = ?"), {number}));
}

// The total adds up the stored line totals and does not recompute them from quantity and price. A
// number with no lines gives an empty result with total 0.
Result<SoldLines> SalesStore::lines(const QString& number) {
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"单据编号\" = ? ORDER BY \"编号\"")
                      .arg(kSoldLines.list(), kSoldLines.table()),
                  {number});
    if (!q.isActive()) return db_.lastFailure();
    SoldLines out;
    while (q.next()) {
        const SoldLine l = kSoldLines.read(q);
        out.total += l.total;
        out.lines.push_back(l);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

Result<QStringList> SalesStore::handlerNames() { return StaffStore(db_).names(); }

}  // namespace rs
