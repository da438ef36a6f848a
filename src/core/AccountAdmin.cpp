/*
 * Adds, changes and removes accounts and permission schemes, which live in two separate stores
 * linked only by the scheme's name. A change is first checked against freshly read lists, then
 * handed to recorded(), which writes the operation record and runs the store call. Changes that
 * could take rights away are tried on a copy of the lists, to see whether an administrator would
 * remain. The outcome comes back as an AdminResult, and nothing is written when a check refuses.
 */
#include "core/AccountAdmin.h"

#include <QSet>

#include "core/PasswordHash.h"
#include "core/db/Database.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

// True when the first account of some name (only that one can log in) has an
// existing scheme that forbids none of the given functions.
bool someoneMay(const QVector<Account>& accounts, const QVector<PermissionScheme>& schemes,
                std::initializer_list<Permission> functions, bool needsHash = false) {
    // Names already met. With two accounts of one name, the first on a scheme that forbids a
    // function and the second on one that allows it, the answer is still false, because the second
    // is skipped.
    QSet<QString> seen;
    for (const Account& a : accounts) {
        if (seen.contains(a.name)) continue;  // hidden behind an earlier namesake
        // Entered before the hash test, so a first account that cannot log in still hides its
        // later namesakes.
        seen.insert(a.name);
        if (needsHash && !isPasswordHash(a.passwordHash)) continue;  // cannot log in
        // The login takes the first scheme of the name.
        for (const PermissionScheme& s : schemes)
            if (s.name == a.scheme) {
                // All the functions must be allowed by one scheme; two accounts that each hold
                // half of them do not count together. An account whose scheme does not exist never
                // gets here and so allows nothing.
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
    // Both questions are asked of the state before and after, and only a change from yes to no
    // refuses. Example: A may manage users only, B may manage users and schemes. Removing B passes
    // this first test thanks to A, but fails the second one and gives LastSchemeAdministrator.
    if (!hasUserAdministrator(accountsAfter, schemesAfter) &&
        hasUserAdministrator(accountsBefore, schemesBefore))
        return AdminResult::LastAdministrator;
    if (!hasFullAdministrator(accountsAfter, schemesAfter) &&
        hasFullAdministrator(accountsBefore, schemesBefore))
        return AdminResult::LastSchemeAdministrator;
    return AdminResult::Ok;
}

// The functions a scheme forbids, as the record shows them.
QString forbiddenText(const PermissionFlags& flags) {
    QStringList out;
    // Permissions are numbered from 1, so the loop includes kPermissionCount itself.
    for (int p = 1; p <= kPermissionCount; ++p)
        if (isForbidden(flags, Permission(p))) out << permissionLabel(Permission(p));
    return out.isEmpty() ? QStringLiteral("（无）") : out.join(QStringLiteral("、"));
}

const QString kUserWindow = QStringLiteral("用户管理");
const QString kSchemeWindow = QStringLiteral("权限管理");
const QString kForbidden = QStringLiteral("禁止");

}  // namespace

bool hasUserAdministrator(const QVector<Account>& accounts,
                          const QVector<PermissionScheme>& schemes) {
    return someoneMay(accounts, schemes, {Permission::UserAdmin});
}

bool hasFullAdministrator(const QVector<Account>& accounts,
                          const QVector<PermissionScheme>& schemes) {
    return someoneMay(accounts, schemes, {Permission::UserAdmin, Permission::SchemeAdmin});
}

// Stricter than the two questions above: the same account must also be allowed to restore, and its
// stored password must have the form of a hash, since otherwise nobody could log in with it.
bool canBeAdministered(const QVector<Account>& accounts, const QVector<PermissionScheme>& schemes) {
    return someoneMay(accounts, schemes,
                      {Permission::UserAdmin, Permission::SchemeAdmin, Permission::Restore}, true);
}

// Every check below reads the stores first; a read that fails refuses the
// change (StoreFailed). An unreadable list must never pass for an empty one:
// "no administrator before" would let anything through.
Result<std::optional<PermissionScheme>> AccountAdmin::scheme(qint64 id) {
    // Three outcomes must be kept apart by callers: a failed read, a successful read without this
    // id (an empty optional inside a good result), and the scheme itself. Hence the double test
    // "!found || !*found" further down.
    const auto all = schemes_.schemes();
    if (!all) return fail(all.error());
    for (const PermissionScheme& s : *all)
        if (s.id == id) return std::optional<PermissionScheme>(s);
    return std::optional<PermissionScheme>();
}

Result<bool> AccountAdmin::schemeNameTaken(const QString& name, qint64 exceptId) {
    const auto all = schemes_.schemes();
    if (!all) return fail(all.error());
    // Names are compared exactly, including case. exceptId leaves out the scheme being renamed, so
    // that it does not collide with itself.
    for (const PermissionScheme& s : *all)
        if (s.name == name && s.id != exceptId) return true;
    return false;
}

AdminResult AccountAdmin::addAccount(const QString& nameText, const QString& password,
                                     const QString& repeated, const QString& schemeName) {
    // Only the name is trimmed; blanks in a password are part of it. The trimmed name is the one
    // checked, stored and recorded, so a name with blanks around it cannot slip past the duplicate
    // check.
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    // A second account of the same name could never log in.
    const auto namesake = accounts_.findFirst(name);
    if (!namesake) return AdminResult::StoreFailed;
    if (*namesake) return AdminResult::DuplicateName;
    if (password.isEmpty()) return AdminResult::EmptyPassword;
    if (password != repeated) return AdminResult::PasswordMismatch;
    // The scheme is looked up before anything is written, as an account naming an unknown scheme
    // would have no rights at all.
    const auto scheme = schemes_.find(schemeName);
    if (!scheme) return AdminResult::StoreFailed;
    if (!*scheme) return AdminResult::UnknownScheme;
    return recorded(
        {kUserWindow, QStringLiteral("新增"), name, {{QStringLiteral("权限方案"), {}, schemeName}}},
        [&] {
            return accounts_.add(name, password, schemeName) ? AdminResult::Ok
                                                             : AdminResult::StoreFailed;
        });
}

AdminResult AccountAdmin::changePassword(qint64 accountId, const QString& password,
                                         const QString& repeated) {
    if (password.isEmpty()) return AdminResult::EmptyPassword;
    if (password != repeated) return AdminResult::PasswordMismatch;
    // Looked up for the name in the record. An id that no longer exists is answered with
    // StoreFailed, just like a failed read.
    const auto who = account(accountId);
    if (!who || !*who) return AdminResult::StoreFailed;
    // The list of changed values stays empty: the record says whose password was changed, but
    // never the password.
    return recorded({kUserWindow, QStringLiteral("修改密码"), (*who)->name, {}}, [&] {
        return accounts_.setPassword(accountId, password) ? AdminResult::Ok
                                                          : AdminResult::StoreFailed;
    });
}

AdminResult AccountAdmin::changeScheme(qint64 accountId, const QString& schemeName) {
    const auto scheme = schemes_.find(schemeName);
    if (!scheme) return AdminResult::StoreFailed;
    if (!*scheme) return AdminResult::UnknownScheme;
    const auto before = accounts_.accounts();
    const auto schemes = schemes_.schemes();
    if (!before || !schemes) return AdminResult::StoreFailed;
    // The change is played through on a copy, and the stores stay untouched until the
    // administrator check has passed. An unknown id leaves the copy as it was, passes the check
    // and is then caught by the account lookup below.
    QVector<Account> after = *before;
    for (Account& a : after)
        if (a.id == accountId) a.scheme = schemeName;
    if (const AdminResult r = keepsAdministrator(*before, *schemes, after, *schemes);
        r != AdminResult::Ok)
        return r;
    const auto who = account(accountId);
    if (!who || !*who) return AdminResult::StoreFailed;
    // The record takes the old scheme from the account as it was read before the change, so the
    // lookup must come before the store call.
    return recorded({kUserWindow,
                     QStringLiteral("权限变更"),
                     (*who)->name,
                     {{QStringLiteral("权限方案"), (*who)->scheme, schemeName}}},
                    [&] {
                        return accounts_.setScheme(accountId, schemeName)
                                   ? AdminResult::Ok
                                   : AdminResult::StoreFailed;
                    });
}

AdminResult AccountAdmin::removeAccount(qint64 accountId) {
    const auto before = accounts_.accounts();
    const auto schemes = schemes_.schemes();
    if (!before || !schemes) return AdminResult::StoreFailed;
    // The list as it would be without this account. Removing the first of two namesakes brings the
    // second one into play, and the check takes that into account because it runs on the shortened
    // list.
    QVector<Account> after;
    for (const Account& a : *before)
        if (a.id != accountId) after << a;
    if (const AdminResult r = keepsAdministrator(*before, *schemes, after, *schemes);
        r != AdminResult::Ok)
        return r;
    const auto who = account(accountId);
    if (!who || !*who) return AdminResult::StoreFailed;
    return recorded(
        {kUserWindow,
         QStringLiteral("删除"),
         (*who)->name,
         {{QStringLiteral("权限方案"), (*who)->scheme, {}}}},
        [&] { return accounts_.remove(accountId) ? AdminResult::Ok : AdminResult::StoreFailed; });
}

AdminResult AccountAdmin::addScheme(const QString& nameText, const PermissionFlags& flags) {
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    const auto taken = schemeNameTaken(name);
    if (!taken) return AdminResult::StoreFailed;
    if (*taken) return AdminResult::DuplicateName;
    return recorded(
        {kSchemeWindow, QStringLiteral("新增"), name, {{kForbidden, {}, forbiddenText(flags)}}},
        [&] { return schemes_.add(name, flags) ? AdminResult::Ok : AdminResult::StoreFailed; });
}

AdminResult AccountAdmin::renameScheme(qint64 schemeId, const QString& nameText) {
    const QString name = trimBlanks(nameText);
    if (name.isEmpty()) return AdminResult::EmptyName;
    const auto found = scheme(schemeId);
    if (!found || !*found) return AdminResult::StoreFailed;
    // Refers into found, a copy read before the rename. It therefore keeps the old name
    // throughout, which both the search for accounts and the undo depend on.
    const PermissionScheme& old = **found;
    // An unchanged name is a success without a write and without a record.
    if (name == old.name) return AdminResult::Ok;
    const auto taken = schemeNameTaken(name, schemeId);
    if (!taken) return AdminResult::StoreFailed;
    if (*taken) return AdminResult::DuplicateName;
    // Read before anything is renamed, so that an unreadable account list refuses the rename while
    // there is still nothing to undo.
    const auto accounts = accounts_.accounts();
    if (!accounts) return AdminResult::StoreFailed;
    return recorded({kSchemeWindow,
                     QStringLiteral("修改"),
                     old.name,
                     {{QStringLiteral("名称"), old.name, name}}},
                    [&] {
                        if (!schemes_.rename(schemeId, name)) return AdminResult::StoreFailed;
                        // The accounts follow, so that nobody is left naming a scheme
                        // that is gone (which would forbid everything at the next
                        // login). The two stores are separate files: a failure part way
                        // is undone by hand.
                        QVector<qint64> moved;
                        // moved holds the accounts already switched. If accounts 1, 2 and 3 use
                        // the scheme and 3 fails, 1 and 2 are set back to the old name, then the
                        // scheme itself, and StoreFailed lets recorded() drop the record.
                        for (const Account& a : *accounts) {
                            if (a.scheme != old.name) continue;
                            if (!accounts_.setScheme(a.id, name)) {
                                for (qint64 id : moved) accounts_.setScheme(id, old.name);
                                schemes_.rename(schemeId, old.name);
                                return AdminResult::StoreFailed;
                            }
                            moved << a.id;
                        }
                        return AdminResult::Ok;
                    });
}

// New flags act on every account that uses the scheme, so here the scheme list is the copy that
// changes while the accounts stay the same on both sides of the check. If the only administrator's
// scheme is to forbid SchemeAdmin, the result is LastSchemeAdministrator.
AdminResult AccountAdmin::setSchemeFlags(qint64 schemeId, const PermissionFlags& flags) {
    const auto before = schemes_.schemes();
    const auto accounts = accounts_.accounts();
    if (!before || !accounts) return AdminResult::StoreFailed;
    QVector<PermissionScheme> after = *before;
    for (PermissionScheme& s : after)
        if (s.id == schemeId) s.flags = flags;
    if (const AdminResult r = keepsAdministrator(*accounts, *before, *accounts, after);
        r != AdminResult::Ok)
        return r;
    const auto found = scheme(schemeId);
    if (!found || !*found) return AdminResult::StoreFailed;
    return recorded({kSchemeWindow,
                     QStringLiteral("权限变更"),
                     (*found)->name,
                     {{kForbidden, forbiddenText((*found)->flags), forbiddenText(flags)}}},
                    [&] {
                        return schemes_.setFlags(schemeId, flags) ? AdminResult::Ok
                                                                  : AdminResult::StoreFailed;
                    });
}

AdminResult AccountAdmin::removeScheme(qint64 schemeId) {
    const auto found = scheme(schemeId);
    const auto accounts = accounts_.accounts();
    if (!found || !*found || !accounts) return AdminResult::StoreFailed;
    // Any account naming the scheme blocks its removal, even one hidden behind a namesake. That is
    // why no administrator check is needed here: no account draws its rights from a scheme that
    // gets past this loop.
    for (const Account& a : *accounts)
        if (a.scheme == (*found)->name) return AdminResult::SchemeInUse;
    return recorded(
        {kSchemeWindow,
         QStringLiteral("删除"),
         (*found)->name,
         {{kForbidden, forbiddenText((*found)->flags), {}}}},
        [&] { return schemes_.remove(schemeId) ? AdminResult::Ok : AdminResult::StoreFailed; });
}

Result<std::optional<Account>> AccountAdmin::account(qint64 id) {
    const auto all = accounts_.accounts();
    if (!all) return all.failure();
    for (const Account& a : *all)
        if (a.id == id) return std::optional<Account>(a);
    return std::optional<Account>();
}

// Runs a checked change together with its operation record. The callers' lambdas capture local
// variables by reference, which works because change is called before this method returns.
AdminResult AccountAdmin::recorded(const Operation& operation,
                                   const std::function<AdminResult()>& change) {
    // Without a record database the change is made all the same, just unrecorded.
    if (!record_) return change();
    // The stores are files (or connections) of their own: the record waits
    // in its transaction for the change and goes only with it.
    Transaction tx(*record_, "recorded account change");
    // The record is written first: if that fails, the change is never started, so no change goes
    // through without a record while a record database is set.
    if (!tx.active() || !recordOperation(*record_, operation)) return AdminResult::StoreFailed;
    const AdminResult done = change();
    // Leaves without a commit, so the record of a change that failed is not kept, and the caller
    // gets the change's own result.
    if (done != AdminResult::Ok) return done;
    return tx.commit() ? AdminResult::Ok : AdminResult::StoreFailed;
}

}  // namespace rs
