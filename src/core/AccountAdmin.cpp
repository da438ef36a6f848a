/*
 * Checks changes to accounts and permission schemes before they reach the two stores. A change
 * that could take rights away is first made on a copy of the lists; keepsAdministrator() compares
 * the copy with the present state, and the store is written only if it agrees. Accounts point to
 * their scheme by name, not by id, so a rename has to be carried into the accounts and a scheme
 * still in use cannot be removed.
 */
#include "core/AccountAdmin.h"

#include <QSet>

#include "core/PasswordHash.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

// True when the first account of some name (only that one can log in) has an
// existing scheme that forbids none of the given functions.
bool someoneMay(const QVector<Account>& accounts, const QVector<PermissionScheme>& schemes,
                std::initializer_list<Permission> functions, bool needsHash = false) {
    // Example: of two accounts named Li the first is a clerk, the second an administrator. Only
    // the clerk counts, so this pair has no administrator.
    QSet<QString> seen;
    for (const Account& a : accounts) {
        if (seen.contains(a.name)) continue;  // hidden behind an earlier namesake
        seen.insert(a.name);
        // The name is marked as seen before this test, so a first account without a usable hash
        // still hides its later namesakes.
        if (needsHash && !isPasswordHash(a.passwordHash)) continue;  // cannot log in
        // The login takes the first scheme of the name.
        for (const PermissionScheme& s : schemes)
            if (s.name == a.scheme) {
                bool allowed = true;
                // One account must hold all the functions itself: one with only UserAdmin and
                // another with only SchemeAdmin do not add up.
                for (Permission p : functions) allowed = allowed && !isForbidden(s.flags, p);
                if (allowed) return true;
                // A second scheme of the same name is not tried, even if it would allow more.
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
    // The state before is looked at only when the state after fails. User administration is tested
    // first, so a change that takes both kinds away reports LastAdministrator;
    // LastSchemeAdministrator means that somebody with UserAdmin remains.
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

bool canBeAdministered(const QVector<Account>& accounts, const QVector<PermissionScheme>& schemes) {
    // Stricter than the two tests above: it also asks for Restore and a valid password hash.
    return someoneMay(accounts, schemes,
                      {Permission::UserAdmin, Permission::SchemeAdmin, Permission::Restore}, true);
}

// Every check below reads the stores first; a read that fails refuses the
// change (StoreFailed). An unreadable list must never pass for an empty one:
// "no administrator before" would let anything through.
Result<std::optional<PermissionScheme>> AccountAdmin::scheme(qint64 id) {
    // Three outcomes: an error when the store cannot be read, an empty optional when no scheme has
    // this id, otherwise a copy of the scheme.
    const auto all = schemes_.schemes();
    if (!all) return fail(all.error());
    for (const PermissionScheme& s : *all)
        if (s.id == id) return std::optional<PermissionScheme>(s);
    return std::optional<PermissionScheme>();
}

Result<bool> AccountAdmin::schemeNameTaken(const QString& name, qint64 exceptId) {
    const auto all = schemes_.schemes();
    if (!all) return fail(all.error());
    // exceptId leaves out the scheme being renamed. Names are compared exactly, case included.
    for (const PermissionScheme& s : *all)
        if (s.name == name && s.id != exceptId) return true;
    return false;
}

AdminResult AccountAdmin::addAccount(const QString& nameText, const QString& password,
                                     const QString& repeated, const QString& schemeName) {
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    // A second account of the same name could never log in.
    const auto namesake = accounts_.findFirst(name);
    // The outer test is for a failed read, the next one for an account found; a failed read must
    // not pass for a free name.
    if (!namesake) return AdminResult::StoreFailed;
    if (*namesake) return AdminResult::DuplicateName;
    if (password.isEmpty()) return AdminResult::EmptyPassword;
    if (password != repeated) return AdminResult::PasswordMismatch;
    const auto scheme = schemes_.find(schemeName);
    if (!scheme) return AdminResult::StoreFailed;
    if (!*scheme) return AdminResult::UnknownScheme;
    return accounts_.add(name, password, schemeName) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::changePassword(qint64 accountId, const QString& password,
                                         const QString& repeated) {
    if (password.isEmpty()) return AdminResult::EmptyPassword;
    if (password != repeated) return AdminResult::PasswordMismatch;
    // No administrator check here: neither the name nor the scheme changes.
    return accounts_.setPassword(accountId, password) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::changeScheme(qint64 accountId, const QString& schemeName) {
    const auto scheme = schemes_.find(schemeName);
    if (!scheme) return AdminResult::StoreFailed;
    if (!*scheme) return AdminResult::UnknownScheme;
    const auto before = accounts_.accounts();
    const auto schemes = schemes_.schemes();
    if (!before || !schemes) return AdminResult::StoreFailed;
    // An unknown accountId leaves this copy unchanged, and the result is then up to the store
    // call.
    QVector<Account> after = *before;
    for (Account& a : after)
        if (a.id == accountId) a.scheme = schemeName;
    if (const AdminResult r = keepsAdministrator(*before, *schemes, after, *schemes);
        r != AdminResult::Ok)
        return r;
    return accounts_.setScheme(accountId, schemeName) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::removeAccount(qint64 accountId) {
    const auto before = accounts_.accounts();
    const auto schemes = schemes_.schemes();
    if (!before || !schemes) return AdminResult::StoreFailed;
    QVector<Account> after;
    // Dropping the first of two namesakes uncovers the second, and the check on the shortened list
    // takes that into account.
    for (const Account& a : *before)
        if (a.id != accountId) after << a;
    if (const AdminResult r = keepsAdministrator(*before, *schemes, after, *schemes);
        r != AdminResult::Ok)
        return r;
    return accounts_.remove(accountId) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::addScheme(const QString& nameText, const PermissionFlags& flags) {
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    const auto taken = schemeNameTaken(name);
    if (!taken) return AdminResult::StoreFailed;
    if (*taken) return AdminResult::DuplicateName;
    return schemes_.add(name, flags) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::renameScheme(qint64 schemeId, const QString& nameText) {
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    const auto found = scheme(schemeId);
    if (!found || !*found) return AdminResult::StoreFailed;
    // Refers to the copy in found, so old.name still holds the former name for the undo after the
    // store has been renamed.
    const PermissionScheme& old = **found;
    if (name == old.name) return AdminResult::Ok;
    const auto taken = schemeNameTaken(name, schemeId);
    if (!taken) return AdminResult::StoreFailed;
    if (*taken) return AdminResult::DuplicateName;
    // Read before the scheme is renamed, so that a failed read leaves both stores untouched.
    const auto accounts = accounts_.accounts();
    if (!accounts) return AdminResult::StoreFailed;
    if (!schemes_.rename(schemeId, name)) return AdminResult::StoreFailed;
    // The accounts follow, so that nobody is left naming a scheme that is
    // gone (which would forbid everything at the next login). The two stores
    // are separate files: a failure part way is undone by hand.
    QVector<qint64> moved;
    for (const Account& a : *accounts) {
        if (a.scheme != old.name) continue;
        // With three accounts and a failure on the third, the first two are set back to the old
        // name, then the scheme; the third never entered moved.
        if (!accounts_.setScheme(a.id, name)) {
            for (qint64 id : moved) accounts_.setScheme(id, old.name);
            schemes_.rename(schemeId, old.name);
            return AdminResult::StoreFailed;
        }
        moved << a.id;
    }
    return AdminResult::Ok;
}

AdminResult AccountAdmin::setSchemeFlags(qint64 schemeId, const PermissionFlags& flags) {
    const auto before = schemes_.schemes();
    const auto accounts = accounts_.accounts();
    if (!before || !accounts) return AdminResult::StoreFailed;
    QVector<PermissionScheme> after = *before;
    for (PermissionScheme& s : after)
        if (s.id == schemeId) s.flags = flags;
    // Only the schemes differ, so the same accounts go in as before and after. New flags act on
    // all accounts of the scheme at once.
    if (const AdminResult r = keepsAdministrator(*accounts, *before, *accounts, after);
        r != AdminResult::Ok)
        return r;
    return schemes_.setFlags(schemeId, flags) ? AdminResult::Ok : AdminResult::StoreFailed;
}

AdminResult AccountAdmin::removeScheme(qint64 schemeId) {
    const auto found = scheme(schemeId);
    const auto accounts = accounts_.accounts();
    if (!found || !*found || !accounts) return AdminResult::StoreFailed;
    // This also replaces the administrator check: a scheme that no account names gives nobody any
    // rights.
    for (const Account& a : *accounts)
        if (a.scheme == (*found)->name) return AdminResult::SchemeInUse;
    return schemes_.remove(schemeId) ? AdminResult::Ok : AdminResult::StoreFailed;
}

}  // namespace rs
