/*
 * Hands out the numbers of new records and holds the locks that keep several users of one database
 * from colliding. A window shows the number from nextNumber, which reserves nothing; on saving,
 * insertNumbered opens a transaction, lets claimNumber settle the real number under a lock and
 * runs the caller's insert with it. Both take the larger of the newest row's number and a stored
 * high-water mark as their base. The lock helpers act on PostgreSQL only and last as long as the
 * caller's transaction.
 */
#include "core/db/Numbers.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/Schema.h"

namespace rs {

namespace {
// Where a series lives: its table, the column that holds the number and the column by which the
// newest row is found. For three of the series these two columns differ, so the newest row need
// not hold the highest number.
struct SeriesInfo {
    const char16_t* table;
    const char16_t* key;
    const char16_t* order;
};

SeriesInfo info(NumberSeries s) {
    switch (s) {
        case NumberSeries::Job:
            return {u"维修业务", u"业务编号", u"流水号"};
        case NumberSeries::Part:
            return {u"配件管理", u"配件编号", u"编号"};
        case NumberSeries::Customer:
            return {u"客户管理", u"客户编号", u"流水号"};
        case NumberSeries::Staff:
            return {u"员工管理", u"员工编号", u"流水号"};
    }
    // Reached only by a value outside the enumeration.
    return {u"", u"", u""};
}
// The number of the series' newest row; 0 for an empty table.
std::optional<qint64> newestNumber(Database& db, const SeriesInfo& si) {
    QSqlQuery newest =
        db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC LIMIT 1")
                     .arg(ident(QString::fromUtf16(si.key)), ident(QString::fromUtf16(si.table)),
                          ident(QString::fromUtf16(si.order))));
    if (!newest.isActive()) return std::nullopt;
    return newest.next() ? newest.value(0).toLongLong() : 0;
}
}  // namespace

// Takes no lock, so two windows may be shown the same number; claimNumber settles it when saving.
std::optional<qint64> nextNumber(Database& db, NumberSeries series) {
    const SeriesInfo si = info(series);
    const QString table = QString::fromUtf16(si.table);
    const std::optional<qint64> newest = newestNumber(db, si);
    if (!newest) return std::nullopt;
    const qint64 last = *newest;
    // The high-water mark remembers numbers of rows deleted since.
    // Without the mark a number already handed out could come back, so a
    // mark that cannot be read proposes nothing either.
    QSqlQuery mark = db.query(
        QStringLiteral("SELECT \"最大编号\" FROM \"%1\" WHERE \"表名\" = ?").arg(kNumberMarkTable),
        {table});
    if (!mark.isActive()) return std::nullopt;
    qint64 highest = last;
    // A series without a mark row goes by its newest row alone. With newest 12 and mark 15 the
    // answer is 16.
    if (mark.next()) highest = std::max(highest, mark.value(0).toLongLong());
    return highest + 1;
}

std::optional<qint64> claimNumber(Database& db, NumberSeries series, qint64 proposed) {
    // A row lock lasts only as long as its transaction; without one it would be gone before the
    // caller's insert.
    if (db.requireTransaction("number claim")) return std::nullopt;
    const SeriesInfo si = info(series);
    const QString table = QString::fromUtf16(si.table);
    const bool server = db.backend() == Backend::Postgres;
    // The mark's row must exist to be locked; it is created at 0, which is
    // what a missing row means.
    if (!db.exec(QStringLiteral("INSERT INTO \"%1\" (\"表名\", \"最大编号\") VALUES (?, 0) "
                                "ON CONFLICT (\"表名\") DO NOTHING")
                     .arg(kNumberMarkTable),
                 {table}))
        return std::nullopt;
    // FOR UPDATE is added for the server only, as SQLite's grammar does not have it.
    QSqlQuery mark =
        db.query(QStringLiteral("SELECT \"最大编号\" FROM \"%1\" WHERE \"表名\" = ?%2")
                     .arg(kNumberMarkTable, server ? QStringLiteral(" FOR UPDATE") : QString()),
                 {table});
    if (!mark.isActive() || !mark.next()) return std::nullopt;
    const qint64 marked = mark.value(0).toLongLong();
    // Ends the read before the same row is updated below.
    mark.finish();
    // Read after the lock: under READ COMMITTED this statement sees the row
    // of a counter that held the lock before.
    const std::optional<qint64> newest = newestNumber(db, si);
    if (!newest) return std::nullopt;
    const qint64 last = *newest;
    const qint64 highest = std::max(last, marked);
    // With newest 12 and mark 15, a proposed 20 is kept, while a proposed 14 becomes 16.
    const qint64 given = proposed > highest ? proposed : highest + 1;
    // The last condition lets the mark only rise.
    if (!db.exec(QStringLiteral("UPDATE \"%1\" SET \"最大编号\" = ? WHERE \"表名\" = ? AND "
                                "\"最大编号\" < ?")
                     .arg(kNumberMarkTable),
                 {given, table, given}))
        return std::nullopt;
    return given;
}

