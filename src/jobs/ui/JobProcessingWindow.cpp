#include "jobs/ui/JobProcessingWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "core/ui/ClickableLabel.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPrintForms.h"
#include "jobs/ui/LimitedTextEdit.h"
#include "jobs/ui/RegistrationWindow.h"

namespace rs {

namespace {

const QStringList kJobHeaders{
    QStringLiteral("业务编号"), QStringLiteral("维修状态"), QStringLiteral("接修类型"),
    QStringLiteral("客户名称"), QStringLiteral("联系电话"), QStringLiteral("手机"),
    QStringLiteral("电子邮件"), QStringLiteral("维修品牌"), QStringLiteral("维修机器"),
    QStringLiteral("维修型号"), QStringLiteral("机器外观"), QStringLiteral("随机附件"),
    QStringLiteral("维修人员"), QStringLiteral("地址")};

// The parts grid; column 6 holds the purchase price and is not shown.
const QStringList kPartHeaders{QStringLiteral("配件编号"),
                               QStringLiteral("名称"),
                               QStringLiteral("型号"),
                               QStringLiteral("数量"),
                               QStringLiteral("价格"),
                               QStringLiteral("总汇"),
                               QString()};
constexpr int kPartTotalColumn = 5;
constexpr int kPartPurchaseColumn = 6;

// The search drop-down, in the order of JobSearchField.
const QStringList kSearchItems{QStringLiteral("业务编号"), QStringLiteral("序列号"),
                               QStringLiteral("客户名称"), QStringLiteral("联系电话"),
                               QStringLiteral("维修品牌"), QStringLiteral("维修机器"),
                               QStringLiteral("维修型号"), QStringLiteral("地址")};

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QFrame* frame(const QString& name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QHBoxLayout* rowLayout(QWidget* parent) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    return row;
}

QTableView* gridView(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    return view;
}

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
      pickers_(defaultJobPickers(ctx, session)) {
    buildUi();
    if (request) {
        // A handed-over list is shown whole; the pager keeps its texts.
        showRows(store_.requested(*request).value_or(QVector<JobListRow>{}));
    } else {
        refreshList();
    }
}

JobProcessingWindow::~JobProcessingWindow() = default;

// ---- Layout -----------------------------------------------------------------

void JobProcessingWindow::buildUi() {
    setWindowTitle(QStringLiteral("维修业务[机器检修]"));
    setObjectName(QStringLiteral("维修业务[机器检修]"));
    resize(793, 606);

    jobModel_ = new JobGridModel(this);
    jobModel_->setHeaders(kJobHeaders);
    jobGrid_ = gridView(QStringLiteral("检修表格"), jobModel_, this);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("高级选择夹1"));
    tabs_->addTab(buildRepairTab(), QStringLiteral("维修处理"));
    tabs_->addTab(buildPartsTab(), QStringLiteral("更换配件"));

    auto* lower = new QHBoxLayout;
    lower->setSpacing(6);
    lower->addWidget(tabs_, 1);
    lower->addWidget(buildQuoteGroup());
    lower->addWidget(buildInfoGroup());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    outer->addWidget(buildTopRow());
    outer->addWidget(jobGrid_, 1);
    outer->addWidget(buildPagerRow());
    outer->addLayout(lower);

    connect(jobGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!programMovesCursor_) followCursor();
    });
    connect(jobGrid_, &QTableView::doubleClicked, this, &JobProcessingWindow::editIntake);
}

