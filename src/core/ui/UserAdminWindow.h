#pragma once

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QTableView;

namespace rs {

class AppContext;
class TextTableModel;
struct Session;
enum class AdminResult;

// 用户管理: lists the accounts in store order; adds an account, changes an
// account's password or permission scheme, deletes an account. Changes take
// effect at the next login.
class UserAdminWindow : public QDialog {
    Q_OBJECT
  public:
    UserAdminWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    // Selects the row of an account (as a click on it does).
    void selectRow(int row);

  private:
    void reload(std::optional<qint64> keepId = std::nullopt);
    void rowChosen(int row);
    std::optional<qint64> selectedId() const;
    void addAccount();
    void changePassword();
    void changeScheme();
    void removeAccount();
    // Shows the message for a refused change and puts the focus where the
    // fault is; true for Ok.
    bool report(AdminResult r);

    AppContext& ctx_;
    Session& session_;
    TextTableModel* model_;
    QTableView* table_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* repeated_;
    QComboBox* scheme_;
};

}  // namespace rs
