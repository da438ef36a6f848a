// The layout of the processing window: the job list above, the repair
// record, quote, parts and status below.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Session.h"
#include "core/export/ListExportSource.h"
#include "widgets/BalloonLabel.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/UnsavedChanges.h"
#include "jobs/ui/CustomerMessageCopy.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPartsTab.h"
#include "jobs/ui/JobPrintForms.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/JobSettlementActions.h"
#include "widgets/LimitedTextEdit.h"
#include "jobs/ui/PartsGridModel.h"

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
    auto* view = new CursorTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    return view;
}

}  // namespace

// ---- Layout -----------------------------------------------------------------

void JobProcessingWindow::buildUi() {
    setWindowTitle(QStringLiteral("维修业务[机器检修]"));
    setObjectName(QStringLiteral("维修业务[机器检修]"));
    resize(793, 606);
    unsaved_ = new UnsavedChanges(ctx_, this);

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

    connect(static_cast<CursorTableView*>(jobGrid_), &CursorTableView::cursorMoved, this, [this] {
        if (!programMovesCursor_) followCursor();
    });
    connect(jobGrid_, &QTableView::doubleClicked, this, &JobProcessingWindow::editIntake);

    // The repair record and the quote are typed here and kept only by
    // 保存修改数据; the warranty type and the status are stored at once.
    unsaved_->watch({repairMeasures_, partCost_, repairFee_, serviceFee_, costNote_});
    unsaved_->setSaveButton(findChild<QPushButton*>(QStringLiteral("超级按钮5")));
    unsaved_->guard(static_cast<CursorTableView*>(jobGrid_));
    // No: whatever happens next shows the stored record again.
    unsaved_->setDiscard([this] { shownJob_.reset(); });
    searchEdit_->setFocus();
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
        // Every box refreshes the list at once, once unsaved figures of the
        // shown job are dealt with; a clerk who stays keeps the old list.
        connect(c, &QCheckBox::clicked, this, [this, c](bool ticked) {
            if (!unsaved_->confirmLeave()) {
                c->setChecked(!ticked);
                return;
            }
            refreshList();
        });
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
    // The whole list (every page of the filter, or the search) to a file.
    auto* exportButton = new ExportButton(
        ctx_, QStringLiteral("维修业务"),
        [this]() -> std::unique_ptr<ExportSource> {
            const QStringList headers = jobModel_->headers();
            if (const auto source = jobModel_->source())
                return std::make_unique<GridRowsExportSource>(source, textColumns(headers));
            return store_.exportStates(statusFilter(), headers);
        },
        searchFrame);
    exportButton->setMaximumWidth(56);
    search->addWidget(exportButton);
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
    first->setMaximumWidth(44);
    QPushButton* previous = pagerButton(QStringLiteral("业务_上一页"), QStringLiteral("上一页"));
    pageEdit_ = new QLineEdit(QStringLiteral("1"), pager);
    pageEdit_->setObjectName(QStringLiteral("业务_当前页数"));
    pageEdit_->setAlignment(Qt::AlignCenter);
    pageEdit_->setFixedWidth(44);
    pages->addWidget(pageEdit_);
    QPushButton* next = pagerButton(QStringLiteral("业务_下一页"), QStringLiteral("下一页"));
    QPushButton* last = pagerButton(QStringLiteral("业务_尾页"), QStringLiteral("尾页"));
    last->setMaximumWidth(44);
    pagesLabel_ = new QLabel(pager);
    pagesLabel_->setObjectName(QStringLiteral("业务_页数"));
    pagesLabel_->setTextFormat(Qt::PlainText);
    // Long counts wrap instead of widening the window.
    pagesLabel_->setWordWrap(true);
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
        b->setMaximumWidth(66);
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

    // The boxes take the room the tab has; the job grid above gets the rest.
    for (LimitedTextEdit* e : {fault_, repairMeasures_}) {
        e->setMinimumHeight(48);
        e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    }
    row->addWidget(faultGroup, 1);
    row->addWidget(measuresGroup, 1);
    return tab;
}

// ---- Parts used -------------------------------------------------------------
// The tab 更换配件: the parts grid and its buttons. JobPartsTab handles them;
// this window shows the current job's parts and sums them into the part cost.

