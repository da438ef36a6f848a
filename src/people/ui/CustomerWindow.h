#pragma once

#include <optional>

#include "people/CustomerContact.h"
#include "people/CustomerRecord.h"
#include "people/CustomerStore.h"
#include "widgets/RecordTableModel.h"
#include "widgets/RegisterWindow.h"

class QComboBox;
class QLineEdit;

namespace rs {

struct Session;

// 客户管理: the customer register, paged 200 to a page with a sex filter, its
// search and the editor of a customer. Opened by a 选择 button it is also the
// picker: a double click on a customer hands the contact data back and closes.
class CustomerWindow : public RegisterWindow {
    Q_OBJECT
  public:
    enum class Use {
        Manage,  // the menu: a double click does nothing
        Pick,    // a 选择 button: a double click picks the customer
    };

    CustomerWindow(AppContext& ctx, Session& session, Use use = Use::Manage,
                   QWidget* parent = nullptr);

    // The customer double-clicked in a picker, as the list shows it.
    std::optional<CustomerContact> pickedContact() const { return picked_; }

  private:
    void buildControls();
    void buildPanel();
    void showCustomers(const QVector<CustomerRecord>& customers);
    void clearTextFields();
    void showNextNumber();
    CustomerRecord customerFromFields(const QString& name, qint64 number) const;
    void onDoubleClicked(int row);

    void showRow(int row) override;
    void clearPanel() override;
    void startAdding() override;
    void save(EditMode mode) override;
    QString deleteName(int row) const override;
    bool removeRecord(int row) override;
    void search(int field, const QString& text) override;
    void showPage() override;

    CustomerStore store_;
    Use use_;
    std::optional<CustomerContact> picked_;
    bool pageShown_ = false;  // the grid shows a page, not a search
    int listedDisplay_ = 0;   // the sex filter of the listed page

    RecordTableModel<CustomerRecord>* model_ = nullptr;
    QComboBox* displayBox_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    std::optional<qint64> proposedNumber_;  // the number the panel last proposed
    QLineEdit* nameEdit_ = nullptr;
    QComboBox* sexBox_ = nullptr;
    QLineEdit* phoneEdit_ = nullptr;
    QLineEdit* mobileEdit_ = nullptr;
    QLineEdit* emailEdit_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QLineEdit* remarkEdit_ = nullptr;
};

// Opens the customer window as a picker and returns the customer the user
// double-clicked, or nothing when the window was closed without a pick.
// The registration and sales windows' 选择 buttons use it.
std::optional<CustomerContact> pickCustomer(AppContext& ctx, Session& session,
                                            QWidget* parent = nullptr);

}  // namespace rs
