#pragma once

#include <QWidget>

#include "core/AppContext.h"
#include "core/Login.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rs {

class AccountStore;

// The start window: pick or type a user name, type the password, log in.
class LoginWindow : public QWidget {
    Q_OBJECT
  public:
    LoginWindow(AppContext& ctx, AccountStore& accounts, QWidget* parent = nullptr);

    QComboBox* userBox() const { return user_; }
    QLineEdit* passwordBox() const { return password_; }

    // The balloon tip's text on 登陆密码？.
    static QString passwordHelpHtml();

  public slots:
    void tryLogin();

  signals:
    void loggedIn(const rs::LoginResult& result);
    // A name and password that did not sign in: the name as typed (never
    // the password), for the operations record.
    void loginRefused(const QString& name);
    void exitRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AppContext& ctx_;
    AccountStore& accounts_;
    QComboBox* user_;
    QLineEdit* password_;
};

}  // namespace rs
