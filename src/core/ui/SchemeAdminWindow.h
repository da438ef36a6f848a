#pragma once

#include <QDialog>
#include <QVector>
#include <optional>

#include "core/Permissions.h"

class QCheckBox;
class QLineEdit;
class QTableView;

namespace rs {

class AppContext;
class TextTableModel;
struct Session;
enum class AdminResult;

// 权限管理: lists the permission schemes; adds, renames and deletes a scheme
// and edits its sixteen flags, each a check box named after the function it
// forbids. Changes take effect at the next login.
class SchemeAdminWindow : public QDialog {
    Q_OBJECT
  public:
    SchemeAdminWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    // Selects the row of a scheme (as a click on it does).
    void selectRow(int row);

  private:
    void reload(std::optional<qint64> keepId = std::nullopt);
    void rowChosen(int row);
    std::optional<qint64> selectedId() const;
    PermissionFlags checkedFlags() const;
    void addScheme();
    void renameScheme();
    void saveFlags();
    void removeScheme();
    bool report(AdminResult r);

    AppContext& ctx_;
    Session& session_;
    TextTableModel* model_;
    QTableView* table_;
    QLineEdit* name_;
    QVector<QCheckBox*> flags_;  // index 0 is flag 1
};

}  // namespace rs
