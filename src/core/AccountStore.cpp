/*
 * Reads and writes login accounts and permission schemes as rows of two SQL tables, each reached
 * through its own Database member. A store is made by a static create, which works on a connection
 * of its own and closes it, so open must follow before rows can be read or changed. Reads turn
 * query columns into structs by position; writes bind their values and report plain success or
 * failure. Accounts refer to a scheme by its name, and nothing here keeps the two tables in step.
 */
#include "core/AccountStore.h"

#include <QFile>
#include <QSqlQuery>

#include "core/FileModes.h"
#include "core/PasswordHash.h"

namespace rs {

namespace {
// The double quotes are part of the value, because a table name cannot be a bound parameter and is
// pasted into the SQL text as a quoted identifier.
const QString kAccountsTable = QStringLiteral("\"账户\"");
const QString kSchemesTable = QStringLiteral("\"权限方案\"");

// Column names count from 1 while PermissionFlags counts from 0. This order must match readScheme
// and flagValues, or rights would silently move to other columns.
QString flagColumns() {
    QStringList cols;
    for (int i = 1; i <= kPermissionCount; ++i) cols << QStringLiteral("\"权限%1\"").arg(i);
    return cols.join(',');
}

bool createFresh(Database& db, const QString& path) {
    // It also lets both create methods delete the path after a failure: past this check, the file
    // can only be the one just made.
    if (QFile::exists(path)) return false;  // never overwrite an existing store
    if (!db.open(path, true)) return false;
    setOwnerOnlyFile(path);
    return true;
}
}  // namespace

bool AccountStore::open(const QString& path) {
    if (!db_.open(path)) return false;
    // The table must be there; a foreign SQLite file is not an account store.
    if (!db_.scalar(QStringLiteral("SELECT count(*) FROM ") + kAccountsTable)) {
        // Without this, isOpen() would go on reporting a file that was just refused.
        db_.close();
        return false;
    }
    return true;
}

bool AccountStore::create(const QString& path, const QString& name, const QString& password,
                          const QString& scheme) {
    Database db;
    if (!createFresh(db, path)) return false;
    // AUTOINCREMENT never hands out a deleted number again, so a stale id cannot hit a newer
    // account, and record order stays the order of creation.
    const bool ok =
        db.exec(QStringLiteral("CREATE TABLE %1 (\"序号\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "\"用户名\" TEXT NOT NULL, \"密码\" TEXT NOT NULL, \"权限\" TEXT)")
                    .arg(kAccountsTable)) &&
        db.exec(QStringLiteral("INSERT INTO %1 (\"用户名\", \"密码\", \"权限\") VALUES (?, ?, ?)")
                    .arg(kAccountsTable),
                {name, hashPassword(password), scheme});
    // Closed before the removal below, since Windows does not delete a file that is still open.
    db.close();
    if (!ok) QFile::remove(path);
    return ok;
}

Result<QVector<Account>> AccountStore::accounts() {
    QVector<Account> out;
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"序号\", \"用户名\", \"密码\", \"权限\" FROM %1 ORDER BY \"序号\"")
            .arg(kAccountsTable));
    if (!q.isActive()) return db_.lastFailure();
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString()});
    return out;
}

// Names are not unique in the table. If records 3 and 7 share a name, the sort and LIMIT 1 pick 3.
Result<std::optional<Account>> AccountStore::findFirst(const QString& name) {
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"序号\", \"用户名\", \"密码\", \"权限\" FROM %1 "
                                 "WHERE \"用户名\" = ? ORDER BY \"序号\" LIMIT 1")
                      .arg(kAccountsTable),
                  {name});
    if (!q.isActive()) return db_.lastFailure();
    // No match is a successful result holding an empty optional, distinct from the failure
    // returned above.
    if (!q.next()) return std::optional<Account>();
    return std::optional<Account>(Account{q.value(0).toLongLong(), q.value(1).toString(),
                                          q.value(2).toString(), q.value(3).toString()});
}

bool AccountStore::add(const QString& name, const QString& password, const QString& scheme) {
    const QString hash = hashPassword(password);
    // An empty hash counts as failure, so no account is stored with a blank password field.
    if (hash.isEmpty()) return false;
    return db_.exec(
        QStringLiteral("INSERT INTO %1 (\"用户名\", \"密码\", \"权限\") VALUES (?, ?, ?)")
            .arg(kAccountsTable),
        {name, hash, scheme});
}

bool AccountStore::setPassword(qint64 id, const QString& password) {
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) return false;
    // An UPDATE that matches no row still succeeds as SQL; the row count is what turns an unknown
    // id into false.
    int n = 0;
    return db_.exec(
               QStringLiteral("UPDATE %1 SET \"密码\" = ? WHERE \"序号\" = ?").arg(kAccountsTable),
               {hash, id}, &n) &&
           n == 1;
}

bool AccountStore::setScheme(qint64 id, const QString& scheme) {
    // SQLite counts matched rows even when the value stays the same, so setting the current scheme
    // again still gives 1.
    int n = 0;
    return db_.exec(
               QStringLiteral("UPDATE %1 SET \"权限\" = ? WHERE \"序号\" = ?").arg(kAccountsTable),
               {scheme, id}, &n) &&
           n == 1;
}

