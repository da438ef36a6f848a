// The layout of the processing window: the job list above, the parts that
// show the current job below.
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Session.h"
#include "core/export/ListExportSource.h"
#include "jobs/ui/JobConditionTab.h"
#include "jobs/ui/JobFormButtons.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPartsTab.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/JobQuoteGroup.h"
#include "jobs/ui/JobRepairTab.h"
#include "jobs/ui/JobSettlementActions.h"
#include "jobs/ui/JobStatusFilterFrame.h"
#include "jobs/ui/ProcessingControls.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/PagerBar.h"
#include "widgets/ScanDetector.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {

// The search drop-down, in the order of JobSearchField.
const QStringList kSearchItems{QStringLiteral("业务编号"), QStringLiteral("序列号"),
                               QStringLiteral("客户名称"), QStringLiteral("联系电话"),
                               QStringLiteral("维修品牌"), QStringLiteral("维修机器"),
                               QStringLiteral("维修型号"), QStringLiteral("地址")};

}  // namespace

// ---- Layout -----------------------------------------------------------------

void JobProcessingWindow::buildUi() {
    setWindowTitle(QStringLiteral("维修业务[机器检修]"));
    setObjectName(QStringLiteral("维修业务[机器检修]"));
    resize(793, 606);
    unsaved_ = new UnsavedChanges(ctx_, this);

    jobModel_ = new JobGridModel(this);
    jobGrid_ = gridView(QStringLiteral("检修表格"), jobModel_, this);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("高级选择夹1"));
    repairTab_ = new JobRepairTab(ctx_, pickers_, *unsaved_);
    partsTab_ = new JobPartsTab(ctx_, session_.db(), pickers_);
    tabs->addTab(repairTab_, QStringLiteral("维修处理"));
    tabs->addTab(partsTab_, QStringLiteral("更换配件"));
    conditionTab_ = new JobConditionTab(ctx_, session_);
    tabs->addTab(conditionTab_, QStringLiteral("外观与签名"));
    tabs->addTab(conditionTab_->photoPage(), QStringLiteral("照片"));
    quote_ = new JobQuoteGroup(ctx_, *unsaved_, this);
    settlement_ = new JobSettlementActions(ctx_, session_, this);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(6);
    lower->addWidget(tabs, 1);
    lower->addWidget(quote_);
    lower->addWidget(settlement_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    outer->addWidget(buildTopRow());
    outer->addWidget(jobGrid_, 1);
    outer->addWidget(buildPagerRow());
    outer->addLayout(lower);

    connect(static_cast<CursorTableView*>(jobGrid_), &CursorTableView::cursorMoved, this, [this] {
        if (!programMovesCursor_) followCursor();
    });
    connect(jobGrid_, &QTableView::doubleClicked, this, &JobProcessingWindow::editIntake);
    // The parts of the lower half tell what they changed.
    connect(partsTab_, &JobPartsTab::linesChanged, quote_, &JobQuoteGroup::setLines);
    connect(partsTab_, &JobPartsTab::partsEdited, quote_, &JobQuoteGroup::recomputePartCost);
    connect(quote_, &JobQuoteGroup::quoteShown, settlement_, &JobSettlementActions::setQuote);
    connect(quote_, &JobQuoteGroup::saveClicked, this, &JobProcessingWindow::saveRepairRecord);
    connect(settlement_, &JobSettlementActions::statusChanged, this,
            &JobProcessingWindow::refreshList);
    connect(settlement_, &JobSettlementActions::pickedUp, this, &JobProcessingWindow::refreshList);
    connect(settlement_, &JobSettlementActions::pickedUp, conditionTab_, &JobConditionTab::refresh);
    connect(settlement_, &JobSettlementActions::cancelled, this,
            &JobProcessingWindow::removeJobRow);
    connect(settlement_, &JobSettlementActions::printRequested, forms_, &JobFormButtons::preview);

    // The repair record and the quote are typed in their parts and kept only
    // by 保存修改数据; the warranty type and the status are stored at once.
    unsaved_->guard(static_cast<CursorTableView*>(jobGrid_));
    // No: whatever happens next shows the stored record again.
    unsaved_->setDiscard([this] { shownJob_.reset(); });
    searchEdit_->setFocus();
}

QWidget* JobProcessingWindow::buildTopRow() {
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);

    filter_ = new JobStatusFilterFrame([this] { return unsaved_->confirmLeave(); }, top);
    connect(filter_, &JobStatusFilterFrame::changed, this, &JobProcessingWindow::refreshList);

    const JobSearchRow s = jobSearchRow(kSearchItems, top);
    QFrame* searchFrame = s.frame;
    QHBoxLayout* search = s.row;
    searchField_ = s.field;
    searchEdit_ = s.text;
    QPushButton* start = s.start;
    start->setMaximumWidth(56);
    // The whole list (every page of the filter, or the search) to a file.
    auto* exportButton = new ExportButton(
        ctx_, QStringLiteral("维修业务"),
        [this]() -> std::unique_ptr<ExportSource> {
            const QStringList headers = jobModel_->headers();
            finishSearch();  // the whole answer, not the first matches
            if (auto jobs = jobModel_->jobSource()) return JobStore::exportListed(jobs, headers);
            return store_.exportStates(statusFilter(), headers);
        },
        searchFrame);
    exportButton->setMaximumWidth(56);
    search->addWidget(exportButton);
    connect(start, &QPushButton::clicked, this, &JobProcessingWindow::search);
    connect(searchEdit_, &QLineEdit::returnPressed, this, &JobProcessingWindow::search);
    // A scanned job number (a label, a receipt's code) shows that job,
    // whatever field the search is set to.
    auto* scanner = new ScanDetector(searchEdit_);
    connect(scanner, &ScanDetector::scanned, this, &JobProcessingWindow::scanned);

    row->addWidget(filter_);
    row->addWidget(searchFrame, 1);
    return top;
}

QWidget* JobProcessingWindow::buildPagerRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    // 首页 and 尾页 narrower than the other buttons.
    pager_ = jobPager(bar, 44);
    // Paging replaces the listed jobs and with them the current record, so the pager asks about
    // unsaved input first, with the same check as the filter.
    pager_->setLeaveCheck([this] { return unsaved_->confirmLeave(); });
    connect(pager_, &PagerBar::pageChosen, this, &JobProcessingWindow::refreshList);

    // buildUi connects the print requests of settlement_ to this object, so it has to be created
    // here even if the row is rearranged.
    forms_ = new JobFormButtons(ctx_, session_, bar);
    row->addWidget(pager_, 1);
    row->addWidget(forms_);
    return bar;
}

}  // namespace rs
