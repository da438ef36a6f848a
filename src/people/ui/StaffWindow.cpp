#include "people/ui/StaffWindow.h"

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
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/GridExport.h"
#include "widgets/TextTableModel.h"
#include "widgets/UnsavedChanges.h"
#include "widgets/FormControls.h"

namespace rs {

namespace {

enum Column {
    ColNumber,
    ColName,
    ColAge,
    ColSex,
    ColTitle,
    ColPhone,
    ColMobile,
    ColEmail,
    ColEducation,
    ColIdCard,
    ColAddress,
    ColRemark,
};

const QString kAddingText = QStringLiteral("您正在【添加】记录！添加完成点击【保存】即可。");
const QString kModifyingText = QStringLiteral("您正在【修改】记录！修改完成点击【保存】即可。");
const QString kNewCaption = QStringLiteral("新建");
const QString kCancelCaption = QStringLiteral("取消");
const QString kSuccessCaption = QStringLiteral("成功");
const QString kErrorCaption = QStringLiteral("错误");

// The item at a stored list position, or empty text when there is none.
QString itemAt(const QStringList& items, int position) {
    return position >= 0 && position < items.size() ? items[position] : QString();
}

QComboBox* listBox(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(4);
    return c;
}

void selectPosition(QComboBox* box, int position) {
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

}  // namespace

StaffWindow::StaffWindow(AppContext& ctx, Session& session,
                         std::function<void(const QString&)> openLedgerForEmployee, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      session_(session),
      store_(session.db()),
      payroll_(session.db(), session.pay, session.paths().settingsFile()),
      openLedgerForEmployee_(std::move(openLedgerForEmployee)) {
    setObjectName(QStringLiteral("员工管理"));
    setWindowTitle(QStringLiteral("员工管理"));
    resize(684, 598);
    unsaved_ = new UnsavedChanges(ctx_, this);
    buildControls();
    if (!session_.pay.settlementEnabled()) settleButton_->setEnabled(false);
    displayBox_->setCurrentIndex(0);
    titles_ = store_.titles();
    for (const JobTitle& t : titles_) titleBox_->addItem(t.title, t.baseSalary);
    titleBox_->setCurrentIndex(-1);
    listEmployees();
    unsaved_->markClean();
    searchText_->setFocus();
}

void StaffWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

void StaffWindow::buildControls() {
    auto* root = new QVBoxLayout(this);

    // Display filter and search.
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("外形框2"));
    top->setFrameShape(QFrame::StyledPanel);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(6, 3, 6, 3);
    displayBox_ = new QComboBox(top);
    displayBox_->setObjectName(QStringLiteral("组合框_员工显示"));
    displayBox_->addItems({QStringLiteral("全部"), QStringLiteral("性别为\"女\""),
                           QStringLiteral("性别为\"男\""), QStringLiteral("已结算工资"),
                           QStringLiteral("未结算工资")});
    searchField_ = new QComboBox(top);
    searchField_->setObjectName(QStringLiteral("组_员工查找"));
    searchField_->addItems({QStringLiteral("员工编号"), QStringLiteral("姓名"),
                            QStringLiteral("年龄"), QStringLiteral("手机"), QStringLiteral("电话"),
                            QStringLiteral("电子邮件")});
    searchText_ = namedLineEdit(QStringLiteral("编_员工查找"), 0, top);
    QPushButton* searchButton =
        compactButton(QStringLiteral("按_员工查找"), QStringLiteral("开始"), top);
    topRow->addWidget(new QLabel(QStringLiteral("显示条件"), top));
    topRow->addWidget(displayBox_);
    topRow->addStretch(1);
    topRow->addWidget(new QLabel(QStringLiteral("查找"), top));
    topRow->addWidget(searchField_);
    topRow->addWidget(searchText_, 1);
    topRow->addWidget(searchButton);
    root->addWidget(top);

    // The pay of the employee under the cursor, and the settlement.
    auto* payBar = new QFrame(this);
    payBar->setObjectName(QStringLiteral("外形框3"));
    payBar->setFrameShape(QFrame::StyledPanel);
    auto* payRow = new QHBoxLayout(payBar);
    payRow->setContentsMargins(6, 3, 6, 3);
    payLabel_ = new QLabel(payBar);
    payLabel_->setObjectName(QStringLiteral("工资"));
    payLabel_->setTextFormat(Qt::PlainText);
    payLabel_->setStyleSheet(QStringLiteral("color: blue;"));
    payLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    settleButton_ =
        compactButton(QStringLiteral("超级按钮2"), QStringLiteral("全部发放工资"), payBar);
    payRow->addWidget(payLabel_, 1);
    payRow->addWidget(settleButton_);
    root->addWidget(payBar);

    model_ = new TextTableModel(this);
    model_->setHeaders({QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("年龄"),
                        QStringLiteral("性别"), QStringLiteral("职务"), QStringLiteral("联系电话"),
                        QStringLiteral("手机"), QStringLiteral("电子邮件"), QStringLiteral("学历"),
                        QStringLiteral("身份证"), QStringLiteral("地址"), QStringLiteral("备注")});
    for (int c : {ColAge, ColSex, ColEducation}) model_->setColumnAlignment(c, Qt::AlignCenter);
    grid_ = new CursorTableView(this);
    grid_->setObjectName(QStringLiteral("员工表格"));
    grid_->setModel(model_);
    grid_->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {60, 64, 40, 40, 70, 90, 90, 110, 44, 140, 120};
    for (int c = 0; c < 11; ++c) grid_->setColumnWidth(c, widths[c]);
    root->addWidget(grid_, 1);
    root->addWidget(buildPanel());

    // The panel counts as changed only while an employee is being added or
    // modified; only then can 保存 keep it.
    unsaved_->watch({nameEdit_, sexBox_, ageEdit_, phoneEdit_, mobileEdit_, titleBox_, emailEdit_,
                     educationBox_, idCardEdit_, addressEdit_, remarkEdit_});
    unsaved_->setActiveWhen([this] { return editMode_ != EditMode::None; });
    unsaved_->setSaveButton(saveButton_);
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
        listEmployees();
    });
    connect(searchButton, &QPushButton::clicked, this, &StaffWindow::onSearch);
    // Enter in the search text starts the search as 开始 does.
    connect(searchText_, &QLineEdit::returnPressed, this, &StaffWindow::onSearch);
    connect(settleButton_, &QPushButton::clicked, this, &StaffWindow::onSettle);
    connect(grid_, &CursorTableView::cursorMoved, this, &StaffWindow::onCursorMoved);
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        onDoubleClicked(index.isValid() ? index.row() : -1);
    });
    connect(newButton_, &QPushButton::clicked, this, &StaffWindow::onNewOrCancel);
    connect(modifyButton_, &QPushButton::clicked, this, &StaffWindow::onModify);
    connect(saveButton_, &QPushButton::clicked, this, &StaffWindow::onSave);
    connect(deleteButton_, &QPushButton::clicked, this, &StaffWindow::onDelete);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* StaffWindow::buildPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("外形框1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* form = new QGridLayout(panel);
    form->setContentsMargins(8, 6, 8, 6);

    numberEdit_ = namedLineEdit(QStringLiteral("编_员工编号"), 0, panel);
    numberEdit_->setReadOnly(true);
    nameEdit_ = namedLineEdit(QStringLiteral("编_姓名"), 0, panel);
    sexBox_ = listBox(QStringLiteral("组_性别"), panel);
    sexBox_->addItems({QStringLiteral("女"), QStringLiteral("男")});
    sexBox_->setCurrentIndex(1);
    ageEdit_ = namedLineEdit(QStringLiteral("编_年龄"), 3, panel);
    phoneEdit_ = namedLineEdit(QStringLiteral("编_电话"), 15, panel);
    mobileEdit_ = mobileLineEdit(QStringLiteral("编_手机"), panel);
    titleBox_ = listBox(QStringLiteral("组_职务"), panel);
    emailEdit_ = namedLineEdit(QStringLiteral("编_电子邮件"), 255, panel);
    educationBox_ = listBox(QStringLiteral("组_学历"), panel);
    educationBox_->addItems(StaffStore::educationLevels());
    educationBox_->setCurrentIndex(-1);
    idCardEdit_ = namedLineEdit(QStringLiteral("编_身份证"), 18, panel);
    addressEdit_ = namedLineEdit(QStringLiteral("编_地址"), 250, panel);
    remarkEdit_ = namedLineEdit(QStringLiteral("编_备注"), 250, panel);

    auto add = [&](int row, int column, const QString& label, QWidget* field, int span = 1) {
        form->addWidget(fieldLabel(label, panel), row, column);
        form->addWidget(field, row, column + 1, 1, span);
    };
    add(0, 0, QStringLiteral("员工编号"), numberEdit_);
    add(0, 2, QStringLiteral("姓    名"), nameEdit_);
    add(0, 4, QStringLiteral("性    别"), sexBox_);
    add(0, 6, QStringLiteral("年    龄"), ageEdit_);
    add(1, 0, QStringLiteral("联系电话"), phoneEdit_);
    add(1, 2, QStringLiteral("手    机"), mobileEdit_);
    add(1, 4, QStringLiteral("职    务"), titleBox_);
    add(1, 6, QStringLiteral("学    历"), educationBox_);
    add(2, 0, QStringLiteral("电子邮件"), emailEdit_, 3);
    add(2, 4, QStringLiteral("身 份 证"), idCardEdit_, 3);
    add(3, 0, QStringLiteral("地    址"), addressEdit_, 7);
    add(4, 0, QStringLiteral("备    注"), remarkEdit_, 7);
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
    modifyButton_ = actionButton(QStringLiteral("按钮_修改"), QStringLiteral("修改"));
    saveButton_ = actionButton(QStringLiteral("按钮_保存"), QStringLiteral("保存"));
    deleteButton_ = actionButton(QStringLiteral("按钮_删除"), QStringLiteral("删除"));
    // The staff listed (the filter or the search), as the grid shows them.
    actions->addWidget(new ExportButton(
        ctx_, QStringLiteral("员工管理"), [this] { return gridExportSource(*model_, {}); }, panel));
    closeButton_ = actionButton(QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));
    form->addLayout(actions, 5, 0, 1, 8);
    return panel;
}

