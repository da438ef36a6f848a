#include "stock/ui/PartsInventoryWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/TextTableModel.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {

enum Column {
    ColNumber,
    ColName,
    ColModel,
    ColWarning,
    ColQuantity,
    ColPurchase,
    ColSale,
    ColSupplier,
    ColSubtotal,
};

const QString kAddingText = QStringLiteral("您正在【添加】记录！添加完成点击【保存】即可。");
const QString kModifyingText = QStringLiteral("您正在【修改】记录！修改完成点击【保存】即可。");
const QString kNewCaption = QStringLiteral("新建");
const QString kCancelCaption = QStringLiteral("取消");

// Money cells show the currency with two decimals.
QString moneyText(double v) { return QStringLiteral("￥") + QString::number(v, 'f', 2); }

// A button as wide as its caption needs, so that rows of buttons leave room
// for the texts beside them.
QPushButton* compactButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(text) + 28);
    return b;
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

PartsInventoryWindow::PartsInventoryWindow(AppContext& ctx, Session& session,
                                           std::optional<PartListRequest> request, Use use,
                                           QWidget* parent)
    : QDialog(parent), ctx_(ctx), store_(session.db()), use_(use) {
    setObjectName(QStringLiteral("配件管理"));
    setWindowTitle(QStringLiteral("配件管理"));
    resize(734, 563);
    unsaved_ = new UnsavedChanges(ctx_, this);
    buildControls();

    // The purchase price is not for the sales counter's eyes.
    if (use_ == Use::PickForSale) purchaseLabel_->hide();

    if (request) {
        const PartRows rows = store_.list(*request);
        showPartList(rows.parts, true);
        totalBox_->setText(numberText(rows.purchaseValue));
        if (!rows.ok) ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
    } else {
        showAllParts();
        supplierBox_->addItems(store_.suppliers());
        nameBox_->addItems(store_.partNames());
        supplierBox_->setCurrentIndex(-1);
        nameBox_->setCurrentIndex(-1);
    }
    unsaved_->markClean();
    searchText_->setFocus();
}

void PartsInventoryWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

