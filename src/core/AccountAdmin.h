#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "core/AccountStore.h"
#include "core/OperationLog.h"
#include "core/Permissions.h"

namespace rs {

enum class AdminResult {
    Ok,
    EmptyName,
    EmptyPassword,
    PasswordMismatch,
    DuplicateName,
    UnknownScheme,
    // The change would leave no account able to open 用户管理.
    LastAdministrator,
    // The change would leave no account able to open both 用户管理 and
    // 权限管理, so nobody could give the rights back.
    LastSchemeAdministrator,
    // The scheme is still named by an account.
    SchemeInUse,
    StoreFailed,
};

// True when at least one account can log in and open user administration:
// its scheme exists and does not forbid it. Only the first account of a name
// counts, as only that one can log in.
bool hasUserAdministrator(const QVector<Account>& accounts,
                          const QVector<PermissionScheme>& schemes);
// The same for an account that may open both 用户管理 and 权限管理.
bool hasFullAdministrator(const QVector<Account>& accounts,
                          const QVector<PermissionScheme>& schemes);

// True when the shop can be run and given back its rights: some account
// that can log in (the first of its name, with a well-formed password hash)
// has an existing scheme allowing 用户管理, 权限管理 and 数据恢复. A restore
// refuses data that fails this, as nobody could then administer or restore.
bool canBeAdministered(const QVector<Account>& accounts, const QVector<PermissionScheme>& schemes);

// The changes the user and scheme administration windows make. Every change
// that would leave nobody able to administer users, or nobody able to
// administer both users and schemes, is refused, so the shop cannot lock
// itself out. Names are stored without surrounding blanks, the
// way the login looks them up; passwords exactly as typed, hashed.
//
// With the business database each change goes into its operations record
// (新增, 修改密码, 权限变更, 修改, 删除; never a password): the record is
// written in a transaction that commits only once the store's change did,
// so a refused or failed change leaves none.
class AccountAdmin {
  public:
    AccountAdmin(AccountStore& accounts, SchemeStore& schemes, Database* record = nullptr)
        : accounts_(accounts), schemes_(schemes), record_(record) {}

    AdminResult addAccount(const QString& name, const QString& password, const QString& repeated,
                           const QString& scheme);
    AdminResult changePassword(qint64 accountId, const QString& password, const QString& repeated);
    AdminResult changeScheme(qint64 accountId, const QString& scheme);
    AdminResult removeAccount(qint64 accountId);

    AdminResult addScheme(const QString& name, const PermissionFlags& flags);
    // Accounts naming the scheme follow the new name.
    AdminResult renameScheme(qint64 schemeId, const QString& newName);
    AdminResult setSchemeFlags(qint64 schemeId, const PermissionFlags& flags);
    AdminResult removeScheme(qint64 schemeId);

  private:
    Result<std::optional<PermissionScheme>> scheme(qint64 id);
    Result<std::optional<Account>> account(qint64 id);
    // The change, recorded as `operation` when there is a record to keep.
    AdminResult recorded(const Operation& operation, const std::function<AdminResult()>& change);
    Result<bool> schemeNameTaken(const QString& name, qint64 exceptId = 0);

    AccountStore& accounts_;
    SchemeStore& schemes_;
    Database* record_;
};

}  // namespace rs
