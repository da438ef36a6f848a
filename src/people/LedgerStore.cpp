/*
 * Keeps the ledger 日常收支: filtered lists, totals, and the adding, changing and deleting of rows.
 * Filters and requests become a ListQuery, which list() reads in full, while listed() takes just
 * the keys and totals and leaves the rows to a LedgerRowSource that comes back through
 * rowsWithIds. Totals here are built by LedgerTotals::add, with typeOf deciding what a stored 类型
 * means. Hand-kept edits run in their own transaction together with their entry in the operations
 * record; book and removeBooked leave the transaction to the caller.
 */
#include "people/LedgerStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/KeyList.h"
#include "core/db/Numbers.h"
#include "core/db/TableColumns.h"
#include "core/db/TextForms.h"
#include "people/CustomerStore.h"

namespace rs {

namespace {
// Declared ahead because totalsBetween uses it before its definition; unnamed namespaces in one
// source file are the same namespace, so both name one function.
std::optional<int> typeOf(const QVariant& stored);
}  // namespace

Result<double> LedgerStore::monthProfit(const QDate& day) {
    // The month's rows counted as the ledger window counts them.
    const QDate first(day.year(), day.month(), 1);
    // The end is exclusive: for 15 February 2024 the range runs from 1 February up to, not
    // including, 1 March.
    const Result<LedgerTotals> t = totalsBetween(first, first.addMonths(1));
    if (!t) return t.failure();
    return t->net();
}

Result<LedgerTotals> LedgerStore::totalsBetween(const QDate& from, const QDate& to) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"类型\", \"金额\" FROM \"日常收支\" WHERE \"日期\" >= ? AND "
                       "\"日期\" < ? ORDER BY \"编号\""),
        {toDbDate(from), toDbDate(to)});
    if (!q.isActive()) return db_.lastFailure();
    LedgerTotals t;
    while (q.next()) t.add(typeOf(q.value(0)), q.value(1).toDouble());
    // next() returns false both at the end and on an error; without this check a sum broken off
    // halfway would pass for the whole.
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return t;
}

namespace {

std::optional<int> typeOf(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull()) return std::nullopt;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    // The bound keeps the conversion to int in range; infinities and NaN are ruled out as well.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
    // Cuts toward zero: 1.9 gives 1, and 0.4 and -0.4 both give 0, which counts as income.
    return int(std::trunc(v));
}

// The ledger's rows as the window lists them; hand-kept entries are written
// from a LedgerEntry by add and change.
using L = LedgerRow;
using Col = ColumnsOf<LedgerRow>;
const TableColumns<L> kLedger(
    QStringLiteral("日常收支"),
    {
        Col::field(QStringLiteral("编号"), &L::id),
        Col::field(QStringLiteral("单据编号"), &L::number),
        {QStringLiteral("日期"), [](L& r, const QVariant& v) { r.date = fromDbDateTime(v); },
         [](const L& r) { return QVariant(toDbDateTime(r.date)); }},
        {QStringLiteral("类型"), [](L& r, const QVariant& v) { r.type = typeOf(v); },
         [](const L& r) { return r.type ? QVariant(*r.type) : QVariant(); }},
        Col::field(QStringLiteral("客户"), &L::customer),
        {QStringLiteral("金额"),
         [](L& r, const QVariant& v) {
             r.amountText = numberText(v);
             r.amount = v.toDouble();
         },
         [](const L& r) { return QVariant(r.amount); }},
        Col::field(QStringLiteral("备注"), &L::remark),
        Col::field(QStringLiteral("收入类型"), &L::incomeKind),
        Col::field(QStringLiteral("收入编号"), &L::incomeNumber),
        Col::field(QStringLiteral("员工"), &L::employee),
        Col::field(QStringLiteral("是否结算"), &L::settled),
    });
const QString kTable = kLedger.table();
const QString kColumns = kLedger.list();

LedgerRow readRow(const QSqlQuery& q) { return kLedger.read(q); }

bool usableEntry(const LedgerEntry& e) {
    // Stricter than reading: typeOf accepts other whole numbers from stored rows, but a hand-kept
    // entry must be 0 or 1.
    return e.date.isValid() && (e.type == 0 || e.type == 1) && isUsableAmount(e.amount);
}

}  // namespace

QString LedgerRow::typeText() const {
    if (type == 0) return QStringLiteral("收入");
    if (type == 1) return QStringLiteral("支出");
    return {};
}

