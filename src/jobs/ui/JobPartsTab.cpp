/*
 * Shows the parts of one job in an editable grid and takes every change through the job's stored
 * parts. A part enters by a pick from the inventory or by a scanned label, and both paths end in
 * addPickedPart. Edits, removals and the stock deduction are handed to parts_, whose answer
 * decides what the grid shows and which message appears. showJob sets job_, without which none of
 * these actions starts. After a change linesChanged passes on the model's lines; partsEdited
 * follows it for edits and removals only.
 */
#include "jobs/ui/JobPartsTab.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AppContext.h"
#include "core/db/TextForms.h"
#include "jobs/JobSettlement.h"
#include "jobs/ui/JobPickers.h"
#include "jobs/ui/PartsGridModel.h"
#include "jobs/ui/ProcessingControls.h"
#include "stock/PartStore.h"
#include "widgets/BalloonLabel.h"
#include "widgets/NumberCellDelegate.h"
#include "widgets/ScanDetector.h"

namespace rs {

// ctx, db and pickers are kept as references, not copies, so all three must outlive the tab.
JobPartsTab::JobPartsTab(AppContext& ctx, Database& db, const JobPickers& pickers, QWidget* parent)
    : QWidget(parent), ctx_(ctx), pickers_(pickers), parts_(db), db_(db) {
    buildUi();
}

void JobPartsTab::buildUi() {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);

    model_ = new PartsGridModel(this);
    grid_ = gridView(QStringLiteral("配件表格"), model_, this);
    // Hidden in the view only: the model still holds each line's purchase price.
    grid_->setColumnHidden(kPartPurchaseColumn, true);
    // The six shown columns fit the tab; name and model take what is left.
    QHeaderView* header = grid_->horizontalHeader();
    // A stretched column does not shrink below this width, so name and model stay visible in a
    // narrow tab.
    header->setMinimumSectionSize(36);
    header->setSectionResizeMode(kPartNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kPartModelColumn, QHeaderView::Stretch);
    const QFontMetrics metrics = header->fontMetrics();
    const QStringList headers = model_->headers();
    // Measured in the header's own font, so the widths follow the font in use: the header text
    // plus the room of three digits.
    for (int column : {kPartNumberColumn, kPartQuantityColumn, kPartPriceColumn, kPartTotalColumn})
        grid_->setColumnWidth(column,
                              metrics.horizontalAdvance(headers[column] + QStringLiteral("000")));
    // Prices and totals show two decimals.
    for (int column : {kPartPriceColumn, kPartTotalColumn})
        grid_->setColumnWidth(column,
                              std::max(grid_->columnWidth(column),
                                       metrics.horizontalAdvance(QStringLiteral("0000.00")) + 10));
    box->addWidget(grid_, 1);

    // Only quantity and price are typed; a double click opens the cell.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // One delegate serves both columns. The view does not take ownership of a column delegate, so
    // grid_ is given as its parent to free it.
    auto* numbers = new NumberCellDelegate(grid_);
    grid_->setItemDelegateForColumn(kPartQuantityColumn, numbers);
    grid_->setItemDelegateForColumn(kPartPriceColumn, numbers);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    QPushButton* import = button(QStringLiteral("超级按钮2"), QStringLiteral("导入配件"), this);
    QPushButton* remove = button(QStringLiteral("超级按钮3"), QStringLiteral("删除"), this);
    QPushButton* deduct =
        button(QStringLiteral("超级按钮4"), QStringLiteral("确认从库存扣除"), this);
    buttons->addWidget(import);
    buttons->addWidget(remove);
    buttons->addWidget(deduct);
    // The scanner's box: a part's label adds the part as 导入配件 does.
    auto* scanBox = new QLineEdit(this);
    scanBox->setObjectName(QStringLiteral("编_扫码"));
    scanBox->setPlaceholderText(QStringLiteral("扫码"));
    scanBox->setMaxLength(40);
    scanBox->setMaximumWidth(90);
    auto* scanner = new ScanDetector(scanBox);
    scanner->takeEveryEnter(true);
    // The box is emptied before the code is handled, so it is ready for the next scan whichever
    // message scanPart ends in.
    connect(scanner, &ScanDetector::scanned, this, [this, scanBox](const QString& code) {
        scanBox->clear();
        scanPart(code);
    });
    buttons->addWidget(scanBox);
    buttons->addStretch(1);
    auto* help = new BalloonLabel(QStringLiteral("需要帮助？"), this);
    help->setObjectName(QStringLiteral("标签7"));
    help->setBalloonHtml(helpHtml());
    buttons->addWidget(help);
    box->addLayout(buttons);