QWidget* JobProcessingWindow::buildPartsTab() {
    auto* tab = new QWidget;
    auto* box = new QVBoxLayout(tab);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);

    partsModel_ = new PartsGridModel(this);
    partsModel_->setHeaders(kPartHeaders);
    partsGrid_ = gridView(QStringLiteral("配件表格"), partsModel_, tab);
    partsGrid_->setColumnHidden(kPartPurchaseColumn, true);
    // The six shown columns fit the tab; name and model take what is left.
    QHeaderView* header = partsGrid_->horizontalHeader();
    header->setMinimumSectionSize(36);
    header->setSectionResizeMode(kPartNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kPartModelColumn, QHeaderView::Stretch);
    const QFontMetrics metrics = header->fontMetrics();
    for (int column : {kPartNumberColumn, kPartQuantityColumn, kPartPriceColumn, kPartTotalColumn})
        partsGrid_->setColumnWidth(
            column, metrics.horizontalAdvance(kPartHeaders[column] + QStringLiteral("000")));
    // Prices and totals show two decimals.
    for (int column : {kPartPriceColumn, kPartTotalColumn})
        partsGrid_->setColumnWidth(
            column, std::max(partsGrid_->columnWidth(column),
                             metrics.horizontalAdvance(QStringLiteral("0000.00")) + 10));
    box->addWidget(partsGrid_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    JobPartsTab::Controls controls;
    controls.model = partsModel_;
    controls.grid = partsGrid_;
    controls.importButton = button(QStringLiteral("超级按钮2"), QStringLiteral("导入配件"), tab);
    controls.removeButton = button(QStringLiteral("超级按钮3"), QStringLiteral("删除"), tab);
    controls.deductButton =
        button(QStringLiteral("超级按钮4"), QStringLiteral("确认从库存扣除"), tab);
    buttons->addWidget(controls.importButton);
    buttons->addWidget(controls.removeButton);
    buttons->addWidget(controls.deductButton);
    buttons->addStretch(1);
    controls.help = new BalloonLabel(QStringLiteral("需要帮助？"), tab);
    controls.help->setObjectName(QStringLiteral("标签7"));
    buttons->addWidget(controls.help);
    box->addLayout(buttons);
    partsTab_ = new JobPartsTab(ctx_, session_, *this, controls);
    return tab;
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
    total_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("合  计"), total_);
    costNote_ = new LimitedTextEdit(250, group);
    costNote_->setObjectName(QStringLiteral("编_费用说明"));
    costNote_->setFixedSize(110, 56);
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
    // Wide enough for a completion time such as 2011年12月31日23时59分.
    const int fieldWidth = std::max(
        120, group->fontMetrics().horizontalAdvance(QStringLiteral("2000年12月31日23时59分")) + 16);
    statusBox_ = new QComboBox(group);
    statusBox_->setObjectName(QStringLiteral("组_维修状态"));
    for (int s = kWaiting; s <= kFinished; ++s) statusBox_->addItem(jobStatusText(s));
    statusBox_->setCurrentIndex(-1);
    statusBox_->setFixedWidth(fieldWidth);
    form->addRow(QStringLiteral("维修状态"), statusBox_);
    warranty_ = new QComboBox(group);
    warranty_->setObjectName(QStringLiteral("组_保修类型"));
    warranty_->setEditable(true);
    warranty_->setInsertPolicy(QComboBox::NoInsert);
    warranty_->addItems(warrantyTypes());
    warranty_->setCurrentIndex(-1);
    warranty_->setFixedWidth(fieldWidth);
    form->addRow(QStringLiteral("保修类型"), warranty_);
    // Only a user's choice is stored, never a value the window loads.
    connect(warranty_, &QComboBox::activated, this, &JobProcessingWindow::warrantyChosen);
    serial_ = new QLabel(group);
    serial_->setObjectName(QStringLiteral("编_备注"));
    serial_->setTextFormat(Qt::PlainText);
    serial_->setFixedWidth(fieldWidth);
    form->addRow(QStringLiteral("序 列 号"), serial_);
    completed_ = new QLineEdit(group);
    completed_->setObjectName(QStringLiteral("编_完成时间"));
    completed_->setReadOnly(true);
    completed_->setFixedWidth(fieldWidth);
    form->addRow(QStringLiteral("完成时间"), completed_);
    auto* buttons = new QHBoxLayout;
    JobSettlementActions::Controls controls;
    controls.statusBox = statusBox_;
    controls.cancelButton = button(QStringLiteral("按钮2"), QStringLiteral("取消维修"), group);
    controls.pickupButton = button(QStringLiteral("按钮_取机"), QStringLiteral("取机结算"), group);
    buttons->addWidget(controls.cancelButton);
    buttons->addWidget(controls.pickupButton);
    form->addRow(buttons);

    // A ready text about the job at the cursor for the customer.
    auto* messageKind = new QComboBox(group);
    messageKind->setObjectName(QStringLiteral("组_客户通知"));
    for (const char16_t* name : kCustomerMessageNames)
        messageKind->addItem(QString::fromUtf16(name));
    QPushButton* copy = button(QStringLiteral("按_复制通知"), QStringLiteral("复制通知"), group);
    copy->setToolTip(QStringLiteral("把给客户的通知（店名、业务编号、机器、金额）复制到剪贴板"));
    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(messageKind, 1);
    messageRow->addWidget(copy, 1);
    form->addRow(messageRow);
    connect(copy, &QPushButton::clicked, this, [this, messageKind] {
        copyCustomerMessage(ctx_, session_, currentJob(),
                            CustomerMessageKind(messageKind->currentIndex()));
    });
    settlement_ = new JobSettlementActions(ctx_, session_.db(), *this, controls);
    return group;
}

}  // namespace rs
