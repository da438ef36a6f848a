#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "jobs/JobList.h"
#include "jobs/JobStore.h"
#include "jobs/ui/JobPickers.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace rs {

class AppContext;
struct Session;
class JobGridModel;
class JobPartsTab;
class JobSettlementActions;
class LimitedTextEdit;
class TextTableModel;
class UnsavedChanges;
enum class JobForm;

// 维修业务[机器检修]: the job list with its filter, pager and search above;
// the selected job's repair record, quote, parts and status below.
class JobProcessingWindow : public QDialog {
    Q_OBJECT
  public:
    // Without a request the window lists the jobs of the ticked states page
    // by page; with one it shows exactly the requested jobs.
    JobProcessingWindow(AppContext& ctx, Session& session,
                        std::optional<JobListRequest> request = std::nullopt,
                        QWidget* parent = nullptr);
    ~JobProcessingWindow() override;

    void setPickers(JobPickers pickers) { pickers_ = std::move(pickers); }
    const JobPickers& pickers() const { return pickers_; }

    // The job at the grid cursor, which is always the job the panes show.
    std::optional<qint64> currentJob() const;
    // Rebuilds the job grid from the status filter and the page box.
    void refreshList();
    // Reads the current job into the panes again (after its rows changed).
    void reloadCurrentJob();
    // 编_配件费用 := the sum of the parts grid's 总汇 column.
    void recomputePartCost();
    // Shows the stored status and completion time of the shown job again
    // (after its pickup); unsaved figures in the other boxes stay.
    void reloadJobState();
    // Takes a cancelled job off the grid; the panes follow the cursor.
    void removeJobRow(qint64 number);

    // Opens the print preview of a form of the given job.
    void printJobForm(JobForm form, qint64 job);

    JobGridModel* jobModel() const { return jobModel_; }
    QTableView* jobGrid() const { return jobGrid_; }
    TextTableModel* partsModel() const { return partsModel_; }
    QTableView* partsGrid() const { return partsGrid_; }
    QLineEdit* partCostEdit() const { return partCost_; }
    QLineEdit* repairFeeEdit() const { return repairFee_; }
    QLineEdit* serviceFeeEdit() const { return serviceFee_; }
    QLabel* totalLabel() const { return total_; }
    QComboBox* statusBox() const { return statusBox_; }
    const UnsavedChanges& unsavedChanges() const { return *unsaved_; }

    // Closing asks first when the repair record or the quote is unsaved.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildUi();
    QWidget* buildTopRow();
    QWidget* buildPagerRow();
    QWidget* buildRepairTab();
    QWidget* buildPartsTab();
    QWidget* buildQuoteGroup();
    QWidget* buildInfoGroup();

    JobStatusFilter statusFilter() const;
    // Shows a list in the job grid and puts the panes on the cursor's job.
    void showRows(const QVector<JobListRow>& rows);
    // Shows a long list read in blocks as the grid scrolls.
    void showSource(std::shared_ptr<RowBlockSource> source);
    void showList(const std::function<void()>& fill);
    void setCursorRow(int row);
    void followCursor();
    void loadJob(qint64 number);
    void showIntake(const Job& job);
    void showState(const Job& job);
    void intakeModified(qint64 number);
    void clearDetails();
    void fillPartsGrid(const QVector<UsedPart>& parts);
    void updateTotal();

    void goFirstPage();
    void goPreviousPage();
    void goNextPage();
    void goLastPage();
    void search();
    void editIntake(const QModelIndex& index);
    void warrantyChosen(int index);
    void pickRepairMeasures();
    void saveRepairRecord();
    void printForm(JobForm form);

    AppContext& ctx_;
    Session& session_;
    JobStore store_;
    JobPickers pickers_;
    JobPartsTab* partsTab_ = nullptr;
    JobSettlementActions* settlement_ = nullptr;
    std::optional<qint64> shownJob_;
    qint64 lastPageCount_ = 0;
    bool programMovesCursor_ = false;

    QCheckBox* waiting_ = nullptr;
    QCheckBox* inProgress_ = nullptr;
    QCheckBox* dispatched_ = nullptr;
    QCheckBox* awaitingPickup_ = nullptr;
    QCheckBox* finished_ = nullptr;
    QLineEdit* pageEdit_ = nullptr;
    QLabel* pagesLabel_ = nullptr;
    QComboBox* searchField_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    JobGridModel* jobModel_ = nullptr;
    QTableView* jobGrid_ = nullptr;

    QTabWidget* tabs_ = nullptr;
    LimitedTextEdit* fault_ = nullptr;
    LimitedTextEdit* repairMeasures_ = nullptr;

    // Parts used (tab 更换配件).
    TextTableModel* partsModel_ = nullptr;
    QTableView* partsGrid_ = nullptr;

    QLineEdit* partCost_ = nullptr;
    QLineEdit* repairFee_ = nullptr;
    QLineEdit* serviceFee_ = nullptr;
    QLabel* total_ = nullptr;
    LimitedTextEdit* costNote_ = nullptr;

    QComboBox* statusBox_ = nullptr;
    QComboBox* warranty_ = nullptr;
    QLabel* serial_ = nullptr;
    QLineEdit* completed_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
};

}  // namespace rs