// Deletes whichever account has this id, even the last one; rules about who must remain belong to
// the caller.
bool AccountStore::remove(qint64 id) {
    int n = 0;
    return db_.exec(QStringLiteral("DELETE FROM %1 WHERE \"序号\" = ?").arg(kAccountsTable), {id},
                    &n) &&
           n == 1;
}

bool SchemeStore::open(const QString& path) {
    if (!db_.open(path)) return false;
    if (!db_.scalar(QStringLiteral("SELECT count(*) FROM ") + kSchemesTable)) {
        db_.close();
        return false;
    }
    return true;
}

bool SchemeStore::create(const QString& path, const QString& defaultScheme) {
    Database db;
    if (!createFresh(db, path)) return false;
    QStringList defs;
    // The defaults let the insert below name only the scheme, which then starts with all its flags
    // false.
    for (int i = 1; i <= kPermissionCount; ++i)
        defs << QStringLiteral("\"权限%1\" INTEGER NOT NULL DEFAULT 0").arg(i);
    const bool ok =
        db.exec(QStringLiteral("CREATE TABLE %1 (\"序号\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "\"权限方案\" TEXT NOT NULL, %2)")
                    .arg(kSchemesTable, defs.join(','))) &&
        db.exec(QStringLiteral("INSERT INTO %1 (\"权限方案\") VALUES (?)").arg(kSchemesTable),
                {defaultScheme});
    db.close();
    if (!ok) QFile::remove(path);
    return ok;
}

namespace {
// Expects the query to stand on a row selected as id, name, then flagColumns(). Column 2 fills
// flags[0] and column 6 fills flags[4], which is "权限5".
PermissionScheme readScheme(QSqlQuery& q) {
    PermissionScheme s;
    s.id = q.value(0).toLongLong();
    s.name = q.value(1).toString();
    // Yes/no fields: true is stored as -1, but any non-zero value counts.
    for (int i = 0; i < kPermissionCount; ++i)
        s.flags[size_t(i)] = q.value(2 + i).toLongLong() != 0;
    return s;
}
QVariantList flagValues(const PermissionFlags& flags) {
    QVariantList v;
    for (bool f : flags) v << (f ? -1 : 0);
    return v;
}
}  // namespace

Result<QVector<PermissionScheme>> SchemeStore::schemes() {
    QVector<PermissionScheme> out;
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"序号\", \"权限方案\", %1 FROM %2 ORDER BY \"序号\"")
                      .arg(flagColumns(), kSchemesTable));
    if (!q.isActive()) return db_.lastFailure();
    while (q.next()) out.push_back(readScheme(q));
    return out;
}

Result<std::optional<PermissionScheme>> SchemeStore::find(const QString& name) {
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"序号\", \"权限方案\", %1 FROM %2 "
                                           "WHERE \"权限方案\" = ? ORDER BY \"序号\" LIMIT 1")
                                .arg(flagColumns(), kSchemesTable),
                            {name});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) return std::optional<PermissionScheme>();
    return std::optional<PermissionScheme>(readScheme(q));
}

bool SchemeStore::add(const QString& name, const PermissionFlags& flags) {
    QStringList marks;
    // Runs from 0 through the count, giving one mark more than there are flags, for the name. With
    // 3 flags it would make 4 marks.
    for (int i = 0; i <= kPermissionCount; ++i) marks << QStringLiteral("?");
    QVariantList binds{name};
    binds += flagValues(flags);
    return db_.exec(QStringLiteral("INSERT INTO %1 (\"权限方案\", %2) VALUES (%3)")
                        .arg(kSchemesTable, flagColumns(), marks.join(',')),
                    binds);
}

// Changes the scheme's row only. Accounts hold the old name as text and must be moved separately,
// or they name a scheme that no longer exists.
bool SchemeStore::rename(qint64 id, const QString& newName) {
    int n = 0;
    return db_.exec(QStringLiteral("UPDATE %1 SET \"权限方案\" = ? WHERE \"序号\" = ?")
                        .arg(kSchemesTable),
                    {newName, id}, &n) &&
           n == 1;
}

bool SchemeStore::setFlags(qint64 id, const PermissionFlags& flags) {
    QStringList sets;
    for (int i = 1; i <= kPermissionCount; ++i) sets << QStringLiteral("\"权限%1\" = ?").arg(i);
    QVariantList binds = flagValues(flags);
    // The id goes last because its placeholder, in the WHERE clause, follows all the flag
    // placeholders.
    binds << id;
    int n = 0;
    return db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE \"序号\" = ?")
                        .arg(kSchemesTable, sets.join(',')),
                    binds, &n) &&
           n == 1;
}

// Does not look for accounts that still name the scheme; the caller has to check that first.
bool SchemeStore::remove(qint64 id) {
    int n = 0;
    return db_.exec(QStringLiteral("DELETE FROM %1 WHERE \"序号\" = ?").arg(kSchemesTable), {id},
                    &n) &&
           n == 1;
}

}  // namespace rs
