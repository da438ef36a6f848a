/*
 * Lets the user list, add, change, delete, print and export ledger entries. The radio buttons and
 * the reference date form a filter, the store answers with a listing, and showRows gives it to the
 * grid and the window title. Moving the grid's cursor fills the entry panel, which stays disabled
 * until 增加 or 修改 opens it; mode_ then decides what 保存 does. chosenRow_ is the grid row to delete,
 * while panelRow_ is the id of the entry to change. The unsaved-changes helper stands before
 * leaving, filtering and moving in the grid, so code that fills the panel itself marks it clean
 * afterwards.
 */
#include "people/ui/LedgerWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/TextForms.h"
#include "people/ui/LedgerGridModel.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/FormControls.h"
#include "widgets/GridExport.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintedForm.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {

// Qt makes buttons in a dialog auto-default, so Enter in a text field would press one of them;
// that is switched off here. The object name matters too, as the constructor finds the save button
// by it.
QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QRadioButton* radio(const QString& name, const QString& text, QWidget* parent) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}

}  // namespace

// Openers passed in take the place of those on the context. A request lists its rows once, without
// regard to the radio buttons; the first click on a filter replaces them with a filtered list.
LedgerWindow::LedgerWindow(AppContext& ctx, Session& session,
                           std::optional<LedgerListRequest> request,
                           std::optional<LedgerOpeners> openers, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      store_(session.db()),
      openers_(openers ? std::move(*openers) : ctx.services<LedgerOpeners>(session)),
      settingsFile_(session.paths().settingsFile()) {
    setObjectName(QStringLiteral("日常收支"));
    setWindowTitle(QStringLiteral("日常收支"));
    resize(623, 486);
    // Made before rows are shown, because a cursor move in the grid ends in showInPanel, which
    // uses unsaved_.
    unsaved_ = new UnsavedChanges(ctx_, this);
    buildUi();
    // Every customer's name is offered in the list, read when the list is
    // first used: a register of many thousands costs the window's opening
    // nothing.
    customer_->setCurrentIndex(-1);
    customer_->setEditText(QString());
    customer_->installEventFilter(this);
    setPanelEnabled(false);
    if (request)
        showRows(store_.listed(*request));
    else
        listByFilters();
    // Kept so that filterClicked can go back to these buttons when the user decides to stay with
    // an unsaved entry.
    shownKind_ = kinds_->checkedId();
    shownPeriod_ = periods_->checkedId();

    // The panel counts as changed only while it is open for 增加 or 修改.
    unsaved_->watch({number_, date_, type_, customer_, amount_, remark_});
    unsaved_->setActiveWhen([this] { return panel_->isEnabled(); });
    // The lookup goes by object name, so it must come after buildUi and follow any renaming in
    // buildButtons.
    unsaved_->setSaveButton(findChild<QPushButton*>(QStringLiteral("按钮_增加1")));
    unsaved_->guard(grid_);
    unsaved_->setDiscard([this] { setPanelEnabled(false); });
    // Comes last, so that what the constructor put into the fields does not count as an edit.
    unsaved_->markClean();
}

// The names are read before the box handles its first focus or mouse press, so the list is filled
// when it drops down. The event is passed on, not swallowed.
bool LedgerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == customer_ && !customerNamesRead_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        readCustomerNames();
    return QDialog::eventFilter(watched, event);
}

// The flag is set before reading, so a failed read leaves an empty list and is not tried again in
// this window. The user can still type a name.
void LedgerWindow::readCustomerNames() {
    customerNamesRead_ = true;
    const QString typed = customer_->currentText();
    // One list model for the names, not an item apiece.
    auto* names = new QStringListModel(store_.customerNames().value_or({}), customer_);
    customer_->setModel(names);
    // With equal heights the view need not measure each name to lay out the list.
    if (auto* view = qobject_cast<QListView*>(customer_->view())) view->setUniformItemSizes(true);
    // Setting a model makes its first entry current and writes that name into the edit field.
    // These two lines undo that and bring back what was there before.
    customer_->setCurrentIndex(-1);
    customer_->setEditText(typed);
}