void StaffWindow::showEmployees(const QVector<EmployeeRecord>& employees) {
    QStringList titleTexts;
    for (const JobTitle& t : titles_) titleTexts << t.title;
    const QStringList education = StaffStore::educationLevels();
    QVector<TextTableModel::Row> rows;
    rows.reserve(employees.size());
    for (const EmployeeRecord& e : employees) {
        TextTableModel::Row r;
        r.cells = QStringList{StaffStore::shownNumber(e.number),
                              e.name,
                              e.age,
                              e.sex == 1 ? QStringLiteral("男") : QStringLiteral("女"),
                              itemAt(titleTexts, e.title),
                              e.phone,
                              e.mobile,
                              e.email,
                              itemAt(education, e.education),
                              e.idCard,
                              e.address,
                              e.remark};
        r.key = e.number;
        rows.push_back(std::move(r));
    }
    model_->setRows(std::move(rows));
    cursorRow_ = -1;
}

void StaffWindow::listEmployees() {
    const auto filter = StaffFilter(std::clamp(displayBox_->currentIndex(), 0, 4));
    listedDisplay_ = int(filter);
    showEmployees(store_.list(filter).employees);
}

void StaffWindow::setEditMode(EditMode mode) {
    editMode_ = mode;
    modeLabel_->setText(mode == EditMode::Adding      ? kAddingText
                        : mode == EditMode::Modifying ? kModifyingText
                                                      : QString());
}