std::optional<qint64> insertNumbered(Database& db, NumberSeries series, qint64 number,
                                     NumberUse use, const char* operation,
                                     const std::function<bool(qint64 number)>& insert) {
    // An Exact number goes past claimNumber, so the mark is neither read nor raised.
    if (use == NumberUse::Exact) {
        Transaction tx(db, operation);
        if (!tx.active() || !insert(number) || !tx.commit()) return std::nullopt;
        return number;
    }
    qint64 proposed = number;
    // insert may run up to three times with different numbers, so it should do nothing that a
    // rollback cannot undo.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Each attempt has its own transaction: PostgreSQL accepts no further statements in one
        // where a statement has failed.
        Transaction tx(db, operation);
        if (!tx.active()) return std::nullopt;
        const std::optional<qint64> claimed = claimNumber(db, series, proposed);
        if (!claimed) return std::nullopt;
        if (insert(*claimed)) return tx.commit() ? claimed : std::nullopt;
        // Only a number already taken is worth another try; any other failure would just repeat
        // itself.
        if (!db.lastFailedOnUniqueKey()) return std::nullopt;
        // The rollback also takes back the raised mark, so claiming again with the old proposal
        // could give the same number. After 16 is refused, 17 is proposed.
        proposed = *claimed + 1;
    }
    return std::nullopt;
}

bool holdOperationLock(Database& db, const QString& name) {
    if (db.backend() != Backend::Postgres) return true;
    // The lock is tied to the transaction and needs no release. Two names with the same hash share
    // a lock, which costs a wait but breaks nothing.
    QSqlQuery q = db.query(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {name});
    return q.isActive();
}

// where must hold a condition, since it is always placed after WHERE; deleteRows, in contrast,
// accepts an empty one.
bool lockRows(Database& db, const QString& table, const QString& where, const QVariantList& binds) {
    if (db.backend() != Backend::Postgres) return true;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR UPDATE").arg(ident(table), where), binds);
    return q.isActive();
}

bool deleteRows(Database& db, const QString& table, const QString& where, const QVariantList& binds,
                int* rowsAffected) {
    QString sql = QStringLiteral("DELETE FROM ") + ident(table);
    // An empty condition leaves the WHERE out, and every row of the table is deleted.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return db.exec(sql, binds, rowsAffected);
}

QString shownNumber(NumberSeries series, qint64 number) {
    const char16_t* prefix = u"YW-";
    switch (series) {
        case NumberSeries::Job:
            break;
        case NumberSeries::Part:
            prefix = u"PJ-";
            break;
        case NumberSeries::Customer:
            prefix = u"KH-";
            break;
        case NumberSeries::Staff:
            prefix = u"YG-";
            break;
    }
    return QString::fromUtf16(prefix) + QString::number(number);
}

std::optional<qint64> numberFromShown(const QString& shown) {
    // "YW-12" leaves "12"; a text of three characters or fewer leaves nothing and is refused.
    const QString digits = shown.mid(3);
    if (digits.isEmpty()) return std::nullopt;
    // toLongLong would also take a sign or surrounding spaces, so anything but the digits 0 to 9
    // is refused first.
    for (QChar c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    // Digits alone may still be too many: 9223372036854775808 is one above the largest qint64 and
    // gives nothing.
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace rs
