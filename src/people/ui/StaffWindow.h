#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "people/EmployeeRecord.h"
#include "people/JobTitle.h"
#include "people/Payroll.h"
#include "people/StaffStore.h"
#include "widgets/RecordTableModel.h"
#include "widgets/RegisterWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rs {

struct Session;

// 员工管理: the staff register with its filter, search and editor, the pay due
// to the employee under the cursor, the settlement of everyone listed
// (全部发放工资), and the ledger rows credited to an employee on a double click.
class StaffWindow : public RegisterWindow {
    Q_OBJECT
  public:
    // openLedgerForEmployee opens the ledger listing every row credited to the
    // name; it is called only when the user may use the ledger.
    StaffWindow(AppContext& ctx, Session& session,
                std::function<void(const QString& employeeName)> openLedgerForEmployee = {},
                QWidget* parent = nullptr);

  private:
    void buildControls();
    void buildPanel();
    void showEmployees(const QVector<EmployeeRecord>& employees);
    // The list read, or an empty grid and the read-failed message.
    void showListed(const Result<QVector<EmployeeRecord>>& employees);
    void clearTextFields();
    void deselectLists();
    void showNextNumber();
    QString titleText(int position) const;
    Payee payeeOf(const EmployeeRecord& e) const;
    EmployeeRecord employeeFromFields(qint64 number) const;
    void onSettle();
    void onDoubleClicked(int row);

    void showRow(int row) override;
    void clearPanel() override;
    void startAdding() override;
    void save(EditMode mode) override;
    QString deleteName(int row) const override;
    bool removeRecord(int row) override;
    void search(int field, const QString& text) override;
    // Lists the employees the display filter selects (the list has no pages).
    void showPage() override;

    Session& session_;
    StaffStore store_;
    Payroll payroll_;
    std::function<void(const QString&)> openLedgerForEmployee_;
    QVector<JobTitle> titles_;  // read once, when the window opens
    int listedDisplay_ = 0;     // the filter of the listed employees

    RecordTableModel<EmployeeRecord>* model_ = nullptr;
    QComboBox* displayBox_ = nullptr;
    QLabel* payLabel_ = nullptr;
    QPushButton* settleButton_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    std::optional<qint64> proposedNumber_;  // the number the panel last proposed
    QLineEdit* nameEdit_ = nullptr;
    QComboBox* sexBox_ = nullptr;
    QLineEdit* ageEdit_ = nullptr;
    QLineEdit* phoneEdit_ = nullptr;
    QLineEdit* mobileEdit_ = nullptr;
    QComboBox* titleBox_ = nullptr;
    QLineEdit* emailEdit_ = nullptr;
    QComboBox* educationBox_ = nullptr;
    QLineEdit* idCardEdit_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QLineEdit* remarkEdit_ = nullptr;
};

}  // namespace rs