void StaffWindow::clearTextFields() {
    for (QLineEdit* e : {remarkEdit_, addressEdit_, mobileEdit_, ageEdit_, phoneEdit_, emailEdit_,
                         nameEdit_, idCardEdit_})
        e->clear();
}

void StaffWindow::deselectLists() {
    for (QComboBox* c : {educationBox_, titleBox_, sexBox_}) c->setCurrentIndex(-1);
}

void StaffWindow::showNextNumber() {
    const std::optional<qint64> next = store_.nextNumber();
    numberEdit_->setText(next ? StaffStore::shownNumber(*next) : QString());
}

void StaffWindow::showPay(int row) {
    const Payee payee{model_->cellText(row, ColName), model_->cellText(row, ColTitle)};
    const std::optional<PayBreakdown> pay = payroll_.pay(payee, titles_);
    payLabel_->setText(pay ? Payroll::payText(payee.name, *pay) : QString());
}

EmployeeRecord StaffWindow::employeeFromFields(qint64 number) const {
    EmployeeRecord e;
    e.number = number;
    e.name = nameEdit_->text();
    e.age = ageEdit_->text();
    e.sex = sexBox_->currentIndex();
    e.title = titleBox_->currentIndex();
    e.education = educationBox_->currentIndex();
    e.phone = phoneEdit_->text();
    e.mobile = mobileEdit_->text();
    e.email = emailEdit_->text();
    e.idCard = idCardEdit_->text();
    e.address = addressEdit_->text();
    e.remark = remarkEdit_->text();
    return e;
}

