/*
 * Builds the sign-in form and turns each attempt into a message or a signal. The login button and
 * Enter in the password box both end in tryLogin(), which hands the two fields to checkLogin() and
 * acts on the outcome. The window neither opens nor closes anything itself: loggedIn, loginRefused
 * and exitRequested leave that to whoever is connected. The context and the account store are held
 * by reference, so both must outlive the window.
 */
#include "core/ui/LoginWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AccountStore.h"
#include "core/db/TextForms.h"
#include "widgets/Artwork.h"
#include "widgets/BalloonLabel.h"
#include "widgets/PasswordBox.h"

namespace rs {

QString LoginWindow::passwordHelpHtml() {
    return QStringLiteral(
        "<font color=blue>初始账号：admin 初始密码：731</font><br><hr><br>"
        "进去系统可到用户管理中修改或添加用户。");
}

LoginWindow::LoginWindow(AppContext& ctx, AccountStore& accounts, QWidget* parent)
    : QWidget(parent), ctx_(ctx), accounts_(accounts) {
    setObjectName(QStringLiteral("登陆窗口"));
    setWindowTitle(QStringLiteral("禾川维修工具箱"));
    // Closing the window deletes it, so it must be created with new, and no pointer to it may be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(350, 236);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("图片框1"));
    banner->setFixedHeight(70);
    banner->setPixmap(bannerPicture(350, 70, QStringLiteral("禾川维修工具箱")));
    banner->setScaledContents(true);
    root->addWidget(banner);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(40, 12, 24, 0);
    grid->setHorizontalSpacing(10);
    auto* l1 = new QLabel(QStringLiteral("用   户"), this);
    l1->setObjectName(QStringLiteral("标签1"));
    user_ = new QComboBox(this);
    user_->setObjectName(QStringLiteral("组合框_用户名"));
    user_->setEditable(true);
    // A name typed by hand stays out of the list, which offers stored accounts only.
    user_->setInsertPolicy(QComboBox::NoInsert);
    auto* l2 = new QLabel(QStringLiteral("密   码"), this);
    l2->setObjectName(QStringLiteral("标签2"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("编辑框_密码"));
    makePasswordBox(password_);
    auto* help = new BalloonLabel(QStringLiteral("登陆密码？"), this);
    help->setObjectName(QStringLiteral("标签3"));
    help->setBalloonHtml(passwordHelpHtml());
    help->setStyleSheet(QStringLiteral("color: #1f5f8b;"));
    grid->addWidget(l1, 0, 0);
    grid->addWidget(user_, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(password_, 1, 1);
    grid->addWidget(help, 1, 2);
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    root->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* login = new QPushButton(QStringLiteral("登 录"), this);
    login->setObjectName(QStringLiteral("按钮_登陆"));
    login->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("退 出"), this);
    quit->setObjectName(QStringLiteral("按钮_退出"));
    quit->setAutoDefault(false);
    buttons->addWidget(login);
    buttons->addSpacing(16);
    buttons->addWidget(quit);
    buttons->addStretch(1);
    root->addLayout(buttons);

    setTabOrder(user_, password_);
    setTabOrder(password_, login);
    setTabOrder(login, quit);
    // The help label stays out of the tab chain, so Tab runs from name to password to the two
    // buttons.
    help->setFocusPolicy(Qt::NoFocus);

    connect(login, &QPushButton::clicked, this, &LoginWindow::tryLogin);
    connect(quit, &QPushButton::clicked, this, &LoginWindow::exitRequested);
    // Enter logs in from the password box only; in the name box it does nothing.
    password_->installEventFilter(this);
    // The editable box and its inner line edit are separate objects that can each receive the key,
    // so both are watched.
    user_->installEventFilter(this);
    if (user_->lineEdit()) user_->lineEdit()->installEventFilter(this);

    // Unreadable accounts leave the list empty; logging in then says why.
    for (const Account& a : accounts_.accounts().value_or({})) user_->addItem(a.name);
    // The names are offered in the list; the box itself starts empty.
    user_->setCurrentIndex(-1);
    // Qt makes the first name added to an empty box current and copies it into the edit field;
    // without the reset the window would open with that name filled in.
    user_->setEditText(QString());
    user_->setFocus();
}

// Swallows Enter for every watched object, which is why it does nothing in the name box. Return
// and the keypad's Enter have different key codes, so both are tested.
bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == password_) tryLogin();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The password is passed exactly as typed. Empty fields move the focus to the box to fill and are
// not reported as refused attempts.
void LoginWindow::tryLogin() {
    const LoginResult r = checkLogin(accounts_, user_->currentText(), password_->text());
    switch (r.outcome) {
        case LoginOutcome::EmptyName:
            ctx_.message(QStringLiteral("请输入用户名!"));
            user_->setFocus();
            return;
        case LoginOutcome::EmptyPassword:
            ctx_.message(QStringLiteral("请输入密码!"));
            password_->setFocus();
            return;
        case LoginOutcome::UnknownUser:
            // Emitted before the message, so a directly connected receiver has handled the refusal
            // by the time the user reads it.
            emit loginRefused(trimBlanks(user_->currentText()));
            ctx_.message(QStringLiteral("用户名错误!"));
            return;
        case LoginOutcome::WrongPassword:
            emit loginRefused(trimBlanks(user_->currentText()));
            ctx_.message(QStringLiteral("密码错误!"));
            return;
        // The accounts could not be read, so nothing was decided about the name and loginRefused
        // is not emitted.
        case LoginOutcome::ReadFailed:
            ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
            return;
        case LoginOutcome::Ok:
            // Must stay the last step: a receiver may close the window here, so no member is
            // touched afterwards.
            emit loggedIn(r);
            return;
    }
}

}  // namespace rs
