#pragma once

#include <QDialog>
#include <QVector>
#include <optional>

#include "people/CustomerContact.h"
#include "people/CustomerRecord.h"
#include "people/CustomerStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rs {

class AppContext;
struct Session;
class TextTableModel;
class CursorTableView;
class PagerBar;
class UnsavedChanges;

// 客户管理: the customer register, paged 200 to a page with a sex filter, its
// search and the editor of a customer. Opened by a 选择 button it is also the
// picker: a double click on a customer hands the contact data back and closes.
class CustomerWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Use {
        Manage,  // the menu: a double click does nothing
        Pick,    // a 选择 button: a double click picks the customer
    };

    CustomerWindow(AppContext& ctx, Session& session, Use use = Use::Manage,
                   QWidget* parent = nullptr);

    // The customer double-clicked in a picker, taken from the grid's texts.
    std::optional<CustomerContact> pickedContact() const { return picked_; }

    // Closing asks first when a customer being added or modified is unsaved.
    void reject() override;

  private:
    enum class EditMode { None, Adding, Modifying };

    void buildControls();
    void fillPage();
    void showCustomers(const QVector<CustomerRecord>& customers);
    void setEditMode(EditMode mode);
    void clearTextFields();
    void showNextNumber();
    int sexIndex() const;
    CustomerRecord customerFromFields(const QString& name, qint64 number) const;

    // The row the panel was last loaded from, or -1.
    int cursorRow() const;
    void onCursorMoved(int row);
    void onNewOrCancel();
    void onModify();
    void onSave();
    void onDelete();
    void onSearch();
    void onDoubleClicked(int row);

    AppContext& ctx_;
    CustomerStore store_;
    Use use_;
    EditMode editMode_ = EditMode::None;
    int cursorRow_ = -1;
    std::optional<CustomerContact> picked_;

    TextTableModel* model_ = nullptr;
    bool pageShown_ = false;  // the grid shows a page, not a search
    CursorTableView* grid_ = nullptr;
    QComboBox* displayBox_ = nullptr;
    QComboBox* searchField_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    PagerBar* pager_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QComboBox* sexBox_ = nullptr;
    QLineEdit* phoneEdit_ = nullptr;
    QLineEdit* mobileEdit_ = nullptr;
    QLineEdit* emailEdit_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QLineEdit* remarkEdit_ = nullptr;
    QPushButton* newButton_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
    int listedDisplay_ = 0;  // the sex filter of the listed page
};

// Opens the customer window as a picker and returns the customer the user
// double-clicked, or nothing when the window was closed without a pick.
// The registration and sales windows' 选择 buttons use it.
std::optional<CustomerContact> pickCustomer(AppContext& ctx, Session& session,
                                            QWidget* parent = nullptr);

}  // namespace rs
