#pragma once

#include <QDialog>
#include <QVector>
#include <optional>

#include "jobs/FollowUpStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace rs {

class UnsavedChanges;

class AppContext;
struct Session;
class CursorTableView;
class PagerBar;
template <class T>
class RecordTableModel;

// 客户回访: the finished jobs, 200 to a page, or the jobs a search found; the
// follow-up record of the selected job (opened empty by its pickup) is
// shown and filled in below.
class FollowUpWindow : public QDialog {
    Q_OBJECT
  public:
    FollowUpWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    // The job whose follow-up the fields show.
    std::optional<qint64> shownJob() const { return shownJob_; }

    // Closing asks first when the follow-up record typed is unsaved.
    void reject() override;

  private:
    void buildUi();
    QWidget* buildSearchRow();
    QWidget* buildPagerRow();
    QWidget* buildFollowUpGroup();

    void refreshList();
    void showRows(const QVector<FollowUpListRow>& rows);
    void onCursorMoved(int row);
    void loadFollowUp(qint64 number);
    void clearFields();
    void save();
    void search();

    AppContext& ctx_;
    FollowUpStore store_;
    std::optional<qint64> shownJob_;

    QComboBox* searchField_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    RecordTableModel<FollowUpListRow>* model_ = nullptr;
    bool pageShown_ = false;  // the grid shows a page, not a search
    CursorTableView* grid_ = nullptr;
    PagerBar* pager_ = nullptr;
    QLineEdit* jobNumber_ = nullptr;
    QComboBox* form_ = nullptr;
    QComboBox* caller_ = nullptr;
    QComboBox* result_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
};

}  // namespace rs
