#include "jobs/ui/JobProcessingWindow.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <cmath>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "jobs/ui/JobFormButtons.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPartsTab.h"
#include "jobs/ui/JobQuoteGroup.h"
#include "jobs/ui/JobRepairTab.h"
#include "jobs/ui/JobSettlementActions.h"
#include "jobs/ui/JobStatusFilterFrame.h"
#include "jobs/ui/RegistrationWindow.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

JobProcessingWindow::JobProcessingWindow(AppContext& ctx, Session& session,
                                         std::optional<JobListRequest> request, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      session_(session),
      store_(session.db()),
      pickers_(JobPickerHooks::make(ctx, session)) {
    buildUi();
    if (request) {
        // A handed-over list is shown whole; the pager keeps its texts.
        const auto rows = store_.requested(*request);
        showSource(rows);
        if (!rows) ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
    } else {
        refreshList();
    }
}

void JobProcessingWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

JobProcessingWindow::~JobProcessingWindow() {
    // A search may have listed the whole history: back to the main window's
    // footprint.
    jobModel_->clearRows();
    session_.db().releaseMemory();
}

// ---- The job list -----------------------------------------------------------

JobStatusFilter JobProcessingWindow::statusFilter() const { return filter_->filter(); }

void JobProcessingWindow::refreshList() {
    const JobPage page = store_.page(statusFilter(), pageEdit_->text());
    lastPageCount_ = page.window.pageCount;
    pagesLabel_->setText(page.window.summary());
    showRows(page.rows);
    if (!page.ok) {
        pagesLabel_->setText(QString());
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
    }
}

void JobProcessingWindow::showRows(const QVector<JobListRow>& rows) {
    showList([&] { jobModel_->setJobRows(rows); });
}

void JobProcessingWindow::showSource(std::shared_ptr<RowBlockSource> source) {
    if (!source) {
        showRows({});
        return;
    }
    showList([&] { jobModel_->setSource(std::move(source)); });
}

void JobProcessingWindow::showList(const std::function<void()>& fill) {
    const int oldRow = jobGrid_->currentIndex().row();
    programMovesCursor_ = true;
    fill();
    // The cursor stays on the shown job while it is listed, else on the same
    // line; the panes then follow it.
    const int count = jobModel_->rowCount();
    int row = shownJob_ ? jobModel_->findKey(*shownJob_) : -1;
    if (row < 0 && count > 0) row = std::clamp(oldRow, 0, count - 1);
    setCursorRow(row);
    programMovesCursor_ = false;
    followCursor();
}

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
    const QVariant key = jobModel_->rowKey(cur.row());
    if (!key.isValid()) return std::nullopt;
    return key.toLongLong();
}

void JobProcessingWindow::followCursor() {
    const auto job = currentJob();
    repairTab_->setJob(job);
    forms_->setJob(job);
    const auto record = jobModel_->record(jobGrid_->currentIndex().row());
    settlement_->setJob(
        job ? std::optional<ListedJob>(ListedJob{*job, record ? record->status : -1})
            : std::nullopt);
    if (job == shownJob_) return;
    if (job) {
        loadJob(*job);
    } else {
        clearDetails();
        shownJob_.reset();
    }
}

void JobProcessingWindow::loadJob(qint64 number) {
    shownJob_ = number;
    const auto job = store_.find(number);
    if (!job) {
        clearDetails();
        return;
    }
    showIntake(*job);
    settlement_->showState(*job);
    repairTab_->showMeasures(job->repairMeasures);
    partsTab_->showJob(number);
    quote_->showJob(number, store_.findQuote(number));
    unsaved_->markClean();
}

// The panes' fields that come from the intake data.
void JobProcessingWindow::showIntake(const Job& job) {
    settlement_->showIntake(job);
    repairTab_->showFault(job.fault);
}

