/*
 * Runs the dialog that manages user accounts: a table of names and permission schemes beside a
 * small form with the name, two password boxes and a scheme list. Choosing a row loads name and
 * scheme into the form; the buttons apply the form to a new account or to the selected one. The
 * changes go as lambdas over AccountAdmin through helpers inherited from AdminListWindow. What
 * follows depends on the change: password boxes are emptied once used, and the list is reloaded
 * here when a shown scheme has changed.
 */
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

namespace rs {

namespace {
// Both password boxes are made here so that makePasswordBox treats them alike.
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
    // With typing ruled out, currentText() is one of the names loaded below, or empty if there are
    // none.
    scheme_->setEditable(false);
    // Read once, when the window opens. A failed read counts as an empty list and leaves the box
    // without items.
    for (const PermissionScheme& s : session_.ws.schemes.schemes().value_or({}))
        scheme_->addItem(s.name);
    // Comes after the editors are created, because each refusal carries a pointer to the one the
    // user has to correct. A mismatch points to the second password box, not the first.
    setRefusals({
        {AdminResult::EmptyName, {QStringLiteral("请输入用户名!"), name_}},
        {AdminResult::DuplicateName, {QStringLiteral("用户名已存在!"), name_}},
        {AdminResult::EmptyPassword, {QStringLiteral("请输入密码!"), password_}},
        {AdminResult::PasswordMismatch, {QStringLiteral("两次输入的密码不一致!"), repeated_}},
        {AdminResult::UnknownScheme, {QStringLiteral("请选择权限方案!"), scheme_}},
    });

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

    // Last, because rowChosen writes into the form, and here rather than in the base constructor,
    // where the call would not reach this class's readRows.
    reload();
}

// The scheme's name is the third field; it fills the second column and is what rowChosen looks up
// in the list. A failed read is returned as an error, not as an empty list.
Result<QVector<AdminListEntry>> UserAdminWindow::readRows() {
    const auto accounts = session_.ws.accounts.accounts();
    if (!accounts) return fail(accounts.error());
    QVector<AdminListEntry> rows;
    for (const Account& a : *accounts) rows.push_back({a.id, a.name, a.scheme});
    return rows;
}

// A row without a record leaves the form as it was. The entry holds all that is needed, so the
// store is not asked again.
void UserAdminWindow::rowChosen(int row) {
    const AdminListEntry* e = model_->record(row);
    if (!e) return;
    name_->setText(e->name);
    const int i = scheme_->findText(e->scheme);
    // findText gives -1 for a scheme that is not in the list; the previous choice then stays
    // selected.
    if (i >= 0) scheme_->setCurrentIndex(i);
    // Emptied so that a password typed for one account is not applied to the next one chosen.
    password_->clear();
    repeated_->clear();
}

// Both passwords are passed on as typed; a mismatch comes back as a refusal and is not tested
// here. After a refusal the boxes keep their text, so the user can correct it.
void UserAdminWindow::addAccount() {
    const bool added = addRecord([this](AccountAdmin& admin) {
        return admin.addAccount(name_->text(), password_->text(), repeated_->text(),
                                scheme_->currentText());
    });
    if (!added) return;
    password_->clear();
    repeated_->clear();
}

// The name box plays no part: the account is the one selected in the table. Passwords are not
// listed, so no reload is needed, and the boxes are emptied before the message appears.
void UserAdminWindow::changePassword() {
    const bool changed =
        changeSelected(QStringLiteral("请先选择用户!"),
                       [this](AccountAdmin& admin, qint64 id) {
                           return admin.changePassword(id, password_->text(), repeated_->text());
                       },
                       {});
    if (!changed) return;
    password_->clear();
    repeated_->clear();
    ctx_.message(QStringLiteral("密码修改成功!"));
}

// The table shows the scheme, so it is reloaded with the id taken before the change. The success
// text passed to changeSelected is empty because the message follows the reload.
void UserAdminWindow::changeScheme() {
    const auto id = selectedId();
    const bool changed = changeSelected(QStringLiteral("请先选择用户!"),
                                        [this](AccountAdmin& admin, qint64 id) {
                                            return admin.changeScheme(id, scheme_->currentText());
                                        },
                                        {});
    if (!changed) return;
    reload(id);
    ctx_.message(QStringLiteral("权限修改成功!"));
}

// The name is cleared only after a removal that took place; if the user declines, it stays.
void UserAdminWindow::removeAccount() {
    if (removeSelected(QStringLiteral("请先选择用户!"), QStringLiteral("确定要删除用户[%1]吗？"),
                       [](AccountAdmin& admin, qint64 id) { return admin.removeAccount(id); }))
        name_->clear();
}

}  // namespace rs