    connect(import, &QPushButton::clicked, this, &JobPartsTab::importParts);
    connect(remove, &QPushButton::clicked, this, &JobPartsTab::removePart);
    connect(deduct, &QPushButton::clicked, this, &JobPartsTab::deductStock);
    // cellEdited comes from a user's committed edit only, never from the
    // program filling the grid.
    connect(model_, &RecordTableModelBase::cellEdited, this,
            [this](int row, int column) { cellEdited(row, column); });
}

QString JobPartsTab::helpHtml() {
    return QStringLiteral(
        "帮助：<br><hr color=red><br>1.点击导入配件按钮可以打开配件管理，从中选择配件双击添加！"
        "<br><br>2.如果你要删除一行不需要的,那么点击那一行然后点击删除就可以了!<br><br>"
        "<font color=red>双击数量或者单价可以修改，其他不允许修改。</font>");
}

// Without a job the same path runs with an empty list, which clears the grid. A failed read clears
// it too, so that the former job's lines never stand under the new job_. The grid is filled before
// the error message opens, and linesChanged is emitted in all three cases.
void JobPartsTab::showJob(std::optional<qint64> job) {
    job_ = job;
    const Result<QVector<JobPartLine>> lines =
        job ? parts_.lines(*job) : Result<QVector<JobPartLine>>(QVector<JobPartLine>());
    model_->setLines(lines.value_or({}));
    if (!lines) ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
    emit linesChanged(model_->lines());
}

// A status that cannot be read does not stop the import here. JobParts::add answers for each part
// on its own, with Finished or Failed among its results, so this check only spares the clerk an
// inventory window that leads nowhere.
void JobPartsTab::importParts() {
    if (!job_) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    // A picked-up job's parts are closed: the inventory is not opened for it.
    if (const auto status = JobSettlement(db_).status(*job_);
        status && *status == JobSettlement::kFinished) {
        ctx_.message(kFinishedJobClosed);
        return;
    }
    // The inventory stays open so that several parts can be handed over;
    // each goes to the job that was selected when it opened.
    if (!pickers_.parts) return;
    // The callback holds its own copy of the job number, so it does not depend on job_ still
    // having a value when a part is picked.
    pickers_.parts(window(),
                   [this, job = *job_](const PartRecord& part) { addPickedPart(job, part); });
}

// The checks run from the cheapest to the dearest: a current job, a readable PJ- label, an open
// job, then the part itself. Each failure has its own message and leaves the grid as it was. A
// label PJ-15 is looked up as part 15.
void JobPartsTab::scanPart(const QString& code) {
    if (!job_) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    const std::optional<qint64> number = scannedNumber(code, QStringLiteral("PJ-"));
    if (!number) {
        ctx_.message(QStringLiteral("扫到的不是配件编号：") + code);
        return;
    }
    if (const auto status = JobSettlement(db_).status(*job_);
        status && *status == JobSettlement::kFinished) {
        ctx_.message(kFinishedJobClosed);
        return;
    }
    // Two answers are nested here: the Result is empty when the read failed, the optional inside
    // it when there is no such part. Both must be tested before the double dereference below.
    const Result<std::optional<PartRecord>> part = PartStore(db_).find(*number);
    if (!part) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    if (!*part) {
        ctx_.message(QStringLiteral("没有编号为PJ-%1的配件！").arg(*number));
        return;
    }
    addPickedPart(*job_, **part);
}