void JobProcessingWindow::removeJobRow(qint64 number) {
    const int row = jobModel_->findKey(number);
    if (row < 0) return;
    programMovesCursor_ = true;
    jobModel_->removeRowAt(row);
    if (jobModel_->rowCount() > 0)
        setCursorRow(std::min(row, jobModel_->rowCount() - 1));
    else
        setCursorRow(-1);
    programMovesCursor_ = false;
    followCursor();
}

void JobProcessingWindow::clearDetails() {
    settlement_->clear();
    quote_->showJob(std::nullopt, std::nullopt);
    repairTab_->showMeasures(QString());
    repairTab_->showFault(QString());
    partsTab_->showJob(std::nullopt);
    unsaved_->markClean();
}

void JobProcessingWindow::goFirstPage() {
    if (pageEdit_->text() == QStringLiteral("1")) return;
    if (!unsaved_->confirmLeave()) return;
    pageEdit_->setText(QStringLiteral("1"));
    refreshList();
}

void JobProcessingWindow::goPreviousPage() {
    const double p = textToNumber(pageEdit_->text());
    if (std::fabs(p - 1) <= 1e-7) return;
    if (!unsaved_->confirmLeave()) return;
    pageEdit_->setText(numberText(p - 1));
    refreshList();
}

void JobProcessingWindow::goNextPage() {
    const double p = textToNumber(pageEdit_->text());
    if (std::fabs(p - double(lastPageCount_)) <= 1e-7) return;
    if (!unsaved_->confirmLeave()) return;
    pageEdit_->setText(numberText(p + 1));
    refreshList();
}

void JobProcessingWindow::goLastPage() {
    const double p = textToNumber(pageEdit_->text());
    if (std::fabs(p - double(lastPageCount_)) <= 1e-7) return;
    if (!unsaved_->confirmLeave()) return;
    pageEdit_->setText(QString::number(lastPageCount_));
    refreshList();
}

void JobProcessingWindow::search() {
    const QString text = searchEdit_->text();
    if (isBlank(text)) {
        ctx_.message(QStringLiteral("搜索条件不能为空！"));
        searchEdit_->setFocus();
        return;
    }
    if (!unsaved_->confirmLeave()) return;
    const auto field = JobSearchField(std::max(0, searchField_->currentIndex()));
    const std::shared_ptr<JobRowSource> rows = store_.search(field, text);
    showSource(rows);
    if (!rows) {
        pagesLabel_->setText(QString());
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    pagesLabel_->setText(rows->isEmpty() ? QStringLiteral("没有搜索到相关记录")
                                         : QStringLiteral("共搜索到%1条记录").arg(rows->size()));
}

void JobProcessingWindow::editIntake(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QVariant key = jobModel_->rowKey(index.row());
    if (!key.isValid()) return;
    RegistrationWindow window(ctx_, session_, EditJob{key.toLongLong()});
    window.setPickers(pickers_);
    connect(&window, &RegistrationWindow::jobModified, this, &JobProcessingWindow::intakeModified);
    ctx_.execModal(&window);
}

void JobProcessingWindow::intakeModified(qint64 number) {
    refreshList();
    // The list keeps the panes on a job still listed; its intake fields in
    // them must show the modified data too.
    if (shownJob_ != number) return;
    if (const auto job = store_.find(number)) showIntake(*job);
}

// ---- Repair record ----------------------------------------------------------

void JobProcessingWindow::saveRepairRecord() {
    const auto job = currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("没有选择记录！"));
        return;
    }
    const auto quote = quote_->checkedQuote();
    if (!quote) return;
    const RepairRecordResult r =
        store_.saveRepairRecord(*job, *quote, repairTab_->measures(), ctx_.now());
    if (!r.jobFound) {
        ctx_.message(QStringLiteral("出错了"));
        return;
    }
    if (r.quoteSaved && r.measuresSaved) unsaved_->markClean();
    if (!r.quoteSaved)
        ctx_.message(r.hadQuote ? QStringLiteral("添加错误！") : QStringLiteral("出错了"));
    if (!r.measuresSaved) ctx_.message(QStringLiteral("出错了"));
}

}  // namespace rs
