#pragma once

#include <QDialog>
#include <functional>

#include "core/OperationLog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rs {

class AppContext;
struct Session;
class CursorTableView;
template <class T>
class RecordTableModel;

// How the window puts a deletion back (恢复此记录): the program's set
// restores every kind of deletion the record keeps; a window without it
// offers no restore.
struct RecordRestorer {
    std::function<Result<RestoreOutcome>(qint64 recordNumber)> restore;
};

// 操作记录: the operations record, newest first, filtered by period,
// account, action and object and searched in what was changed; the chosen
// record's changes before and after; 校验 checks the chain; 恢复此记录 puts
// a deletion back. For accounts
// with the administration right.
class OperationRecordWindow : public QDialog {
    Q_OBJECT
  public:
    OperationRecordWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

  private:
    void buildUi();
    void fillChoices();
    void query();
    // Shows the page that begins at pageStarts_.last(); false when it could
    // not be read.
    bool showPage();
    void turnPage(int step);
    void showChosen();
    void check();
    void restoreChosen();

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
    QPushButton* restore_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* page_ = nullptr;
    OperationFilter filter_;
    // Where each page shown so far began (the first: at the newest), and
    // where the next older page would (number 0: there is none).
    QVector<PageKey> pageStarts_{PageKey{}};
    PageKey olderFrom_;
    RecordRestorer restorer_;
};

}  // namespace rs
