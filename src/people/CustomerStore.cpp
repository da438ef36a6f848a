/*
 * Reads and writes the rows of 客户管理 through one column table, kCustomers, which supplies the
 * column list, the insert and update statements and the reading of a row. The list, the export and
 * the search build a ListQuery and run it through shared helpers, while find, change and remove
 * address one row by 客户编号. Lists are ordered by 流水号, not by the customer number. Failures come
 * back as a Result, and a change or deletion that hits no row counts as one.
 */
#include "people/CustomerStore.h"

#include <QSqlQuery>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TableColumns.h"
#include "core/db/TextColumn.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"

namespace rs {

namespace {

using C = CustomerRecord;
using Col = ColumnsOf<CustomerRecord>;
const TableColumns<C> kCustomers(QStringLiteral("客户管理"),
                                 {
                                     Col::field(QStringLiteral("客户编号"), &C::number),
                                     Col::field(QStringLiteral("姓名"), &C::name),
                                     Col::position(QStringLiteral("性别"), &C::sex),
                                     Col::field(QStringLiteral("电话"), &C::phone),
                                     Col::field(QStringLiteral("手机"), &C::mobile),
                                     Col::field(QStringLiteral("电子邮件"), &C::email),
                                     Col::field(QStringLiteral("地址"), &C::address),
                                     Col::field(QStringLiteral("备注"), &C::remark),
                                 });
// These two are taken from kCustomers and must stay below it: objects of one source file are
// initialised in the order of their definition.
const QString kTable = kCustomers.table();
const QString kColumns = kCustomers.list();

CustomerRecord readCustomer(const QSqlQuery& q) { return kCustomers.read(q); }

// The text columns of the search, in the order of CustomerSearchField.
const char16_t* const kSearchColumns[] = {u"客户编号", u"姓名", u"手机", u"电话", u"电子邮件"};

}  // namespace

QString CustomerStore::shownNumber(qint64 number) {
    return rs::shownNumber(NumberSeries::Customer, number);
}

std::optional<qint64> CustomerStore::numberFromShown(const QString& shown) {
    return rs::numberFromShown(shown);
}

Result<QVector<CustomerRecord>> CustomerStore::readAll(const ListQuery& query) {
    QSqlQuery q = fetchAll(db_, query);
    // A query that failed is not active, which tells it from one that ran and found nothing; the
    // latter gives an empty list.
    if (!q.isActive()) return db_.lastFailure();
    QVector<CustomerRecord> customers;
    while (q.next()) customers.push_back(readCustomer(q));
    return customers;
}

namespace {
ListQuery filterList(CustomerFilter filter) {
    ListQuery list;
    list.table = kTable;
    list.columns = kColumns;
    list.orderBy = QStringLiteral("\"流水号\"");
    list.key = list.orderBy;
    // Male binds 1 and Female 0, the stored positions of 性别; a customer with neither value there
    // shows up under All alone.
    if (filter != CustomerFilter::All) {
        list.where = QStringLiteral("\"性别\" = ?");
        list.binds = {filter == CustomerFilter::Male ? 1 : 0};
    }
    return list;
}
}  // namespace

std::unique_ptr<ExportSource> CustomerStore::exportFilter(
    CustomerFilter filter, QVector<ExportColumn> columns,
    std::function<QVariantList(const CustomerRecord&)> cellsOf) {
    // The lambda owns cellsOf, so the source can go on making cells after this call has returned.
    auto source = std::make_unique<ListExportSource>(
        db_, filterList(filter), QStringLiteral("\"流水号\""), std::move(columns),
        [cellsOf = std::move(cellsOf)](const QSqlQuery& q) { return cellsOf(readCustomer(q)); });
    if (!source->ok()) return nullptr;
    return source;
}

Result<CustomerPage> CustomerStore::page(CustomerFilter filter, const QString& pageText) {
    const ListQuery list = filterList(filter);
    Result<PagedRows> paged = fetchPage(db_, list, pageText);
    if (!paged) return fail(paged.error());
    CustomerPage page;
    page.window = paged->window;
    while (paged->rows.next()) page.customers.push_back(readCustomer(paged->rows));
    return page;
}

Result<QVector<CustomerRecord>> CustomerStore::search(CustomerSearchField field,
                                                      const QString& text) {
    ListQuery q;
    q.table = kTable;
    q.columns = kColumns;
    q.orderBy = QStringLiteral("\"流水号\"");
    if (field == CustomerSearchField::Number) {
        // Numbers are shown as KH-n: a typed KH- (any case, also full width)
        // means "the number contains what follows"; bare digits mean "the
        // number begins with them".
        const QString half = toHalfWidth(text);
        // KH- is looked for in the half-width copy. Typing KH-12 leaves 12 and finds 12, 112 and
        // 120; typing 12 finds 12 and 120 but not 112.
        const bool prefixed = half.contains(QStringLiteral("KH-"), Qt::CaseInsensitive);
        // The number is cast to text so that a pattern can match part of its digits.
        q.where = db_.likeTest(QStringLiteral("CAST(\"客户编号\" AS TEXT)"));
        q.binds = {prefixed ? likeContains(half.mid(3)) : likeStartsWith(text)};
    } else {
        // The enum value is the index, so kSearchColumns and CustomerSearchField must change
        // together. Number took the branch above, which leaves indexes 1 to 4 here; Mobile, for
        // instance, is 2 and picks 手机.
        q.where = db_.likeTest(ident(QString::fromUtf16(kSearchColumns[int(field)])));
        q.binds = {likeContains(text)};
    }
    return readAll(q);
}

Result<std::optional<CustomerRecord>> CustomerStore::find(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"客户编号\" = ?").arg(kColumns, kTable), {number});
    if (!q.isActive()) return db_.lastFailure();
    // No row is a success with an empty optional, kept apart from the failure above, so callers
    // must test both levels.
    if (!q.next()) return std::optional<CustomerRecord>();
    return std::optional<CustomerRecord>(readCustomer(q));
}

