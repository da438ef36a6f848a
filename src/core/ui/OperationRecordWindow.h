#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace rs {

class AppContext;
struct Session;
class CursorTableView;
struct OperationRecord;
template <class T>
class RecordTableModel;

// 操作记录: the operations record, newest first, filtered by period,
// account, action and object and searched in what was changed; the chosen
// record's changes before and after; 校验 checks the chain. For accounts
// with the administration right.
class OperationRecordWindow : public QDialog {
    Q_OBJECT
  public:
    OperationRecordWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

  private:
    void buildUi();
    void fillChoices();
    void query();
    void showChosen();
    void check();

    AppContext& ctx_;
    Session& session_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* account_ = nullptr;
    QComboBox* action_ = nullptr;
    QLineEdit* object_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLabel* count_ = nullptr;
    RecordTableModel<OperationRecord>* model_ = nullptr;
    CursorTableView* grid_ = nullptr;
    QPlainTextEdit* detail_ = nullptr;
};

}  // namespace rs
