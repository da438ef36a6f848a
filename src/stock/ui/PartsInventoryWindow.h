#pragma once

#include <optional>

#include "stock/PartList.h"
#include "stock/PartRecord.h"
#include "stock/PartStore.h"
#include "widgets/RecordTableModel.h"
#include "widgets/RegisterWindow.h"

class QComboBox;
class QLabel;

namespace rs {

struct Session;

// 配件管理: the stock list, paged 200 to a page with the purchase value of
// the listed parts, its search and the editor of a part. Opened by a job or
// a sale, it is also the picker that hands parts over by double clicks.
class PartsInventoryWindow : public RegisterWindow {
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

  signals:
    // A part was double-clicked in a picker; the window stays open for more.
    void partPicked(const PartRecord& part);

  private:
    void buildControls();
    void showParts(const QVector<PartRecord>& parts, bool withSubtotal);
    void showAllParts();
    void clearEntryFields();
    void showNextNumber();
    // The part as the boxes give it; nothing when the shown part number or a
    // number box holds no number.
    std::optional<PartRecord> partFromEntries() const;

    void showRow(int row) override;
    void clearPanel() override;
    void startAdding() override;
    void save(EditMode mode) override;
    QString deleteName(int row) const override;
    bool removeRecord(int row) override;
    void search(int field, const QString& text) override;
    // 打印标签: the label dialog on the part at the cursor and the parts listed.
    void printLabels();
    // PJ-n scanned into the search box: that part alone.
    void scanned(const QString& code);
    void showPage() override;

    PartStore store_;
    Use use_;
    bool withSubtotal_ = false;  // a page or a handed-over list, not a search
    bool pageShown_ = false;     // the grid shows a page of the whole inventory
    QString settingsFile_;       // the shop's details and label stock

    RecordTableModel<PartRecord>* model_ = nullptr;
    QComboBox* displayBox_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    std::optional<qint64> proposedNumber_;  // the number the panel last proposed
    QComboBox* nameBox_ = nullptr;
    QComboBox* modelBox_ = nullptr;
    QLineEdit* warningEdit_ = nullptr;
    QLineEdit* quantityEdit_ = nullptr;
    // The stock of the part shown, as read when the panel was filled.
    std::optional<double> loadedQuantity_;
    QLineEdit* purchaseEdit_ = nullptr;
    QLineEdit* saleEdit_ = nullptr;
    QComboBox* supplierBox_ = nullptr;
    QLabel* purchaseLabel_ = nullptr;
    QLineEdit* totalBox_ = nullptr;
};

}  // namespace rs