void LedgerTotals::add(const std::optional<int>& type, double amount) {
    (type == 0 ? incomeSum : expenseSum).add(amount);
    // income and expense are copies of the running sums, refreshed on each call so that readers
    // find them current. An empty type does not equal 0, so a row of 100 with type 0 and one of 30
    // without a type leave 100, 30 and a net of 70.
    income = incomeSum.value();
    expense = expenseSum.value();
}

void LedgerTotals::addCents(bool isIncome, qint64 cents) {
    (isIncome ? incomeSum : expenseSum).addCents(cents);
    income = incomeSum.value();
    expense = expenseSum.value();
}

std::optional<int> ledgerTypeOf(const QVariant& stored) { return typeOf(stored); }

LedgerTotals ledgerTotals(const QVector<LedgerRow>& rows) {
    LedgerTotals t;
    for (const LedgerRow& r : rows) t.add(r.type, r.amount);
    return t;
}

QString ledgerTitle(const LedgerTotals& totals) {
    // The profit is subtracted in cents: 0.3 income and 0.1 expense give 30 - 10 = 20 cents, not
    // the slightly inexact difference of two doubles.
    return QStringLiteral("日常收支  收入合计:") + numberText(totals.income) +
           QStringLiteral("元 开支合计:") + numberText(totals.expense) +
           QStringLiteral("元 纯利润:") + numberText(totals.net());
}

Result<QVector<LedgerRow>> LedgerStore::readAll(const ListQuery& query) {
    QSqlQuery q = fetchAll(db_, query);
    if (!q.isActive()) return db_.lastFailure();
    QVector<LedgerRow> rows;
    while (q.next()) rows.push_back(readRow(q));
    return rows;
}

namespace {

// The rows of a kind and period in insertion order; nothing when the
// period's date is invalid.
std::optional<ListQuery> filterQuery(const LedgerFilter& filter) {
    // Conditions and values are gathered in step, since values bind to the question marks by
    // position: the kind first, then the two dates. Repair income for the month of 15 February
    // 2024 binds 维修业务, 1 February and 1 March.
    QStringList where;
    QVariantList binds;
    switch (filter.kind) {
        case LedgerKind::All:
            break;
        case LedgerKind::Income:
            where << QStringLiteral("\"类型\" = 0");
            break;
        case LedgerKind::Expense:
            where << QStringLiteral("\"类型\" = 1");
            break;
        case LedgerKind::RepairIncome:
            where << QStringLiteral("\"收入类型\" = ?");
            binds << kRepairIncomeKind;
            break;
        case LedgerKind::SaleIncome:
            where << QStringLiteral("\"收入类型\" = ?");
            binds << kSaleIncomeKind;
            break;
    }
    // Periods are ranges of the stored date, which the date index serves.
    QDate from, to;
    switch (filter.period) {
        case LedgerPeriod::Today:
            from = filter.today;
            to = from.addDays(1);
            break;
        case LedgerPeriod::Month:
            from = QDate(filter.reference.year(), filter.reference.month(), 1);
            to = from.addMonths(1);
            break;
        case LedgerPeriod::Year:
            from = QDate(filter.reference.year(), 1, 1);
            to = from.addYears(1);
            break;
    }
    // An invalid reference has year 0, which QDate rejects, so from ends up invalid for a month or
    // a year just as it does for an invalid today.
    if (!from.isValid()) return std::nullopt;
    where << QStringLiteral("\"日期\" >= ? AND \"日期\" < ?");
    binds << toDbDate(from) << toDbDate(to);

    ListQuery q;
    q.table = kTable;
    q.columns = kColumns;
    q.where = where.join(QStringLiteral(" AND "));
    q.binds = binds;
    q.orderBy = QStringLiteral("\"编号\"");
    return q;
}

}  // namespace

Result<QVector<LedgerRow>> LedgerStore::list(const LedgerFilter& filter) {
    const std::optional<ListQuery> q = filterQuery(filter);
    // An invalid period lists nothing.
    return q ? readAll(*q) : QVector<LedgerRow>();
}

Result<QVector<LedgerRow>> LedgerStore::list(const LedgerListRequest& request) {
    ListQuery q = request.query();
    q.columns = kColumns;
    return readAll(q);
}

