#pragma once

#include <QString>

namespace rs {

class AccountStore;

// ReadFailed: the account store could not be read (never "unknown user").
enum class LoginOutcome { EmptyName, EmptyPassword, UnknownUser, WrongPassword, ReadFailed, Ok };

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