QWidget* JobProcessingWindow::buildTopRow() {
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);

    QFrame* filter = frame(QStringLiteral("外形框1"), top);
    QHBoxLayout* boxes = rowLayout(filter);
    auto checkBox = [&](const QString& name, int status, bool ticked) {
        auto* c = new QCheckBox(jobStatusText(status), filter);
        c->setObjectName(name);
        c->setChecked(ticked);
        const QColor color = jobStatusColor(status);
        c->setStyleSheet(QStringLiteral("QCheckBox { background-color: rgb(%1, %2, %3); "
                                        "padding: 2px 4px; }")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
        // Every box refreshes the list at once.
        connect(c, &QCheckBox::clicked, this, &JobProcessingWindow::refreshList);
        boxes->addWidget(c);
        return c;
    };
    waiting_ = checkBox(QStringLiteral("选待修"), kWaiting, true);
    inProgress_ = checkBox(QStringLiteral("选在修"), kInProgress, true);
    dispatched_ = checkBox(QStringLiteral("选已派工"), kDispatched, true);
    awaitingPickup_ = checkBox(QStringLiteral("选待取"), kAwaitingPickup, false);
    finished_ = checkBox(QStringLiteral("选以完工"), kFinished, false);

    QFrame* searchFrame = frame(QStringLiteral("外形框3"), top);
    QHBoxLayout* search = rowLayout(searchFrame);
    search->addWidget(new QLabel(QStringLiteral("查找"), searchFrame));
    searchField_ = new QComboBox(searchFrame);
    searchField_->setObjectName(QStringLiteral("组_业务查找"));
    searchField_->addItems(kSearchItems);
    searchField_->setCurrentIndex(0);
    searchEdit_ = new QLineEdit(searchFrame);
    searchEdit_->setObjectName(QStringLiteral("编_业务查找"));
    QPushButton* start = button(QStringLiteral("按_业务查找"), QStringLiteral("开始"), searchFrame);
    start->setMaximumWidth(56);
    search->addWidget(searchField_);
    search->addWidget(searchEdit_, 1);
    search->addWidget(start);
    connect(start, &QPushButton::clicked, this, &JobProcessingWindow::search);
    connect(searchEdit_, &QLineEdit::returnPressed, this, &JobProcessingWindow::search);

    row->addWidget(filter);
    row->addWidget(searchFrame, 1);
    return top;
}

QWidget* JobProcessingWindow::buildPagerRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    QFrame* pager = frame(QStringLiteral("客户_外形框"), bar);
    QHBoxLayout* pages = rowLayout(pager);
    auto pagerButton = [&](const QString& name, const QString& caption) {
        QPushButton* b = button(name, caption, pager);
        b->setMaximumWidth(56);
        pages->addWidget(b);
        return b;
    };
    QPushButton* first = pagerButton(QStringLiteral("业务_首页"), QStringLiteral("首页"));
    QPushButton* previous = pagerButton(QStringLiteral("业务_上一页"), QStringLiteral("上一页"));
    pageEdit_ = new QLineEdit(QStringLiteral("1"), pager);
    pageEdit_->setObjectName(QStringLiteral("业务_当前页数"));
    pageEdit_->setAlignment(Qt::AlignCenter);
    pageEdit_->setFixedWidth(44);
    pages->addWidget(pageEdit_);
    QPushButton* next = pagerButton(QStringLiteral("业务_下一页"), QStringLiteral("下一页"));
    QPushButton* last = pagerButton(QStringLiteral("业务_尾页"), QStringLiteral("尾页"));
    pagesLabel_ = new QLabel(pager);
    pagesLabel_->setObjectName(QStringLiteral("业务_页数"));
    pagesLabel_->setTextFormat(Qt::PlainText);
    pages->addWidget(pagesLabel_, 1);
    connect(first, &QPushButton::clicked, this, &JobProcessingWindow::goFirstPage);
    connect(previous, &QPushButton::clicked, this, &JobProcessingWindow::goPreviousPage);
    connect(next, &QPushButton::clicked, this, &JobProcessingWindow::goNextPage);
    connect(last, &QPushButton::clicked, this, &JobProcessingWindow::goLastPage);

    QFrame* forms = frame(QStringLiteral("外形框2"), bar);
    QHBoxLayout* formRow = rowLayout(forms);
    const std::pair<const char16_t*, const char16_t*> names[] = {
        {u"按钮4", u"派工单"}, {u"按钮1", u"取机凭证"}, {u"按钮3", u"维修单"}};
    const JobForm kinds[] = {JobForm::Dispatch, JobForm::PickupReceipt, JobForm::RepairOrder};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b =
            button(QString::fromUtf16(names[i].first), QString::fromUtf16(names[i].second), forms);
        b->setMaximumWidth(72);
        formRow->addWidget(b);
        const JobForm kind = kinds[i];
        connect(b, &QPushButton::clicked, this, [this, kind] { printForm(kind); });
    }

    row->addWidget(pager, 1);
    row->addWidget(forms);
    return bar;
}