Result<LedgerListing> LedgerStore::readListing(const ListQuery& query) {
    // The keys, and the type and amount of each row for the totals.
    LedgerListing out;
    LedgerTotals totals;
    // Takes just table, condition and values from the query; the columns and the order are set
    // here. Ascending 编号 is what LedgerRowSource::find needs for its binary search.
    QString sql = QStringLiteral("SELECT \"编号\", \"类型\", \"金额\" FROM ") + query.table;
    if (!query.where.isEmpty()) sql += QStringLiteral(" WHERE ") + query.where;
    sql += QStringLiteral(" ORDER BY \"编号\"");
    // The callback gets the columns after the key, so v[0] is 类型 and v[1] is 金额. The totals cover
    // the whole list in the same pass that collects the ids.
    auto ids = readKeys(db_, sql, query.binds, [&totals](const QVariantList& v) {
        totals.add(typeOf(v[0]), v[1].toDouble());
    });
    if (!ids) return db_.lastFailure();
    // The source holds a reference to the database, not to this store: the store may go away
    // before the listing, the Database may not.
    out.rows = std::make_shared<LedgerRowSource>(db_, std::move(*ids));
    out.totals = totals;
    return out;
}

Result<LedgerListing> LedgerStore::listed(const LedgerFilter& filter) {
    const std::optional<ListQuery> q = filterQuery(filter);
    // An invalid period lists nothing, as list() does.
    if (!q) return LedgerListing{std::make_shared<LedgerRowSource>(db_, QVector<qint64>()), {}};
    return readListing(*q);
}

Result<LedgerListing> LedgerStore::listed(const LedgerListRequest& request) {
    return readListing(request.query());
}

Result<QVector<LedgerRow>> LedgerStore::rowsWithIds(const QVector<qint64>& ids) {
    QVector<LedgerRow> rows;
    // An empty list has to stop here: below it would ask for -1 repeats and yield one question
    // mark with no value to bind.
    if (ids.isEmpty()) return rows;
    QVariantList binds;
    binds.reserve(ids.size());
    for (qint64 id : ids) binds << id;
    // Three ids give ?, ?, ? in the IN list. The result follows 编号, not the order of ids; an id
    // without a row leaves no gap and a repeated id brings its row once, so callers match rows by
    // id.
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"编号\" IN (%3) ORDER BY "
                                 "\"编号\"")
                      .arg(kColumns, kTable, QStringLiteral("?, ").repeated(ids.size() - 1) + '?'),
                  binds);
    if (!q.isActive()) return db_.lastFailure();
    while (q.next()) rows.push_back(readRow(q));
    return rows;
}

Result<std::optional<LedgerRow>> LedgerStore::find(qint64 id) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"编号\" = ?").arg(kColumns, kTable), {id});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) return std::optional<LedgerRow>();
    return std::optional<LedgerRow>(readRow(q));
}

Result<qint64> LedgerStore::rowCount() {
    const auto n = db_.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kTable));
    if (!n) return db_.lastFailure();
    return n->toLongLong();
}

QString LedgerStore::proposedNumber(const QDate& date, qint64 rowCount) {
    // The count does not make the number unique: after a deletion the same one can come up again
    // for that date, and add then answers Duplicate if a row still carries it.
    return QStringLiteral("RC") + dateKey(date) + QStringLiteral("-0") + QString::number(rowCount);
}

LedgerStore::AddResult LedgerStore::add(const LedgerEntry& entry) {
    const QString number = trimBlanks(entry.number);
    if (number.isEmpty() || !usableEntry(entry)) return AddResult::Failed;
    // Opened before the check so that test, insert and record belong together; book also refuses
    // to run without a transaction.
    Transaction tx(db_, "ledger entry");
    if (!tx.active()) return AddResult::Failed;
    const auto taken = db_.scalar(
        QStringLiteral("SELECT count(*) FROM %1 WHERE \"单据编号\" = ?").arg(kTable), {number});
    if (!taken) return AddResult::Failed;
    if (taken->toLongLong() > 0) return AddResult::Duplicate;
    // A hand-kept row has no source and no employee.
    if (!book({number, entry.date, entry.type, entry.customer, entry.amount, entry.remark,
               QVariant(), QVariant(), QVariant()}))
        return AddResult::Failed;
    // The number is this row's alone (checked above).
    const auto id = db_.scalar(
        QStringLiteral("SELECT max(\"编号\") FROM %1 WHERE \"单据编号\" = ?").arg(kTable),
        {number});
    // The operation is recorded before the commit, so a row whose record fails is not committed.
    if (!id || !recordOperation(db_, {QStringLiteral("收支管理"),
                                      QStringLiteral("新增"),
                                      rowObject(id->toLongLong()),
                                      {{QStringLiteral("类型"), {}, entry.type},
                                       {QStringLiteral("金额"), {}, entry.amount},
                                       {QStringLiteral("备注"), {}, entry.remark}}}))
        return AddResult::Failed;
    return tx.commit() ? AddResult::Added : AddResult::Failed;
}

