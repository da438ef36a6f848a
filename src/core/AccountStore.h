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
class AccountStore {
  public:
    bool open(const QString& path);
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }
    // Creates a new store holding only the initial account.
    static bool create(const QString& path, const QString& name, const QString& password,
                       const QString& scheme);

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
    void close() { db_.close(); }
    bool isOpen() const { return db_.isOpen(); }
    static bool create(const QString& path, const QString& defaultScheme);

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

}  // namespace rs
