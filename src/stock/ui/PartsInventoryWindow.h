#pragma once

#include <QDialog>
#include <QVector>
#include <optional>

#include "stock/PartList.h"
#include "stock/PartRecord.h"
#include "stock/PartStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rs {

class AppContext;
class CursorTableView;
struct Session;
class TextTableModel;
class UnsavedChanges;

// 配件管理: the stock list, paged 200 to a page with the purchase value of
// the listed parts, its search and the editor of a part. Opened by a job or
// a sale, it is also the picker that hands parts over by double clicks.
class PartsInventoryWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Use {
        Manage,       // the menu: a double click does nothing
        PickForJob,   // the processing window imports parts
        PickForSale,  // the sales window imports parts
    };

    // With a request the window lists exactly those parts (the low-stock
    // list) instead of page 1.
    PartsInventoryWindow(AppContext& ctx, Session& session,
                         std::optional<PartListRequest> request = std::nullopt,
                         Use use = Use::Manage, QWidget* parent = nullptr);

    // Closing asks first when a part being added or modified is unsaved.
    void reject() override;

  signals:
    // A part was double-clicked in a picker; the window stays open for more.
    void partPicked(const PartRecord& part);

  private:
    enum class EditMode { None, Adding, Modifying };

    void buildControls();
    void showPartList(const QVector<PartRecord>& parts, bool withSubtotal);
    void fillPage();
    void showAllParts();
    void setEditMode(EditMode mode);
    void clearEntryFields();
    void showPart(int row);
    bool validateEntries();
    // The part as the boxes give it; nothing when the shown part number or a
    // number box holds no number.
    std::optional<PartRecord> partFromEntries() const;
    int cursorRow() const;

    void onCursorMoved(int row);
    void onNewOrCancel();
    void onModify();
    void onSave();
    void saveNewPart();
    void saveChangedPart();
    void onDelete();
    void onSearch();
    void onNameChosen();
    void onDoubleClicked(int row);
    void goToPage(double page);

    AppContext& ctx_;
    PartStore store_;
    Use use_;
    EditMode editMode_ = EditMode::None;
    qint64 pageCount_ = 0;
    bool removingRow_ = false;   // the cursor moves while a row is removed
    QVector<PartRecord> shown_;  // the parts behind the grid rows

    TextTableModel* model_ = nullptr;
    CursorTableView* grid_ = nullptr;
    QComboBox* displayBox_ = nullptr;
    QComboBox* searchField_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QComboBox* nameBox_ = nullptr;
    QComboBox* modelBox_ = nullptr;
    QLineEdit* warningEdit_ = nullptr;
    QLineEdit* quantityEdit_ = nullptr;
    QLineEdit* purchaseEdit_ = nullptr;
    QLineEdit* saleEdit_ = nullptr;
    QComboBox* supplierBox_ = nullptr;
    QLabel* purchaseLabel_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QLineEdit* pageBox_ = nullptr;
    QLabel* pageSummary_ = nullptr;
    QLineEdit* totalBox_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
};

}  // namespace rs
