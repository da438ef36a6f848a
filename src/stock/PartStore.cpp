/*
 * Reads and writes the parts inventory over one shared database connection. A single column table,
 * kParts, supplies the column list for the reads that build whole records, the function that turns
 * a row into a record, and the insert and update statements, so these stay in step. The list reads
 * add up the purchase value while they walk the rows. Adding and changing first check that no
 * other part has the same name and model, then write the row together with its entry in the
 * operations record. Stock moves are left to a transaction the caller has opened.
 */
#include "stock/PartStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TableColumns.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "stock/CatalogueStore.h"
#include "stock/PresetStore.h"

namespace rs {

// SQL comparison with a missing value is not true, so a part whose 警戒线 or 数量 is null is not
// counted. Equality does not count either: a warning line of 5 with 5 in stock is not low, with 4
// it is.
Result<qint64> PartStore::lowStockCount() {
    const auto v =
        db_.scalar(QStringLiteral("SELECT count(*) FROM \"配件管理\" WHERE \"警戒线\" > \"数量\""));
    if (!v) return db_.lastFailure();
    return v->toLongLong();
}

namespace {

using P = PartRecord;
using Col = ColumnsOf<PartRecord>;
// Reads, inserts and updates take their columns from here. kTable and kColumns below are built
// from this object during static initialisation, so they must stay after it in this same source
// file.
const TableColumns<P> kParts(QStringLiteral("配件管理"),
                             {
                                 Col::field(QStringLiteral("配件编号"), &P::number),
                                 Col::field(QStringLiteral("名称"), &P::name),
                                 Col::field(QStringLiteral("型号"), &P::model),
                                 Col::field(QStringLiteral("警戒线"), &P::warningLine),
                                 Col::field(QStringLiteral("数量"), &P::quantity),
                                 Col::field(QStringLiteral("进货价"), &P::purchasePrice),
                                 Col::field(QStringLiteral("销售价"), &P::salePrice),
                                 Col::field(QStringLiteral("进货商"), &P::supplier),
                             });
const QString kTable = kParts.table();
const QString kColumns = kParts.list();

PartRecord readPart(const QSqlQuery& q) { return kParts.read(q); }

}  // namespace

QString PartStore::shownNumber(qint64 number) {
    // The rs:: is needed: without it the name would find this member, which hides the free
    // function of the same name.
    return rs::shownNumber(NumberSeries::Part, number);
}

std::optional<qint64> PartStore::numberFromShown(const QString& shown) {
    return rs::numberFromShown(shown);
}

Result<PartRows> PartStore::readAll(const ListQuery& query) {
    PartRows r;
    // fetchAll hands back the query itself, so a statement that did not run shows as an inactive
    // query and its reason is taken from the database.
    QSqlQuery q = fetchAll(db_, query);
    if (!q.isActive()) return db_.lastFailure();
    while (q.next()) {
        r.parts.push_back(readPart(q));
        // The total is taken from the record just stored, so it covers exactly the rows in the
        // list: 2 pieces at 5 and 4 at 2.5 give 20.
        r.purchaseValue += r.parts.back().purchaseValue();
    }
    // A damaged page ends the walk with an error, not with the last row.
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return r;
}

Result<PartPage> PartStore::page(const QString& pageText) {
    ListQuery list;
    list.table = kTable;
    list.columns = kColumns;
    list.orderBy = QStringLiteral("\"配件编号\"");
    // The part number serves both as the sort order and as the key that fetchPage works with.
    list.key = list.orderBy;
    Result<PagedRows> paged = fetchPage(db_, list, pageText);
    if (!paged) return fail(paged.error());
    PartPage page;
    page.window = paged->window;
    while (paged->rows.next()) {
        page.parts.push_back(readPart(paged->rows));
        // Sums this page only; the other pages of the inventory are not in the figure.
        page.purchaseValue += page.parts.back().purchaseValue();
    }
    if (paged->rows.lastError().isValid()) return fail(paged->rows.lastError().text());
    return page;
}

Result<PartRows> PartStore::list(const PartListRequest& request) {
    ListQuery q = request.query();
    // The request brings its own table, condition and order, but the columns are replaced by those
    // of kParts, because readAll turns rows into records through readPart.
    q.columns = kColumns;
    return readAll(q);
}

Result<PartRows> PartStore::search(PartSearchField field, const QString& text) {
    ListQuery q;
    q.table = kTable;
    q.columns = kColumns;
    q.orderBy = QStringLiteral("\"编号\"");
    switch (field) {
        case PartSearchField::Number: {
            // Numbers are shown as PJ-n, so a typed PJ- prefix (also in
            // full width, any case) means the number after it.
            const QString wanted = numberSearchText(text, QStringLiteral("PJ-"));
            // The stored number is an integer, so it is cast to text to be searched by its digits.
            // Typing PJ-12 searches for 12, which finds 12 but also 112 and 120.
            q.where = db_.likeTest(QStringLiteral("CAST(\"配件编号\" AS TEXT)"));
            q.binds = {likeContains(wanted)};
            break;
        }
        case PartSearchField::Name:
            q.where = db_.likeTest(QStringLiteral("\"名称\""));
            q.binds = {likeContains(text)};
            break;
        case PartSearchField::Model:
            q.where = db_.likeTest(QStringLiteral("\"型号\""));
            q.binds = {likeContains(text)};
            break;
    }
    return readAll(q);
}

QVector<ExportColumn> PartStore::exportColumns(const QStringList& headers) {
    // One kind per cell of exportCells, in the same order; a column added to one must be added to
    // the other at the same place. The part number is text because it is exported in its shown
    // form, such as PJ-12.
    const CellKind kinds[] = {CellKind::Text,   CellKind::Text,   CellKind::Text,
                              CellKind::Number, CellKind::Number, CellKind::Number,
                              CellKind::Number, CellKind::Text,   CellKind::Number};
    QVector<ExportColumn> columns;
    // The second bound keeps the index inside kinds when more than nine headers come in. Fewer
    // headers give fewer columns.
    for (int c = 0; c < headers.size() && c < 9; ++c) columns.push_back({headers[c], kinds[c]});
    return columns;
}

QVariantList PartStore::exportCells(const PartRecord& p) {
    return {shownNumber(p.number), p.name,      p.model,    p.warningLine,    p.quantity,
            p.purchasePrice,       p.salePrice, p.supplier, p.purchaseValue()};
}

std::unique_ptr<ExportSource> PartStore::exportAll(const QStringList& headers) {
    ListQuery list;
    list.table = kTable;
    list.columns = kColumns;
    // The row callback captures nothing, so it does not depend on this PartStore object. It reads
    // through readPart, which is why the list must select kColumns.
    auto source = std::make_unique<ListExportSource>(
        db_, list, QStringLiteral("\"配件编号\""), exportColumns(headers),
        [](const QSqlQuery& q) { return exportCells(readPart(q)); });
    if (!source->ok()) return nullptr;
    return source;
}

Result<std::optional<PartRecord>> PartStore::find(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"配件编号\" = ?").arg(kColumns, kTable), {number});
    if (!q.isActive()) return db_.lastFailure();
    // next() gives false both when there is no row and when reading failed. Only the query's error
    // tells them apart, so it is looked at before the answer becomes "no such part".
    if (!q.next()) {
        if (q.lastError().isValid()) return fail(q.lastError().text());
        return std::optional<PartRecord>();
    }
    return std::optional<PartRecord>(readPart(q));
}