int StaffWindow::cursorRow() const { return cursorRow_ < model_->rowCount() ? cursorRow_ : -1; }

void StaffWindow::onCursorMoved(int row) {
    cursorRow_ = row;
    modeLabel_->clear();
    const std::optional<qint64> number =
        row >= 0 ? StaffStore::numberFromShown(model_->cellText(row, ColNumber)) : std::nullopt;
    const std::optional<EmployeeRecord> e = number ? store_.find(*number) : std::nullopt;
    if (!e) {
        numberEdit_->clear();
        clearTextFields();
        deselectLists();
        unsaved_->markClean();
        return;
    }
    numberEdit_->setText(StaffStore::shownNumber(e->number));
    nameEdit_->setText(e->name);
    selectPosition(sexBox_, e->sex);
    ageEdit_->setText(e->age);
    selectPosition(titleBox_, e->title);
    selectPosition(educationBox_, e->education);
    idCardEdit_->setText(e->idCard);
    phoneEdit_->setText(e->phone);
    mobileEdit_->setText(e->mobile);
    emailEdit_->setText(e->email);
    addressEdit_->setText(e->address);
    remarkEdit_->setText(e->remark);
    if (session_.pay.settlementEnabled()) showPay(row);
    unsaved_->markClean();
}

void StaffWindow::onNewOrCancel() {
    if (newButton_->text() == kCancelCaption) {
        newButton_->setText(kNewCaption);
        setEditMode(EditMode::None);
        numberEdit_->clear();
    } else {
        newButton_->setText(kCancelCaption);
        setEditMode(EditMode::Adding);
        showNextNumber();
    }
    clearTextFields();
    deselectLists();
    unsaved_->markClean();
}

void StaffWindow::onModify() {
    if (cursorRow() < 0) return;
    setEditMode(EditMode::Modifying);
}