Result<qint64> CustomerStore::nextNumber() {
    const std::optional<qint64> next = rs::nextNumber(db_, NumberSeries::Customer);
    if (!next) return db_.lastFailure();
    return *next;
}

Result<qint64> CustomerStore::add(const CustomerRecord& customer, NumberUse use) {
    // The lambda writes the row under n, the number insertNumbered hands it, which can differ from
    // customer.number; callers must go on with the returned number.
    const std::optional<qint64> number = insertNumbered(
        db_, NumberSeries::Customer, customer.number, use, "customer add", [&](qint64 n) {
            return db_.exec(kCustomers.insertStatement(), kCustomers.insertValues(n, customer));
        });
    if (!number) return db_.lastFailure();
    return *number;
}

Result<void> CustomerStore::change(const CustomerRecord& customer) {
    int changed = 0;
    if (!db_.exec(kCustomers.updateStatement(), kCustomers.updateValues(customer), &changed))
        return db_.lastFailure();
    if (changed != 1) return fail(QStringLiteral("no customer %1 to change").arg(customer.number));
    return {};
}

Result<void> CustomerStore::remove(qint64 number) {
    // The deletion and the row as it was go into the operations record.
    const Result<int> removed =
        deleteRecorded(db_, QStringLiteral("客户管理"), QStringLiteral("客户管理"),
                       QStringLiteral("客户编号"), number, shownNumber(number));
    if (!removed) return removed.failure();
    if (*removed == 0) return fail(QStringLiteral("no customer %1 to delete").arg(number));
    return {};
}

// Nothing merges equal names: two customers called the same appear twice.
Result<QStringList> CustomerStore::namesNewestFirst() {
    return readTexts(
        db_, QStringLiteral("SELECT \"姓名\" FROM %1 ORDER BY \"流水号\" DESC").arg(kTable));
}

}  // namespace rs
