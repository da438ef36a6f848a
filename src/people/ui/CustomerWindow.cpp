#include "people/ui/CustomerWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/FormControls.h"
#include "widgets/GridExport.h"
#include "widgets/PagerBar.h"
#include "widgets/TextTableModel.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {

enum Column { ColNumber, ColName, ColSex, ColPhone, ColMobile, ColEmail, ColAddress, ColRemark };

const QString kAddingText = QStringLiteral("您正在【添加】记录！添加完成点击【保存】即可。");
const QString kModifyingText = QStringLiteral("您正在【修改】记录！修改完成点击【保存】即可。");
const QString kNewCaption = QStringLiteral("新建");
const QString kCancelCaption = QStringLiteral("取消");
const QString kSuccessCaption = QStringLiteral("成功");
const QString kErrorCaption = QStringLiteral("错误");

QString sexText(int sex) { return sex == 1 ? QStringLiteral("男") : QStringLiteral("女"); }

QStringList customerCells(const CustomerRecord& c) {
    return {CustomerStore::shownNumber(c.number),
            c.name,
            sexText(c.sex),
            c.phone,
            c.mobile,
            c.email,
            c.address,
            c.remark};
}

}  // namespace

CustomerWindow::CustomerWindow(AppContext& ctx, Session& session, Use use, QWidget* parent)
    : QDialog(parent), ctx_(ctx), store_(session.db()), use_(use) {
    setObjectName(QStringLiteral("客户管理"));
    setWindowTitle(QStringLiteral("客户管理"));
    resize(633, 564);
    unsaved_ = new UnsavedChanges(ctx_, this);
    buildControls();
    displayBox_->setCurrentIndex(0);
    fillPage();
    unsaved_->markClean();
    searchText_->setFocus();
}

void CustomerWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

