#pragma once

#include <optional>

#include "core/ui/AdminListWindow.h"

class QComboBox;
class QLineEdit;

namespace rs {

enum class AdminResult;

// 用户管理: lists the accounts in store order; adds an account, changes an
// account's password or permission scheme, deletes an account. Changes take
// effect at the next login.
class UserAdminWindow : public AdminListWindow {
    Q_OBJECT
  public:
    UserAdminWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

  private:
    Result<QVector<AdminListEntry>> readRows() override;
    void rowChosen(int row) override;
    void addAccount();
    void changePassword();
    void changeScheme();
    void removeAccount();

    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* repeated_;
    QComboBox* scheme_;
};

}  // namespace rs