Result<qint64> PartStore::nextNumber() {
    // The qualified call reaches the free function, not this member. This only looks up a number;
    // add() does the claiming.
    const auto n = rs::nextNumber(db_, NumberSeries::Part);
    if (!n) return db_.lastFailure();
    return *n;
}

Result<bool> PartStore::pairTaken(const QString& name, const QString& model,
                                  std::optional<qint64> except) {
    QString sql =
        QStringLiteral("SELECT count(*) FROM %1 WHERE \"名称\" = ? AND \"型号\" = ?").arg(kTable);
    QVariantList binds{name, model};
    // The exception is appended after the two fixed conditions, and its value after theirs,
    // because the placeholders are filled by position.
    if (except) {
        sql += QStringLiteral(" AND \"配件编号\" <> ?");
        binds << *except;
    }
    const auto n = db_.scalar(sql, binds);
    if (!n) return db_.lastFailure();
    return n->toLongLong() > 0;
}

PartStore::SaveResult PartStore::add(const PartRecord& part, NumberUse use, qint64* numberGiven) {
    bool duplicate = false;
    // The pair is checked after the claim: the mark's lock makes two
    // counters adding the same part one after the other.
    const std::optional<qint64> number =
        insertNumbered(db_, NumberSeries::Part, part.number, use, "part add", [&](qint64 n) {
            // A failed check and a refused insert both end the lambda with false and leave the
            // duplicate flag unset, so the caller gets Failed.
            const Result<bool> taken = pairTaken(part.name, part.model, std::nullopt);
            if (!taken) return false;
            if (*taken) {
                duplicate = true;
                return false;
            }
            // The && order matters: the operations entry is written only once the row is in, and a
            // failure of either makes the lambda return false. The entry has no old values, since
            // the part is new.
            return db_.exec(kParts.insertStatement(), kParts.insertValues(n, part)) &&
                   recordOperation(db_, {QStringLiteral("配件管理"),
                                         QStringLiteral("新增"),
                                         shownNumber(n),
                                         {{QStringLiteral("数量"), {}, part.quantity},
                                          {QStringLiteral("进货价"), {}, part.purchasePrice},
                                          {QStringLiteral("销售价"), {}, part.salePrice}}});
        });
    // The flag is tested before the number, because the lambda's false does not say why it
    // refused.
    if (duplicate) return SaveResult::Duplicate;
    if (!number) return SaveResult::Failed;
    // Written only on success, so the caller's variable is untouched after Duplicate or Failed.
    if (numberGiven) *numberGiven = *number;
    return SaveResult::Saved;
}