QWidget* JobProcessingWindow::buildRepairTab() {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(4, 4, 4, 4);

    auto* faultGroup = new QGroupBox(QStringLiteral("报修故障"), tab);
    faultGroup->setObjectName(QStringLiteral("分组框1"));
    fault_ = new LimitedTextEdit(250, faultGroup);
    fault_->setObjectName(QStringLiteral("编_故障"));
    fault_->setReadOnly(true);
    fault_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background-color: rgb(192, 192, 192); }"));
    auto* faultBox = new QVBoxLayout(faultGroup);
    faultBox->setContentsMargins(4, 4, 4, 4);
    faultBox->addWidget(fault_);

    auto* measuresGroup = new QGroupBox(QStringLiteral("维修措施"), tab);
    measuresGroup->setObjectName(QStringLiteral("分组框2"));
    repairMeasures_ = new LimitedTextEdit(250, measuresGroup);
    repairMeasures_->setObjectName(QStringLiteral("编_故障原因"));
    repairMeasures_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background-color: rgb(236, 236, 236); }"));
    QPushButton* pick = button(QStringLiteral("超级按钮1"), QStringLiteral("选择"), measuresGroup);
    auto* measuresBox = new QVBoxLayout(measuresGroup);
    measuresBox->setContentsMargins(4, 4, 4, 4);
    measuresBox->addWidget(repairMeasures_, 1);
    measuresBox->addWidget(pick, 0, Qt::AlignRight);
    connect(pick, &QPushButton::clicked, this, &JobProcessingWindow::pickRepairMeasures);

    row->addWidget(faultGroup, 1);
    row->addWidget(measuresGroup, 1);
    return tab;
}

// ---- Parts used -------------------------------------------------------------
// The tab 更换配件: the parts grid and its buttons. Adding, editing, removing
// and deducting parts are the parts operations' business; this window only
// shows the current job's parts and sums them into the part cost.

QWidget* JobProcessingWindow::buildPartsTab() {
    auto* tab = new QWidget;
    auto* box = new QVBoxLayout(tab);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);

    partsModel_ = new TextTableModel(this);
    partsModel_->setHeaders(kPartHeaders);
    partsGrid_ = gridView(QStringLiteral("配件表格"), partsModel_, tab);
    partsGrid_->setColumnHidden(kPartPurchaseColumn, true);
    box->addWidget(partsGrid_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(button(QStringLiteral("超级按钮2"), QStringLiteral("导入配件"), tab));
    buttons->addWidget(button(QStringLiteral("超级按钮3"), QStringLiteral("删除"), tab));
    buttons->addWidget(button(QStringLiteral("超级按钮4"), QStringLiteral("确认从库存扣除"), tab));
    buttons->addStretch(1);
    auto* help = new ClickableLabel(QStringLiteral("需要帮助？"), tab);
    help->setObjectName(QStringLiteral("标签7"));
    help->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(help);
    box->addLayout(buttons);
    return tab;
}

