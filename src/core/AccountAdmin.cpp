#include "core/AccountAdmin.h"

#include <QSet>

#include "core/db/TextForms.h"

namespace rs {

namespace {

// True when the first account of some name (only that one can log in) has an
// existing scheme that forbids none of the given functions.
bool someoneMay(const QVector<Account>& accounts, const QVector<PermissionScheme>& schemes,
                std::initializer_list<Permission> functions) {
    QSet<QString> seen;
    for (const Account& a : accounts) {
        if (seen.contains(a.name)) continue;  // hidden behind an earlier namesake
        seen.insert(a.name);
        // The login takes the first scheme of the name.
        for (const PermissionScheme& s : schemes)
            if (s.name == a.scheme) {
                bool allowed = true;
                for (Permission p : functions) allowed = allowed && !isForbidden(s.flags, p);
                if (allowed) return true;
                break;
            }
    }
    return false;
}

// A change may not take the last administrator away; a store that has none
// already (damaged by hand) is not made any worse by it.
AdminResult keepsAdministrator(const QVector<Account>& accountsBefore,
                               const QVector<PermissionScheme>& schemesBefore,
                               const QVector<Account>& accountsAfter,
                               const QVector<PermissionScheme>& schemesAfter) {
    if (!hasUserAdministrator(accountsAfter, schemesAfter) &&
        hasUserAdministrator(accountsBefore, schemesBefore))
        return AdminResult::LastAdministrator;
    if (!hasFullAdministrator(accountsAfter, schemesAfter) &&
        hasFullAdministrator(accountsBefore, schemesBefore))
        return AdminResult::LastSchemeAdministrator;
    return AdminResult::Ok;
}

}  // namespace

bool hasUserAdministrator(const QVector<Account>& accounts,
                          const QVector<PermissionScheme>& schemes) {
    return someoneMay(accounts, schemes, {Permission::UserAdmin});
}

bool hasFullAdministrator(const QVector<Account>& accounts,
                          const QVector<PermissionScheme>& schemes) {
    return someoneMay(accounts, schemes, {Permission::UserAdmin, Permission::SchemeAdmin});
}

std::optional<PermissionScheme> AccountAdmin::scheme(qint64 id) {
    for (const PermissionScheme& s : schemes_.schemes())
        if (s.id == id) return s;
    return std::nullopt;
}

bool AccountAdmin::schemeNameTaken(const QString& name, qint64 exceptId) {
    for (const PermissionScheme& s : schemes_.schemes())
        if (s.name == name && s.id != exceptId) return true;
    return false;
}

AdminResult AccountAdmin::addAccount(const QString& nameText, const QString& password,
                                     const QString& repeated, const QString& schemeName) {
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    // A second account of the same name could never log in.
    if (accounts_.findFirst(name)) return AdminResult::DuplicateName;
    if (password.isEmpty()) return AdminResult::EmptyPassword;
    if (password != repeated) return AdminResult::PasswordMismatch;
    if (!schemes_.find(schemeName)) return AdminResult::UnknownScheme;
    return accounts_.add(name, password, schemeName) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::changePassword(qint64 accountId, const QString& password,
                                         const QString& repeated) {
    if (password.isEmpty()) return AdminResult::EmptyPassword;
    if (password != repeated) return AdminResult::PasswordMismatch;
    return accounts_.setPassword(accountId, password) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::changeScheme(qint64 accountId, const QString& schemeName) {
    if (!schemes_.find(schemeName)) return AdminResult::UnknownScheme;
    const QVector<Account> before = accounts_.accounts();
    QVector<Account> after = before;
    for (Account& a : after)
        if (a.id == accountId) a.scheme = schemeName;
    const QVector<PermissionScheme> schemes = schemes_.schemes();
    if (const AdminResult r = keepsAdministrator(before, schemes, after, schemes);
        r != AdminResult::Ok)
        return r;
    return accounts_.setScheme(accountId, schemeName) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::removeAccount(qint64 accountId) {
    const QVector<Account> before = accounts_.accounts();
    QVector<Account> after;
    for (const Account& a : before)
        if (a.id != accountId) after << a;
    const QVector<PermissionScheme> schemes = schemes_.schemes();
    if (const AdminResult r = keepsAdministrator(before, schemes, after, schemes);
        r != AdminResult::Ok)
        return r;
    return accounts_.remove(accountId) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::addScheme(const QString& nameText, const PermissionFlags& flags) {
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    if (schemeNameTaken(name)) return AdminResult::DuplicateName;
    return schemes_.add(name, flags) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::renameScheme(qint64 schemeId, const QString& nameText) {
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    const auto old = scheme(schemeId);
    if (!old) return AdminResult::StoreFailed;
    if (name == old->name) return AdminResult::Ok;
    if (schemeNameTaken(name, schemeId)) return AdminResult::DuplicateName;
    if (!schemes_.rename(schemeId, name)) return AdminResult::StoreFailed;
    // The accounts follow, so that nobody is left naming a scheme that is
    // gone (which would forbid everything at the next login). The two stores
    // are separate files: a failure part way is undone by hand.
    QVector<qint64> moved;
    for (const Account& a : accounts_.accounts()) {
        if (a.scheme != old->name) continue;
        if (!accounts_.setScheme(a.id, name)) {
            for (qint64 id : moved) accounts_.setScheme(id, old->name);
            schemes_.rename(schemeId, old->name);
            return AdminResult::StoreFailed;
        }
        moved << a.id;
    }
    return AdminResult::Ok;
}

AdminResult AccountAdmin::setSchemeFlags(qint64 schemeId, const PermissionFlags& flags) {
    const QVector<PermissionScheme> before = schemes_.schemes();
    QVector<PermissionScheme> after = before;
    for (PermissionScheme& s : after)
        if (s.id == schemeId) s.flags = flags;
    const QVector<Account> accounts = accounts_.accounts();
    if (const AdminResult r = keepsAdministrator(accounts, before, accounts, after);
        r != AdminResult::Ok)
        return r;
    return schemes_.setFlags(schemeId, flags) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::removeScheme(qint64 schemeId) {
    const auto s = scheme(schemeId);
    if (!s) return AdminResult::StoreFailed;
    for (const Account& a : accounts_.accounts())
        if (a.scheme == s->name) return AdminResult::SchemeInUse;
    return schemes_.remove(schemeId) ? AdminResult::Ok : AdminResult::StoreFailed;
}

}  // namespace rs
