/*
 * Puts the exit question together with the path a backup would be written to, and records the
 * answer. Nothing is backed up here: choose() stores the choice and closes the dialog, and the
 * caller then reads choice() and archivePath() to act on them.
 */
#include "app/ExitDialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppPaths.h"
#include "core/Backup.h"

namespace rs {

namespace {
QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumSize(70, 38);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one that the user did not pick.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

ExitDialog::ExitDialog(const AppPaths& paths, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("退出？"));
    setObjectName(QStringLiteral("退出对话框"));
    resize(330, 214);

    ensureBackupFolder(paths);
    // Worked out once, so the label and archivePath() name the same archive.
    archive_ = exitBackupPath(paths);

    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("标签2"));
    message->setText(
        QStringLiteral("感谢您使用青松工作台：\r\n    \r\n    提醒您，为了数据安全，"
                       "建议每次退出时都选择备份退出。备份目录为你在主窗口菜单备份数据"
                       "中选择的位置，如果没有选择，保存的目录将是默认位置里面。"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* path = new QLabel(QDir::toNativeSeparators(archive_), this);
    path->setObjectName(QStringLiteral("标签3"));
    // QLabel otherwise guesses the format, and text that looks like markup would not be shown
    // literally.
    path->setTextFormat(Qt::PlainText);
    path->setWordWrap(true);
    path->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* stay = makeButton(QStringLiteral("按钮3"), QStringLiteral("返回主窗口"), this);
    auto* quit = makeButton(QStringLiteral("按钮2"), QStringLiteral("不备份退出"), this);
    auto* backup = makeButton(QStringLiteral("按钮1"), QStringLiteral("备份后退出"), this);
    connect(stay, &QPushButton::clicked, this, [this] { choose(Choice::Stay); });
    connect(quit, &QPushButton::clicked, this, [this] { choose(Choice::ExitWithoutBackup); });
    connect(backup, &QPushButton::clicked, this, [this] { choose(Choice::ExitWithBackup); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stay);
    buttons->addWidget(quit);
    buttons->addWidget(backup);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 10, 10, 8);
    box->addWidget(message, 1);
    box->addWidget(path);
    box->addLayout(buttons);
}

// The choice is stored before closing because accept() stands for both exits. Esc or the close box
// does not come through here and leaves the initial Stay.
void ExitDialog::choose(Choice c) {
    choice_ = c;
    if (c == Choice::Stay)
        reject();
    else
        accept();
}

}  // namespace rs