PartStore::SaveResult PartStore::change(const PartRecord& part,
                                        std::optional<double> loadedQuantity) {
    Transaction tx(db_, "part change");
    if (!tx.active()) return SaveResult::Failed;
    // The part itself is left out of the check; otherwise saving it under its unchanged name and
    // model would count as a duplicate.
    const Result<bool> taken = pairTaken(part.name, part.model, part.number);
    if (!taken) return SaveResult::Failed;
    if (*taken) return SaveResult::Duplicate;
    // A quantity the clerk did not change keeps the stored one.
    const bool keepStock = loadedQuantity && *loadedQuantity == part.quantity;
    const QStringList leftOut = keepStock ? QStringList{QStringLiteral("数量")} : QStringList{};
    // Prices and stock typed by hand go into the operations record, field by
    // field as stored before and after.
    const QString where = QStringLiteral("\"配件编号\" = ?");
    const Result<QVariantList> before =
        rowsOf(db_, QStringLiteral("配件管理"), where, {part.number});
    // No row means the part is gone, which ends as Failed before anything is written.
    if (!before || before->size() != 1) return SaveResult::Failed;
    int changed = 0;
    // The statement and its values get the same list of left-out columns; otherwise the
    // placeholders and the values would no longer match.
    if (!db_.exec(kParts.updateStatement(leftOut), kParts.updateValues(part, leftOut), &changed) ||
        changed != 1)
        return SaveResult::Failed;
    // The row is read back instead of being taken from the editor's record, so a kept quantity is
    // recorded as it is stored, not as the editor last saw it.
    const Result<QVariantList> after =
        rowsOf(db_, QStringLiteral("配件管理"), where, {part.number});
    if (!after || after->size() != 1 ||
        !recordChanges(
            db_, {QStringLiteral("配件管理"), QStringLiteral("修改"), shownNumber(part.number),
                  rowChanges(before->first().toMap(), after->first().toMap())}))
        return SaveResult::Failed;
    return tx.commit() ? SaveResult::Saved : SaveResult::Failed;
}

Result<void> PartStore::remove(qint64 number) {
    // The deletion and the row as it was go into the operations record.
    const Result<int> removed =
        deleteRecorded(db_, QStringLiteral("配件管理"), QStringLiteral("配件管理"),
                       QStringLiteral("配件编号"), number, shownNumber(number));
    if (!removed) return removed.failure();
    // Zero deleted rows is not a database error, so it gets a failure of its own naming the part.
    if (*removed == 0) return fail(QStringLiteral("no part %1").arg(number));
    return {};
}

Result<std::optional<double>> PartStore::stockOf(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"数量\" FROM %1 WHERE \"配件编号\" = ?").arg(kTable), {number});
    if (!q.isActive()) return db_.lastFailure();
    // The value may only be read once next() has put the query on a row, so the row test comes
    // first.
    if (!q.next() || q.value(0).isNull()) return std::optional<double>();
    return std::optional<double>(q.value(0).toDouble());
}

Result<bool> PartStore::take(qint64 number, double quantity) {
    // Refuses to run outside a transaction: the caller's own rows and this stock change have to be
    // kept or dropped together.
    if (const auto outside = db_.requireTransaction("stock move")) return *outside;
    int changed = 0;
    // A negative quantity puts stock back, which is how a sale return uses it: with 7 stored,
    // taking -2 leaves 9. There is no lower bound here, so the stock can go below zero.
    if (!db_.exec(QStringLiteral("UPDATE %1 SET \"数量\" = \"数量\" - ? WHERE \"配件编号\" = ?")
                      .arg(kTable),
                  {quantity, number}, &changed))
        return db_.lastFailure();
    return changed > 0;
}

Result<QStringList> PartStore::partNames() {
    return CatalogueStore(db_, CatalogueKind::Parts).names();
}

Result<QStringList> PartStore::modelsOf(const QString& partName) {
    return CatalogueStore(db_, CatalogueKind::Parts).models(partName);
}

Result<QStringList> PartStore::suppliers() {
    return PresetStore(db_).texts(PresetCategory::Supplier);
}

}  // namespace rs
