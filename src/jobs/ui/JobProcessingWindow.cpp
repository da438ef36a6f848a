/*
 * Keeps the job grid and the panes below it on one job, and decides which list the grid shows.
 * Pages, handed-over lists, searches and scans all end in showList, which fills the model, places
 * the cursor and calls followCursor; that hands the cursor's job to the panes and runs loadJob
 * when it differs from shownJob_. A search may show its first matches while a background read
 * collects the rest, and pendingSearch_ marks that rest as unread until the read's callback or
 * finishSearch adds it. Searching and scanning ask confirmLeave before they replace the list,
 * because loading another job overwrites what was typed.
 */
#include "jobs/ui/JobProcessingWindow.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/BackgroundRead.h"
#include "core/db/TextForms.h"
#include "jobs/ui/JobConditionTab.h"
#include "jobs/ui/JobFormButtons.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPartsTab.h"
#include "jobs/ui/JobQuoteGroup.h"
#include "jobs/ui/JobRepairTab.h"
#include "jobs/ui/JobSettlementActions.h"
#include "jobs/ui/JobStatusFilterFrame.h"
#include "jobs/ui/ProcessingControls.h"
#include "jobs/ui/RegistrationWindow.h"
#include "widgets/PagerBar.h"
#include "widgets/ScanDetector.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

