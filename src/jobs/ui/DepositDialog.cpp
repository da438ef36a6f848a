/*
 * Asks for the deposit of one job and closes only on a usable amount. Both the button and Enter go
 * through the overridden accept, which checks the text, either refuses with a message or stores
 * the amount, and then lets QDialog close. amount() stays 0 until that has happened.
 */
#include "jobs/ui/DepositDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/AppContext.h"
#include "core/db/Money.h"
#include "core/db/TextForms.h"
#include "jobs/JobSums.h"

namespace rs {

DepositDialog::DepositDialog(AppContext& ctx, const QString& job, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("收取定金"));
    setObjectName(QStringLiteral("收取定金"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("编_定金金额"));
    edit_->setMaxLength(20);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("按钮_确定"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    cancel->setAutoDefault(false);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("业务编号"), new QLabel(job, this));
    form->addRow(QStringLiteral("定金金额"), edit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &DepositDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    edit_->setFocus();
}

void DepositDialog::accept() {
    // The checks run from text to range to sign, so toCents is reached only for a number that
    // isUsableAmount accepted. An entry of 0 passes the first two and is refused by the last.
    const auto value = strictNumber(edit_->text());
    QString refusal;
    if (!value)
        refusal = QStringLiteral("请输入正确的金额！");
    else if (!isUsableAmount(*value))
        refusal = amountOutOfRangeText(QStringLiteral("定金"));
    else if (toCents(*value) <= 0)
        refusal = QStringLiteral("定金必须大于0！");
    if (!refusal.isEmpty()) {
        ctx_.message(refusal);
        edit_->setFocus();
        edit_->selectAll();
        return;
    }
    // Stored by way of whole cents, so amount() returns the same value that was checked against
    // zero.
    amount_ = fromCents(toCents(*value));
    QDialog::accept();
}

}  // namespace rs