void StaffWindow::onSave() {
    if (editMode_ == EditMode::None) return;
    if (isBlank(nameEdit_->text())) {
        ctx_.message(QStringLiteral("请输入姓名！"));
        nameEdit_->setFocus();
        return;
    }
    const std::optional<qint64> number = StaffStore::numberFromShown(numberEdit_->text());
    if (editMode_ == EditMode::Adding) {
        if (number && store_.add(employeeFromFields(*number))) {
            // Stay in adding mode, ready for the next employee.
            clearTextFields();
            deselectLists();
            showNextNumber();
            unsaved_->markClean();
            ctx_.message(QStringLiteral("员工资料添加成功！"), kSuccessCaption);
            displayBox_->setCurrentIndex(0);
            listEmployees();
        } else {
            ctx_.message(QStringLiteral("员工资料添加失败！"), kErrorCaption, MsgIcon::Error);
            setEditMode(EditMode::None);
            clearTextFields();
            deselectLists();
        }
        return;
    }
    const bool changed = number && store_.change(employeeFromFields(*number));
    setEditMode(EditMode::None);
    if (changed) {
        unsaved_->markClean();
        ctx_.message(QStringLiteral("员工资料修改成功！"), kSuccessCaption);
        displayBox_->setCurrentIndex(0);
        listEmployees();
    } else {
        ctx_.message(QStringLiteral("员工资料修改失败！"), kErrorCaption, MsgIcon::Error);
    }
}

void StaffWindow::onDelete() {
    const int row = cursorRow();
    if (row < 0) {
        ctx_.message(QStringLiteral("请选择一条要删除的记录"), kErrorCaption, MsgIcon::Error);
        return;
    }
    const QString shown = model_->cellText(row, ColNumber);
    if (ctx_.message(QStringLiteral("你确定要删除") + shown + QStringLiteral("这条数据吗？"),
                     QString(), MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    const std::optional<qint64> number = StaffStore::numberFromShown(shown);
    if (!number || !store_.remove(*number)) {
        ctx_.message(QStringLiteral("员工资料删除失败！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    // The cursor moves to a neighbouring row, and the panel follows it.
    model_->removeRowAt(row);
    const QModelIndex current = grid_->currentIndex();
    cursorRow_ = current.isValid() ? current.row() : -1;
    ctx_.message(QStringLiteral("员工资料删除成功！"), kSuccessCaption);
}

void StaffWindow::onSearch() {
    if (searchText_->text().isEmpty()) {
        ctx_.message(QStringLiteral("搜索条件不能为空！"));
        searchText_->setFocus();
        return;
    }
    if (!unsaved_->confirmLeave()) return;
    const auto field = StaffSearchField(std::clamp(searchField_->currentIndex(), 0, 5));
    showEmployees(store_.search(field, searchText_->text()).employees);
}

void StaffWindow::onSettle() {
    const QString settledToday = QStringLiteral("今天你已经结算过工资了！");
    switch (payroll_.checkToday(ctx_.today())) {
        case Payroll::Check::SettledToday:
            ctx_.message(settledToday);
            return;
        case Payroll::Check::Failed:
            ctx_.message(QStringLiteral("出错了！"));
            return;
        case Payroll::Check::Open:
            break;
    }
    if (ctx_.message(QStringLiteral("确定要结算所有员工工资吗？发放工资的费用将会写入日常收支中。"),
                     kDefaultCaption, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // Everyone the grid lists now, under its filter or search.
    QVector<Payee> payees;
    for (int r = 0; r < model_->rowCount(); ++r)
        payees.push_back({model_->cellText(r, ColName), model_->cellText(r, ColTitle)});
    switch (payroll_.settle(payees, titles_, ctx_.now()).outcome) {
        case Payroll::Outcome::Settled:
            ctx_.message(QStringLiteral("结算完毕！"));
            break;
        case Payroll::Outcome::SettledToday:
            ctx_.message(settledToday);
            break;
        case Payroll::Outcome::MarkFailed:
            ctx_.message(QStringLiteral("出错了！"));
            break;
        case Payroll::Outcome::BookFailed:
            ctx_.message(QStringLiteral("错误了！"));
            break;
        case Payroll::Outcome::OutOfRange:
            ctx_.message(QStringLiteral("金额超出范围！"));
            break;
    }
}

void StaffWindow::onDoubleClicked(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    if (session_.forbidden(Permission::Ledger) || !openLedgerForEmployee_) return;
    openLedgerForEmployee_(model_->cellText(row, ColName));
}

}  // namespace rs