// Duplicates are caught twice: first against the grid, without a store call, then by add, which
// answers AlreadyListed when the store holds a part the grid does not show. Both give the same
// message.
void JobPartsTab::addPickedPart(qint64 job, const PartRecord& part) {
    if (model_->holdsPart(part.number)) {
        ctx_.message(QStringLiteral("该配件已经增加过!请勿重复添加!"));
        return;
    }
    // The row is shown only once it is stored, so the grid never lists a
    // part the job does not have.
    switch (parts_.add(job, part)) {
        case JobParts::AddResult::Added:
            // The values follow the field order of JobPartLine, so a field added to that struct in
            // between would shift them. The new line starts with zero quantity at the part's sale
            // price; it costs nothing yet, and partsEdited is not emitted.
            model_->appendLine({job, part.number, part.name, part.model, 0, part.salePrice, 0,
                                part.purchasePrice, 0});
            emit linesChanged(model_->lines());
            break;
        case JobParts::AddResult::AlreadyListed:
            ctx_.message(QStringLiteral("该配件已经增加过!请勿重复添加!"));
            break;
        case JobParts::AddResult::Failed:
            ctx_.message(QStringLiteral("插入失败"));
            break;
        case JobParts::AddResult::Finished:
            ctx_.message(kFinishedJobClosed);
            break;
    }
}

// The model already holds the typed figure when this runs. editLine decides what becomes of it,
// and its figures are written back whatever the outcome, so a rejected entry does not stay in the
// cell. Both signals go out for every outcome, and the message comes last, when the cells are
// already right.
void JobPartsTab::cellEdited(int row, int column) {
    if (column != kPartQuantityColumn && column != kPartPriceColumn) return;
    const JobPartLine* typed = model_->record(row);
    if (!job_ || !typed) return;
    // A copy, because setRecord below replaces the very record that typed points to.
    JobPartLine line = *typed;
    const JobParts::Edit e = parts_.editLine(*job_, line.partNumber, line.quantity, line.price);
    // The cells show what editLine made of the typed figures.
    line.quantity = e.quantity;
    line.price = e.price;
    line.total = e.total;
    model_->setRecord(row, line);
    emit linesChanged(model_->lines());
    emit partsEdited(*job_);
    switch (e.outcome) {
        case JobParts::Edit::Outcome::OverStock:
            ctx_.message(QStringLiteral("你所填写的数量已经超过库存量！"));
            break;
        case JobParts::Edit::Outcome::OutOfRange:
            ctx_.message(QStringLiteral("金额超出范围！"));
            break;
        case JobParts::Edit::Outcome::StoreFailed:
            ctx_.message(QStringLiteral("数据库出错！"));
            break;
        case JobParts::Edit::Outcome::Finished:
            ctx_.message(kFinishedJobClosed);
            break;
        // Refused has no message of its own; the figures written back above are the only answer
        // the user gets.
        case JobParts::Edit::Outcome::Stored:
        case JobParts::Edit::Outcome::Refused:
            break;
    }
}

void JobPartsTab::removePart() {
    if (!job_) {
        ctx_.message(QStringLiteral("请选择业务数据！"));
        return;
    }
    // Without a current cell the row is -1, and record is relied on to answer null for it.
    const int row = grid_->currentIndex().row();
    const JobPartLine* line = model_->record(row);
    if (!line) {
        ctx_.message(QStringLiteral("请选择一个要删除的数据！"));
        return;
    }
    // Only Removed goes on to the grid, so a line leaves the view after it has left the store.
    // line points into the model and must not be used once removeRowAt has run.
    switch (parts_.remove(*job_, line->partNumber)) {
        case JobParts::RemoveResult::Removed:
            break;
        case JobParts::RemoveResult::Finished:
            ctx_.message(kFinishedJobClosed);
            return;
        case JobParts::RemoveResult::Failed:
            ctx_.message(QStringLiteral("出错啦！"));
            return;
    }
    model_->removeRowAt(row);
    emit linesChanged(model_->lines());
    emit partsEdited(*job_);
}

void JobPartsTab::deductStock() {
    if (!job_) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    // Works on the whole job, whichever line is selected. An empty list is a success with nothing
    // to take, unlike a failed Result, which leaves the grid untouched.
    const Result<QVector<StockTaken>> taken = parts_.deduct(*job_);
    if (!taken) {
        ctx_.message(QStringLiteral("数据库出错！"));
        return;
    }
    ctx_.message(taken->isEmpty() ? QStringLiteral("没有需要从库存扣除的配件！")
                                  : QStringLiteral("已从库存扣除：") + stockMovesText(*taken));
    // The lines now read as deducted.
    showJob(job_);
}

}  // namespace rs