// Esc, the window's close box and 关闭 all arrive here, so one question covers each way out.
void LedgerWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

// The clicked button is already checked when this runs, so a refusal has to check the earlier ones
// again. setChecked does not emit buttonClicked, so this does not call itself.
void LedgerWindow::filterClicked() {
    if (!unsaved_->confirmLeave()) {
        kinds_->button(shownKind_)->setChecked(true);
        periods_->button(shownPeriod_)->setChecked(true);
        return;
    }
    shownKind_ = kinds_->checkedId();
    shownPeriod_ = periods_->checkedId();
    listByFilters();
}

// ---- Layout -----------------------------------------------------------------

void LedgerWindow::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);

    model_ = new LedgerGridModel(this);
    grid_ = makeRowGrid(QStringLiteral("高级表格1"), model_, this);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // One width for each of the eight visible columns. The ninth, 业务编号, is hidden below, and the
    // last visible one stretches to fill the grid.
    const int widths[] = {118, 106, 36, 60, 56, 70, 64, 50};
    for (int c = 0; c < 8; ++c) grid_->setColumnWidth(c, widths[c]);
    grid_->setColumnHidden(kLedgerIncomeNumber, true);
    root->addWidget(grid_, 1);
    root->addWidget(buildFilters());
    root->addWidget(buildPanel());
    root->addWidget(buildButtons());

    // Moving the cursor is enough to choose a row and fill the panel; the double click is left for
    // opening the source document.
    connect(grid_, &CursorTableView::cursorMoved, this, &LedgerWindow::chooseRow);
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openSource(index.isValid() ? index.row() : -1); });
}

QWidget* LedgerWindow::buildFilters() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);

    auto* kindBox = new QGroupBox(row);
    kindBox->setObjectName(QStringLiteral("外形框2"));
    auto* kindRow = new QHBoxLayout(kindBox);
    // Both groups share one line of the window's width.
    kindRow->setContentsMargins(4, 2, 4, 2);
    kindRow->setSpacing(2);
    kinds_ = new QButtonGroup(this);
    // Each pair is the object name and the label. The position becomes the button's id, which
    // filter() casts to LedgerKind, so the order must be that of the enum.
    const std::pair<const char16_t*, const char16_t*> kinds[] = {{u"全部", u"全部"},
                                                                 {u"收入", u"收入"},
                                                                 {u"支出", u"支出"},
                                                                 {u"业务收入", u"业务"},
                                                                 {u"销售收入", u"销售"}};
    int id = 0;
    for (const auto& [name, text] : kinds) {
        QRadioButton* r = radio(QString::fromUtf16(name), QString::fromUtf16(text), kindBox);
        kinds_->addButton(r, id++);
        kindRow->addWidget(r);
    }
    kinds_->button(int(LedgerKind::All))->setChecked(true);
    h->addWidget(kindBox);

    auto* periodBox = new QGroupBox(row);
    periodBox->setObjectName(QStringLiteral("外形框1"));
    auto* periodRow = new QHBoxLayout(periodBox);
    periodRow->setContentsMargins(4, 2, 4, 2);
    periodRow->setSpacing(2);
    periods_ = new QButtonGroup(this);
    // The ids come from the enum here, so the buttons can be rearranged without changing what they
    // select.
    periods_->addButton(radio(QStringLiteral("今天"), QStringLiteral("显示今天"), periodBox),
                        int(LedgerPeriod::Today));
    periods_->addButton(radio(QStringLiteral("本月"), QStringLiteral("显示月"), periodBox),
                        int(LedgerPeriod::Month));
    periods_->addButton(radio(QStringLiteral("今年"), QStringLiteral("显示年"), periodBox),
                        int(LedgerPeriod::Year));
    for (QAbstractButton* b : periods_->buttons()) periodRow->addWidget(b);
    periods_->button(int(LedgerPeriod::Month))->setChecked(true);
    referenceDate_ = namedDateEdit(QStringLiteral("日常日期框1"), ctx_.today(), periodBox);
    periodRow->addWidget(referenceDate_);
    h->addWidget(periodBox, 1);

    // A click on any filter lists again; changing the date alone does not.
    connect(kinds_, &QButtonGroup::buttonClicked, this, &LedgerWindow::filterClicked);
    connect(periods_, &QButtonGroup::buttonClicked, this, &LedgerWindow::filterClicked);
    return row;
}

