#pragma once

#include <QDialog>

class QLineEdit;

namespace rs {

class AppContext;

// 收取定金: the amount of a deposit for a job. 确定 (Enter) takes an amount
// of at least a cent within the bound of every amount; anything else is
// refused with a message and the box keeps the focus.
class DepositDialog : public QDialog {
    Q_OBJECT
  public:
    DepositDialog(AppContext& ctx, const QString& job, QWidget* parent = nullptr);

    double amount() const { return amount_; }
    void accept() override;

  private:
    AppContext& ctx_;
    QLineEdit* edit_ = nullptr;
    double amount_ = 0;
};

}  // namespace rs
