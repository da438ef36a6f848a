/*
 * Runs the dialog that edits permission schemes: a table of names on the left, a name box and a
 * block of check boxes on the right, buttons below. Choosing a row copies that scheme into the
 * editors through rowChosen; adding, renaming and saving read the editors back, the boxes by way
 * of checkedFlags. Each change is a lambda over AccountAdmin handed to a helper inherited from
 * AdminListWindow. Refused changes are explained by the texts given to setRefusals.
 */
#include "core/ui/SchemeAdminWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/AccountAdmin.h"
#include "core/AppContext.h"
#include "core/Session.h"

namespace rs {

SchemeAdminWindow::SchemeAdminWindow(AppContext& ctx, Session& session, QWidget* parent)
    : AdminListWindow(ctx, session, parent, QStringLiteral("权限管理"),
                      {QStringLiteral("权限方案")}, QStringLiteral("表格_权限方案")) {
    resize(560, 400);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("编_方案名称"));

    auto* forbidden = new QGroupBox(QStringLiteral("禁止使用的功能"), this);
    forbidden->setObjectName(QStringLiteral("外形框_禁止功能"));
    auto* grid = new QGridLayout(forbidden);
    for (int i = 0; i < kPermissionCount; ++i) {
        // Permission values start at 1 and the loop at 0, hence the + 1: box 0 is Permission(1).
        const QString label = permissionLabel(Permission(i + 1));
        auto* box = new QCheckBox(label, forbidden);
        box->setObjectName(QStringLiteral("选_") + label);
        // Four boxes to a line: i = 5 gives row 1, column 1, the second box of the second line.
        grid->addWidget(box, i / 4, i % 4);
        // Appended in loop order; rowChosen and checkedFlags use the same i for the box and for
        // the scheme's flag.
        flags_ << box;
    }

    auto* add = button(QStringLiteral("按钮_添加"), QStringLiteral("添加方案"), this);
    auto* rename = button(QStringLiteral("按钮_改名"), QStringLiteral("修改名称"), this);
    auto* save = button(QStringLiteral("按钮_保存"), QStringLiteral("保存权限"), this);
    auto* remove = button(QStringLiteral("按钮_删除"), QStringLiteral("删除方案"), this);
    auto* close = button(QStringLiteral("按钮_关闭"), QStringLiteral("关闭"), this);
    connect(add, &QPushButton::clicked, this, &SchemeAdminWindow::addScheme);
    connect(rename, &QPushButton::clicked, this, &SchemeAdminWindow::renameScheme);
    connect(save, &QPushButton::clicked, this, &SchemeAdminWindow::saveFlags);
    connect(remove, &QPushButton::clicked, this, &SchemeAdminWindow::removeScheme);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("方案名称"), this));
    nameRow->addWidget(name_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(rename);
    buttons->addWidget(save);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* note = new QLabel(
        QStringLiteral("勾选的功能对使用该方案的用户不可用，修改在下次登录时生效。"), this);
    note->setObjectName(QStringLiteral("标签_提示"));
    note->setWordWrap(true);

    auto* right = new QVBoxLayout;
    right->addLayout(nameRow);
    right->addWidget(forbidden);
    right->addWidget(note);
    right->addStretch(1);

    auto* top = new QHBoxLayout;
    table_->setMinimumWidth(140);
    top->addWidget(table_, 1);
    top->addLayout(right, 3);

    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addLayout(buttons);

    // Each refusal carries a pointer to the box it concerns, so name_ must exist by now.
    // SchemeInUse concerns no box and carries nullptr.
    setRefusals({
        {AdminResult::EmptyName, {QStringLiteral("请输入方案名称!"), name_}},
        {AdminResult::DuplicateName, {QStringLiteral("权限方案已存在!"), name_}},
        {AdminResult::SchemeInUse,
         {QStringLiteral("还有用户使用这个权限方案，不能删除!"), nullptr}},
    });
    // Called here because a virtual call from the base constructor would not reach this class's
    // readRows. It stays last, once the editors that rowChosen fills exist.
    reload();
}

// A failed read is passed on as an error, so that it is not taken for an empty list.
Result<QVector<AdminListEntry>> SchemeAdminWindow::readRows() {
    const auto schemes = session_.ws.schemes.schemes();
    if (!schemes) return fail(schemes.error());
    QVector<AdminListEntry> rows;
    for (const PermissionScheme& s : *schemes) rows.push_back({s.id, s.name, {}});
    return rows;
}

// The rows carry only id and name, so the flags are fetched from the store, by the id kept as the
// row's key. A row out of range, a failed read or an id that is gone leaves the editors as they
// were.
void SchemeAdminWindow::rowChosen(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const qint64 id = model_->rowKey(row).toLongLong();
    for (const PermissionScheme& s : session_.ws.schemes.schemes().value_or({})) {
        if (s.id != id) continue;
        name_->setText(s.name);
        for (int i = 0; i < kPermissionCount; ++i) flags_[i]->setChecked(s.flags[size_t(i)]);
        return;
    }
}

PermissionFlags SchemeAdminWindow::checkedFlags() const {
    PermissionFlags f{};
    for (int i = 0; i < kPermissionCount; ++i) f[size_t(i)] = flags_[i]->isChecked();
    return f;
}

void SchemeAdminWindow::addScheme() {
    addRecord(
        [this](AccountAdmin& admin) { return admin.addScheme(name_->text(), checkedFlags()); });
}

// The id is taken before the change so that reload gets the renamed scheme's id. The success text
// is left empty because the message is given here, after the list shows the new name.
void SchemeAdminWindow::renameScheme() {
    const auto id = selectedId();
    const bool renamed = changeSelected(
        QStringLiteral("请先选择权限方案!"),
        [this](AccountAdmin& admin, qint64 id) { return admin.renameScheme(id, name_->text()); },
        {});
    if (!renamed) return;
    reload(id);
    ctx_.message(QStringLiteral("修改成功!"));
}

// The list shows no flags, so nothing is reloaded here.
void SchemeAdminWindow::saveFlags() {
    changeSelected(
        QStringLiteral("请先选择权限方案!"),
        [this](AccountAdmin& admin, qint64 id) { return admin.setSchemeFlags(id, checkedFlags()); },
        QStringLiteral("保存成功!"));
}

// A removal that did not happen leaves the name in its box.
void SchemeAdminWindow::removeScheme() {
    if (removeSelected(QStringLiteral("请先选择权限方案!"),
                       QStringLiteral("确定要删除权限方案[%1]吗？"),
                       [](AccountAdmin& admin, qint64 id) { return admin.removeScheme(id); }))
        name_->clear();
}

}  // namespace rs
