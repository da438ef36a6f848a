/*
 * Reads and writes the staff table and the job titles through one Database reference, which is all
 * the state a store holds. One column table, kStaff, supplies the select list, the row reader, and
 * the insert and update statements, so a change to a column is made there. The list and search
 * calls only choose a condition and an order and pass them to readAll. SQL failures come back as
 * failed Results, so callers can tell a failed read from an empty one.
 */
#include "people/StaffStore.h"

#include <QSqlQuery>
#include <cmath>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TableColumns.h"
#include "core/db/TextColumn.h"
#include "core/db/TextForms.h"
#include "people/LedgerKinds.h"

namespace rs {

namespace {

using E = EmployeeRecord;
using Col = ColumnsOf<EmployeeRecord>;
// field columns hold the value itself, position columns an index into a list: 性别 is 0 for female
// and 1 for male, and 职务 is a place in titles().
const TableColumns<E> kStaff(QStringLiteral("员工管理"),
                             {
                                 Col::field(QStringLiteral("员工编号"), &E::number),
                                 Col::field(QStringLiteral("姓名"), &E::name),
                                 Col::field(QStringLiteral("年龄"), &E::age),
                                 Col::position(QStringLiteral("性别"), &E::sex),
                                 Col::position(QStringLiteral("职务"), &E::title),
                                 Col::field(QStringLiteral("电话"), &E::phone),
                                 Col::field(QStringLiteral("手机"), &E::mobile),
                                 Col::field(QStringLiteral("电子邮件"), &E::email),
                                 Col::position(QStringLiteral("学历"), &E::education),
                                 Col::field(QStringLiteral("身份证"), &E::idCard),
                                 Col::field(QStringLiteral("地址"), &E::address),
                                 Col::field(QStringLiteral("备注"), &E::remark),
                             });
// Both constants are built from kStaff and must stay below it, because objects of one file are
// initialised from top to bottom.
const QString kTable = kStaff.table();
const QString kColumns = kStaff.list();

// Works only on rows selected with kColumns, whose columns stand in the order kStaff reads them.
EmployeeRecord readEmployee(const QSqlQuery& q) { return kStaff.read(q); }

// An employee still has commission coming while an income row credited to
// the name is not settled.
const QString kHasUnsettledCommission =
    QStringLiteral(
        "EXISTS (SELECT 1 FROM \"日常收支\" AS l WHERE l.\"员工\" = \"员工管理\".\"姓名\" "
        "AND l.\"是否结算\" = 0 AND l.\"收入类型\" IN ('%1', '%2'))")
        .arg(kRepairIncomeKind, kSaleIncomeKind);

// The columns of the search, in the order of StaffSearchField.
const char16_t* const kSearchColumns[] = {u"员工编号", u"姓名", u"年龄",
                                          u"手机",     u"电话", u"电子邮件"};

}  // namespace

// The rs:: is needed: inside the class the plain name finds this one-argument member and hides the
// function of the namespace.
QString StaffStore::shownNumber(qint64 number) {
    return rs::shownNumber(NumberSeries::Staff, number);
}

// Without rs:: this would call itself without end.
std::optional<qint64> StaffStore::numberFromShown(const QString& shown) {
    return rs::numberFromShown(shown);
}

// Employees store a position in this list, so inserting or reordering a level would relabel the
// existing ones.
QStringList StaffStore::educationLevels() {
    return {QStringLiteral("本科"), QStringLiteral("专科"), QStringLiteral("中专"),
            QStringLiteral("高中"), QStringLiteral("初中"), QStringLiteral("无")};
}

// Two employees with the same name give two entries.
Result<QStringList> StaffStore::names() {
    return readTexts(db_,
                     QStringLiteral("SELECT \"姓名\" FROM %1 ORDER BY \"流水号\"").arg(kTable));
}

// The order of the updates matters. With position 2 removed, holders of 2 get -1, then 3 becomes 2
// and 4 becomes 3. The other way round, the holders of 3 would arrive at 2 and lose their title as
// well. When the second update fails the first has already run, so the caller has to roll back.
Result<void> StaffStore::releaseTitle(qint64 position) {
    if (!db_.exec(QStringLiteral("UPDATE %1 SET \"职务\" = -1 WHERE \"职务\" = ?").arg(kTable),
                  {position}) ||
        !db_.exec(
            QStringLiteral("UPDATE %1 SET \"职务\" = \"职务\" - 1 WHERE \"职务\" > ?").arg(kTable),
            {position}))
        return db_.lastFailure();
    return {};
}

// The index in the result is the stored position, so each row gives an entry, even one with an
// unusable salary; skipping it would shift the titles after it. Fractions are cut: 1500.9 becomes
// 1500.
Result<QVector<JobTitle>> StaffStore::titles() {
    QVector<JobTitle> out;
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"职务\", \"工资\" FROM \"职务\" ORDER BY rowid"));
    if (!q.isActive()) return db_.lastFailure();
    while (q.next()) {
        const double salary = q.value(1).toDouble();
        // A salary no shop pays counts as none rather than overflowing.
        out.push_back({q.value(0).toString(),
                       isUsableAmount(salary) ? qint64(std::trunc(salary)) : qint64(0)});
    }
    return out;
}

