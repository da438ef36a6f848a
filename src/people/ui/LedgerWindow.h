#pragma once

#include <QDialog>
#include <optional>

#include "people/LedgerList.h"
#include "people/LedgerStore.h"
#include "people/ui/LedgerOpeners.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace rs {

class AppContext;
struct Session;
class CursorTableView;
class LedgerGridModel;
class UnsavedChanges;

// 日常收支: the ledger of a kind and period with income, expense and net
// profit in the title; hand-kept entries are added, changed and deleted in
// the entry panel; a double click on a pickup or sale row opens the job or
// the sale behind it.
class LedgerWindow : public QDialog {
    Q_OBJECT
  public:
    // With a request the window lists exactly those rows (an employee's rows,
    // from the staff window) until a filter is clicked. Without openers the
    // program's own are used.
    LedgerWindow(AppContext& ctx, Session& session,
                 std::optional<LedgerListRequest> request = std::nullopt,
                 std::optional<LedgerOpeners> openers = std::nullopt, QWidget* parent = nullptr);

    // Closing asks first when an entry being added or modified is unsaved.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class EditMode { Adding, Modifying };

    void buildUi();
    QWidget* buildFilters();
    QWidget* buildPanel();
    QWidget* buildButtons();

    LedgerFilter filter() const;
    void listByFilters();
    // A click on a filter lists again, once unsaved work is dealt with.
    void filterClicked();
    void showRows(const Result<LedgerListing>& listing);
    void chooseRow(int row);
    void chooseFirstRow();
    void showInPanel(int row);
    void setPanelEnabled(bool enabled);
    bool refuse(const QString& text, QWidget* focus);
    std::optional<LedgerEntry> entryFromPanel();

    void add();
    void modify();
    void save();
    void saveNew();
    void saveChange();
    void remove();
    void print();
    void openSource(int row);

    AppContext& ctx_;
    LedgerStore store_;
    LedgerOpeners openers_;
    QString settingsFile_;  // soft.ini, for the shop's details on the printout
    EditMode mode_ = EditMode::Adding;
    // The row the panel shows, by its 编号: the one 修改 changes.
    std::optional<qint64> panelRow_;
    // The grid row the clerk chose last; -1 when none. 删除 acts on it.
    int chosenRow_ = -1;

    LedgerGridModel* model_ = nullptr;
    CursorTableView* grid_ = nullptr;
    QButtonGroup* kinds_ = nullptr;
    QButtonGroup* periods_ = nullptr;
    QDateEdit* referenceDate_ = nullptr;
    QGroupBox* panel_ = nullptr;
    QLineEdit* number_ = nullptr;
    QDateEdit* date_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* customer_ = nullptr;
    bool customerNamesRead_ = false;
    void readCustomerNames();
    QLineEdit* amount_ = nullptr;
    QPlainTextEdit* remark_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
    int shownKind_ = 0;    // the filter buttons as last listed, put back when
    int shownPeriod_ = 0;  // the clerk stays with unsaved work
};

}  // namespace rs