QWidget* LedgerWindow::buildPanel() {
    panel_ = new QGroupBox(this);
    panel_->setObjectName(QStringLiteral("分组框1"));
    auto* form = new QGridLayout(panel_);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(3);
    number_ = new QLineEdit(panel_);
    number_->setObjectName(QStringLiteral("编辑框_单据编号"));
    date_ = namedDateEdit(QStringLiteral("日常日期框"), ctx_.today(), panel_);
    type_ = new QComboBox(panel_);
    type_->setObjectName(QStringLiteral("组合框_类型"));
    // The index is also the stored type: 0 for income, 1 for expense. showInPanel and
    // entryFromPanel convert neither way, so the order is fixed.
    type_->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
    type_->setCurrentIndex(-1);
    customer_ = new QComboBox(panel_);
    customer_->setObjectName(QStringLiteral("组合框_客户"));
    customer_->setEditable(true);
    // Without this, Enter would add the typed text to the list, which is to hold the customers'
    // names only.
    customer_->setInsertPolicy(QComboBox::NoInsert);
    amount_ = new QLineEdit(panel_);
    amount_->setObjectName(QStringLiteral("编辑框_金额"));
    // No sign can be typed; whether money came in or went out is said by the type. The pattern
    // still lets an empty text or a lone point through, so entryFromPanel checks the amount again.
    amount_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), amount_));
    amount_->setMaxLength(24);
    remark_ = new QPlainTextEdit(panel_);
    remark_->setObjectName(QStringLiteral("编辑框_备注"));
    // Tab goes on to the next field instead of being typed into the remark.
    remark_->setTabChangesFocus(true);
    remark_->setFixedHeight(remark_->fontMetrics().lineSpacing() * 3 + 12);

    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, panel_);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    form->addWidget(label(QStringLiteral("单据编号")), 0, 0);
    form->addWidget(number_, 0, 1);
    form->addWidget(label(QStringLiteral("日    期")), 0, 2);
    form->addWidget(date_, 0, 3);
    form->addWidget(label(QStringLiteral("类型")), 0, 4);
    form->addWidget(type_, 0, 5);
    form->addWidget(label(QStringLiteral("客户")), 1, 0);
    form->addWidget(customer_, 1, 1);
    form->addWidget(label(QStringLiteral("金额")), 1, 2);
    form->addWidget(amount_, 1, 3);
    form->addWidget(label(QStringLiteral("备注")), 2, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(remark_, 2, 1, 1, 5);
    form->setColumnStretch(1, 3);
    form->setColumnStretch(3, 2);
    form->setColumnStretch(5, 1);
    return panel_;
}