void JobProcessingWindow::fillPartsGrid(const QVector<UsedPart>& parts) {
    QVector<TextTableModel::Row> rows;
    rows.reserve(parts.size());
    for (const UsedPart& p : parts)
        rows.push_back({{QStringLiteral("PJ-") + QString::number(p.partNumber), p.name, p.model,
                         numberText(p.quantity), numberText(p.price), numberText(p.total),
                         numberText(p.purchasePrice)},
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

QWidget* JobProcessingWindow::buildQuoteGroup() {
    auto* group = new QGroupBox(QStringLiteral("报价"), this);
    group->setObjectName(QStringLiteral("分组框3"));
    auto* form = new QFormLayout(group);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(3);
    auto feeEdit = [&](const QString& name, const QString& label) {
        auto* e = new QLineEdit(group);
        e->setObjectName(name);
        e->setFixedWidth(110);
        form->addRow(label, e);
        // The total follows every change, typed or set by the program.
        connect(e, &QLineEdit::textChanged, this, &JobProcessingWindow::updateTotal);
        return e;
    };
    partCost_ = feeEdit(QStringLiteral("编_配件费用"), QStringLiteral("配件费"));
    partCost_->installEventFilter(this);
    repairFee_ = feeEdit(QStringLiteral("编_维修费"), QStringLiteral("维修费"));
    serviceFee_ = feeEdit(QStringLiteral("编_服务费"), QStringLiteral("服务费"));
    total_ = new QLabel(group);
    total_->setObjectName(QStringLiteral("编_合计"));
    total_->setTextFormat(Qt::PlainText);
    form->addRow(QStringLiteral("合  计"), total_);
    costNote_ = new LimitedTextEdit(250, group);
    costNote_->setObjectName(QStringLiteral("编_费用说明"));
    costNote_->setFixedWidth(110);
    form->addRow(QStringLiteral("费用说明"), costNote_);
    QPushButton* save = button(QStringLiteral("超级按钮5"), QStringLiteral("保存修改数据"), group);
    form->addRow(save);
    connect(save, &QPushButton::clicked, this, &JobProcessingWindow::saveRepairRecord);
    return group;
}

QWidget* JobProcessingWindow::buildInfoGroup() {
    auto* group = new QGroupBox(QStringLiteral("信息"), this);
    group->setObjectName(QStringLiteral("分组框4"));
    auto* form = new QFormLayout(group);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(6);
    statusBox_ = new QComboBox(group);
    statusBox_->setObjectName(QStringLiteral("组_维修状态"));
    for (int s = kWaiting; s <= kFinished; ++s) statusBox_->addItem(jobStatusText(s));
    statusBox_->setCurrentIndex(-1);
    statusBox_->setFixedWidth(120);
    form->addRow(QStringLiteral("维修状态"), statusBox_);
    warranty_ = new QComboBox(group);
    warranty_->setObjectName(QStringLiteral("组_保修类型"));
    warranty_->setEditable(true);
    warranty_->setInsertPolicy(QComboBox::NoInsert);
    warranty_->addItems(warrantyTypes());
    warranty_->setCurrentIndex(-1);
    warranty_->setFixedWidth(120);
    form->addRow(QStringLiteral("保修类型"), warranty_);
    // Only a user's choice is stored, never a value the window loads.
    connect(warranty_, &QComboBox::activated, this, &JobProcessingWindow::warrantyChosen);
    serial_ = new QLabel(group);
    serial_->setObjectName(QStringLiteral("编_备注"));
    serial_->setTextFormat(Qt::PlainText);
    serial_->setFixedWidth(120);
    form->addRow(QStringLiteral("序 列 号"), serial_);
    completed_ = new QLineEdit(group);
    completed_->setObjectName(QStringLiteral("编_完成时间"));
    completed_->setReadOnly(true);
    completed_->setFixedWidth(120);
    form->addRow(QStringLiteral("完成时间"), completed_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("按钮2"), QStringLiteral("取消维修"), group));
    buttons->addWidget(button(QStringLiteral("按钮_取机"), QStringLiteral("取机结算"), group));
    form->addRow(buttons);
    return group;
}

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
}

void JobProcessingWindow::showRows(const QVector<JobListRow>& rows) {
    const int oldRow = jobGrid_->currentIndex().row();
    QVector<TextTableModel::Row> gridRows;
    gridRows.reserve(rows.size());
    for (const JobListRow& r : rows) gridRows.push_back({r.cells, r.number, {}, {}});
    programMovesCursor_ = true;
    jobModel_->setRows(std::move(gridRows));
    // The cursor stays on the shown job while it is listed, else on the same
    // line; the panes then follow it.
    int row = shownJob_ ? jobModel_->findKey(*shownJob_) : -1;
    if (row < 0 && !rows.isEmpty()) row = std::clamp(oldRow, 0, int(rows.size()) - 1);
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
    setComboText(warranty_, job->warranty);
    statusBox_->setCurrentIndex(job->status >= kWaiting && job->status <= kFinished ? job->status
                                                                                    : -1);
    completed_->setText(job->status == kFinished ? dateTimeText(job->completed)
                                                 : QStringLiteral("未完成"));
    fault_->setText(job->fault);
    serial_->setText(job->serial);
    repairMeasures_->setText(job->repairMeasures);
    const auto quote = store_.findQuote(number);
    serviceFee_->setText(quote ? numberText(quote->serviceFee) : QString());
    repairFee_->setText(quote ? numberText(quote->repairFee) : QString());
    costNote_->setText(quote ? quote->note : QString());
    fillPartsGrid(store_.usedParts(number));
    recomputePartCost();
}

void JobProcessingWindow::clearDetails() {
    statusBox_->setCurrentIndex(-1);
    for (QLineEdit* e : {serviceFee_, repairFee_, partCost_, completed_}) e->clear();
    total_->clear();
    for (LimitedTextEdit* e : {repairMeasures_, fault_, costNote_}) e->setText(QString());
    setComboText(warranty_, QString());
    serial_->clear();
    partsModel_->clearRows();
}

void JobProcessingWindow::goFirstPage() {
    if (pageEdit_->text() == QStringLiteral("1")) return;
    pageEdit_->setText(QStringLiteral("1"));
    refreshList();
}

void JobProcessingWindow::goPreviousPage() {
    const double p = textToNumber(pageEdit_->text());
    if (std::fabs(p - 1) <= 1e-7) return;
    pageEdit_->setText(numberText(p - 1));
    refreshList();
}

void JobProcessingWindow::goNextPage() {
    const double p = textToNumber(pageEdit_->text());
    if (std::fabs(p - double(lastPageCount_)) <= 1e-7) return;
    pageEdit_->setText(numberText(p + 1));
    refreshList();
}

void JobProcessingWindow::goLastPage() {
    const double p = textToNumber(pageEdit_->text());
    if (std::fabs(p - double(lastPageCount_)) <= 1e-7) return;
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
    const auto field = JobSearchField(std::max(0, searchField_->currentIndex()));
    const QVector<JobListRow> rows = store_.search(field, text).value_or(QVector<JobListRow>{});
    showRows(rows);
    pagesLabel_->setText(rows.isEmpty() ? QStringLiteral("没有搜索到相关记录")
                                        : QStringLiteral("共搜索到%1条记录").arg(rows.size()));
}

void JobProcessingWindow::editIntake(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QVariant key = jobModel_->rowKey(index.row());
    if (!key.isValid()) return;
    RegistrationWindow window(ctx_, session_, EditJob{key.toLongLong()});
    window.setPickers(pickers_);
    connect(&window, &RegistrationWindow::jobModified, this, &JobProcessingWindow::refreshList);
    ctx_.execModal(&window);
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
    if (const auto text = pickers_.repairMeasures()) repairMeasures_->setText(*text);
}

void JobProcessingWindow::saveRepairRecord() {
    const auto job = currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("没有选择记录！"));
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
    if (!r.quoteSaved)
        ctx_.message(r.hadQuote ? QStringLiteral("添加错误！") : QStringLiteral("出错了"));
    if (!r.measuresSaved) ctx_.message(QStringLiteral("出错了"));
}

void JobProcessingWindow::printForm(JobForm form) {
    const auto job = currentJob();
    const auto data = job ? loadJobFormData(store_, *job) : std::nullopt;
    if (!data) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    const auto document = jobFormDocument(form, *data);
    previewDocument(ctx_, *document, jobFormTitle(form));
}

}  // namespace rs
