#pragma once

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

#include "people/EmployeeRecord.h"
#include "people/JobTitle.h"
#include "people/Payroll.h"
#include "people/StaffStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rs {

class AppContext;
struct Session;
class TextTableModel;
class CursorTableView;
class UnsavedChanges;

// 员工管理: the staff register with its filter, search and editor, the pay due
// to the employee under the cursor, the settlement of everyone listed
// (全部发放工资), and the ledger rows credited to an employee on a double click.
class StaffWindow : public QDialog {
    Q_OBJECT
  public:
    // openLedgerForEmployee opens the ledger listing every row credited to the
    // name; it is called only when the user may use the ledger.
    StaffWindow(AppContext& ctx, Session& session,
                std::function<void(const QString& employeeName)> openLedgerForEmployee = {},
                QWidget* parent = nullptr);

    // Closing asks first when an employee being added or modified is unsaved.
    void reject() override;

  private:
    enum class EditMode { None, Adding, Modifying };

    void buildControls();
    QWidget* buildPanel();
    void listEmployees();
    void showEmployees(const QVector<EmployeeRecord>& employees);
    void setEditMode(EditMode mode);
    void clearTextFields();
    void deselectLists();
    void showNextNumber();
    void showPay(int row);
    EmployeeRecord employeeFromFields(qint64 number) const;

    // The row the panel was last loaded from, or -1.
    int cursorRow() const;
    void onCursorMoved(int row);
    void onNewOrCancel();
    void onModify();
    void onSave();
    void onDelete();
    void onSearch();
    void onSettle();
    void onDoubleClicked(int row);

    AppContext& ctx_;
    Session& session_;
    StaffStore store_;
    Payroll payroll_;
    std::function<void(const QString&)> openLedgerForEmployee_;
    QVector<JobTitle> titles_;  // read once, when the window opens
    EditMode editMode_ = EditMode::None;
    int cursorRow_ = -1;

    TextTableModel* model_ = nullptr;
    CursorTableView* grid_ = nullptr;
    QComboBox* displayBox_ = nullptr;
    QComboBox* searchField_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QLabel* payLabel_ = nullptr;
    QPushButton* settleButton_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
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
    QPushButton* newButton_ = nullptr;
    QPushButton* modifyButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
    int listedDisplay_ = 0;  // the filter of the listed employees
};

}  // namespace rs
