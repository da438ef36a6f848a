#pragma once

#include <QString>
#include <QVector>
#include <optional>

#include "core/Permissions.h"
#include "core/db/Database.h"

namespace rs {

struct Account {
    qint64 id = 0;  // record order
    QString name;
    QString passwordHash;
    QString scheme;
};

// The account store data/user.cdb: one record per account in record order.
// On a PostgreSQL install the same table lives in the business database.
class AccountStore {
  public:
    bool open(const QString& path);
    // Its own connection to the business database on the server; fails when
    // the table is not there (a database not set up for this program).
    bool openServer(const ServerSettings& server);
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }
    // Creates a new store holding only the initial account.
    static bool create(const QString& path, const QString& name, const QString& password,
                       const QString& scheme);
    // The store's table in an empty SQLite database.
    static bool createTable(Database& db);

    // A store that cannot be read fails; it never passes for one without
    // accounts.
    Result<QVector<Account>> accounts();
    // The first account in record order with exactly this name; an empty
    // optional when there is none.
    Result<std::optional<Account>> findFirst(const QString& name);
    bool add(const QString& name, const QString& password, const QString& scheme);
    bool setPassword(qint64 id, const QString& password);
    bool setScheme(qint64 id, const QString& scheme);
    bool remove(qint64 id);
    Database& database() { return db_; }

  private:
    Database db_;
};

// The permission-scheme store data/QX.cdb.
class SchemeStore {
  public:
    bool open(const QString& path);
    bool openServer(const ServerSettings& server);
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }
    static bool create(const QString& path, const QString& defaultScheme);
    // The store's table in an empty SQLite database.
    static bool createTable(Database& db);

    Result<QVector<PermissionScheme>> schemes();
    // The first scheme in record order with exactly this name; an empty
    // optional when there is none.
    Result<std::optional<PermissionScheme>> find(const QString& name);
    bool add(const QString& name, const PermissionFlags& flags);
    bool rename(qint64 id, const QString& newName);
    bool setFlags(qint64 id, const PermissionFlags& flags);
    bool remove(qint64 id);
    Database& database() { return db_; }

  private:
    Database db_;
};

// The account table "账户" and the scheme table "权限方案" in a PostgreSQL
// business database, with the columns of the SQLite stores ("序号" an
// identity key), empty. Runs in the caller's transaction when there is one.
bool createServerStoreTables(Database& db);
// The two tables with the initial account and scheme, in one transaction:
// a fresh server database then opens like a first start's data folder.
bool createServerStores(Database& db, const QString& user, const QString& password,
                        const QString& scheme);

}  // namespace rs
