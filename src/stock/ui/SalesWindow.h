#pragma once

#include <QDialog>
#include <QVector>
#include <functional>
#include <optional>

#include "people/CustomerContact.h"
#include "stock/SalesStore.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace rs {

class AppContext;
struct PartRecord;
struct Session;
class CursorTableView;
class PagerBar;
class SaleDocumentsModel;
class SaleLinesModel;
class SoldLinesModel;
class UnsavedChanges;

// 销售管理: the upper half composes a counter-sale document from parts
// picked in the inventory and saves it (document, lines, stock and the
// ledger's profit row in one transaction); the lower half lists the stored
// documents page by page, filters and searches them, shows the lines of the
// selected one, prints and deletes documents.
class SalesWindow : public QDialog {
    Q_OBJECT
  public:
    // Opens the customer window and hands back the customer chosen there.
    using CustomerPicker = std::function<std::optional<CustomerContact>()>;

    // With a document number (the ledger's double click) the window lists
    // exactly that document instead of page 1.
    SalesWindow(AppContext& ctx, Session& session,
                std::optional<QString> documentNumber = std::nullopt, QWidget* parent = nullptr);

    // Without a picker the 选择 button does nothing.
    void setCustomerPicker(CustomerPicker picker) { customerPicker_ = std::move(picker); }

    // Closing asks first when a document being composed is unsaved.
    void reject() override;

  private:
    bool pageShown_ = false;  // the documents grid shows a page, not a search
    void buildUi();
    QWidget* buildComposer();
    QWidget* buildHistory();
    void connectSignals();

    // Composing a document.
    void proposeNumber();
    void pickCustomer();
    void importParts();
    void addPickedPart(const PartRecord& part);
    // A part's code from the scanner: a line of one, or one more.
    void scanPart(const QString& code);
    void lineEdited(int row, int column);
    void removeLine();
    void recomputeTotal();
    void save();
    bool refuse(const QString& text, QWidget* focus);

    // Stored documents.
    void fillPage();
    void showDocuments(const QVector<SaleListRow>& rows);
    void showDateList(const Result<SaleList>& list);
    void showSearchResult(const Result<SaleList>& list);
    // The rows of a list read; none, after "数据读取失败！…", when the read
    // failed.
    QVector<SaleListRow> listed(const Result<SaleList>& list);
    void showReadFailed();
    // The pages label after a search: how many documents it found.
    void showFoundCount(const Result<SaleList>& list);
    void showFilter(int index);
    void chooseDocument(int row);
    void showLinesOf(int row);
    void clearHistory();
    void deleteDocument();
    // 退货: the return dialog on the chosen document.
    void returnDocument();
    void showReturns();
    void printDocument();

    AppContext& ctx_;
    Session& session_;
    SalesStore store_;
    CustomerPicker customerPicker_;
    // The document the clerk chose in the documents grid (its lines are
    // shown, 删除 and 打印单据 act on it); -1 when none.
    int chosenDocument_ = -1;
    // The line the clerk chose in the lines grid (删除当前选中配件); -1 when none.
    int chosenLine_ = -1;

    QDateEdit* date_ = nullptr;
    QLineEdit* number_ = nullptr;
    QString proposedNumber_;  // the number the window last proposed
    QComboBox* handler_ = nullptr;
    QLineEdit* customer_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* scanBox_ = nullptr;
    QComboBox* payment_ = nullptr;
    QLabel* total_ = nullptr;
    SaleLinesModel* linesModel_ = nullptr;
    CursorTableView* linesGrid_ = nullptr;

    QComboBox* display_ = nullptr;
    QLineEdit* numberSearch_ = nullptr;
    QComboBox* handlerSearch_ = nullptr;
    QDateEdit* dateSearch_ = nullptr;
    PagerBar* pager_ = nullptr;
    SaleDocumentsModel* documentsModel_ = nullptr;
    CursorTableView* documentsGrid_ = nullptr;
    SoldLinesModel* historyModel_ = nullptr;
    QTableView* historyGrid_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
};

}  // namespace rs