Result<void> LedgerStore::change(qint64 id, const LedgerEntry& entry) {
    if (!usableEntry(entry)) return fail(QStringLiteral("ledger entry out of range"));
    Transaction tx(db_, "ledger change");
    if (!tx.active()) return db_.lastFailure();
    const QString where = QStringLiteral("\"编号\" = ?");
    // The row is read before the update, as its old values are gone afterwards; the size check
    // below also catches an id that does not exist.
    const Result<QVariantList> before = rowsOf(db_, QStringLiteral("日常收支"), where, {id});
    if (!before) return before.failure();
    if (before->size() != 1) return fail(QStringLiteral("no ledger row %1 to change").arg(id));
    int changed = 0;
    const QVariantList values{toDbDate(entry.date), entry.type, entry.customer, entry.amount,
                              entry.remark};
    if (!db_.exec(QStringLiteral("UPDATE %1 SET \"日期\" = ?, \"类型\" = ?, \"客户\" = ?, "
                                 "\"金额\" = ?, \"备注\" = ? WHERE \"编号\" = ?")
                      .arg(kTable),
                  values + QVariantList{id}, &changed))
        return db_.lastFailure();
    if (changed != 1) return fail(QStringLiteral("no ledger row %1 to change").arg(id));
    // The fields as stored before and after.
    const Result<QVariantList> after = rowsOf(db_, QStringLiteral("日常收支"), where, {id});
    if (!after || after->size() != 1) return db_.lastFailure();
    const QVariantMap old = before->first().toMap();
    const QVariantMap now = after->first().toMap();
    QVector<FieldChange> changes;
    // These five fields are recorded whether they changed or not, with the values read back from
    // the table, so the record shows what was stored and not what was typed.
    for (const char* field : {"日期", "类型", "客户", "金额", "备注"}) {
        const QString f = QString::fromUtf8(field);
        changes.push_back({f, old.value(f), now.value(f)});
    }
    if (!recordOperation(
            db_, {QStringLiteral("收支管理"), QStringLiteral("修改"), rowObject(id), changes}) ||
        !tx.commit())
        return db_.lastFailure();
    return {};
}

Result<void> LedgerStore::remove(qint64 id) {
    Transaction tx(db_, "ledger deletion");
    if (!tx.active()) return db_.lastFailure();
    // The row is read and recorded while it still exists. If the deletion then fails, the method
    // returns before the commit, so the record is not committed either.
    const Result<QVariantList> rows =
        rowsOf(db_, QStringLiteral("日常收支"), QStringLiteral("\"编号\" = ?"), {id});
    if (!rows) return rows.failure();
    if (!recordOperation(db_, {QStringLiteral("收支管理"),
                               QStringLiteral("删除"),
                               rowObject(id),
                               {{QStringLiteral("日常收支"), *rows, {}}}}))
        return db_.lastFailure();
    if (const Result<void> removed = removeBooked(id); !removed) return removed;
    return tx.commit() ? Result<void>() : db_.lastFailure();
}

Result<void> LedgerStore::removeBooked(qint64 id) {
    int removed = 0;
    if (!deleteRows(db_, QStringLiteral("日常收支"), QStringLiteral("\"编号\" = ?"), {id},
                    &removed))
        return db_.lastFailure();
    // An id without a row deletes nothing and raises no error, so the count decides.
    if (removed != 1) return fail(QStringLiteral("no ledger row %1 to delete").arg(id));
    return {};
}

QString LedgerStore::rowObject(qint64 id) { return QStringLiteral("收支#%1").arg(id); }

Result<void> LedgerStore::book(const LedgerBooking& row) {
    // Outside a transaction the failure is passed straight on and nothing is written. Type and
    // amount are not checked here, so callers bring usable values, as add does through
    // usableEntry.
    if (const auto outside = db_.requireTransaction("ledger booking")) return *outside;
    // 是否结算 is not among the columns, so a new row takes the table's default for it.
    if (!db_.exec(QStringLiteral("INSERT INTO %1 (\"单据编号\", \"日期\", \"类型\", \"客户\", "
                                 "\"金额\", \"备注\", \"收入类型\", \"收入编号\", \"员工\") "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(kTable),
                  {row.number, toDbDate(row.date), row.type, row.customer, row.amount, row.remark,
                   row.incomeKind, row.incomeNumber, row.employee}))
        return db_.lastFailure();
    return {};
}

// Builds a CustomerStore for this one call; equal names appear as often as they are stored.
Result<QStringList> LedgerStore::customerNames() { return CustomerStore(db_).namesNewestFirst(); }

}  // namespace rs