JobProcessingWindow::JobProcessingWindow(AppContext& ctx, Session& session,
                                         std::optional<JobListRequest> request, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      session_(session),
      store_(session.db()),
      pickers_(ctx.services<JobPickers>(session)),
      searchRest_(new BackgroundRead(this)) {
    // Comes before any list is shown: filling the grid also uses the pager, the panes and
    // unsaved_, which are created here.
    buildUi();
    if (request) {
        // A handed-over list is shown whole; the pager keeps its texts.
        const Result<std::shared_ptr<JobRowSource>> rows = store_.requested(*request);
        showSource(rows.value_or(nullptr));
        if (!rows)
            ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        else  // the count the counter showed
            pager_->setSummary(QStringLiteral("共%1条记录").arg((*rows)->size()));
        pager_->showWhole();
    } else {
        refreshList();
    }
}

// QDialog sends both Escape and the window's close button through reject, so this one check covers
// them.
void JobProcessingWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

JobProcessingWindow::~JobProcessingWindow() {
    // The read's callback works on this window, so it is dropped before the rows go.
    searchRest_->cancel();
    // A search may have listed the whole history: back to the main window's
    // footprint.
    jobModel_->clearRows();
    session_.db().releaseMemory();
}

// ---- The job list -----------------------------------------------------------

JobStatusFilter JobProcessingWindow::statusFilter() const { return filter_->filter(); }

// A failed read shows an empty grid and passes no page window on. Going through showRows also
// drops a search still under way.
void JobProcessingWindow::refreshList() {
    const Result<JobPage> page = store_.page(statusFilter(), pager_->pageText());
    showRows(page ? page->rows : QVector<JobGridRecord>());
    showPageWindow(ctx_, *pager_, page ? &page->window : nullptr);
}

void JobProcessingWindow::showRows(const QVector<JobGridRecord>& rows) {
    showList([&] { jobModel_->setJobRows(rows); });
}

// A null source stands for a failed read and empties the grid; reporting the failure is left to
// the caller.
void JobProcessingWindow::showSource(std::shared_ptr<JobRowSource> source) {
    if (!source) {
        showRows({});
        return;
    }
    showList([&] { jobModel_->setJobSource(std::move(source)); });
}

void JobProcessingWindow::showList(const std::function<void()>& fill) {
    // Another list replaces a search under way.
    pendingSearch_.reset();
    searchRest_->cancel();
    // Taken before fill, which replaces the rows and with them the current index.
    const int oldRow = jobGrid_->currentIndex().row();
    // Filling and placing the cursor both move it. The flag keeps cursorMoved from loading jobs
    // passed on the way; followCursor then runs once, on the final row.
    programMovesCursor_ = true;
    fill();
    // The cursor stays on the shown job while it is listed, else on the same
    // line; the panes then follow it.
    const int count = jobModel_->rowCount();
    int row = shownJob_ ? jobModel_->findKey(*shownJob_) : -1;
    // With the cursor on row 5 and a new list of 3 jobs, clamp(5, 0, 2) gives row 2; with no
    // cursor before, -1 becomes row 0. An empty list leaves row at -1.
    if (row < 0 && count > 0) row = std::clamp(oldRow, 0, count - 1);
    setCursorRow(row);
    programMovesCursor_ = false;
    followCursor();
}

// A negative row clears the current index along with the selection, so currentJob then returns
// nothing.
void JobProcessingWindow::setCursorRow(int row) {
    QItemSelectionModel* sel = jobGrid_->selectionModel();
    if (row < 0) {
        sel->clear();
        return;
    }
    const QModelIndex index = jobModel_->index(row, 0);
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    jobGrid_->scrollTo(index);
}

std::optional<qint64> JobProcessingWindow::currentJob() const {
    const QModelIndex cur = jobGrid_->currentIndex();
    if (!cur.isValid()) return std::nullopt;
    // A job deleted since a long list was counted has no record.
    const JobGridRecord* record = jobModel_->record(cur.row());
    if (!record || !jobModel_->rowKey(cur.row()).isValid()) return std::nullopt;
    return record->number;
}

// The panes get the job on every call, even an unchanged one, because a refreshed list may show it
// as finished now. Only the costly reload depends on a change of job.
void JobProcessingWindow::followCursor() {
    const auto job = currentJob();
    repairTab_->setJob(job);
    forms_->setJob(job);
    // May be null when the cursor is on no row; it is read below only if currentJob found a job,
    // which implies a record.
    const JobGridRecord* record = jobModel_->record(jobGrid_->currentIndex().row());
    settlement_->setJob(job ? std::optional<ListedJob>(ListedJob{*job, record->isFinished()})
                            : std::nullopt);
    // A discard of unsaved changes empties shownJob_, so the same job then counts as changed and
    // its stored record is read again.
    if (job == shownJob_) return;
    if (job) {
        loadJob(*job);
    } else {
        clearDetails();
        shownJob_.reset();
    }
}

void JobProcessingWindow::loadJob(qint64 number) {
    // Set before reading, so a job that is gone or cannot be read still counts as shown and is not
    // read again at each followCursor.
    shownJob_ = number;
    const Result<std::optional<Job>> job = store_.find(number);
    // A missing job gets an empty quote without a query, which keeps it apart from a failed read:
    // the failure is reported, the missing job just clears the panes.
    const Result<std::optional<JobQuote>> quote =
        job && *job ? store_.findQuote(number) : Result<std::optional<JobQuote>>(std::nullopt);
    if (!job || !quote) {
        clearDetails();
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    if (!*job) {
        clearDetails();
        return;
    }
    const Job& j = **job;
    showIntake(j);
    settlement_->showState(j);
    repairTab_->showMeasures(j.repairMeasures);
    // The parts come before the quote: quote_->showJob computes the part cost from the lines it
    // holds, and those reach it through the parts tab's linesChanged.
    partsTab_->showJob(number);
    conditionTab_->showJob(number);
    quote_->showJob(number, *quote);
    // Last, because filling the watched fields changes them just as typing does.
    unsaved_->markClean();
}

// The panes' fields that come from the intake data.
void JobProcessingWindow::showIntake(const Job& job) {
    settlement_->showIntake(job);
    repairTab_->showFault(job.fault);
}

void JobProcessingWindow::removeJobRow(qint64 number) {
    // The rest of a search still being read would list the job again.
    finishSearch();
    const int row = jobModel_->findKey(number);
    if (row < 0) return;
    programMovesCursor_ = true;
    jobModel_->removeRowAt(row);
    // The following job moves up into the freed line. Removing row 4 of five leaves four rows, so
    // the cursor goes to min(4, 3) = 3.
    if (jobModel_->rowCount() > 0)
        setCursorRow(std::min(row, jobModel_->rowCount() - 1));
    else
        setCursorRow(-1);
    programMovesCursor_ = false;
    followCursor();
}

// Leaves shownJob_ to the caller: loadJob keeps the number it tried, followCursor resets it.
void JobProcessingWindow::clearDetails() {
    settlement_->clear();
    quote_->showJob(std::nullopt, std::nullopt);
    repairTab_->showMeasures(QString());
    repairTab_->showFault(QString());
    partsTab_->showJob(std::nullopt);
    conditionTab_->showJob(std::nullopt);
    unsaved_->markClean();
}

void JobProcessingWindow::search() {
    const QString text = searchEdit_->text();
    if (isBlank(text)) {
        ctx_.message(QStringLiteral("搜索条件不能为空！"));
        searchEdit_->setFocus();
        return;
    }
    if (!unsaved_->confirmLeave()) return;
    // A drop-down without a selection reports -1, which is taken as the first field.
    const auto field = JobSearchField(std::max(0, searchField_->currentIndex()));
    // A search no index answers ("1" is in nearly every phone number) shows
    // its first matches at once and reads the rest once they are on screen.
    if (auto head = store_.searchHead(field, text, kFirstShownJobs)) {
        showSource(std::make_shared<JobRowSource>(session_.db(), std::move(*head)));
        pager_->showWhole();
        pager_->setSummary(QStringLiteral("正在搜索…"));
        // Set only after showSource, since showList resets pendingSearch_ and would forget this
        // search.
        pendingSearch_ = PendingSearch{field, text};
        // The rest is read on a connection of its own while the clerk works
        // on the first matches; another list or search drops it.
        const bool reading = searchRest_->start(
            session_.db(),
            [field, text](Database& db) -> std::optional<QVector<qint64>> {
                const auto found = JobStore(db).search(field, text);
                if (!found) return std::nullopt;
                // Only row ids leave the background read; the callback builds its row source on
                // the window's own connection.
                return (*found)->rowIds();
            },
            [this](std::optional<QVector<qint64>> keys) {
                if (!keys) {
                    finishSearch();  // read here, which reports a failure
                    return;
                }
                // Nothing is pending from here on, so a later finishSearch cannot add the rest a
                // second time.
                pendingSearch_.reset();
                addSearchRest(std::make_shared<JobRowSource>(session_.db(), std::move(*keys)));
            });
        // If the read could not start, the rest is read on this thread, but only after control
        // returns to the event loop and the first matches can be painted.
        if (!reading) QTimer::singleShot(0, this, &JobProcessingWindow::finishSearch);
        return;
    }
    const Result<std::shared_ptr<JobRowSource>> found = store_.search(field, text);
    showSource(found.value_or(nullptr));
    showSearchCount(found);
}

void JobProcessingWindow::showSearchCount(const Result<std::shared_ptr<JobRowSource>>& found) {
    if (!found) {
        pager_->setSummary(QString());
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    const std::shared_ptr<JobRowSource>& rows = *found;
    // The result is shown whole: the pager's moves stay on it.
    pager_->showWhole();
    pager_->setSummary(rows->isEmpty() ? QStringLiteral("没有搜索到相关记录")
                                       : QStringLiteral("共搜索到%1条记录").arg(rows->size()));
}

// Does nothing without a pending search, so callers need not check. The background read is
// cancelled first, so the rest is not delivered twice.
void JobProcessingWindow::finishSearch() {
    if (!pendingSearch_) return;
    searchRest_->cancel();
    const PendingSearch pending = *pendingSearch_;
    pendingSearch_.reset();
    addSearchRest(store_.search(pending.field, pending.text));
}

// With 128 rows shown and an answer of 500 that begins with the same 128 ids, the other 372 are
// appended without going through showList, leaving the panes alone. If the read failed, the first
// matches stay listed and showSearchCount reports the error.
void JobProcessingWindow::addSearchRest(const Result<std::shared_ptr<JobRowSource>>& found) {
    const std::shared_ptr<JobRowSource> shown = jobModel_->jobSource();
    if (found && shown) {
        const QVector<qint64>& all = (*found)->rowIds();
        const QVector<qint64>& first = shown->rowIds();
        // The rows shown are the first of the whole answer: the rest goes
        // under them. When another counter changed the jobs meanwhile, the
        // whole answer replaces them.
        if (all.size() >= first.size() && std::equal(first.cbegin(), first.cend(), all.cbegin()))
            jobModel_->appendJobs(all.mid(first.size()));
        else
            showSource(*found);
    }
    showSearchCount(found);
}

void JobProcessingWindow::scanned(const QString& code) {
    const std::optional<qint64> number = scannedNumber(code, QStringLiteral("YW-"));
    if (!number) {
        search();
        return;
    }
    // Asked only on this path, because search() asks for itself and the clerk would be questioned
    // twice.
    if (!unsaved_->confirmLeave()) return;
    const Result<std::shared_ptr<JobRowSource>> found =
        store_.requested(JobListRequest::job(*number));
    showSource(found.value_or(nullptr));
    if (!found) {
        pager_->setSummary(QString());
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    pager_->showWhole();
    pager_->setSummary((*found)->isEmpty()
                           ? QStringLiteral("没有搜索到相关记录")
                           : QStringLiteral("共搜索到%1条记录").arg((*found)->size()));
}

void JobProcessingWindow::editIntake(const QModelIndex& index) {
    if (!index.isValid()) return;
    const JobGridRecord* record = jobModel_->record(index.row());
    if (!record || !jobModel_->rowKey(index.row()).isValid()) return;
    RegistrationWindow window(ctx_, session_, EditJob{record->number});
    window.setPickers(pickers_);
    connect(&window, &RegistrationWindow::jobModified, this, &JobProcessingWindow::intakeModified);
    ctx_.execModal(&window);
}

void JobProcessingWindow::intakeModified(qint64 number) {
    refreshList();
    // The list keeps the panes on a job still listed; its intake fields in
    // them must show the modified data too.
    if (shownJob_ != number) return;
    // Only the intake fields are renewed. A full loadJob would overwrite measures and fees typed
    // but not yet saved.
    if (const auto job = store_.find(number); job && *job) showIntake(**job);
}

// ---- Repair record ----------------------------------------------------------

void JobProcessingWindow::saveRepairRecord() {
    const auto job = currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("没有选择记录！"));
        return;
    }
    // An empty result means checkedQuote has already told the user which amount was refused.
    const auto quote = quote_->checkedQuote();
    if (!quote) return;
    const RepairRecordResult r =
        store_.saveRepairRecord(*job, *quote, repairTab_->measures(), ctx_.now());
    if (r.finished) {
        ctx_.message(kFinishedJobClosed);
        return;
    }
    if (!r.jobFound) {
        ctx_.message(QStringLiteral("出错了"));
        return;
    }
    // Quote and measures can fail separately, so the edits count as saved only when both were
    // stored; otherwise leaving still asks.
    if (r.quoteSaved && r.measuresSaved) unsaved_->markClean();
    if (!r.quoteSaved)
        ctx_.message(r.hadQuote ? QStringLiteral("添加错误！") : QStringLiteral("出错了"));
    if (!r.measuresSaved) ctx_.message(QStringLiteral("出错了"));
}

}  // namespace rs
