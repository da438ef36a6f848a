#include "jobs/ui/JobProcessingWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <cmath>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/TextForms.h"
#include "widgets/PrintedForm.h"
#include "widgets/UnsavedChanges.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPartsTab.h"
#include "jobs/ui/JobPrintForms.h"
#include "widgets/LimitedTextEdit.h"
#include "jobs/ui/RegistrationWindow.h"
#include "stock/PartStore.h"

namespace rs {

namespace {

void setComboText(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text, Qt::MatchExactly));
    c->setEditText(text);
}

}  // namespace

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

// ---- Parts used -------------------------------------------------------------

void JobProcessingWindow::fillPartsGrid(const QVector<UsedPart>& parts) {
    QVector<TextTableModel::Row> rows;
    rows.reserve(parts.size());
    for (const UsedPart& p : parts)
        rows.push_back(
            {{PartStore::shownNumber(p.partNumber), p.name, p.model, numberText(p.quantity),
              numberText(p.price), numberText(p.total), numberText(p.purchasePrice)},
             p.partNumber,
             {},
             {}});
    partsModel_->setRows(std::move(rows));
}

void JobProcessingWindow::recomputePartCost() {
    double sum = 0;
    for (int r = 0; r < partsModel_->rowCount(); ++r)
        sum += textToNumber(partsModel_->cellText(r, kPartTotalColumn));
    partCost_->setText(numberText(sum));
}

// ---- Quote and status -------------------------------------------------------

bool JobProcessingWindow::eventFilter(QObject* watched, QEvent* event) {
    // A press in the part cost box recomputes it from the parts grid.
    if (watched == partCost_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        recomputePartCost();
    return QDialog::eventFilter(watched, event);
}

void JobProcessingWindow::updateTotal() {
    const double sum = textToNumber(partCost_->text()) + textToNumber(repairFee_->text()) +
                       textToNumber(serviceFee_->text());
    total_->setText(numberText(sum));
}

// ---- The job list -----------------------------------------------------------

JobStatusFilter JobProcessingWindow::statusFilter() const {
    return {waiting_->isChecked(), inProgress_->isChecked(), dispatched_->isChecked(),
            awaitingPickup_->isChecked(), finished_->isChecked()};
}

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
    QVector<TextTableModel::Row> gridRows;
    gridRows.reserve(rows.size());
    for (const JobListRow& r : rows) gridRows.push_back({r.cells, r.number, {}, {}});
    showList([&] { jobModel_->setRows(std::move(gridRows)); });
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
    if (job == shownJob_) return;
    if (job) {
        loadJob(*job);
    } else {
        clearDetails();
        shownJob_.reset();
    }
}

void JobProcessingWindow::reloadCurrentJob() {
    shownJob_.reset();
    followCursor();
}

void JobProcessingWindow::loadJob(qint64 number) {
    shownJob_ = number;
    const auto job = store_.find(number);
    if (!job) {
        clearDetails();
        return;
    }
    showIntake(*job);
    showState(*job);
    repairMeasures_->setText(job->repairMeasures);
    const auto quote = store_.findQuote(number);
    serviceFee_->setText(quote ? numberText(quote->serviceFee) : QString());
    repairFee_->setText(quote ? numberText(quote->repairFee) : QString());
    costNote_->setText(quote ? quote->note : QString());
    fillPartsGrid(store_.usedParts(number));
    recomputePartCost();
    unsaved_->markClean();
}

// The panes' fields that come from the intake data.
void JobProcessingWindow::showIntake(const Job& job) {
    setComboText(warranty_, job.warranty);
    fault_->setText(job.fault);
    serial_->setText(job.serial);
}

// The status box and the completion time.
void JobProcessingWindow::showState(const Job& job) {
    statusBox_->setCurrentIndex(job.status >= kWaiting && job.status <= kFinished ? job.status
                                                                                  : -1);
    completed_->setText(job.status == kFinished ? dateTimeText(job.completed)
                                                : QStringLiteral("未完成"));
}

void JobProcessingWindow::reloadJobState() {
    if (!shownJob_) return;
    if (const auto job = store_.find(*shownJob_)) showState(*job);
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
    statusBox_->setCurrentIndex(-1);
    for (QLineEdit* e : {serviceFee_, repairFee_, partCost_, completed_}) e->clear();
    total_->clear();
    for (LimitedTextEdit* e : {repairMeasures_, fault_, costNote_}) e->setText(QString());
    setComboText(warranty_, QString());
    serial_->clear();
    partsModel_->clearRows();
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

void JobProcessingWindow::warrantyChosen(int index) {
    const auto job = currentJob();
    if (!job || index < 0) return;
    if (!store_.setWarranty(*job, warranty_->itemText(index)))
        ctx_.message(QStringLiteral("修改失败"));
}

void JobProcessingWindow::pickRepairMeasures() {
    if (!currentJob()) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    if (!pickers_.repairMeasures) return;
    if (const auto text = pickers_.repairMeasures()) {
        repairMeasures_->setText(*text);
        unsaved_->touch(repairMeasures_);
    }
}

void JobProcessingWindow::saveRepairRecord() {
    const auto job = currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("没有选择记录！"));
        return;
    }
    // A figure beyond what a shop can charge (or a sum that overflows) is
    // refused before anything is written.
    double sum = 0;
    for (QLineEdit* fee : {partCost_, repairFee_, serviceFee_}) {
        const auto value = strictNumber(fee->text());
        if (value && !isUsableAmount(*value)) {
            ctx_.message(QStringLiteral("金额超出范围！"));
            fee->setFocus();
            return;
        }
        sum += value.value_or(0);
    }
    if (!isUsableAmount(sum)) {
        ctx_.message(QStringLiteral("金额超出范围！"));
        repairFee_->setFocus();
        return;
    }
    const QuoteTexts quote{partCost_->text(), repairFee_->text(), serviceFee_->text(),
                           total_->text(), costNote_->text()};
    const RepairRecordResult r =
        store_.saveRepairRecord(*job, quote, repairMeasures_->text(), ctx_.now());
    if (!r.jobFound) {
        ctx_.message(QStringLiteral("出错了"));
        return;
    }
    if (r.quoteSaved && r.measuresSaved) unsaved_->markClean();
    if (!r.quoteSaved)
        ctx_.message(r.hadQuote ? QStringLiteral("添加错误！") : QStringLiteral("出错了"));
    if (!r.measuresSaved) ctx_.message(QStringLiteral("出错了"));
}

void JobProcessingWindow::printForm(JobForm form) {
    const auto job = currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    printJobForm(form, *job);
}

void JobProcessingWindow::printJobForm(JobForm form, qint64 job) {
    const auto data = loadJobFormData(store_, job);
    if (!data) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    // Read when printing, so a change in the settings shows at once.
    const ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    const auto document = jobFormDocument(form, *data, shop);
    previewForm(ctx_, *document, shop.paper, jobFormTitle(form));
}

}  // namespace rs
