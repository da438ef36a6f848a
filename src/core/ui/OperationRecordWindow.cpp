/*
 * Pages through the operations record and offers to put a deletion back. query() copies the filter
 * controls into filter_ and resets the stack of page starts; showPage() then reads the page at the
 * top of that stack, and turnPage() pushes or pops a start before calling it again. Export reads
 * with the same filter_, so it follows the last query and not edits made since. The detail text
 * and the restore button follow the grid's current row through showChosen().
 */
#include "core/ui/OperationRecordWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/OperationLog.h"
#include "core/Session.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/FormControls.h"
#include "widgets/GridExport.h"
#include "widgets/RecordTableModel.h"

namespace rs {

namespace {

// Stands at index 0 of both choice boxes; query() goes by that index, not by this text, to leave a
// filter out.
const QString kAll = QStringLiteral("全部");
// Records a page shows, and how far the total is counted.
constexpr int kPageRecords = 100;
constexpr qint64 kCountedRecords = 100000;

}  // namespace

// The order counts: fillChoices() needs the boxes buildUi() creates, and query() reads their
// current entries. The restorer may come without a restore function, which showChosen() and
// restoreChosen() test for.
OperationRecordWindow::OperationRecordWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      session_(session),
      restorer_(ctx.services<RecordRestorer>(session)) {
    setObjectName(QStringLiteral("操作记录"));
    setWindowTitle(QStringLiteral("操作记录"));
    resize(900, 640);
    buildUi();
    fillChoices();
    query();
}

void OperationRecordWindow::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto* filters = new QHBoxLayout;
    // This month's records first; the clerk widens the period.
    const QDate today = ctx_.today();
    // On 18 March the period opens as 1 to 18 March.
    from_ =
        namedDateEdit(QStringLiteral("日期_记录从"), QDate(today.year(), today.month(), 1), this);
    to_ = namedDateEdit(QStringLiteral("日期_记录到"), today, this);
    account_ = new QComboBox(this);
    account_->setObjectName(QStringLiteral("组合框_记录账号"));
    action_ = new QComboBox(this);
    action_->setObjectName(QStringLiteral("组合框_记录操作"));
    object_ = new QLineEdit(this);
    object_->setObjectName(QStringLiteral("编辑框_记录对象"));
    object_->setPlaceholderText(QStringLiteral("YW-15、XS-…、账号"));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("编辑框_记录查找"));
    text_->setPlaceholderText(QStringLiteral("改动的内容"));
    auto* search = namedButton(QStringLiteral("按钮_记录查询"), QStringLiteral("查询"), this);
    // Enter in one of the text filters presses this button, so a search needs no mouse.
    search->setDefault(true);
    const std::pair<const char16_t*, QWidget*> parts[] = {{u"从", from_},      {u"到", to_},
                                                          {u"账号", account_}, {u"操作", action_},
                                                          {u"对象", object_},  {u"查找", text_}};
    for (const auto& [label, widget] : parts) {
        filters->addWidget(new QLabel(QString::fromUtf16(label), this));
        filters->addWidget(widget);
    }
    filters->addWidget(search);
    root->addLayout(filters);

    model_ = new RecordTableModel<OperationRecord>(this);
    using C = RecordColumn<OperationRecord>;
    // The column order is relied on elsewhere: showPage() sets the width of column 1, the time,
    // and the export lists its cell kinds by position. Change all three together.
    model_->setColumns({
        C(
            QStringLiteral("序号"),
            [](const OperationRecord& r) { return QString::number(r.number); },
            Qt::AlignRight | Qt::AlignVCenter),
        C(QStringLiteral("时间"), [](const OperationRecord& r) { return r.time; }),
        C(QStringLiteral("账号"), [](const OperationRecord& r) { return r.account; }),
        C(QStringLiteral("窗口"), [](const OperationRecord& r) { return r.window; }),
        C(QStringLiteral("操作"), [](const OperationRecord& r) { return r.action; }),
        C(QStringLiteral("对象"), [](const OperationRecord& r) { return r.object; }),
        C(QStringLiteral("内容"),
          [](const OperationRecord& r) {
              // Joins the changes into one line and cuts that at 120 characters to keep the row
              // low; the detail box shows the full text.
              return changesText(r.content)
                  .replace(QLatin1Char('\n'), QStringLiteral("；"))
                  .left(120);
          }),
    });
    grid_ = makeRowGrid(QStringLiteral("表格_操作记录"), model_, this);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(grid_, 3);
    auto* pages = new QHBoxLayout;
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("标_记录条数"));
    page_ = new QLabel(this);
    page_->setObjectName(QStringLiteral("标_记录页"));
    previous_ = namedButton(QStringLiteral("按钮_记录上页"), QStringLiteral("上一页"), this);
    next_ = namedButton(QStringLiteral("按钮_记录下页"), QStringLiteral("下一页"), this);
    // The keys a clerk pages with, wherever the focus is.
    previous_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    next_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    pages->addWidget(count_);
    pages->addStretch(1);
    pages->addWidget(previous_);
    pages->addWidget(page_);
    pages->addWidget(next_);
    root->addLayout(pages);
    detail_ = new QPlainTextEdit(this);
    detail_->setObjectName(QStringLiteral("编辑框_记录详情"));
    detail_->setReadOnly(true);
    root->addWidget(new QLabel(QStringLiteral("改动前 → 改动后"), this));
    root->addWidget(detail_, 1);

    auto* buttons = new QHBoxLayout;
    auto* check = namedButton(QStringLiteral("按钮_记录校验"), QStringLiteral("校验"), this);
    auto* close = namedButton(QStringLiteral("按钮_记录关闭"), QStringLiteral("关闭"), this);
    restore_ = namedButton(QStringLiteral("按钮_记录恢复"), QStringLiteral("恢复此记录"), this);
    // Stays off until showChosen() finds a record that can be restored.
    restore_->setEnabled(false);
    buttons->addWidget(check);
    buttons->addWidget(restore_);
    buttons->addWidget(new ExportButton(
        ctx_, QStringLiteral("操作记录"),
        [this]() -> std::unique_ptr<ExportSource> {
            // Every record the filter picks, not only the page shown.
            const Result<std::shared_ptr<OperationRecordSource>> all =
                listOperations(session_.db(), filter_);
            // A failed read yields no source instead of an empty one.
            if (!all) return nullptr;
            // One kind for each of the seven columns, in the order given to setColumns().
            return gridExportSource<OperationRecord>(
                *model_, *all,
                {CellKind::Number, CellKind::DateTime, CellKind::Text, CellKind::Text,
                 CellKind::Text, CellKind::Text, CellKind::Text});
        },
        this));
    buttons->addStretch(1);
    buttons->addWidget(close);
    root->addLayout(buttons);

    connect(search, &QPushButton::clicked, this, &OperationRecordWindow::query);
    // activated fires only for the user's own choice, so refilling the boxes in fillChoices()
    // starts no queries. Changed dates and texts wait for the search button.
    for (QComboBox* box : {account_, action_})
        connect(box, &QComboBox::activated, this, &OperationRecordWindow::query);
    // The row the signal carries is dropped: showChosen() asks the grid itself, so it can also be
    // called when no move happened.
    connect(grid_, &CursorTableView::cursorMoved, this, &OperationRecordWindow::showChosen);
    connect(previous_, &QPushButton::clicked, this, [this] { turnPage(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { turnPage(1); });
    connect(check, &QPushButton::clicked, this, &OperationRecordWindow::check);
    connect(restore_, &QPushButton::clicked, this, &OperationRecordWindow::restoreChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Refilling puts both boxes back on the first entry, since Qt makes the first item added to an
// empty box current. If the values cannot be read, that entry is the only one.
void OperationRecordWindow::fillChoices() {
    const std::pair<QComboBox*, const char16_t*> boxes[] = {{account_, u"账号"},
                                                            {action_, u"操作"}};
    for (const auto& [box, column] : boxes) {
        box->clear();
        box->addItem(kAll);
        box->addItems(recordedValues(session_.db(), QString::fromUtf16(column)).value_or({}));
    }
}

void OperationRecordWindow::query() {
    OperationFilter f;
    // A period entered backwards still works: from the 20th to the 5th is searched as the 5th to
    // the 20th.
    f.from = std::min(from_->date(), to_->date());
    f.to = std::max(from_->date(), to_->date());
    f.account = account_->currentIndex() > 0 ? account_->currentText() : QString();
    f.action = action_->currentIndex() > 0 ? action_->currentText() : QString();
    f.object = object_->text().trimmed();
    f.text = text_->text().trimmed();
    filter_ = f;
    // A default key stands for the newest record, so each new query starts again on page 1.
    pageStarts_ = {PageKey{}};
    const Result<qint64> count = countOperations(session_.db(), f, kCountedRecords);
    // A failed count skips reading the page. Either failure empties the list, so that rows of the
    // previous filter are not taken for the answer to this one.
    if (!count || !showPage()) {
        model_->clearRows();
        count_->clear();
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    // The count is only exact up to the limit: 100000 is shown as it is, anything higher as
    // "100000 or more".
    count_->setText(*count > kCountedRecords ? QStringLiteral("共%1条以上记录").arg(kCountedRecords)
                                             : QStringLiteral("共%1条记录").arg(*count));
}

// Pages are found by the time and number of a record, not by an offset, so the start of an older
// page stays put when new records arrive on top.
bool OperationRecordWindow::showPage() {
    const Result<OperationPage> page =
        operationPage(session_.db(), filter_, pageStarts_.last(), kPageRecords);
    // Leaves before anything on screen is changed; the caller reports the failure.
    if (!page) return false;
    QVector<qint64> numbers;
    QHash<qint64, OperationRecord> records;
    for (const OperationRecord& r : page->records) {
        numbers << r.number;
        records.insert(r.number, r);
    }
    // The page is already in memory, so the loader hands back the whole hash whichever numbers it
    // is asked for. The hash has no order; the list of numbers keeps the rows newest first.
    model_->setSource(std::make_shared<OperationRecordSource>(
        std::move(numbers), [records](const QVector<qint64>&) { return records; }));
    // A new list gives the columns their default widths: the time's whole.
    grid_->setColumnWidth(
        1, grid_->fontMetrics().horizontalAdvance(QStringLiteral("2027-01-04 18:00:00")) + 16);
    // With 250 matches, page 1 ends at the 100th record and keeps its key; page 3 shows the last
    // 50, more is false, and number 0 switches the next button off.
    olderFrom_ = page->more && !page->records.isEmpty()
                     ? PageKey{page->records.last().time, page->records.last().number}
                     : PageKey{};
    previous_->setEnabled(pageStarts_.size() > 1);
    next_->setEnabled(olderFrom_.number > 0);
    // The depth of the stack is the page number: three starts mean page 3.
    page_->setText(QStringLiteral("第%1页").arg(pageStarts_.size()));
    detail_->clear();
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
    // Called directly as well, because an empty page sets no current row and the restore button
    // must still be switched off.
    showChosen();
    return true;
}

// Going older pushes the key showPage() left in olderFrom_, going newer pops one. The first start
// is never popped, so pageStarts_.last() always exists. At either end nothing is read again.
void OperationRecordWindow::turnPage(int step) {
    if (step > 0 && olderFrom_.number > 0)
        pageStarts_.push_back(olderFrom_);
    else if (step < 0 && pageStarts_.size() > 1)
        pageStarts_.removeLast();
    else
        return;
    if (!showPage()) ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
}

void OperationRecordWindow::showChosen() {
    const OperationRecord* r = model_->record(grid_->currentIndex().row());
    // All six values go into one arg() call, which fills them in a single pass; chained calls
    // would take a "%1" inside the recorded text for a placeholder.
    detail_->setPlainText(
        r ? QStringLiteral("%1 %2 %3 %4 %5\n%6")
                .arg(r->time, r->account, r->window, r->action, r->object, changesText(r->content))
          : QString());
    // Needs a current record, a restore function and a kind of record that can be put back.
    restore_->setEnabled(r && restorer_.restore && isRestorable(*r));
}

void OperationRecordWindow::restoreChosen() {
    const OperationRecord* r = model_->record(grid_->currentIndex().row());
    // Repeats the test behind the button's state, so the rule holds however this slot is reached.
    if (!r || !restorer_.restore || !isRestorable(*r)) return;
    if (ctx_.message(
            QStringLiteral("恢复操作记录第%1条%2的%3？").arg(r->number).arg(r->action, r->object),
            QStringLiteral("恢复此记录"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Only the number is handed on; r belongs to the list, which query() replaces below, and is
    // not used after this.
    const qint64 number = r->number;
    const Result<RestoreOutcome> outcome = restorer_.restore(number);
    // Two ways to fail: no outcome means the restore itself broke down, while an outcome with
    // restored false is a refusal that brings its own message. Both leave the list as it was.
    if (!outcome) {
        ctx_.message(QStringLiteral("恢复失败！"), QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    ctx_.message(outcome->message, QStringLiteral("恢复此记录"),
                 outcome->restored ? MsgIcon::Information : MsgIcon::Warning);
    if (!outcome->restored) return;
    // The restore is the newest record: the list shows it on top.
    fillChoices();
    // Must follow fillChoices(), which has put account and action back on all; the dates and texts
    // still apply.
    query();
}

// Checks the database's record together with the backup log file and shows the resulting text
// unchanged; the list is not touched.
void OperationRecordWindow::check() {
    ctx_.message(checkOperationRecord(session_.db(), session_.paths().backupLogFile()),
                 QStringLiteral("操作记录校验"));
}

}  // namespace rs
