#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "jobs/JobList.h"
#include "jobs/JobStore.h"
#include "jobs/ui/JobPickers.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace rs {

class AppContext;
class BackgroundRead;
struct Session;
class JobConditionTab;
class JobFormButtons;
class JobGridModel;
class JobPartsTab;
class JobQuoteGroup;
class JobRepairTab;
class JobSettlementActions;
class JobStatusFilterFrame;
class PagerBar;
class UnsavedChanges;

// 维修业务[机器检修]: the job list with its filter, pager and search above;
// the current job's repair record (JobRepairTab), parts (JobPartsTab),
// condition, photos and signatures (JobConditionTab),
// quote (JobQuoteGroup) and status with pickup (JobSettlementActions)
// below. The window hands those parts the current job and follows their
// signals; they never reach into the window.
class JobProcessingWindow : public QDialog {
    Q_OBJECT
  public:
    // A search that shows its first matches before the rest shows this many.
    static constexpr qsizetype kFirstShownJobs = 128;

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
    // Takes a cancelled job off the grid; the panes follow the cursor.
    void removeJobRow(qint64 number);

    JobGridModel* jobModel() const { return jobModel_; }
    QTableView* jobGrid() const { return jobGrid_; }
    const UnsavedChanges& unsavedChanges() const { return *unsaved_; }

    // Closing asks first when the repair record or the quote is unsaved.
    void reject() override;

  private:
    void buildUi();
    QWidget* buildTopRow();
    // The pager and the printed forms.
    QWidget* buildPagerRow();

    JobStatusFilter statusFilter() const;
    // Shows a list in the job grid and puts the panes on the cursor's job.
    void showRows(const QVector<JobGridRecord>& rows);
    // Shows a long list read in blocks as the grid scrolls.
    void showSource(std::shared_ptr<JobRowSource> source);
    void showList(const std::function<void()>& fill);
    void setCursorRow(int row);
    // Hands the cursor's job to the panes and loads it when it changed.
    void followCursor();
    void loadJob(qint64 number);
    void showIntake(const Job& job);
    void intakeModified(qint64 number);
    void clearDetails();

    void search();
    // The rest of a search shown from its first matches, and its count:
    // read here at once (an export needs the whole answer).
    void finishSearch();
    // The whole answer of the search whose first matches are shown.
    void addSearchRest(const Result<std::shared_ptr<JobRowSource>>& found);
    void showSearchCount(const Result<std::shared_ptr<JobRowSource>>& found);
    // A code the scanner typed into the search box: YW-n shows that job;
    // anything else is searched as typed.
    void scanned(const QString& code);
    void editIntake(const QModelIndex& index);
    void saveRepairRecord();

    AppContext& ctx_;
    Session& session_;
    JobStore store_;
    JobPickers pickers_;
    std::optional<qint64> shownJob_;
    bool programMovesCursor_ = false;
    // A search whose first matches are shown and whose rest is still to read.
    struct PendingSearch {
        JobSearchField field;
        QString text;
    };
    std::optional<PendingSearch> pendingSearch_;
    BackgroundRead* searchRest_ = nullptr;

    JobStatusFilterFrame* filter_ = nullptr;
    PagerBar* pager_ = nullptr;
    QComboBox* searchField_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    JobGridModel* jobModel_ = nullptr;
    QTableView* jobGrid_ = nullptr;

    JobRepairTab* repairTab_ = nullptr;
    JobPartsTab* partsTab_ = nullptr;
    JobConditionTab* conditionTab_ = nullptr;
    JobQuoteGroup* quote_ = nullptr;
    JobSettlementActions* settlement_ = nullptr;
    JobFormButtons* forms_ = nullptr;
    UnsavedChanges* unsaved_ = nullptr;
};

}  // namespace rs
