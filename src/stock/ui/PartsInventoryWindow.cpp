/*
 * Lists parts in a grid and edits one of them in the panel below, on top of RegisterWindow, whose
 * overrides here fill, save and delete. Pages, searches, scans and handed-over lists all reach the
 * grid through showParts, which also sets the flags that decide whether subtotals appear and what
 * an export covers. Selecting a row rereads that part from the store and remembers its quantity,
 * which a later save passes back with the change. Adding works on a number proposed by the store.
 * A successful save reloads the list from page 1.
 */
#include "stock/ui/PartsInventoryWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "stock/ui/PartLabels.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/FormControls.h"
#include "widgets/ScanDetector.h"

namespace rs {

namespace {

using P = const PartRecord&;
// Position of 进货价 in the setColumns list, counted from 0. It must move with that list, or another
// column gets hidden.
enum Column { ColPurchase = 5 };

// Money cells show the currency with two decimals.
QString moneyText(double v) { return QStringLiteral("￥") + QString::number(v, 'f', 2); }

}  // namespace

PartsInventoryWindow::PartsInventoryWindow(AppContext& ctx, Session& session,
                                           std::optional<PartListRequest> request, Use use,
                                           QWidget* parent)
    : RegisterWindow(ctx, QStringLiteral("配件管理"),
                     {QStringLiteral("配件资料删除成功！"), QStringLiteral("配件资料删除失败！")},
                     parent),
      store_(session.db()),
      use_(use),
      settingsFile_(session.paths().settingsFile()) {
    resize(734, 563);
    // Everything below uses the model, grid, pager and boxes made here, so this comes first.
    buildControls();

    // The purchase price is not for the sales counter's eyes.
    if (use_ == Use::PickForSale) purchaseLabel_->hide();

    if (request) {
        // A failed read shows an empty list and the message, and leaves the total blank rather
        // than showing 0.
        const Result<PartRows> rows = store_.list(*request);
        showParts(rows ? rows->parts : QVector<PartRecord>{}, true);
        // showParts has just set this to true along with the subtotals. A handed-over list wants
        // the subtotals but must be exported as listed, not as the whole inventory.
        pageShown_ = false;
        if (rows)
            totalBox_->setText(numberText(rows->purchaseValue));
        else
            showReadFailed();
    } else {
        showAllParts();
        // A failed read only leaves the choices empty; names and suppliers can still be typed.
        supplierBox_->addItems(store_.suppliers().value_or(QStringList{}));
        nameBox_->addItems(store_.partNames().value_or(QStringList{}));
        // Filling an empty combo box selects its first item. Without this the panel would open
        // with a supplier and a name nobody chose.
        supplierBox_->setCurrentIndex(-1);
        nameBox_->setCurrentIndex(-1);
    }
    // Comes after all the filling above, so that the window's own writes to the boxes do not count
    // as the user's edits.
    markClean();
    searchText_->setFocus();
}

void PartsInventoryWindow::buildControls() {
    auto* root = new QVBoxLayout(this);
    QHBoxLayout* top =
        makeSearchRow(QStringLiteral("组_配件查找"),
                      {QStringLiteral("配件编号"), QStringLiteral("名称"), QStringLiteral("型号")},
                      QStringLiteral("编_配件查找"), QStringLiteral("按_配件查找"));
    displayBox_ =
        makeDisplayFilter(top, QStringLiteral("组合框_配件显示"), {QStringLiteral("全部")});
    root->addLayout(top);
    // A part's label scanned into the search box finds that part.
    if (auto* searchBox = findChild<QLineEdit*>(QStringLiteral("编_配件查找"))) {
        // The search box owns the detector, so both go together.
        auto* scanner = new ScanDetector(searchBox);
        connect(scanner, &ScanDetector::scanned, this, &PartsInventoryWindow::scanned);
    }

    // The purchase price column is there for the hand-over and the subtotal
    // but not shown.
    using C = RecordColumn<PartRecord>;
    auto right = [](const QString& header, std::function<QString(P)> text) {
        return C(header, std::move(text), Qt::AlignRight | Qt::AlignVCenter);
    };
    model_ = new RecordTableModel<PartRecord>(this);
    // The order here fixes ColPurchase, the widths given to makeGrid and the headers passed to the
    // export. The subtotal column reads withSubtotal_ when its text is asked for, so the flag has
    // to be right before records are set.
    model_->setColumns({
        C(QStringLiteral("配件编号"), [](P p) { return PartStore::shownNumber(p.number); }),
        C(QStringLiteral("名称"), [](P p) { return p.name; }),
        C(QStringLiteral("型号"), [](P p) { return p.model; }),
        right(QStringLiteral("警戒线"), [](P p) { return numberText(p.warningLine); }),
        right(QStringLiteral("数量"), [](P p) { return numberText(p.quantity); }),
        right(QStringLiteral("进货价"), [](P p) { return moneyText(p.purchasePrice); }),
        right(QStringLiteral("销售价"), [](P p) { return moneyText(p.salePrice); }),
        C(QStringLiteral("进货商"), [](P p) { return p.supplier; }),
        right(QStringLiteral("小计"),
              [this](P p) { return withSubtotal_ ? numberText(p.purchaseValue()) : QString(); }),
    });
    // One width per column in the order above; the 0 belongs to the purchase price, hidden on the
    // next line.
    makeGrid(QStringLiteral("配件表格"), model_, {70, 110, 110, 60, 60, 0, 80, 100, 70});
    grid_->setColumnHidden(ColPurchase, true);
    root->addWidget(grid_, 1);

    PagerBar::Look look;
    look.rule = PagerBar::Rule::UntilPageCount;
    // Creates pager_, which the total, the export button and the label button below take as
    // parent.
    makePager(QStringLiteral("配件"), look);
    auto* totalLabel = new QLabel(QStringLiteral("合计"), pager_);
    totalLabel->setObjectName(QStringLiteral("标签_合计"));
    pager_->addTrailing(totalLabel);
    totalBox_ = new QLineEdit(pager_);
    totalBox_->setObjectName(QStringLiteral("合计"));
    totalBox_->setReadOnly(true);
    totalBox_->setFixedWidth(
        totalBox_->fontMetrics().horizontalAdvance(QStringLiteral("00000000.00")) + 12);
    pager_->addTrailing(totalBox_);
    // A page stands for the whole inventory; a search or a handed-over list
    // is exported as listed.
    pager_->addTrailing(new ExportButton(
        ctx_, QStringLiteral("配件管理"),
        [this]() -> std::unique_ptr<ExportSource> {
            // Runs at the time of export, so pageShown_ and the rows are those of the list then in
            // the grid.
            const QStringList headers = model_->headers();
            if (pageShown_) return store_.exportAll(headers);
            QVector<QVariantList> rows;
            for (int r = 0; r < model_->rowCount(); ++r)
                rows.push_back(PartStore::exportCells(*model_->record(r)));
            return std::make_unique<FixedRowsExportSource>(PartStore::exportColumns(headers),
                                                           std::move(rows));
        },
        pager_));
    // Labels of the part at the cursor or of every part listed.
    auto* labels = new QPushButton(QStringLiteral("打印标签"), pager_);
    labels->setObjectName(QStringLiteral("按钮_打印标签"));
    labels->setAutoDefault(false);
    connect(labels, &QPushButton::clicked, this, &PartsInventoryWindow::printLabels);
    pager_->addTrailing(labels);
    root->addWidget(pager_);

    QGridLayout* form = makePanel(QStringLiteral("外形框1"));
    QWidget* panel = form->parentWidget();
    numberEdit_ = namedLineEdit(QStringLiteral("编_配件编号"), 0, panel);
    // Read-only because partFromEntries parses this text back to learn which part is being saved.
    numberEdit_->setReadOnly(true);
    nameBox_ = textCombo(QStringLiteral("组_名称"), panel);
    modelBox_ = textCombo(QStringLiteral("组_型号"), panel);
    supplierBox_ = textCombo(QStringLiteral("组_进货商"), panel);
    warningEdit_ = numberBox(QStringLiteral("编_警戒线"), false, 15, panel);
    quantityEdit_ = numberBox(QStringLiteral("编_数量"), false, 11, panel);
    purchaseEdit_ = numberBox(QStringLiteral("编_进货价"), true, 0, panel);
    saleEdit_ = numberBox(QStringLiteral("编_销售价"), true, 18, panel);
    purchaseLabel_ = fieldLabel(QStringLiteral("进 货 价"), panel);
    purchaseLabel_->setObjectName(QStringLiteral("标签10"));
    auto label = [panel](const QString& text) { return fieldLabel(text, panel); };
    placeFields(form,
                {{label(QStringLiteral("配件编号")), numberEdit_},
                 {label(QStringLiteral("名    称")), nameBox_},
                 {label(QStringLiteral("型    号")), modelBox_},
                 {label(QStringLiteral("进 货 商")), supplierBox_},
                 {label(QStringLiteral("警 戒 线")), warningEdit_},
                 {label(QStringLiteral("数    量")), quantityEdit_},
                 {purchaseLabel_, purchaseEdit_},
                 {label(QStringLiteral("销 售 价")), saleEdit_}},
                4);
    // Eight fields, four to a row with a label each, fill two rows of eight cells; the buttons
    // take the third row across all eight.
    form->addLayout(makeActions(panel), 2, 0, 1, 8);
    root->addWidget(panel);

    // The panel counts as changed only while a part is being added or
    // modified; only then can 保存 keep it.
    watchEditors(
        {nameBox_, modelBox_, supplierBox_, warningEdit_, quantityEdit_, purchaseEdit_, saleEdit_});
    // activated fires even when the same entry is chosen again, so the single entry 全部 works as a
    // way back from a search to page 1.
    connect(displayBox_, &QComboBox::activated, this, [this](int index) {
        if (index == 0 && confirmLeave()) showAllParts();
    });
    const auto pick = [this](const QModelIndex& index) {
        // Hands over the record as listed, without reading the store again.
        const PartRecord* part = index.isValid() ? model_->record(index.row()) : nullptr;
        if (use_ != Use::Manage && part) emit partPicked(*part);
    };
    connect(grid_, &QTableView::doubleClicked, this, pick);
    // Enter picks as a double click does.
    if (use_ != Use::Manage) connect(grid_, &CursorTableView::rowEntered, this, pick);
    // Only the list of models follows the chosen name; a typed model stays.
    connect(nameBox_, &QComboBox::activated, this, [this] {
        // Clearing the box and setting index -1 both wipe the typed text, so it is kept here and
        // put back last.
        const QString typedModel = modelBox_->currentText();
        modelBox_->clear();
        modelBox_->addItems(store_.modelsOf(nameBox_->currentText()).value_or(QStringList{}));
        modelBox_->setCurrentIndex(-1);
        modelBox_->setEditText(typedModel);
    });
}

// Both flags start out equal; only the constructor parts them afterwards. They are set before the
// records, since the subtotal column depends on them. The part number is the key of each row, and
// save uses it to return to a changed part.
void PartsInventoryWindow::showParts(const QVector<PartRecord>& parts, bool withSubtotal) {
    withSubtotal_ = withSubtotal;
    pageShown_ = withSubtotal;
    model_->setRecords(parts, [](P p) { return QVariant(p.number); });
}

void PartsInventoryWindow::showPage() {
    const Result<PartPage> page = store_.page(pager_->pageText());
    if (!page) {
        // A failed read empties the page count, summary, list and total together, so no figures of
        // an earlier page stay beside the message.
        pager_->setPageCount(0);
        pager_->setSummary(QString());
        showParts({}, true);
        totalBox_->clear();
        return showReadFailed();
    }
    pager_->setPageCount(page->window.pageCount);
    pager_->setSummary(page->window.summary());
    showParts(page->parts, true);
    totalBox_->setText(numberText(page->purchaseValue));
}

void PartsInventoryWindow::showAllParts() {
    // showPage takes the page from the pager's text, so the pager has to be set first.
    pager_->setPage(1);
    showPage();
}

// Leaves the part number alone, so the number shown for a new part survives. The combo boxes lose
// only their text, not their choices.
void PartsInventoryWindow::clearEntryFields() {
    for (QLineEdit* e : {quantityEdit_, saleEdit_, purchaseEdit_, warningEdit_}) e->clear();
    for (QComboBox* c : {nameBox_, supplierBox_, modelBox_}) c->setEditText(QString());
}

void PartsInventoryWindow::showNextNumber() {
    const Result<qint64> next = store_.nextNumber();
    // Empty when the read failed. The number box is then blank too, partFromEntries yields nothing
    // and the save ends as Failed.
    proposedNumber_ = next.optional();
    numberEdit_->setText(next ? PartStore::shownNumber(*next) : QString());
}

void PartsInventoryWindow::showRow(int row) {
    // A negative row means no row is selected. The model choices go as well, because they belonged
    // to the name shown before.
    if (row < 0) {
        clearPanel();
        modelBox_->clear();
        return modelBox_->setEditText(QString());
    }
    // The panel shows the part as stored now, not as the list read it.
    const qint64 number = model_->record(row)->number;
    numberEdit_->setText(PartStore::shownNumber(number));
    // Nothing comes back when the part is gone or could not be read. The number stays visible, the
    // other boxes are emptied and loadedQuantity_ is unset.
    const std::optional<PartRecord> part = ctx_.foundOrTold(store_.find(number));
    // As the box shows it, so that an untouched box reads as unchanged.
    loadedQuantity_ = part ? strictNumber(numberText(part->quantity)) : std::nullopt;
    if (!part) {
        clearEntryFields();
        return;
    }
    nameBox_->setEditText(part->name);
    modelBox_->setEditText(part->model);
    supplierBox_->setEditText(part->supplier);
    warningEdit_->setText(numberText(part->warningLine));
    quantityEdit_->setText(numberText(part->quantity));
    purchaseEdit_->setText(numberText(part->purchasePrice));
    saleEdit_->setText(numberText(part->salePrice));
}

void PartsInventoryWindow::clearPanel() {
    // The remembered stock belongs to the part just removed from the panel and must not reach a
    // change of another one.
    loadedQuantity_.reset();
    clearEntryFields();
    numberEdit_->clear();
}

void PartsInventoryWindow::startAdding() {
    showNextNumber();
    clearEntryFields();
}

std::optional<PartRecord> PartsInventoryWindow::partFromEntries() const {
    const std::optional<qint64> number = PartStore::numberFromShown(numberEdit_->text());
    if (!number) return std::nullopt;
    // A box left at "-" or "." is no number: the save fails rather than
    // storing 0 in its place.
    double v[4];
    // Same order as the four numbers in the PartRecord initialiser below: v[0] is the warning
    // line, v[1] the quantity, v[2] the purchase price, v[3] the sale price. All are doubles, so a
    // mix-up would compile.
    QLineEdit* const boxes[4] = {warningEdit_, quantityEdit_, purchaseEdit_, saleEdit_};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> n = strictNumber(boxes[i]->text());
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return PartRecord{
        *number, nameBox_->currentText(),    modelBox_->currentText(), v[0], v[1], v[2],
        v[3],    supplierBox_->currentText()};
}

void PartsInventoryWindow::save(EditMode mode) {
    // Empty boxes are reported first; the amounts are checked only when every box is filled.
    // Either refusal returns with the entries and the editing mode untouched.
    if (!(filled({{nameBox_, nameBox_->currentText(), QStringLiteral("请输入名称！")},
                  {modelBox_, modelBox_->currentText(), QStringLiteral("请输入型号")},
                  {quantityEdit_, quantityEdit_->text(), QStringLiteral("请输入数量")},
                  {saleEdit_, saleEdit_->text(), QStringLiteral("请输入销售价")},
                  {purchaseEdit_, purchaseEdit_->text(), QStringLiteral("请输入进货价")},
                  {warningEdit_, warningEdit_->text(), QStringLiteral("请输入警戒线")}}) &&
          usableAmounts({quantityEdit_, saleEdit_, purchaseEdit_, warningEdit_})))
        return;
    const bool adding = mode == EditMode::Adding;
    const QString action = adding ? QStringLiteral("添加") : QStringLiteral("修改");
    const std::optional<PartRecord> part = partFromEntries();
    // Entries that make no part count as a failed save without calling the store. An add says
    // whether the number is the one showNextNumber proposed; an unset proposal equals no number,
    // so it gives Exact. A change also passes the stock as it was when the panel was filled.
    const PartStore::SaveResult result =
        !part    ? PartStore::SaveResult::Failed
        : adding ? store_.add(*part, part->number == proposedNumber_ ? NumberUse::Proposed
                                                                     : NumberUse::Exact)
                 : store_.change(*part, loadedQuantity_);
    switch (result) {
        case PartStore::SaveResult::Saved:
            if (adding) {
                // Stay in adding mode so the next part can be typed at once.
                clearEntryFields();
                // The number just stored is taken, so the next part needs a new one.
                showNextNumber();
            } else {
                setEditMode(EditMode::None);
            }
            // Before the reload, so that the stored entries no longer count as unsaved.
            markClean();
            ctx_.message(QStringLiteral("配件资料%1成功！").arg(action), QStringLiteral("成功"));
            showAllParts();
            // The reload went to page 1, so the changed part is looked up again afterwards. Saved
            // implies that part holds a value, which makes the dereference valid.
            if (!adding) returnToRecord(part->number);
            break;
        // Mode and entries stay, so the user can correct them and save again.
        case PartStore::SaveResult::Duplicate:
            ctx_.message(QStringLiteral("数据重复！"));
            break;
        case PartStore::SaveResult::Failed:
            ctx_.message(QStringLiteral("配件资料%1失败！").arg(action), QStringLiteral("错误"),
                         MsgIcon::Error);
            // Unlike a duplicate, a failure ends the editing; only an add also empties the boxes.
            setEditMode(EditMode::None);
            if (adding) clearEntryFields();
            break;
    }
}

QString PartsInventoryWindow::deleteName(int row) const {
    return PartStore::shownNumber(model_->record(row)->number);
}

bool PartsInventoryWindow::removeRecord(int row) {
    return store_.remove(model_->record(row)->number).ok();
}

void PartsInventoryWindow::printLabels() {
    // Copies the records, so the dialog does not depend on the grid's model.
    QVector<PartRecord> listed;
    for (int r = 0; r < model_->rowCount(); ++r)
        if (const PartRecord* p = model_->record(r)) listed << *p;
    if (listed.isEmpty()) {
        ctx_.message(QStringLiteral("列表中没有配件！"));
        return;
    }
    // Without a cursor row the dialog gets no current part and offers only the whole list.
    const PartRecord* current =
        grid_->currentIndex().isValid() ? model_->record(grid_->currentIndex().row()) : nullptr;
    // The shop details are read at each opening, so a label stock changed in the settings applies
    // without reopening this window.
    PartLabelDialog dialog(ctx_, readShopDetails(settingsFile_),
                           current ? std::optional<PartRecord>(*current) : std::nullopt, listed,
                           this);
    ctx_.execModal(&dialog);
}

void PartsInventoryWindow::scanned(const QString& code) {
    // PJ-12 gives 12 and shows that part alone. A code of another form is treated as text typed
    // into the number search.
    const std::optional<qint64> number = scannedNumber(code, QStringLiteral("PJ-"));
    if (!number) {
        search(int(PartSearchField::Number), code);
        return;
    }
    // Asked before the list is replaced, as the part in the panel may have unsaved entries.
    if (!confirmLeave()) return;
    const Result<std::optional<PartRecord>> part = store_.find(*number);
    // Two levels: the outer result tells whether the read worked, the inner optional whether the
    // part exists. An unknown number is no failure; it gives an empty list and a count of 0.
    if (!part) {
        pager_->setSummary(QString());
        return showReadFailed();
    }
    showParts(*part ? QVector<PartRecord>{**part} : QVector<PartRecord>{}, false);
    showFoundCount(*part ? 1 : 0);
    // Puts the cursor on the single row, so the part found is also the current one for printing
    // labels.
    if (*part) grid_->setCurrentIndex(model_->index(0, 0));
}

void PartsInventoryWindow::search(int field, const QString& text) {
    // Keeps the field within the three search choices, 0 to 2: -1 becomes 0 and 5 becomes 2.
    const Result<PartRows> rows = store_.search(PartSearchField(std::clamp(field, 0, 2)), text);
    // False leaves the subtotal column blank and makes an export take these rows only. A failed
    // search shows an empty list, not the previous one.
    showParts(rows ? rows->parts : QVector<PartRecord>{}, false);
    if (rows) return showFoundCount(rows->parts.size());
    pager_->setSummary(QString());
    showReadFailed();
}

}  // namespace rs