void CustomerWindow::buildControls() {
    auto* root = new QVBoxLayout(this);

    // Display filter and search.
    auto* top = new QHBoxLayout;
    displayBox_ = new QComboBox(this);
    displayBox_->setObjectName(QStringLiteral("组合框_客户显示"));
    displayBox_->addItems(
        {QStringLiteral("全部"), QStringLiteral("性别为\"女\""), QStringLiteral("性别为\"男\"")});
    searchField_ = new QComboBox(this);
    searchField_->setObjectName(QStringLiteral("组_客户查找"));
    searchField_->addItems({QStringLiteral("客户编号"), QStringLiteral("姓名"),
                            QStringLiteral("手机"), QStringLiteral("电话"),
                            QStringLiteral("电子邮件")});
    searchText_ = namedLineEdit(QStringLiteral("编_客户查找"), 0, this);
    QPushButton* searchButton =
        compactButton(QStringLiteral("按_客户查找"), QStringLiteral("开始"), this);
    top->addWidget(new QLabel(QStringLiteral("显示条件"), this));
    top->addWidget(displayBox_);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("查找"), this));
    top->addWidget(searchField_);
    top->addWidget(searchText_, 1);
    top->addWidget(searchButton);
    root->addLayout(top);

    model_ = new TextTableModel(this);
    model_->setHeaders({QStringLiteral("客户编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                        QStringLiteral("联系电话"), QStringLiteral("手机"),
                        QStringLiteral("电子邮件"), QStringLiteral("地址"),
                        QStringLiteral("备注")});
    model_->setColumnAlignment(ColSex, Qt::AlignCenter);
    grid_ = new CursorTableView(this);
    grid_->setObjectName(QStringLiteral("客户表格"));
    grid_->setModel(model_);
    grid_->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {64, 70, 40, 90, 90, 100, 110};
    for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, widths[c]);
    root->addWidget(grid_, 1);

    pager_ = new PagerBar(QStringLiteral("客户"), this);
    pager_->setLeaveCheck([this] { return unsaved_->confirmLeave(); });
    connect(pager_, &PagerBar::pageChosen, this, &CustomerWindow::fillPage);
    root->addWidget(pager_);

    // The customer's particulars.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("外形框1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* form = new QGridLayout(panel);
    form->setContentsMargins(8, 6, 8, 6);
    numberEdit_ = namedLineEdit(QStringLiteral("编_客户编号"), 0, panel);
    numberEdit_->setReadOnly(true);
    nameEdit_ = namedLineEdit(QStringLiteral("编_姓名"), 0, panel);
    sexBox_ = new QComboBox(panel);
    sexBox_->setObjectName(QStringLiteral("组_性别"));
    sexBox_->setEditable(true);
    sexBox_->setInsertPolicy(QComboBox::NoInsert);
    sexBox_->addItems({QStringLiteral("女"), QStringLiteral("男")});
    sexBox_->setCurrentIndex(-1);
    phoneEdit_ = namedLineEdit(QStringLiteral("编_电话"), 15, panel);
    mobileEdit_ = mobileLineEdit(QStringLiteral("编_手机"), panel);
    emailEdit_ = namedLineEdit(QStringLiteral("编_电子邮件"), 255, panel);
    addressEdit_ = namedLineEdit(QStringLiteral("编_地址"), 250, panel);
    remarkEdit_ = namedLineEdit(QStringLiteral("编_备注"), 250, panel);

    form->addWidget(fieldLabel(QStringLiteral("客户编号"), panel), 0, 0);
    form->addWidget(numberEdit_, 0, 1);
    form->addWidget(fieldLabel(QStringLiteral("姓    名"), panel), 0, 2);
    form->addWidget(nameEdit_, 0, 3);
    form->addWidget(fieldLabel(QStringLiteral("性别"), panel), 0, 4);
    form->addWidget(sexBox_, 0, 5);
    form->addWidget(fieldLabel(QStringLiteral("联系电话"), panel), 1, 0);
    form->addWidget(phoneEdit_, 1, 1);
    form->addWidget(fieldLabel(QStringLiteral("手机"), panel), 1, 2);
    form->addWidget(mobileEdit_, 1, 3);
    form->addWidget(fieldLabel(QStringLiteral("电子邮件"), panel), 1, 4);
    form->addWidget(emailEdit_, 1, 5);
    form->addWidget(fieldLabel(QStringLiteral("地    址"), panel), 2, 0);
    form->addWidget(addressEdit_, 2, 1, 1, 5);
    form->addWidget(fieldLabel(QStringLiteral("备    注"), panel), 3, 0);
    form->addWidget(remarkEdit_, 3, 1, 1, 5);
    for (int c : {1, 3, 5}) form->setColumnStretch(c, 1);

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
    // A page stands for every customer of the display filter; a search is
    // exported as listed.
    actions->addWidget(new ExportButton(
        ctx_, QStringLiteral("客户管理"),
        [this]() -> std::unique_ptr<ExportSource> {
            if (!pageShown_) return gridExportSource(*model_, {});
            return store_.exportFilter(
                CustomerFilter(std::clamp(displayBox_->currentIndex(), 0, 2)),
                textColumns(model_->headers()), [](const CustomerRecord& c) {
                    QVariantList cells;
                    for (const QString& t : customerCells(c)) cells << t;
                    return cells;
                });
        },
        panel));
    QPushButton* close = actionButton(QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));
    form->addLayout(actions, 4, 0, 1, 6);
    root->addWidget(panel);

    // The panel counts as changed only while a customer is being added or
    // modified; only then can 保存 keep it.
    unsaved_->watch(
        {nameEdit_, sexBox_, phoneEdit_, mobileEdit_, emailEdit_, addressEdit_, remarkEdit_});
    unsaved_->setActiveWhen([this] { return editMode_ != EditMode::None; });
    unsaved_->setSaveButton(save);
    unsaved_->guard(grid_);
    unsaved_->setDiscard([this] {
        newButton_->setText(kNewCaption);
        setEditMode(EditMode::None);
        onCursorMoved(cursorRow());
    });

    connect(displayBox_, &QComboBox::activated, this, [this] {
        if (!unsaved_->confirmLeave()) {
            displayBox_->setCurrentIndex(listedDisplay_);
            return;
        }
        fillPage();
    });
    connect(searchButton, &QPushButton::clicked, this, &CustomerWindow::onSearch);
    // Enter in the search text starts the search as 开始 does.
    connect(searchText_, &QLineEdit::returnPressed, this, &CustomerWindow::onSearch);
    connect(grid_, &CursorTableView::cursorMoved, this, &CustomerWindow::onCursorMoved);
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        onDoubleClicked(index.isValid() ? index.row() : -1);
    });
    connect(newButton_, &QPushButton::clicked, this, &CustomerWindow::onNewOrCancel);
    connect(modify, &QPushButton::clicked, this, &CustomerWindow::onModify);
    connect(save, &QPushButton::clicked, this, &CustomerWindow::onSave);
    connect(remove, &QPushButton::clicked, this, &CustomerWindow::onDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CustomerWindow::showCustomers(const QVector<CustomerRecord>& customers) {
    QVector<TextTableModel::Row> rows;
    rows.reserve(customers.size());
    for (const CustomerRecord& c : customers) {
        TextTableModel::Row r;
        r.cells = customerCells(c);
        r.key = c.number;
        rows.push_back(std::move(r));
    }
    model_->setRows(std::move(rows));
    cursorRow_ = -1;
}

void CustomerWindow::fillPage() {
    const auto filter = CustomerFilter(std::clamp(displayBox_->currentIndex(), 0, 2));
    listedDisplay_ = int(filter);
    const CustomerPage page = store_.page(filter, pager_->pageText());
    pager_->setPageCount(page.window.pageCount);
    pager_->setSummary(page.window.summary());
    showCustomers(page.customers);
    pageShown_ = true;
}

void CustomerWindow::setEditMode(EditMode mode) {
    editMode_ = mode;
    modeLabel_->setText(mode == EditMode::Adding      ? kAddingText
                        : mode == EditMode::Modifying ? kModifyingText
                                                      : QString());
}

void CustomerWindow::clearTextFields() {
    for (QLineEdit* e : {addressEdit_, mobileEdit_, phoneEdit_, remarkEdit_, emailEdit_, nameEdit_})
        e->clear();
}

void CustomerWindow::showNextNumber() {
    const std::optional<qint64> next = store_.nextNumber();
    numberEdit_->setText(next ? CustomerStore::shownNumber(*next) : QString());
}

int CustomerWindow::sexIndex() const {
    // The box takes typed text: only a text that is one of its items counts
    // as a choice.
    return sexBox_->findText(sexBox_->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

CustomerRecord CustomerWindow::customerFromFields(const QString& name, qint64 number) const {
    CustomerRecord c;
    c.number = number;
    c.name = name;
    c.sex = sexIndex();
    c.phone = phoneEdit_->text();
    c.mobile = mobileEdit_->text();
    c.email = emailEdit_->text();
    c.address = addressEdit_->text();
    c.remark = remarkEdit_->text();
    return c;
}

int CustomerWindow::cursorRow() const { return cursorRow_ < model_->rowCount() ? cursorRow_ : -1; }

void CustomerWindow::onCursorMoved(int row) {
    cursorRow_ = row;
    modeLabel_->clear();
    const std::optional<qint64> number =
        row >= 0 ? CustomerStore::numberFromShown(model_->cellText(row, ColNumber)) : std::nullopt;
    const std::optional<CustomerRecord> c = number ? store_.find(*number) : std::nullopt;
    if (!c) {
        clearTextFields();
        numberEdit_->clear();
        sexBox_->setCurrentIndex(-1);
        sexBox_->setEditText(QString());
        unsaved_->markClean();
        return;
    }
    numberEdit_->setText(CustomerStore::shownNumber(c->number));
    nameEdit_->setText(c->name);
    sexBox_->setCurrentIndex(c->sex >= 0 && c->sex < sexBox_->count() ? c->sex : -1);
    if (sexBox_->currentIndex() < 0) sexBox_->setEditText(QString());
    phoneEdit_->setText(c->phone);
    mobileEdit_->setText(c->mobile);
    emailEdit_->setText(c->email);
    addressEdit_->setText(c->address);
    remarkEdit_->setText(c->remark);
    unsaved_->markClean();
}

void CustomerWindow::onNewOrCancel() {
    if (newButton_->text() == kCancelCaption) {
        newButton_->setText(kNewCaption);
        setEditMode(EditMode::None);
        numberEdit_->clear();
        clearTextFields();
        unsaved_->markClean();
        return;
    }
    newButton_->setText(kCancelCaption);
    setEditMode(EditMode::Adding);
    showNextNumber();
    clearTextFields();
    unsaved_->markClean();
}

void CustomerWindow::onModify() {
    if (cursorRow() < 0) return;
    setEditMode(EditMode::Modifying);
}

void CustomerWindow::onSave() {
    const QString name = trimBlanks(nameEdit_->text());
    if (name.isEmpty()) {
        ctx_.message(QStringLiteral("请输入姓名！"));
        nameEdit_->setFocus();
        return;
    }
    const std::optional<qint64> number = CustomerStore::numberFromShown(numberEdit_->text());
    if (editMode_ == EditMode::Adding) {
        if (number && store_.add(customerFromFields(name, *number))) {
            // Stay in adding mode, ready for the next customer.
            clearTextFields();
            showNextNumber();
            unsaved_->markClean();
            ctx_.message(QStringLiteral("客户资料添加成功！"), kSuccessCaption);
            displayBox_->setCurrentIndex(0);
            fillPage();
        } else {
            ctx_.message(QStringLiteral("客户资料添加失败！"), kErrorCaption, MsgIcon::Error);
            setEditMode(EditMode::None);
            clearTextFields();
            numberEdit_->clear();
        }
    } else if (editMode_ == EditMode::Modifying) {
        const bool changed = number && store_.change(customerFromFields(name, *number));
        setEditMode(EditMode::None);
        if (changed) {
            unsaved_->markClean();
            ctx_.message(QStringLiteral("客户资料修改成功！"), kSuccessCaption);
            displayBox_->setCurrentIndex(0);
            fillPage();
        } else {
            ctx_.message(QStringLiteral("客户资料修改失败！"), kErrorCaption, MsgIcon::Error);
        }
    }
}

void CustomerWindow::onDelete() {
    const int row = cursorRow();
    if (row < 0) {
        ctx_.message(QStringLiteral("请选择一条要删除的记录"), kErrorCaption, MsgIcon::Error);
        return;
    }
    const QString shown = model_->cellText(row, ColNumber);
    if (ctx_.message(QStringLiteral("你确定要删除") + shown + QStringLiteral("这条数据吗？"),
                     QString(), MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    const std::optional<qint64> number = CustomerStore::numberFromShown(shown);
    if (!number || !store_.remove(*number)) {
        ctx_.message(QStringLiteral("客户资料删除失败！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    // The cursor moves to a neighbouring row, and the panel follows it.
    model_->removeRowAt(row);
    const QModelIndex current = grid_->currentIndex();
    cursorRow_ = current.isValid() ? current.row() : -1;
    ctx_.message(QStringLiteral("客户资料删除成功！"), kSuccessCaption);
}

void CustomerWindow::onSearch() {
    if (searchText_->text().isEmpty()) {
        ctx_.message(QStringLiteral("搜索条件不能为空！"));
        searchText_->setFocus();
        return;
    }
    if (!unsaved_->confirmLeave()) return;
    const auto field = CustomerSearchField(std::clamp(searchField_->currentIndex(), 0, 4));
    const CustomerRows rows = store_.search(field, searchText_->text());
    showCustomers(rows.customers);
    pageShown_ = false;
    pager_->setSummary(rows.customers.isEmpty()
                           ? QStringLiteral("没有搜索到相关记录")
                           : QStringLiteral("共搜索到%1条记录").arg(rows.customers.size()));
}

void CustomerWindow::onDoubleClicked(int row) {
    if (use_ != Use::Pick || row < 0 || row >= model_->rowCount()) return;
    picked_ = CustomerContact{model_->cellText(row, ColName), model_->cellText(row, ColPhone),
                              model_->cellText(row, ColMobile), model_->cellText(row, ColEmail),
                              model_->cellText(row, ColAddress)};
    accept();
}

std::optional<CustomerContact> pickCustomer(AppContext& ctx, Session& session, QWidget* parent) {
    CustomerWindow window(ctx, session, CustomerWindow::Use::Pick, parent);
    ctx.execModal(&window);
    return window.pickedContact();
}

}  // namespace rs