// where and orderBy go into the statement as text, so values belong in binds. An empty where
// selects the whole table; orderBy must not be empty.
Result<QVector<EmployeeRecord>> StaffStore::readAll(const QString& where, const QVariantList& binds,
                                                    const QString& orderBy) {
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(kColumns, kTable);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + orderBy;
    QSqlQuery q = db_.query(sql, binds);
    if (!q.isActive()) return db_.lastFailure();
    QVector<EmployeeRecord> employees;
    while (q.next()) employees.push_back(readEmployee(q));
    return employees;
}

Result<QVector<EmployeeRecord>> StaffStore::list(StaffFilter filter) {
    const QString byNumber = QStringLiteral("\"员工编号\"");
    switch (filter) {
        case StaffFilter::All:
            return readAll({}, {}, byNumber);
        case StaffFilter::Female:
            return readAll(QStringLiteral("\"性别\" = 0"), {}, byNumber);
        case StaffFilter::Male:
            return readAll(QStringLiteral("\"性别\" = 1"), {}, byNumber);
        // EXISTS is either true or false, so the two commission filters split the staff without
        // overlap. An employee with no ledger rows counts as settled.
        case StaffFilter::Settled:
            return readAll(QStringLiteral("NOT ") + kHasUnsettledCommission, {}, byNumber);
        case StaffFilter::Unsettled:
            return readAll(kHasUnsettledCommission, {}, byNumber);
    }
    // Reached only with a value outside the enum.
    return fail(QStringLiteral("unknown staff filter"));
}

// The field is used as an index into kSearchColumns, so the enum and that array must keep the same
// order.
Result<QVector<EmployeeRecord>> StaffStore::search(StaffSearchField field, const QString& text) {
    QString wanted = text;
    QString column = ident(QString::fromUtf16(kSearchColumns[int(field)]));
    if (field == StaffSearchField::Number) {
        // Numbers are shown as YG-n: a typed YG- (any case, also full width)
        // means the number after it.
        const QString half = toHalfWidth(text);
        // A full-width ＹＧ－12 becomes YG-12 and then 12, which finds 12, 112 and 120. Text without
        // the prefix is searched as typed.
        if (half.contains(QStringLiteral("YG-"), Qt::CaseInsensitive)) wanted = half.mid(3);
        column = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    }
    return readAll(db_.likeTest(column), {likeContains(wanted)}, QStringLiteral("\"流水号\""));
}

// There are three outcomes: a failed read, a good read with nothing inside, and the employee.
// Callers have to test both the Result and the optional.
Result<std::optional<EmployeeRecord>> StaffStore::find(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"员工编号\" = ?").arg(kColumns, kTable), {number});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) return std::optional<EmployeeRecord>();
    return std::optional<EmployeeRecord>(readEmployee(q));
}

Result<qint64> StaffStore::nextNumber() {
    const std::optional<qint64> next = rs::nextNumber(db_, NumberSeries::Staff);
    if (!next) return db_.lastFailure();
    return *next;
}

// The insert must use n, not employee.number, since the two differ when a proposed number was
// taken. Callers go on with the returned number for the same reason.
Result<qint64> StaffStore::add(const EmployeeRecord& employee, NumberUse use) {
    const std::optional<qint64> number = insertNumbered(
        db_, NumberSeries::Staff, employee.number, use, "employee add", [&](qint64 n) {
            return db_.exec(kStaff.insertStatement(), kStaff.insertValues(n, employee));
        });
    if (!number) return db_.lastFailure();
    return *number;
}

Result<void> StaffStore::change(const EmployeeRecord& employee) {
    int changed = 0;
    if (!db_.exec(kStaff.updateStatement(), kStaff.updateValues(employee), &changed))
        return db_.lastFailure();
    // An update that matches no row is no SQL error, so the count of changed rows decides.
    if (changed != 1) return fail(QStringLiteral("no employee %1 to change").arg(employee.number));
    return {};
}

Result<void> StaffStore::remove(qint64 number) {
    // The deletion and the row as it was go into the operations record.
    const Result<int> removed =
        deleteRecorded(db_, QStringLiteral("员工管理"), QStringLiteral("员工管理"),
                       QStringLiteral("员工编号"), number, shownNumber(number));
    // The failure is taken from deleteRecorded's own result, not from the database's last one.
    if (!removed) return removed.failure();
    if (*removed == 0) return fail(QStringLiteral("no employee %1 to delete").arg(number));
    return {};
}

}  // namespace rs