QWidget* LedgerWindow::buildButtons() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* addButton = button(QStringLiteral("按钮_增加"), QStringLiteral("增加"), row);
    auto* modifyButton = button(QStringLiteral("按钮_修改"), QStringLiteral("修改"), row);
    auto* saveButton = button(QStringLiteral("按钮_增加1"), QStringLiteral("保存"), row);
    auto* removeButton = button(QStringLiteral("按钮_删除"), QStringLiteral("删除"), row);
    auto* printButton = button(QStringLiteral("按钮_删除1"), QStringLiteral("打印"), row);
    auto* closeButton = button(QStringLiteral("按钮_关闭"), QStringLiteral("关闭"), row);
    for (QPushButton* b : {addButton, modifyButton, saveButton, removeButton, printButton})
        h->addWidget(b);
    // The rows listed (the day, month or year of the filter, or a handed-over
    // list), with dates and amounts as such.
    h->addWidget(new ExportButton(
        ctx_, QStringLiteral("日常收支"),
        [this] {
            // The kinds apply by position to the first five columns, number, date, type, customer
            // and amount, so they have to follow a change of the column order. The function takes
            // the model's rows when it is called, not those present when the button was made.
            return gridExportSource(*model_, {CellKind::Text, CellKind::Date, CellKind::Text,
                                              CellKind::Text, CellKind::Number});
        },
        row));
    h->addStretch(1);
    h->addWidget(closeButton);
    connect(addButton, &QPushButton::clicked, this, &LedgerWindow::add);
    connect(modifyButton, &QPushButton::clicked, this, &LedgerWindow::modify);
    connect(saveButton, &QPushButton::clicked, this, &LedgerWindow::save);
    connect(removeButton, &QPushButton::clicked, this, &LedgerWindow::remove);
    connect(printButton, &QPushButton::clicked, this, &LedgerWindow::print);
    // reject is virtual, so this runs the window's own version with its question about unsaved
    // changes.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

// ---- Listing ----------------------------------------------------------------

LedgerFilter LedgerWindow::filter() const {
    // checkedId is -1 when no button is checked; max turns that into 0, so a negative value is
    // never cast to the enums.
    LedgerFilter f;
    f.kind = LedgerKind(std::max(0, kinds_->checkedId()));
    f.period = LedgerPeriod(std::max(0, periods_->checkedId()));
    f.reference = referenceDate_->date();
    f.today = ctx_.today();
    return f;
}

void LedgerWindow::listByFilters() { showRows(store_.listed(filter())); }

