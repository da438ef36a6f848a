/*
 * Turns a typed name and password into one LoginResult, returning at the first check that fails.
 * The user and scheme are filled in only on Ok, so a refused login carries neither.
 */
#include "core/Login.h"

#include "core/AccountStore.h"
#include "core/PasswordHash.h"
#include "core/db/Log.h"
#include "core/db/TextForms.h"

namespace rs {

LoginResult checkLogin(AccountStore& accounts, const QString& nameText, const QString& password) {
    LoginResult r;
    // The result starts out as EmptyName, so it can be returned untouched here.
    if (nameText.isEmpty()) return r;
    if (password.isEmpty()) {
        r.outcome = LoginOutcome::EmptyPassword;
        return r;
    }
    // Trimmed as the administration stores names.
    const QString name = trimBlanks(nameText);
    const auto found = accounts.findFirst(name);
    if (!found) {
        qCWarning(lcApp).noquote() << "login: the accounts could not be read:" << found.error();
        r.outcome = LoginOutcome::ReadFailed;
        return r;
    }
    // Two layers: the outer value tells whether the read worked, the inner one whether the account
    // exists. Merging them would report a failed read as an unknown user.
    const std::optional<Account>& account = *found;
    if (!account) {
        qCInfo(lcApp).noquote() << "login refused: unknown user";
        r.outcome = LoginOutcome::UnknownUser;
        return r;
    }
    if (!verifyPassword(password, account->passwordHash)) {
        qCInfo(lcApp).noquote() << "login refused: wrong password for" << name;
        r.outcome = LoginOutcome::WrongPassword;
        return r;
    }
    qCInfo(lcApp).noquote() << "logged in:" << name;
    r.outcome = LoginOutcome::Ok;
    r.user = name;
    r.scheme = account->scheme;
    return r;
}

}  // namespace rs
