/*
 * Keeps the customer register in its SQL table and turns rows into CustomerRecord and back. Whole
 * customers are read through one column list and decoded by readCustomer, whether for a page, a
 * search, a single lookup or an export. Writes bind their values in that same column order. Lists
 * run in the order of 流水号, while customers are looked up, changed and deleted by 客户编号. In the
 * methods that return a Result, a failed query is reported as a failure, so an empty answer means
 * that no row matched.
 */
#include "people/CustomerStore.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TextColumn.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"

namespace rs {

namespace {

const QString kTable = QStringLiteral("\"客户管理\"");
// The order is a contract: readCustomer reads by position, and add binds the number followed by
// customerValues. A column moved here has to move in both.
const QString kColumns = QStringLiteral(
    "\"客户编号\", \"姓名\", \"性别\", \"电话\", \"手机\", \"电子邮件\", \"地址\", \"备注\"");

CustomerRecord readCustomer(const QSqlQuery& q) {
    CustomerRecord c;
    c.number = q.value(0).toLongLong();
    c.name = q.value(1).toString();
    // NULL and a stored -1 both come out as -1; toInt alone would turn NULL into 0, which means 女.
    c.sex = q.value(2).isNull() ? -1 : q.value(2).toInt();
    c.phone = q.value(3).toString();
    c.mobile = q.value(4).toString();
    c.email = q.value(5).toString();
    c.address = q.value(6).toString();
    c.remark = q.value(7).toString();
    return c;
}

// Everything but the number, in the order of kColumns. add puts the number in front of these
// values, change puts it behind them for its WHERE.
QVariantList customerValues(const CustomerRecord& c) {
    return {c.name, c.sex, c.phone, c.mobile, c.email, c.address, c.remark};
}

// The text columns of the search, in the order of CustomerSearchField.
const char16_t* const kSearchColumns[] = {u"客户编号", u"姓名", u"手机", u"电话", u"电子邮件"};

}  // namespace

QString CustomerStore::shownNumber(qint64 number) {
    // The rs:: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    return rs::shownNumber(NumberSeries::Customer, number);
}

std::optional<qint64> CustomerStore::numberFromShown(const QString& shown) {
    return rs::numberFromShown(shown);
}

Result<QVector<CustomerRecord>> CustomerStore::readAll(const ListQuery& query) {
    QSqlQuery q = fetchAll(db_, query);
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
    // Customers with no sex chosen match neither Male (1) nor Female (0), so they are listed only
    // under All.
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
    // The source is used after this call has returned, so the lambda owns cellsOf by move instead
    // of referring to the parameter.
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
        // For example kh-12 looks for 12 anywhere and finds 12, 112 and 120, while a bare 12 finds
        // 12 and 120 but not 112.
        const bool prefixed = half.contains(QStringLiteral("KH-"), Qt::CaseInsensitive);
        q.where = db_.likeTest(QStringLiteral("CAST(\"客户编号\" AS TEXT)"));
        q.binds = {prefixed ? likeContains(half.mid(3)) : likeStartsWith(text)};
    } else {
        // The enum value is the index, so kSearchColumns and CustomerSearchField must keep the
        // same order: Name is 1 and gives 姓名.
        q.where = db_.likeTest(ident(QString::fromUtf16(kSearchColumns[int(field)])));
        q.binds = {likeContains(text)};
    }
    return readAll(q);
}

Result<std::optional<CustomerRecord>> CustomerStore::find(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"客户编号\" = ?").arg(kColumns, kTable), {number});
    if (!q.isActive()) return db_.lastFailure();
    // No row is a successful answer with nothing inside, distinct from the failure above.
    if (!q.next()) return std::optional<CustomerRecord>();
    return std::optional<CustomerRecord>(readCustomer(q));
}

Result<qint64> CustomerStore::nextNumber() {
    const std::optional<qint64> next = rs::nextNumber(db_, NumberSeries::Customer);
    if (!next) return db_.lastFailure();
    return *next;
}

Result<qint64> CustomerStore::add(const CustomerRecord& customer, NumberUse use) {
    const std::optional<qint64> number = insertNumbered(
        db_, NumberSeries::Customer, customer.number, use, "customer add", [&](qint64 n) {
            // Binds n and not customer.number, because a proposed number that was taken meanwhile
            // is replaced by another. Callers must go on with the number returned.
            QVariantList binds{n};
            binds << customerValues(customer);
            return db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(kTable, kColumns),
                            binds);
        });
    if (!number) return db_.lastFailure();
    return *number;
}

Result<void> CustomerStore::change(const CustomerRecord& customer) {
    QVariantList binds = customerValues(customer);
    binds << customer.number;
    int changed = 0;
    if (!db_.exec(QStringLiteral("UPDATE %1 SET \"姓名\" = ?, \"性别\" = ?, \"电话\" = ?, "
                                 "\"手机\" = ?, \"电子邮件\" = ?, \"地址\" = ?, \"备注\" = ? "
                                 "WHERE \"客户编号\" = ?")
                      .arg(kTable),
                  binds, &changed))
        return db_.lastFailure();
    // An UPDATE that matches no row still succeeds in SQL, so only the row count reveals a missing
    // customer.
    if (changed != 1) return fail(QStringLiteral("no customer %1 to change").arg(customer.number));
    return {};
}

Result<void> CustomerStore::remove(qint64 number) {
    int removed = 0;
    // deleteRows gets the bare table name, without the quotes that kTable carries.
    if (!deleteRows(db_, QStringLiteral("客户管理"), QStringLiteral("\"客户编号\" = ?"), {number},
                    &removed))
        return db_.lastFailure();
    if (removed == 0) return fail(QStringLiteral("no customer %1 to delete").arg(number));
    return {};
}

Result<QStringList> CustomerStore::namesNewestFirst() {
    return readTexts(
        db_, QStringLiteral("SELECT \"姓名\" FROM %1 ORDER BY \"流水号\" DESC").arg(kTable));
}

}  // namespace rs
