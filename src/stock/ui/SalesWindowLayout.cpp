// The controls of the sales window and their connections.
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "stock/ui/SaleGridModels.h"
#include "stock/ui/SalesWindow.h"
#include "widgets/ClickableLabel.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/GridExport.h"
#include "widgets/NumberCellDelegate.h"
#include "widgets/PagerBar.h"
#include "widgets/ScanDetector.h"

namespace rs {

namespace {

// Right-aligned so the caption ends next to the field that follows it in the form grid or search
// row.
QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The width is the text's own advance plus 24 pixels, so a caption 60 pixels wide gives a button
// of 84. Auto-default is turned off because a dialog otherwise clicks an auto-default button when
// Enter is pressed in a line edit, and Enter has its own meaning in the scan box and the number
// search.
QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(text) + 24);
    return b;
}

// A maxLength of 0 sets no limit of its own and leaves Qt's default in place; the number search
// uses it that way.
QLineEdit* lineEdit(const QString& name, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// The date goes in through the constructor, before anything is connected, so setting it up starts
// no date listing.
QDateEdit* dateEdit(const QString& name, const QDate& date, QWidget* parent) {
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Editable, so a name can be typed as well as picked; NoInsert keeps typed names out of the list.
// The size policy with a minimum of 5 characters stops a long name in the list from widening the
// whole row.
QComboBox* handlerBox(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(5);
    return c;
}

// The look shared by the three grids. It selects whole rows, so a grid that wants something else
// has to change it after this call, as the lines grid does.
void styleGrid(QTableView* grid) {
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace

// The two halves are built first because connectSignals uses the widgets and models they create.
// Spare height is shared 5 to 6, so 1100 pixels would go 500 to the composer and 600 to the
// history.
void SalesWindow::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    root->addWidget(buildComposer(), 5);
    root->addWidget(buildHistory(), 6);
    connectSignals();
}

// Builds the upper half, stores the fields that other methods read in members and connects its
// buttons itself. The group box is a child of the window, which deletes it; the caller only places
// it.
QWidget* SalesWindow::buildComposer() {
    auto* box = new QGroupBox(QStringLiteral("添加销售业务"), this);
    box->setObjectName(QStringLiteral("分组框_添加"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(3);
    date_ = dateEdit(QStringLiteral("日_单据日期"), ctx_.today(), box);
    number_ = lineEdit(QStringLiteral("编_单据编号"), 99, box);
    handler_ = handlerBox(QStringLiteral("组_经手人"), box);
    customer_ = lineEdit(QStringLiteral("编_客户"), 99, box);
    phone_ = lineEdit(QStringLiteral("编_电话"), 99, box);
    address_ = lineEdit(QStringLiteral("编_地址"), 99, box);
    payment_ = new QComboBox(box);
    payment_->setObjectName(QStringLiteral("组_结账"));
    payment_->addItems({QStringLiteral("已结账"), QStringLiteral("赊账")});
    // Adding items to an empty combo box selects the first one, so the index is reset after
    // addItems; the clerk then starts with neither 已结账 nor 赊账 chosen.
    payment_->setCurrentIndex(-1);
    // This local hides the method of the same name, which is why the connect further down writes
    // &SalesWindow::pickCustomer in full.
    auto* pickCustomer = button(QStringLiteral("销_客户选择"), QStringLiteral("选择"), box);
    auto* customerRow = new QHBoxLayout;
    customerRow->setSpacing(2);
    customerRow->addWidget(customer_, 1);
    customerRow->addWidget(pickCustomer);

    form->addWidget(fieldLabel(QStringLiteral("单据日期"), box), 0, 0);
    form->addWidget(date_, 0, 1);
    form->addWidget(fieldLabel(QStringLiteral("单据编号"), box), 0, 2);
    form->addWidget(number_, 0, 3);
    form->addWidget(fieldLabel(QStringLiteral("经手人"), box), 0, 4);
    form->addWidget(handler_, 0, 5);
    form->addWidget(fieldLabel(QStringLiteral("客户"), box), 1, 0);
    form->addLayout(customerRow, 1, 1);
    form->addWidget(fieldLabel(QStringLiteral("电话"), box), 1, 2);
    form->addWidget(phone_, 1, 3);
    form->addWidget(fieldLabel(QStringLiteral("结账"), box), 1, 4);
    form->addWidget(payment_, 1, 5);
    form->addWidget(fieldLabel(QStringLiteral("地址"), box), 2, 0);
    // Spans columns 1 to 5, the full width beside its label.
    form->addWidget(address_, 2, 1, 1, 5);
    // Only the field columns stretch, in the ratio 3:3:2; the label columns keep the width of
    // their captions.
    form->setColumnStretch(1, 3);
    form->setColumnStretch(3, 3);
    form->setColumnStretch(5, 2);
    v->addLayout(form);

    // The lines of the document. Only 数量 and 单价 are typed; the hidden
    // last column keeps the purchase price for the profit.
    linesModel_ = new SaleLinesModel(this);
    linesGrid_ = new CursorTableView(box);
    linesGrid_->setObjectName(QStringLiteral("表格_销售配件"));
    linesGrid_->setModel(linesModel_);
    styleGrid(linesGrid_);
    // Replaces the row selection set by styleGrid, so it must stay after that call. Single cells
    // are selected here because quantity and price are edited cell by cell.
    linesGrid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // An editor opens on a double click or the platform's edit key; simply typing over a cell does
    // not open one.
    linesGrid_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
    // The view does not take ownership of a column delegate, so the grid is made its parent and
    // deletes it. Both number columns share the one object.
    auto* numbers = new NumberCellDelegate(linesGrid_);
    linesGrid_->setItemDelegateForColumn(kSaleLineQuantity, numbers);
    linesGrid_->setItemDelegateForColumn(kSaleLinePrice, numbers);
    // Needs the model to be set already, since the header has no sections before that. The stretch
    // from styleGrid then falls on the last visible column.
    linesGrid_->setColumnHidden(kSaleLinePurchase, true);
    const int widths[] = {80, 130, 130, 70, 80, 80};
    // The bound repeats the length of widths; change both together, or the loop reads past the
    // array.
    for (int c = 0; c < 6; ++c) linesGrid_->setColumnWidth(c, widths[c]);
    v->addWidget(linesGrid_, 1);

    auto* actions = new QHBoxLayout;
    auto* import = button(QStringLiteral("按_导入配件"), QStringLiteral("从配件管理导入"), box);
    auto* removeLineButton =
        button(QStringLiteral("按_删除"), QStringLiteral("删除当前选中配件"), box);
    actions->addWidget(import);
    actions->addWidget(removeLineButton);
    // The scanner's box: PJ-n and Enter adds the part, or one more of it.
    scanBox_ = lineEdit(QStringLiteral("编_扫码"), 40, box);
    scanBox_->setPlaceholderText(QStringLiteral("扫码添加配件"));
    scanBox_->setMaximumWidth(130);
    auto* scanner = new ScanDetector(scanBox_);
    scanner->takeEveryEnter(true);
    connect(scanner, &ScanDetector::scanned, this, &SalesWindow::scanPart);
    actions->addWidget(scanBox_);
    actions->addStretch(1);
    actions->addWidget(new QLabel(QStringLiteral("合计"), box));
    // Kept in a local of the derived type because total_ is a plain QLabel pointer, which has no
    // pressed signal for the connect below.
    auto* total = new ClickableLabel(box);
    total->setObjectName(QStringLiteral("标_合计"));
    total->setMinimumWidth(90);
    // Text set later is shown literally, never interpreted as rich text.
    total->setTextFormat(Qt::PlainText);
    total->setStyleSheet(QStringLiteral("color: red;"));
    total_ = total;
    actions->addWidget(total_);
    auto* saveButton = button(QStringLiteral("按钮_保存"), QStringLiteral("保存"), box);
    actions->addWidget(saveButton);
    v->addLayout(actions);

    connect(pickCustomer, &QPushButton::clicked, this, &SalesWindow::pickCustomer);
    connect(import, &QPushButton::clicked, this, &SalesWindow::importParts);
    connect(removeLineButton, &QPushButton::clicked, this, &SalesWindow::removeLine);
    connect(saveButton, &QPushButton::clicked, this, &SalesWindow::save);
    // A press on the total adds the lines up again.
    connect(total, &ClickableLabel::pressed, this, &SalesWindow::recomputeTotal);
    return box;
}

// Builds the lower half: search rows, the two grids and the pager with its trailing buttons. The
// searches started by a button are connected here; the filter, the handler list and the date wait
// for connectSignals.
QWidget* SalesWindow::buildHistory() {
    auto* box = new QGroupBox(QStringLiteral("历史销售业务"), this);
    box->setObjectName(QStringLiteral("分组框_历史"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);

    display_ = new QComboBox(box);
    display_->setObjectName(QStringLiteral("组合框_销售显示"));
    // showFilter receives the position in this list: 0 for 全部, 1 for 已结账, 2 for 赊账. Reordering the
    // entries changes what it is told.
    display_->addItems({QStringLiteral("全部"), QStringLiteral("已结账"), QStringLiteral("赊账")});
    numberSearch_ = lineEdit(QStringLiteral("编_销售查找"), 0, box);
    auto* searchNumber = button(QStringLiteral("按_销售查找"), QStringLiteral("开始"), box);
    handlerSearch_ = handlerBox(QStringLiteral("组_经手人1"), box);
    auto* searchHandler = button(QStringLiteral("按_销售查找1"), QStringLiteral("开始"), box);
    dateSearch_ = dateEdit(QStringLiteral("日_单据日期1"), ctx_.today(), box);
    auto* byNumber = new QHBoxLayout;
    byNumber->setSpacing(4);
    byNumber->addWidget(fieldLabel(QStringLiteral("显示条件"), box));
    byNumber->addWidget(display_);
    byNumber->addSpacing(12);
    byNumber->addWidget(fieldLabel(QStringLiteral("按单据编号查找"), box));
    byNumber->addWidget(numberSearch_, 1);
    byNumber->addWidget(searchNumber);
    v->addLayout(byNumber);
    auto* byHandler = new QHBoxLayout;
    byHandler->setSpacing(4);
    byHandler->addWidget(fieldLabel(QStringLiteral("经手人"), box));
    byHandler->addWidget(handlerSearch_, 1);
    byHandler->addWidget(searchHandler);
    byHandler->addSpacing(12);
    byHandler->addWidget(fieldLabel(QStringLiteral("按日期显示"), box));
    byHandler->addWidget(dateSearch_);
    v->addLayout(byHandler);

    auto* grids = new QHBoxLayout;
    documentsModel_ = new SaleDocumentsModel(this);
    documentsGrid_ = new CursorTableView(box);
    documentsGrid_->setObjectName(QStringLiteral("表格_销售单据"));
    documentsGrid_->setModel(documentsModel_);
    styleGrid(documentsGrid_);
    documentsGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int widths[] = {48, 96, 100, 50, 50, 80};
    for (int c = 0; c < 6; ++c) documentsGrid_->setColumnWidth(c, widths[c]);
    grids->addWidget(documentsGrid_, 5);

    historyModel_ = new SoldLinesModel(this);
    // A plain table view is enough, as no slot follows its current row; the other two grids are
    // CursorTableView for their cursorMoved signal.
    historyGrid_ = new QTableView(box);
    historyGrid_->setObjectName(QStringLiteral("表格_销售历史"));
    historyGrid_->setModel(historyModel_);
    styleGrid(historyGrid_);
    historyGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int historyWidths[] = {64, 44, 36, 44};
    for (int c = 0; c < 4; ++c) historyGrid_->setColumnWidth(c, historyWidths[c]);
    grids->addWidget(historyGrid_, 4);
    v->addLayout(grids, 1);

    PagerBar::Look look;
    look.frameName.clear();
    look.spacing = 3;
    look.buttonPadding = 24;
    look.rule = PagerBar::Rule::UntilPageCount;
    pager_ = new PagerBar(QStringLiteral("销售"), box, look);
    connect(pager_, &PagerBar::pageChosen, this, &SalesWindow::fillPage);
    // A page stands for every document; a search or date list is exported
    // as listed.
    const QVector<CellKind> kinds{CellKind::Text, CellKind::DateTime};
    // The function runs when an export source is asked for, so it sees pageShown_ as it is then,
    // not as it was at construction. kinds is captured by value because the local is gone by that
    // time.
    pager_->addTrailing(new ExportButton(
        ctx_, QStringLiteral("销售管理"),
        [this, kinds]() -> std::unique_ptr<ExportSource> {
            if (!pageShown_) return gridExportSource(*documentsModel_, kinds);
            QVector<ExportColumn> columns = textColumns(documentsModel_->headers());
            // Overrides the kinds of the first two columns only, column 0 as Text and column 1 as
            // DateTime; the rest keep what textColumns gave them. The model must therefore have at
            // least two headers.
            for (int c = 0; c < kinds.size(); ++c) columns[c].kind = kinds[c];
            // Cells come from the documents model, so a full export formats a document as the grid
            // does. The callback holds this, so the window must outlive its use.
            return store_.exportAll(
                columns, [this](const SaleListRow& d) { return documentsModel_->cellsOf(d); });
        },
        box));
    auto* returns = button(QStringLiteral("按钮_退货"), QStringLiteral("退货"), box);
    auto* print = button(QStringLiteral("按钮_打印"), QStringLiteral("打印单据"), box);
    auto* remove = button(QStringLiteral("按钮_删除"), QStringLiteral("删除"), box);
    auto* close = button(QStringLiteral("按钮5"), QStringLiteral("关闭"), box);
    // The list order is the order of adding, after the export button. The element type is spelled
    // out because the loop hands each button on as a QWidget.
    for (QWidget* w : std::initializer_list<QWidget*>{returns, print, remove, close})
        pager_->addTrailing(w);
    connect(returns, &QPushButton::clicked, this, &SalesWindow::returnDocument);
    v->addWidget(pager_);

    connect(searchNumber, &QPushButton::clicked, this,
            [this] { showSearchResult(store_.numberContains(numberSearch_->text())); });
    // Enter clicks the button instead of repeating the search, so both routes run the same code.
    connect(numberSearch_, &QLineEdit::returnPressed, searchNumber, &QPushButton::click);
    // Typed text goes through handlerContains, whereas choosing an entry of the list goes through
    // handlerIs in connectSignals.
    connect(searchHandler, &QPushButton::clicked, this,
            [this] { showSearchResult(store_.handlerContains(handlerSearch_->currentText())); });
    connect(print, &QPushButton::clicked, this, &SalesWindow::printDocument);
    connect(remove, &QPushButton::clicked, this, &SalesWindow::deleteDocument);
    // reject is virtual, so this reaches SalesWindow::reject and its question about an unsaved
    // document.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return box;
}

void SalesWindow::connectSignals() {
    // User signals only: the program's own fills never fire these.
    connect(linesModel_, &RecordTableModelBase::cellEdited, this,
            [this](int row, int column) { lineEdited(row, column); });
    // activated answers the user's choice, even of the entry already shown, and stays silent on
    // setCurrentIndex; currentIndexChanged would do the opposite in both cases.
    connect(display_, &QComboBox::activated, this, &SalesWindow::showFilter);
    connect(handlerSearch_, &QComboBox::activated, this,
            [this] { showSearchResult(store_.handlerIs(handlerSearch_->currentText())); });
    // dateChanged also fires when code calls setDate with a different date, so such a call needs
    // its signals blocked if no listing is wanted. Picking the date already shown fires nothing.
    connect(dateSearch_, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { showDateList(store_.onDate(d)); });
    connect(documentsGrid_, &CursorTableView::cursorMoved, this, &SalesWindow::chooseDocument);
    connect(linesGrid_, &CursorTableView::cursorMoved, this,
            [this](int row) { chosenLine_ = row; });
}

}  // namespace rs