void PartsInventoryWindow::buildControls() {
    auto* root = new QVBoxLayout(this);

    // Top bar: display filter and search.
    auto* top = new QHBoxLayout;
    displayBox_ = new QComboBox(this);
    displayBox_->setObjectName(QStringLiteral("组合框_配件显示"));
    displayBox_->addItem(QStringLiteral("全部"));
    searchField_ = new QComboBox(this);
    searchField_->setObjectName(QStringLiteral("组_配件查找"));
    searchField_->addItems(
        {QStringLiteral("配件编号"), QStringLiteral("名称"), QStringLiteral("型号")});
    searchText_ = new QLineEdit(this);
    searchText_->setObjectName(QStringLiteral("编_配件查找"));
    auto* searchButton = new QPushButton(QStringLiteral("开始"), this);
    searchButton->setObjectName(QStringLiteral("按_配件查找"));
    top->addWidget(displayBox_);
    top->addStretch(1);
    top->addWidget(searchField_);
    top->addWidget(searchText_, 1);
    top->addWidget(searchButton);
    root->addLayout(top);

    // The stock list. The purchase price column is there for the hand-over
    // and the subtotal but not shown.
    model_ = new TextTableModel(this);
    model_->setHeaders({QStringLiteral("配件编号"), QStringLiteral("名称"), QStringLiteral("型号"),
                        QStringLiteral("警戒线"), QStringLiteral("数量"), QStringLiteral("进货价"),
                        QStringLiteral("销售价"), QStringLiteral("进货商"),
                        QStringLiteral("小计")});
    for (int c : {ColWarning, ColQuantity, ColPurchase, ColSale, ColSubtotal})
        model_->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    grid_ = new CursorTableView(this);
    grid_->setObjectName(QStringLiteral("配件表格"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setColumnHidden(ColPurchase, true);
    grid_->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {70, 110, 110, 60, 60, 0, 80, 100, 70};
    for (int c = 0; c < 9; ++c)
        if (widths[c] > 0) grid_->setColumnWidth(c, widths[c]);
    root->addWidget(grid_, 1);

    // Pager and the purchase value of the list.
    auto* pager = new QFrame(this);
    pager->setObjectName(QStringLiteral("客户_外形框"));
    pager->setFrameShape(QFrame::StyledPanel);
    auto* pagerRow = new QHBoxLayout(pager);
    pagerRow->setContentsMargins(6, 3, 6, 3);
    auto pagerButton = [&](const QString& name, const QString& text) {
        QPushButton* b = compactButton(name, text, pager);
        pagerRow->addWidget(b);
        return b;
    };
    QPushButton* first = pagerButton(QStringLiteral("配件_首页"), QStringLiteral("首页"));
    QPushButton* previous = pagerButton(QStringLiteral("配件_上一页"), QStringLiteral("上一页"));
    pageBox_ = new QLineEdit(QStringLiteral("1"), pager);
    pageBox_->setObjectName(QStringLiteral("配件_当前页数"));
    pageBox_->setReadOnly(true);
    pageBox_->setAlignment(Qt::AlignCenter);
    pageBox_->setFixedWidth(pageBox_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                            12);
    pagerRow->addWidget(pageBox_);
    QPushButton* next = pagerButton(QStringLiteral("配件_下一页"), QStringLiteral("下一页"));
    QPushButton* last = pagerButton(QStringLiteral("配件_尾页"), QStringLiteral("尾页"));
    pageSummary_ = new QLabel(pager);
    pageSummary_->setObjectName(QStringLiteral("配件_页数"));
    pageSummary_->setTextFormat(Qt::PlainText);
    // A long summary of a huge inventory must not widen the window.
    pageSummary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pagerRow->addWidget(pageSummary_, 1);
    auto* totalLabel = new QLabel(QStringLiteral("合计"), pager);
    totalLabel->setObjectName(QStringLiteral("标签_合计"));
    pagerRow->addWidget(totalLabel);
    totalBox_ = new QLineEdit(pager);
    totalBox_->setObjectName(QStringLiteral("合计"));
    totalBox_->setReadOnly(true);
    totalBox_->setFixedWidth(
        totalBox_->fontMetrics().horizontalAdvance(QStringLiteral("00000000.00")) + 12);
    pagerRow->addWidget(totalBox_);
    // A page stands for the whole inventory; a search or a handed-over list
    // is exported as listed.
    pagerRow->addWidget(new ExportButton(
        ctx_, QStringLiteral("配件管理"),
        [this]() -> std::unique_ptr<ExportSource> {
            const QStringList headers = model_->headers();
            if (pageShown_) return store_.exportAll(headers);
            QVector<QVariantList> rows;
            for (const PartRecord& p : shown_) rows.push_back(PartStore::exportCells(p));
            return std::make_unique<FixedRowsExportSource>(PartStore::exportColumns(headers),
                                                           std::move(rows));
        },
        pager));
    root->addWidget(pager);

    // Editing panel.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("外形框1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* form = new QGridLayout(panel);
    form->setContentsMargins(8, 6, 8, 6);
    auto* wholeNumber =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this);
    auto* decimal = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), this);

    numberEdit_ = new QLineEdit(panel);
    numberEdit_->setObjectName(QStringLiteral("编_配件编号"));
    numberEdit_->setReadOnly(true);
    auto makeCombo = [&](const QString& name) {
        auto* c = new QComboBox(panel);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
        return c;
    };
    nameBox_ = makeCombo(QStringLiteral("组_名称"));
    modelBox_ = makeCombo(QStringLiteral("组_型号"));
    supplierBox_ = makeCombo(QStringLiteral("组_进货商"));
    auto makeEdit = [&](const QString& name, QValidator* v, int maxLength) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        e->setValidator(v);
        if (maxLength > 0) e->setMaxLength(maxLength);
        return e;
    };
    warningEdit_ = makeEdit(QStringLiteral("编_警戒线"), wholeNumber, 15);
    quantityEdit_ = makeEdit(QStringLiteral("编_数量"), wholeNumber, 11);
    purchaseEdit_ = makeEdit(QStringLiteral("编_进货价"), decimal, 0);
    saleEdit_ = makeEdit(QStringLiteral("编_销售价"), decimal, 18);
    purchaseLabel_ = fieldLabel(QStringLiteral("进 货 价"), panel);
    purchaseLabel_->setObjectName(QStringLiteral("标签10"));

    form->addWidget(fieldLabel(QStringLiteral("配件编号"), panel), 0, 0);
    form->addWidget(numberEdit_, 0, 1);
    form->addWidget(fieldLabel(QStringLiteral("名    称"), panel), 0, 2);
    form->addWidget(nameBox_, 0, 3);
    form->addWidget(fieldLabel(QStringLiteral("型    号"), panel), 0, 4);
    form->addWidget(modelBox_, 0, 5);
    form->addWidget(fieldLabel(QStringLiteral("进 货 商"), panel), 0, 6);
    form->addWidget(supplierBox_, 0, 7);
    form->addWidget(fieldLabel(QStringLiteral("警 戒 线"), panel), 1, 0);
    form->addWidget(warningEdit_, 1, 1);
    form->addWidget(fieldLabel(QStringLiteral("数    量"), panel), 1, 2);
    form->addWidget(quantityEdit_, 1, 3);
    form->addWidget(purchaseLabel_, 1, 4);
    form->addWidget(purchaseEdit_, 1, 5);
    form->addWidget(fieldLabel(QStringLiteral("销 售 价"), panel), 1, 6);
    form->addWidget(saleEdit_, 1, 7);
    for (int c : {1, 3, 5, 7}) form->setColumnStretch(c, 1);

    auto* actions = new QHBoxLayout;
    modeLabel_ = new QLabel(panel);
    modeLabel_->setObjectName(QStringLiteral("标签_操作"));
    modeLabel_->setTextFormat(Qt::PlainText);
    modeLabel_->setStyleSheet(QStringLiteral("color: red;"));
    actions->addWidget(modeLabel_, 1);
    auto actionButton = [&](const QString& name, const QString& text) {
        QPushButton* b = compactButton(name, text, panel);
        actions->addWidget(b);
        return b;
    };
    newButton_ = actionButton(QStringLiteral("按钮_新建"), kNewCaption);
    QPushButton* modify = actionButton(QStringLiteral("按钮_修改"), QStringLiteral("修改"));
    QPushButton* save = actionButton(QStringLiteral("按钮_保存"), QStringLiteral("保存"));
    QPushButton* remove = actionButton(QStringLiteral("按钮_删除"), QStringLiteral("删除"));
    QPushButton* close = actionButton(QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));
    form->addLayout(actions, 2, 0, 1, 8);
    root->addWidget(panel);

    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    // The panel counts as changed only while a part is being added or
    // modified; only then can 保存 keep it.
    unsaved_->watch(
        {nameBox_, modelBox_, supplierBox_, warningEdit_, quantityEdit_, purchaseEdit_, saleEdit_});
    unsaved_->setActiveWhen([this] { return editMode_ != EditMode::None; });
    unsaved_->setSaveButton(save);
    unsaved_->guard(grid_);
    unsaved_->setDiscard([this] {
        newButton_->setText(kNewCaption);
        onCursorMoved(cursorRow());
    });

    connect(displayBox_, &QComboBox::activated, this, [this](int index) {
        if (index == 0 && unsaved_->confirmLeave()) showAllParts();
    });
    connect(searchButton, &QPushButton::clicked, this, &PartsInventoryWindow::onSearch);
    // Enter in the search box starts the search, as a scanner types a number
    // and presses Enter.
    connect(searchText_, &QLineEdit::returnPressed, this, &PartsInventoryWindow::onSearch);
    connect(first, &QPushButton::clicked, this, [this] {
        if (pageBox_->text() != QStringLiteral("1") && unsaved_->confirmLeave()) goToPage(1);
    });
    connect(previous, &QPushButton::clicked, this, [this] {
        const double p = textToNumber(pageBox_->text());
        if (std::fabs(p - 1) > 0.0000001 && unsaved_->confirmLeave()) goToPage(p - 1);
    });
    connect(next, &QPushButton::clicked, this, [this] {
        const double p = textToNumber(pageBox_->text());
        if (std::fabs(p - double(pageCount_)) > 0.0000001 && unsaved_->confirmLeave())
            goToPage(p + 1);
    });
    connect(last, &QPushButton::clicked, this, [this] {
        const double p = textToNumber(pageBox_->text());
        if (std::fabs(p - double(pageCount_)) > 0.0000001 && unsaved_->confirmLeave())
            goToPage(double(pageCount_));
    });
    connect(grid_, &CursorTableView::cursorMoved, this, [this](int row) {
        if (!removingRow_) onCursorMoved(row);
    });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        onDoubleClicked(index.isValid() ? index.row() : -1);
    });
    connect(nameBox_, &QComboBox::activated, this, &PartsInventoryWindow::onNameChosen);
    connect(newButton_, &QPushButton::clicked, this, &PartsInventoryWindow::onNewOrCancel);
    connect(modify, &QPushButton::clicked, this, &PartsInventoryWindow::onModify);
    connect(save, &QPushButton::clicked, this, &PartsInventoryWindow::onSave);
    connect(remove, &QPushButton::clicked, this, &PartsInventoryWindow::onDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void PartsInventoryWindow::showPartList(const QVector<PartRecord>& parts, bool withSubtotal) {
    QVector<TextTableModel::Row> rows;
    rows.reserve(parts.size());
    for (const PartRecord& p : parts) {
        TextTableModel::Row r;
        r.cells = QStringList{PartStore::shownNumber(p.number),
                              p.name,
                              p.model,
                              numberText(p.warningLine),
                              numberText(p.quantity),
                              moneyText(p.purchasePrice),
                              moneyText(p.salePrice),
                              p.supplier,
                              withSubtotal ? numberText(p.purchaseValue()) : QString()};
        r.key = p.number;
        rows.push_back(std::move(r));
    }
    shown_ = parts;
    pageShown_ = withSubtotal;
    model_->setRows(std::move(rows));
}

void PartsInventoryWindow::fillPage() {
    const PartPage page = store_.page(pageBox_->text());
    pageCount_ = page.window.pageCount;
    pageSummary_->setText(page.window.summary());
    showPartList(page.parts, true);
    totalBox_->setText(numberText(page.purchaseValue));
    if (!page.ok) {
        pageSummary_->setText(QString());
        totalBox_->clear();
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
    }
}

void PartsInventoryWindow::showAllParts() {
    pageBox_->setText(QStringLiteral("1"));
    fillPage();
}

void PartsInventoryWindow::goToPage(double page) {
    pageBox_->setText(numberText(page));
    fillPage();
}

int PartsInventoryWindow::cursorRow() const {
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void PartsInventoryWindow::setEditMode(EditMode mode) {
    editMode_ = mode;
    modeLabel_->setText(mode == EditMode::Adding      ? kAddingText
                        : mode == EditMode::Modifying ? kModifyingText
                                                      : QString());
}

void PartsInventoryWindow::clearEntryFields() {
    quantityEdit_->clear();
    saleEdit_->clear();
    purchaseEdit_->clear();
    warningEdit_->clear();
    nameBox_->setEditText(QString());
    supplierBox_->setEditText(QString());
    modelBox_->setEditText(QString());
}

void PartsInventoryWindow::onCursorMoved(int row) {
    setEditMode(EditMode::None);
    if (row < 0 || row >= shown_.size()) {
        clearEntryFields();
        numberEdit_->clear();
        modelBox_->clear();
        modelBox_->setEditText(QString());
        unsaved_->markClean();
        return;
    }
    showPart(row);
    unsaved_->markClean();
}

void PartsInventoryWindow::showPart(int row) {
    const qint64 number = shown_[row].number;
    numberEdit_->setText(PartStore::shownNumber(number));
    const std::optional<PartRecord> part = store_.find(number);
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

void PartsInventoryWindow::onNameChosen() {
    // Only the list of models follows the name; a typed model stays.
    const QString typedModel = modelBox_->currentText();
    modelBox_->clear();
    modelBox_->addItems(store_.modelsOf(nameBox_->currentText()));
    modelBox_->setCurrentIndex(-1);
    modelBox_->setEditText(typedModel);
}

void PartsInventoryWindow::onNewOrCancel() {
    if (newButton_->text() == kCancelCaption) {
        newButton_->setText(kNewCaption);
        setEditMode(EditMode::None);
        clearEntryFields();
        numberEdit_->clear();
        unsaved_->markClean();
        return;
    }
    newButton_->setText(kCancelCaption);
    setEditMode(EditMode::Adding);
    const std::optional<qint64> next = store_.nextNumber();
    numberEdit_->setText(next ? PartStore::shownNumber(*next) : QString());
    clearEntryFields();
    unsaved_->markClean();
}

void PartsInventoryWindow::onModify() {
    if (cursorRow() < 0) return;
    setEditMode(EditMode::Modifying);
}

bool PartsInventoryWindow::validateEntries() {
    const struct {
        QWidget* control;
        QString text;
        const char16_t* message;
    } required[] = {
        {nameBox_, nameBox_->currentText(), u"请输入名称！"},
        {modelBox_, modelBox_->currentText(), u"请输入型号"},
        {quantityEdit_, quantityEdit_->text(), u"请输入数量"},
        {saleEdit_, saleEdit_->text(), u"请输入销售价"},
        {purchaseEdit_, purchaseEdit_->text(), u"请输入进货价"},
        {warningEdit_, warningEdit_->text(), u"请输入警戒线"},
    };
    for (const auto& r : required) {
        if (!isBlank(r.text)) continue;
        ctx_.message(QString::fromUtf16(r.message));
        r.control->setFocus();
        return false;
    }
    // A number no shop can stock or charge is refused where it was typed.
    for (QLineEdit* box : {quantityEdit_, saleEdit_, purchaseEdit_, warningEdit_}) {
        const auto value = strictNumber(box->text());
        if (value && !isUsableAmount(*value)) {
            ctx_.message(QStringLiteral("金额超出范围！"));
            box->setFocus();
            return false;
        }
    }
    return true;
}

std::optional<PartRecord> PartsInventoryWindow::partFromEntries() const {
    const std::optional<qint64> number = PartStore::numberFromShown(numberEdit_->text());
    if (!number) return std::nullopt;
    // A box left at "-" or "." is no number: the save fails rather than
    // storing 0 in its place.
    const auto warningLine = strictNumber(warningEdit_->text());
    const auto quantity = strictNumber(quantityEdit_->text());
    const auto purchasePrice = strictNumber(purchaseEdit_->text());
    const auto salePrice = strictNumber(saleEdit_->text());
    if (!warningLine || !quantity || !purchasePrice || !salePrice) return std::nullopt;
    PartRecord p;
    p.number = *number;
    p.name = nameBox_->currentText();
    p.model = modelBox_->currentText();
    p.supplier = supplierBox_->currentText();
    p.warningLine = *warningLine;
    p.quantity = *quantity;
    p.purchasePrice = *purchasePrice;
    p.salePrice = *salePrice;
    return p;
}

void PartsInventoryWindow::onSave() {
    if (editMode_ == EditMode::None) return;
    if (!validateEntries()) return;
    if (editMode_ == EditMode::Modifying)
        saveChangedPart();
    else
        saveNewPart();
}

void PartsInventoryWindow::saveChangedPart() {
    const std::optional<PartRecord> part = partFromEntries();
    const PartStore::SaveResult result =
        part ? store_.change(*part) : PartStore::SaveResult::Failed;
    switch (result) {
        case PartStore::SaveResult::Saved:
            setEditMode(EditMode::None);
            unsaved_->markClean();
            ctx_.message(QStringLiteral("配件资料修改成功！"), QStringLiteral("成功"));
            showAllParts();
            break;
        case PartStore::SaveResult::Duplicate:
            ctx_.message(QStringLiteral("数据重复！"));
            break;
        case PartStore::SaveResult::Failed:
            ctx_.message(QStringLiteral("配件资料修改失败！"), QStringLiteral("错误"),
                         MsgIcon::Error);
            setEditMode(EditMode::None);
            break;
    }
}

void PartsInventoryWindow::saveNewPart() {
    const std::optional<PartRecord> part = partFromEntries();
    const PartStore::SaveResult result = part ? store_.add(*part) : PartStore::SaveResult::Failed;
    switch (result) {
        case PartStore::SaveResult::Saved: {
            // Stay in adding mode so the next part can be typed at once.
            clearEntryFields();
            const std::optional<qint64> next = store_.nextNumber();
            numberEdit_->setText(next ? PartStore::shownNumber(*next) : QString());
            unsaved_->markClean();
            ctx_.message(QStringLiteral("配件资料添加成功！"), QStringLiteral("成功"));
            showAllParts();
            break;
        }
        case PartStore::SaveResult::Duplicate:
            ctx_.message(QStringLiteral("数据重复！"));
            break;
        case PartStore::SaveResult::Failed:
            ctx_.message(QStringLiteral("配件资料添加失败！"), QStringLiteral("错误"),
                         MsgIcon::Error);
            setEditMode(EditMode::None);
            clearEntryFields();
            break;
    }
}

void PartsInventoryWindow::onDelete() {
    const int row = cursorRow();
    if (row < 0) {
        ctx_.message(QStringLiteral("请选择一条要删除的记录"), QStringLiteral("错误"),
                     MsgIcon::Error);
        return;
    }
    const QString shown = model_->cellText(row, ColNumber);
    if (ctx_.message(QStringLiteral("你确定要删除") + shown + QStringLiteral("这条数据吗？"),
                     kDefaultCaption, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!store_.remove(shown_[row].number)) {
        ctx_.message(QStringLiteral("配件资料删除失败！"), QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    ctx_.message(QStringLiteral("配件资料删除成功！"), QStringLiteral("成功"));
    // The list's total and summary stay until the next page fill. The
    // cursor lands on a neighbouring row, whose part the panel then shows.
    shown_.removeAt(row);
    removingRow_ = true;
    model_->removeRowAt(row);
    removingRow_ = false;
    onCursorMoved(cursorRow());
}

void PartsInventoryWindow::onSearch() {
    if (searchText_->text().isEmpty()) {
        ctx_.message(QStringLiteral("搜索条件不能为空！"));
        searchText_->setFocus();
        return;
    }
    if (!unsaved_->confirmLeave()) return;
    const PartSearchField fields[] = {PartSearchField::Number, PartSearchField::Name,
                                      PartSearchField::Model};
    const int index = std::clamp(searchField_->currentIndex(), 0, 2);
    const PartRows rows = store_.search(fields[index], searchText_->text());
    showPartList(rows.parts, false);
    if (!rows.ok) {
        pageSummary_->setText(QString());
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    pageSummary_->setText(rows.parts.isEmpty()
                              ? QStringLiteral("没有搜索到相关记录")
                              : QStringLiteral("共搜索到%1条记录").arg(rows.parts.size()));
}

void PartsInventoryWindow::onDoubleClicked(int row) {
    if (use_ == Use::Manage || row < 0 || row >= shown_.size()) return;
    emit partPicked(shown_[row]);
}

}  // namespace rs
