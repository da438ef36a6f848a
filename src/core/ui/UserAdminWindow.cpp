#include "core/ui/UserAdminWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/AccountAdmin.h"
#include "core/AppContext.h"
#include "core/Session.h"
#include "widgets/PasswordBox.h"
#include "widgets/TextTableModel.h"

namespace rs {

namespace {
QLineEdit* passwordBox(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    makePasswordBox(e);
    return e;
}
}  // namespace

UserAdminWindow::UserAdminWindow(AppContext& ctx, Session& session, QWidget* parent)
    : AdminListWindow(ctx, session, parent, QStringLiteral("用户管理"),
                      {QStringLiteral("用户名"), QStringLiteral("权限方案")},
                      QStringLiteral("表格_用户")) {
    resize(520, 360);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("编_用户名"));
    password_ = passwordBox(QStringLiteral("编_密码"), this);
    repeated_ = passwordBox(QStringLiteral("编_确认密码"), this);
    scheme_ = new QComboBox(this);
    scheme_->setObjectName(QStringLiteral("组_权限"));
    scheme_->setEditable(false);
    for (const PermissionScheme& s : session_.ws.schemes.schemes()) scheme_->addItem(s.name);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名"), name_);
    form->addRow(QStringLiteral("密码"), password_);
    form->addRow(QStringLiteral("确认密码"), repeated_);
    form->addRow(QStringLiteral("权限方案"), scheme_);

    auto* add = button(QStringLiteral("按钮_添加"), QStringLiteral("添加用户"), this);
    auto* setPassword = button(QStringLiteral("按钮_修改密码"), QStringLiteral("修改密码"), this);
    auto* setScheme = button(QStringLiteral("按钮_修改权限"), QStringLiteral("修改权限"), this);
    auto* remove = button(QStringLiteral("按钮_删除"), QStringLiteral("删除用户"), this);
    auto* close = button(QStringLiteral("按钮_关闭"), QStringLiteral("关闭"), this);
    connect(add, &QPushButton::clicked, this, &UserAdminWindow::addAccount);
    connect(setPassword, &QPushButton::clicked, this, &UserAdminWindow::changePassword);
    connect(setScheme, &QPushButton::clicked, this, &UserAdminWindow::changeScheme);
    connect(remove, &QPushButton::clicked, this, &UserAdminWindow::removeAccount);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* note = new QLabel(QStringLiteral("修改在用户下次登录时生效。"), this);
    note->setObjectName(QStringLiteral("标签_提示"));
    note->setWordWrap(true);

    auto* side = new QVBoxLayout;
    side->addLayout(form);
    auto* actions = new QHBoxLayout;
    actions->addWidget(add);
    actions->addWidget(remove);
    side->addLayout(actions);
    auto* changes = new QHBoxLayout;
    changes->addWidget(setPassword);
    changes->addWidget(setScheme);
    side->addLayout(changes);
    side->addWidget(note);
    side->addStretch(1);
    side->addWidget(close, 0, Qt::AlignRight);

    auto* row = new QHBoxLayout(this);
    row->addWidget(table_, 1);
    row->addLayout(side);

    reload();
}

void UserAdminWindow::reload(std::optional<qint64> keepId) {
    QVector<TextTableModel::Row> rows;
    for (const Account& a : session_.ws.accounts.accounts())
        rows.push_back({{a.name, a.scheme}, a.id, {}, {}});
    setRows(std::move(rows), keepId);
}

void UserAdminWindow::rowChosen(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    name_->setText(model_->cellText(row, 0));
    const int i = scheme_->findText(model_->cellText(row, 1));
    if (i >= 0) scheme_->setCurrentIndex(i);
    password_->clear();
    repeated_->clear();
}

bool UserAdminWindow::report(AdminResult r) {
    switch (r) {
        case AdminResult::Ok:
            return true;
        case AdminResult::EmptyName:
            return refuse(QStringLiteral("请输入用户名!"), name_);
        case AdminResult::DuplicateName:
            return refuse(QStringLiteral("用户名已存在!"), name_);
        case AdminResult::EmptyPassword:
            return refuse(QStringLiteral("请输入密码!"), password_);
        case AdminResult::PasswordMismatch:
            return refuse(QStringLiteral("两次输入的密码不一致!"), repeated_);
        case AdminResult::UnknownScheme:
            return refuse(QStringLiteral("请选择权限方案!"), scheme_);
        case AdminResult::LastAdministrator:
            return refuse(QStringLiteral("至少要保留一个有用户管理权限的用户!"), nullptr);
        case AdminResult::LastSchemeAdministrator:
            return refuse(QStringLiteral("至少要保留一个有权限管理权限的用户!"), nullptr);
        case AdminResult::SchemeInUse:
        case AdminResult::StoreFailed:
            break;
    }
    return refuse(QStringLiteral("保存失败!"), nullptr);
}

void UserAdminWindow::addAccount() {
    AccountAdmin admin(session_.ws.accounts, session_.ws.schemes);
    if (!report(admin.addAccount(name_->text(), password_->text(), repeated_->text(),
                                 scheme_->currentText())))
        return;
    password_->clear();
    repeated_->clear();
    const QVector<Account> all = session_.ws.accounts.accounts();
    reload(all.isEmpty() ? std::nullopt : std::optional<qint64>(all.last().id));
    ctx_.message(QStringLiteral("添加成功!"));
}

void UserAdminWindow::changePassword() {
    const auto id = requireSelection(QStringLiteral("请先选择用户!"));
    if (!id) return;
    AccountAdmin admin(session_.ws.accounts, session_.ws.schemes);
    if (!report(admin.changePassword(*id, password_->text(), repeated_->text()))) return;
    password_->clear();
    repeated_->clear();
    ctx_.message(QStringLiteral("密码修改成功!"));
}

void UserAdminWindow::changeScheme() {
    const auto id = requireSelection(QStringLiteral("请先选择用户!"));
    if (!id) return;
    AccountAdmin admin(session_.ws.accounts, session_.ws.schemes);
    if (!report(admin.changeScheme(*id, scheme_->currentText()))) return;
    reload(id);
    ctx_.message(QStringLiteral("权限修改成功!"));
}

void UserAdminWindow::removeAccount() {
    const auto id = requireSelection(QStringLiteral("请先选择用户!"));
    if (!id) return;
    const int row = model_->findKey(*id);
    if (ctx_.message(QStringLiteral("确定要删除用户[%1]吗？").arg(model_->cellText(row, 0)),
                     kDefaultCaption, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    AccountAdmin admin(session_.ws.accounts, session_.ws.schemes);
    if (!report(admin.removeAccount(*id))) return;
    reload();
    name_->clear();
}

}  // namespace rs
