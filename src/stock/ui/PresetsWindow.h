#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "stock/PresetStore.h"
#include "widgets/RecordTableModel.h"

class QLabel;
class QLineEdit;

namespace rs {

class AppContext;
struct Session;
class CursorTableView;
class UnsavedChanges;

// 基本信息: the short pick lists (brands, casings, accessories, job titles
// with their base salary, faults, fault causes, suppliers). The categories
// are listed on the left, the entries of the chosen one on the right; every
// change is written at once. Opened as a picker it hands back the entry the
// user double-clicks (or takes with Enter) in the category it was opened on.
class PresetsWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Opener {
        Menu,                  // shows 机器品牌; picks nothing
        FaultPicker,           // the registration window: picks a 机器故障
        RepairMeasuresPicker,  // the processing window: picks a 故障原因
    };

    PresetsWindow(AppContext& ctx, Session& session, Opener opener = Opener::Menu,
                  QWidget* parent = nullptr);

    // The category whose entries are listed.
    PresetCategory category() const { return category_; }
    // The entry picked, once the window closed on a pick.
    std::optional<QString> pickedText() const { return picked_; }

    // Closing asks first when a typed entry has been neither added nor
    // applied to the selected one.
    void reject() override;

  private:
    void buildUi();
    void showCategory(PresetCategory category);
    void fillEntries();
    // The category row the user has selected, or nothing.
    std::optional<PresetCategory> selectedCategory() const;
    // The entry the user has selected, or null.
    const PresetEntry* selectedEntry() const;
    // The selected entry's text and its category; nothing, after the
    // message, when either is not selected.
    struct Chosen {
        PresetCategory category;
        QString text;
    };
    std::optional<Chosen> chosenEntry(const QString& noEntryMessage);
    // Checks the typed text and salary, then stores them by write (an add or
    // a rename) and lists the category again.
    void storeTyped(PresetCategory category, const QString& emptyMessage,
                    const std::function<Result<void>(const QString&, double)>& write);
    // The salary stored with an entry of category: 0 outside job titles, else
    // the one typed; nothing (after the message) when it is no usable amount.
    std::optional<double> salaryFor(PresetCategory category);

    void onCategoryMoved(int row);
    void onEntryMoved(int row);
    void onAdd();
    void onRename();
    void onDelete();
    void onEntryActivated(int row);

    AppContext& ctx_;
    PresetStore store_;
    Opener opener_;
    PresetCategory category_ = PresetCategory::Brand;
    std::optional<QString> picked_;

    RecordTableModel<PresetCategory>* categoryModel_ = nullptr;
    CursorTableView* categoryGrid_ = nullptr;
    RecordTableModel<PresetEntry>* entryModel_ = nullptr;
    CursorTableView* entryGrid_ = nullptr;
    QLineEdit* content_ = nullptr;
    QLabel* salaryLabel_ = nullptr;
    QLineEdit* salary_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
};

}  // namespace rs
