#include "core/Login.h"

#include "core/AccountStore.h"
#include "core/PasswordHash.h"
#include "core/db/Log.h"

namespace rs {

namespace {
// Only the ASCII and the full-width space are removed around a user name.
QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    auto space = [](QChar c) { return c == u' ' || c.unicode() == 0x3000; };
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.mid(b, e - b);
}
}  // namespace

LoginResult checkLogin(AccountStore& accounts, const QString& nameText, const QString& password) {
    LoginResult r;
    if (nameText.isEmpty()) return r;
    if (password.isEmpty()) {
        r.outcome = LoginOutcome::EmptyPassword;
        return r;
    }
    const QString name = trimSpaces(nameText);
    const auto found = accounts.findFirst(name);
    if (!found) {
        qCWarning(lcApp).noquote() << "login: the accounts could not be read:" << found.error();
        r.outcome = LoginOutcome::ReadFailed;
        return r;
    }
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