// The chosen row is forgotten before the new rows go in: a row number from the old list would
// point 删除 at another entry, and a cursor move during the change may already choose a new row.
void LedgerWindow::showRows(const Result<LedgerListing>& listing) {
    // A year of a long history is a hundred thousand rows: the grid reads
    // them in blocks as it shows them.
    chosenRow_ = -1;
    if (!listing) {
        // A list that could not be read is never shown as an empty one.
        model_->clearRows();
        setWindowTitle(ledgerTitle({}));
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    model_->setSource(listing->rows);
    // The totals come with the listing, since the grid may have read only some of its rows.
    setWindowTitle(ledgerTitle(listing->totals));
}

// ---- Entry panel ------------------------------------------------------------

void LedgerWindow::setPanelEnabled(bool enabled) { panel_->setEnabled(enabled); }

// Keeps the row for remove, then shows it. Row -1 clears the choice but leaves the panel as it
// was.
void LedgerWindow::chooseRow(int row) {
    chosenRow_ = row;
    showInPanel(row);
}

void LedgerWindow::chooseFirstRow() {
    if (model_->rowCount() == 0) return;
    grid_->setCurrentIndex(model_->index(0, kLedgerNumber));
    // Shown also when the cursor was on that row already.
    chooseRow(0);
}

// Reads the entry again by its id, so the panel shows what is stored now and not what the grid
// read earlier. When it cannot be had, the panel and panelRow_ stay unchanged.
void LedgerWindow::showInPanel(int row) {
    if (row < 0) return;
    const std::optional<LedgerRow> e =
        ctx_.foundOrTold(store_.find(model_->rowKey(row).toLongLong()));
    if (!e) return;
    panelRow_ = e->id;
    number_->setText(e->number);
    // An entry without a valid date leaves the date box at its previous day.
    if (e->date.isValid()) date_->setDate(e->date.date());
    // An empty optional equals neither 0 nor 1, so it is dereferenced only when it holds a value.
    // Other types show as a blank box, which the user must fill before saving.
    type_->setCurrentIndex(e->type == 0 || e->type == 1 ? *e->type : -1);
    customer_->setEditText(e->customer);
    amount_->setText(e->amountText);
    remark_->setPlainText(e->remark);
    unsaved_->markClean();
}

bool LedgerWindow::refuse(const QString& text, QWidget* focus) {
    ctx_.message(text);
    if (focus) focus->setFocus();
    return false;
}

// The date keeps the day the panel last showed, and the proposed number is built from it and the
// count of rows. It is only a proposal: the user may overwrite it, and a number already taken is
// refused on saving.
void LedgerWindow::add() {
    setPanelEnabled(true);
    remark_->clear();
    amount_->clear();
    number_->clear();
    customer_->setEditText(QString());
    type_->setCurrentIndex(-1);
    const Result<qint64> count = store_.rowCount();
    // When the rows cannot be counted the number stays blank, and saveNew insists on one being
    // typed.
    number_->setText(count ? LedgerStore::proposedNumber(date_->date(), *count) : QString());
    // Needed because an earlier 修改 leaves the field read-only.
    number_->setReadOnly(false);
    mode_ = EditMode::Adding;
    unsaved_->markClean();
    number_->setFocus();
}

// Reads nothing: the user edits what the panel already shows. If no entry was ever shown,
// panelRow_ is empty and saving ends in 修改失败.
void LedgerWindow::modify() {
    mode_ = EditMode::Modifying;
    // The entry keeps its number; only what it says about the money changes.
    number_->setReadOnly(true);
    setPanelEnabled(true);
}

void LedgerWindow::save() {
    if (mode_ == EditMode::Adding)
        saveNew();
    else
        saveChange();
}

// The panel's entry once its fields are filled; refuses (with the message
// and focus) an amount that is no number or out of range.
std::optional<LedgerEntry> LedgerWindow::entryFromPanel() {
    const std::optional<double> amount = strictNumber(amount_->text());
    // Text that is no number gets the message for an empty amount; a number outside the usable
    // range gets its own.
    if (!amount || !isUsableAmount(*amount)) {
        refuse(amount ? QStringLiteral("金额超出范围！") : QStringLiteral("收入金额不能为空!"),
               amount_);
        return std::nullopt;
    }
    LedgerEntry e;
    e.number = number_->text();
    e.date = date_->date();
    // Both callers have refused an index of -1 before this, so the entry gets 0 or 1.
    e.type = type_->currentIndex();
    e.customer = customer_->currentText();
    e.amount = *amount;
    e.remark = remark_->toPlainText();
    return e;
}

// The checks stop at the first problem and leave the panel open with the cursor in that field, so
// nothing typed is lost.
void LedgerWindow::saveNew() {
    if (isBlank(number_->text())) {
        refuse(QStringLiteral("单据编号不能为空!"), number_);
        return;
    }
    if (isBlank(amount_->text())) {
        refuse(QStringLiteral("收入金额不能为空!"), amount_);
        return;
    }
    if (isBlank(customer_->currentText())) {
        refuse(QStringLiteral("客户不能为空!"), customer_);
        return;
    }
    if (type_->currentIndex() < 0) {
        refuse(QStringLiteral("类型不能为空!"), type_);
        return;
    }
    const std::optional<LedgerEntry> entry = entryFromPanel();
    if (!entry) return;
    switch (store_.add(*entry)) {
        // Returns before the panel is closed, so the user can change the number and save again.
        case LedgerStore::AddResult::Duplicate:
            ctx_.message(QStringLiteral("单据名重复,请重新输入!"));
            return;
        case LedgerStore::AddResult::Added:
            // Marked clean before the rows are listed again, so that the new list and the jump to
            // its first row do not meet an entry that still counts as unsaved.
            unsaved_->markClean();
            // The filter applies to the new entry too: an expense added while 收入 is chosen is
            // stored but not listed, and the first row chosen below is then another entry.
            listByFilters();
            ctx_.message(QStringLiteral("添加成功"));
            chooseFirstRow();
            break;
        case LedgerStore::AddResult::Failed:
            chooseFirstRow();
            ctx_.message(QStringLiteral("添加失败"));
            break;
    }
    setPanelEnabled(false);
}

// Unlike saveNew, a refused change closes the panel, and 修改 has to be pressed again. The number is
// not checked, because modify made it read-only.
void LedgerWindow::saveChange() {
    const auto stop = [this](const QString& text, QWidget* focus) {
        refuse(text, focus);
        setPanelEnabled(false);
    };
    if (isBlank(amount_->text())) return stop(QStringLiteral("收入金额不能为空!"), amount_);
    if (isBlank(customer_->currentText())) return stop(QStringLiteral("客户不能为空!"), customer_);
    if (type_->currentIndex() < 0) return stop(QStringLiteral("类型不能为空!"), type_);
    const std::optional<LedgerEntry> entry = entryFromPanel();
    if (!entry) {
        setPanelEnabled(false);
        return;
    }
    // The change goes by the stored id, so it does not depend on where the entry stands in the
    // grid. Without an id the store is not called and the failure message follows.
    if (panelRow_ && store_.change(*panelRow_, *entry).ok()) {
        unsaved_->markClean();
        listByFilters();
        ctx_.message(QStringLiteral("修改成功"));
    } else {
        ctx_.message(QStringLiteral("修改失败"));
    }
    setPanelEnabled(false);
}

// Closes the panel first, even when nothing is chosen or the user then cancels.
void LedgerWindow::remove() {
    setPanelEnabled(false);
    const int row = chosenRow_;
    // A copy: the grid may read other blocks while the question is open.
    const LedgerRow* shown = model_->record(row);
    if (!shown) return;
    const LedgerRow chosen = *shown;
    if (ctx_.message(
            QStringLiteral("你确定要删除【") + chosen.number + QStringLiteral("】这条记录吗？"),
            QStringLiteral("删除提示"), MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // Deletes by the id of the copy, so the entry named in the question is the one that goes.
    if (!store_.remove(chosen.id).ok()) {
        ctx_.message(QStringLiteral("删除失败"));
        return;
    }
    // No neighbour becomes the chosen row: a second 删除 needs a new choice.
    {
        // With the grid's signals blocked, a cursor that slips to a neighbour does not reach
        // chooseRow. Clearing the selection model then takes away the current index as well as the
        // highlight.
        const QSignalBlocker quiet(grid_);
        model_->removeRowAt(row);
        grid_->selectionModel()->clear();
    }
    chosenRow_ = -1;
    ctx_.message(QStringLiteral("删除成功"));
}

void LedgerWindow::print() {
    // A list of many columns does not fit a receipt roll: it goes on a sheet.
    ShopDetails shop = readShopDetails(settingsFile_);
    if (isRollPaper(shop.paper)) shop.paper = Paper::A4;
    // The window title passed along is the one showRows made, so the print carries the same totals
    // as the window. A change of paper above touches only this local copy of the shop details.
    const auto document =
        formDocument(gridHtml(*grid_, windowTitle(), shop), shop.paper, QStringLiteral("日常收支"));
    previewForm(ctx_, *document, shop.paper, QStringLiteral("日常收支"));
}

// The income kind decides what 业务编号 means. For 维修业务 it must be a whole number, so "12" opens job
// 12 and a text that does not parse opens nothing; for 销售业务 it is passed on as text. Other kinds
// have no source window.
void LedgerWindow::openSource(int row) {
    const LedgerRow* e = model_->record(row);
    if (!e) return;
    const QString& kind = e->incomeKind;
    const QString& source = e->incomeNumber;
    if (kind == QStringLiteral("维修业务")) {
        bool ok = false;
        const qint64 job = source.toLongLong(&ok);
        if (ok && openers_.openJob) openers_.openJob(job);
    } else if (kind == QStringLiteral("销售业务")) {
        if (openers_.openSale) openers_.openSale(source);
    }
}

}  // namespace rs
