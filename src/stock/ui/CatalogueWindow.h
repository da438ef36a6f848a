#pragma once

#include <QDialog>
#include <optional>

#include "stock/CatalogueStore.h"
#include "widgets/RecordTableModel.h"

class QLineEdit;
class QTreeWidget;

namespace rs {

class AppContext;
struct Session;
class CursorTableView;
class UnsavedChanges;

// 配件信息 and 家电信息: a two-level catalogue, the names on the left and the
// models of the selected name on the right. Every change is written at once.
// One class serves both kinds; the kind sets the tables, the title and the
// grid header.
class CatalogueWindow : public QDialog {
    Q_OBJECT
  public:
    CatalogueWindow(AppContext& ctx, Session& session, CatalogueKind kind,
                    QWidget* parent = nullptr);

    // The name whose models are listed, if any.
    std::optional<QString> selectedName() const { return selectedName_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing asks first about a name or model typed but not added.
    void reject() override;

  private:
    void buildUi();
    // Lists the names again; the selected name stays selected while listed.
    void fillNames();
    void showModels();

    void onNameMoved(int row);
    void onAddName();
    void onRemoveName();
    void onAddModel();
    void onRemoveModel();

    AppContext& ctx_;
    CatalogueStore store_;
    CatalogueKind kind_;
    std::optional<QString> selectedName_;

    RecordTableModel<QString>* nameModel_ = nullptr;
    CursorTableView* nameGrid_ = nullptr;
    QTreeWidget* modelList_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* modelEdit_ = nullptr;
    UnsavedChanges* unsavedName_ = nullptr;  // each box has its own 增加
    UnsavedChanges* unsavedModel_ = nullptr;
};

}  // namespace rs
