#pragma once

#include <QVector>
#include <optional>

#include "core/Permissions.h"
#include "core/ui/AdminListWindow.h"

class QCheckBox;
class QLineEdit;

namespace rs {

enum class AdminResult;

// 权限管理: lists the permission schemes; adds, renames and deletes a scheme
// and edits its sixteen flags, each a check box named after the function it
// forbids. Changes take effect at the next login.
class SchemeAdminWindow : public AdminListWindow {
    Q_OBJECT
  public:
    SchemeAdminWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

  private:
    Result<QVector<AdminListEntry>> readRows() override;
    void rowChosen(int row) override;
    PermissionFlags checkedFlags() const;
    void addScheme();
    void renameScheme();
    void saveFlags();
    void removeScheme();

    QLineEdit* name_;
    QVector<QCheckBox*> flags_;  // index 0 is flag 1
};

}  // namespace rs
