#pragma once

#include <QString>

namespace rs {

class AccountStore;

enum class LoginOutcome { EmptyName, EmptyPassword, UnknownUser, WrongPassword, Ok };

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::EmptyName;
    QString user;    // trimmed name
    QString scheme;  // the account's permission scheme
};

// Checks a login the way the login window does: empty texts first (the name
// untrimmed), then the first account of the trimmed name, then its password
// exactly as typed.
LoginResult checkLogin(AccountStore& accounts, const QString& nameText, const QString& password);

}  // namespace rs
