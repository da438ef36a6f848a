/*
 * Keeps the staff register: it lists employees by a display filter or a search, edits them in a
 * panel, shows the pay of the one under the cursor and settles everyone's wages for the day.
 * RegisterWindow supplies the shared frame of grid, panel, search and edit mode, and the overrides
 * here fill it with employees. The titles are loaded once, before the first listing, because the
 * grid, the title box and the payroll all resolve an employee's title by its position in that
 * list. Records travel from the store to the grid and are read again by number for the panel;
 * saving builds a record from the fields and then lists again.
 */
#include "people/ui/StaffWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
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
#include "widgets/FormControls.h"
#include "widgets/GridExport.h"

namespace rs {

namespace {

using E = const EmployeeRecord&;

const QString kSuccessCaption = QStringLiteral("成功");
const QString kErrorCaption = QStringLiteral("错误");

// The item at a stored list position, or empty text when there is none.
QString itemAt(const QStringList& items, int position) {
    return position >= 0 && position < items.size() ? items[position] : QString();
}

QComboBox* listBox(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // The width follows a minimum of four characters, not the longest item, so a long job title
    // doesn't push the other fields of the panel apart.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(4);
    return c;
}

// A stored position may lie outside the list, and then nothing is selected. With two items, 1
// selects the second and 2 gives -1.
void selectPosition(QComboBox* box, int position) {
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

}  // namespace

// The titles have to be in place before showPage, since the title column looks them up. If they
// can't be read the employees are still listed, with empty titles, and the failure is told after
// the list is up.
StaffWindow::StaffWindow(AppContext& ctx, Session& session,
                         std::function<void(const QString&)> openLedgerForEmployee, QWidget* parent)
    : RegisterWindow(
          ctx, QStringLiteral("员工管理"),
          {QStringLiteral("员工资料删除成功！"), QStringLiteral("员工资料删除失败！"), QString()},
          parent),
      session_(session),
      store_(session.db()),
      payroll_(session.db(), session.pay, session.paths().settingsFile()),
      openLedgerForEmployee_(std::move(openLedgerForEmployee)) {
    resize(684, 598);
    keepModeOnCursorMove();
    buildControls();
    // With settlement off, the button is disabled here and showRow skips working out the pay.
    if (!session_.pay.settlementEnabled()) settleButton_->setEnabled(false);
    const Result<QVector<JobTitle>> titles = store_.titles();
    titles_ = titles.value_or({});
    // Items go in unsorted, in the order of titles_, because an employee stores the box's position
    // as the title. Sorting or filtering the box would give employees other titles.
    for (const JobTitle& t : titles_) titleBox_->addItem(t.title, t.baseSalary);
    // The first item added becomes current by itself; this takes that choice back.
    titleBox_->setCurrentIndex(-1);
    showPage();
    if (!titles) showReadFailed();
    markClean();
    searchText_->setFocus();
}

void StaffWindow::buildControls() {
    auto* root = new QVBoxLayout(this);

    // Display filter and search, framed.
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("外形框2"));
    top->setFrameShape(QFrame::StyledPanel);
    // The six fields stand in the order of StaffSearchField: search() casts the chosen position to
    // that enum and limits it to 0 to 5, so a new field needs a change in all three places.
    QHBoxLayout* topRow =
        makeSearchRow(QStringLiteral("组_员工查找"),
                      {QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("年龄"),
                       QStringLiteral("手机"), QStringLiteral("电话"), QStringLiteral("电子邮件")},
                      QStringLiteral("编_员工查找"), QStringLiteral("按_员工查找"));
    top->setLayout(topRow);
    topRow->setContentsMargins(6, 3, 6, 3);
    fitToCaption(searchButton_);
    topRow->insertWidget(0, new QLabel(QStringLiteral("查找"), top));
    // Likewise tied to StaffFilter by position: showPage casts the index and limits it to 0 to 4,
    // one value for each of these five entries.
    displayBox_ = makeDisplayFilter(
        topRow, QStringLiteral("组合框_员工显示"),
        {QStringLiteral("全部"), QStringLiteral("性别为\"女\""), QStringLiteral("性别为\"男\""),
         QStringLiteral("已结算工资"), QStringLiteral("未结算工资")});
    topRow->insertWidget(0, new QLabel(QStringLiteral("显示条件"), top));
    root->addWidget(top);

    // The pay of the employee under the cursor, and the settlement.
    auto* payBar = new QFrame(this);
    payBar->setObjectName(QStringLiteral("外形框3"));
    payBar->setFrameShape(QFrame::StyledPanel);
    auto* payRow = new QHBoxLayout(payBar);
    payRow->setContentsMargins(6, 3, 6, 3);
    payLabel_ = new QLabel(payBar);
    payLabel_->setObjectName(QStringLiteral("工资"));
    // The text contains the employee's name; as plain text, a name that looks like markup is shown
    // as typed.
    payLabel_->setTextFormat(Qt::PlainText);
    payLabel_->setStyleSheet(QStringLiteral("color: blue;"));
    // An ignored width lets a long pay text be cut off instead of widening the window; the stretch
    // given below hands the label all the space the button leaves.
    payLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    settleButton_ =
        compactButton(QStringLiteral("超级按钮2"), QStringLiteral("全部发放工资"), payBar);
    payRow->addWidget(payLabel_, 1);
    payRow->addWidget(settleButton_);
    root->addWidget(payBar);

    // The lists are stored as positions; the grid shows their items.
    model_ = new RecordTableModel<EmployeeRecord>(this);
    using Column = RecordColumn<EmployeeRecord>;
    // The cells are computed from the record by these functions. The title column captures the
    // window because its names are in titles_, while the education levels come from a fixed list
    // in the store class.
    model_->setColumns({
        Column(QStringLiteral("员工编号"), [](E e) { return StaffStore::shownNumber(e.number); }),
        Column(QStringLiteral("姓名"), [](E e) { return e.name; }),
        Column(
            QStringLiteral("年龄"), [](E e) { return e.age; }, Qt::AlignCenter),
        Column(
            QStringLiteral("性别"),
            [](E e) { return e.sex == 1 ? QStringLiteral("男") : QStringLiteral("女"); },
            Qt::AlignCenter),
        Column(QStringLiteral("职务"), [this](E e) { return titleText(e.title); }),
        Column(QStringLiteral("联系电话"), [](E e) { return e.phone; }),
        Column(QStringLiteral("手机"), [](E e) { return e.mobile; }),
        Column(QStringLiteral("电子邮件"), [](E e) { return e.email; }),
        Column(
            QStringLiteral("学历"),
            [](E e) { return itemAt(StaffStore::educationLevels(), e.education); },
            Qt::AlignCenter),
        Column(QStringLiteral("身份证"), [](E e) { return e.idCard; }),
        Column(QStringLiteral("地址"), [](E e) { return e.address; }),
        Column(QStringLiteral("备注"), [](E e) { return e.remark; }),
    });
    // Eleven widths for twelve columns, in the order above; 备注, the last one, is given none.
    makeGrid(QStringLiteral("员工表格"), model_, {60, 64, 40, 40, 70, 90, 90, 110, 44, 140, 120});
    grid_->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    root->addWidget(grid_, 1);
    buildPanel();

    // The activated signal comes from the user's choice alone, not from setCurrentIndex. So
    // putting the old filter back doesn't list again, and save(), which sets the box to 全部 itself,
    // has to call showPage as well.
    connect(displayBox_, &QComboBox::activated, this, [this] {
        if (!confirmLeave()) {
            displayBox_->setCurrentIndex(listedDisplay_);
            return;
        }
        showPage();
    });
    connect(settleButton_, &QPushButton::clicked, this, &StaffWindow::onSettle);
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        onDoubleClicked(index.isValid() ? index.row() : -1);
    });
}

void StaffWindow::buildPanel() {
    QGridLayout* form = makePanel(QStringLiteral("外形框1"));
    QWidget* panel = form->parentWidget();

    numberEdit_ = namedLineEdit(QStringLiteral("编_员工编号"), 0, panel);
    // Never typed: the number is either that of the record shown or the one showNextNumber
    // proposes, and save() reads it back from this field.
    numberEdit_->setReadOnly(true);
    nameEdit_ = namedLineEdit(QStringLiteral("编_姓名"), 0, panel);
    sexBox_ = listBox(QStringLiteral("组_性别"), panel);
    // The position is the stored value, 0 for 女 and 1 for 男, and the grid's 性别 column reads it the
    // same way.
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

    auto label = [panel](const QString& text) { return fieldLabel(text, panel); };
    // Eight pairs, four to a line, take grid rows 0 and 1 and columns 0 to 7. The wide fields
    // therefore start at row 2.
    placeFields(form,
                {{label(QStringLiteral("员工编号")), numberEdit_},
                 {label(QStringLiteral("姓    名")), nameEdit_},
                 {label(QStringLiteral("性    别")), sexBox_},
                 {label(QStringLiteral("年    龄")), ageEdit_},
                 {label(QStringLiteral("联系电话")), phoneEdit_},
                 {label(QStringLiteral("手    机")), mobileEdit_},
                 {label(QStringLiteral("职    务")), titleBox_},
                 {label(QStringLiteral("学    历")), educationBox_}},
                4);
    // Puts a label in one column and its field in the next, over span columns. The span has to end
    // at column 7: a label in column 4 takes a span of 3 (5 to 7), one in column 0 a span of 7 (1
    // to 7).
    auto wide = [&](int row, int column, const QString& text, QWidget* field, int span) {
        form->addWidget(label(text), row, column);
        form->addWidget(field, row, column + 1, 1, span);
    };
    wide(2, 0, QStringLiteral("电子邮件"), emailEdit_, 3);
    wide(2, 4, QStringLiteral("身 份 证"), idCardEdit_, 3);
    wide(3, 0, QStringLiteral("地    址"), addressEdit_, 7);
    wide(4, 0, QStringLiteral("备    注"), remarkEdit_, 7);

    QHBoxLayout* actions = makeActions(panel);
    // The staff listed (the filter or the search), as the grid shows them;
    // the button sits in front of 关闭.
    actions->insertWidget(actions->count() - 1,
                          new ExportButton(
                              ctx_, QStringLiteral("员工管理"),
                              [this] { return gridExportSource(*model_, {}); }, panel));
    form->addLayout(actions, 5, 0, 1, 8);
    layout()->addWidget(panel);

    // The panel counts as changed only while an employee is being added or
    // modified; only then can 保存 keep it.
    watchEditors({nameEdit_, sexBox_, ageEdit_, phoneEdit_, mobileEdit_, titleBox_, emailEdit_,
                  educationBox_, idCardEdit_, addressEdit_, remarkEdit_});
}

// Gives empty text for a position with no title, such as -1 when none was chosen, or 3 when the
// list holds three titles (0 to 2).
QString StaffWindow::titleText(int position) const {
    return position >= 0 && position < titles_.size() ? titles_[position].title : QString();
}

// The payroll gets the title's name, not its position, so titles_ must be loaded by then.
Payee StaffWindow::payeeOf(const EmployeeRecord& e) const { return {e.name, titleText(e.title)}; }

// The number becomes the row's key, which is what returnToRecord is given after a change.
void StaffWindow::showEmployees(const QVector<EmployeeRecord>& employees) {
    model_->setRecords(employees, [](E e) { return QVariant(e.number); });
}

// An index of -1, meaning no choice, becomes 0 and lists everyone. The filter is remembered so
// that the box can go back to it when the user stays with unsaved work.
void StaffWindow::showPage() {
    const auto filter = StaffFilter(std::clamp(displayBox_->currentIndex(), 0, 4));
    listedDisplay_ = int(filter);
    showListed(store_.list(filter));
}

// Shared by the filter and the search. A failed read empties the grid before the message appears,
// so the old rows don't pass for the result of the new filter or search.
void StaffWindow::showListed(const Result<QVector<EmployeeRecord>>& employees) {
    showEmployees(employees.value_or({}));
    if (!employees) showReadFailed();
}

// Leaves the number alone, since after an addition it is replaced by the next proposal; clearPanel
// is the one that empties it too.
void StaffWindow::clearTextFields() {
    for (QLineEdit* e : {remarkEdit_, addressEdit_, mobileEdit_, ageEdit_, phoneEdit_, emailEdit_,
                         nameEdit_, idCardEdit_})
        e->clear();
}

void StaffWindow::deselectLists() {
    for (QComboBox* c : {educationBox_, titleBox_, sexBox_}) c->setCurrentIndex(-1);
}

// The proposal is kept beside the field so that save() can tell whether the number in the panel is
// still the proposed one. If it can't be read, both are left empty.
void StaffWindow::showNextNumber() {
    const Result<qint64> next = store_.nextNumber();
    proposedNumber_ = next.optional();
    numberEdit_->setText(next ? StaffStore::shownNumber(*next) : QString());
}

// Sex, title and education are stored as list positions, with -1 where nothing is selected. The
// number is passed in because the field holds its displayed form, which the caller has already
// converted.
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

void StaffWindow::showRow(int row) {
    // The panel shows the employee as stored now, not as the list read it.
    const EmployeeRecord* listed = model_->record(row);
    const std::optional<EmployeeRecord> e =
        listed ? ctx_.foundOrTold(store_.find(listed->number)) : std::nullopt;
    // Covers both a row that isn't in the model and an employee who could not be found; either way
    // the panel is emptied, so it doesn't keep the previous person's details.
    if (!e) {
        clearPanel();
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
    if (!session_.pay.settlementEnabled()) return;
    const Payee payee = payeeOf(*listed);
    const Result<PayBreakdown> pay = payroll_.pay(payee, titles_);
    // If the pay can't be worked out the label goes blank, so the amount of the employee shown
    // before doesn't stand beside this one.
    payLabel_->setText(pay ? Payroll::payText(payee.name, *pay) : QString());
}

void StaffWindow::clearPanel() {
    numberEdit_->clear();
    clearTextFields();
    deselectLists();
}

// The number is proposed anew each time adding starts, and the fields are emptied so that nothing
// of the record shown before ends up in the new one.
void StaffWindow::startAdding() {
    showNextNumber();
    clearTextFields();
    deselectLists();
}

// The name is the one field that must be filled. Adding stays in its mode after a success and
// leaves it after a failure; a modification ends its mode in both cases.
void StaffWindow::save(EditMode mode) {
    if (!filled({{nameEdit_, nameEdit_->text(), QStringLiteral("请输入姓名！")}})) return;
    const std::optional<qint64> number = StaffStore::numberFromShown(numberEdit_->text());
    if (mode == EditMode::Adding) {
        // Only the number proposed moves on when another counter took it; a
        // loaded record's number is refused by the unique key.
        const NumberUse use = number == proposedNumber_ ? NumberUse::Proposed : NumberUse::Exact;
        if (number && store_.add(employeeFromFields(*number), use).ok()) {
            // Stay in adding mode, ready for the next employee.
            clearTextFields();
            deselectLists();
            // Asked for after the addition, so that the store counts the new employee when it
            // gives the next number.
            showNextNumber();
            markClean();
            ctx_.message(QStringLiteral("员工资料添加成功！"), kSuccessCaption);
            // A filter such as 未结算工资 or a search could hide the new employee, so the full list is
            // shown.
            displayBox_->setCurrentIndex(0);
            showPage();
        } else {
            ctx_.message(QStringLiteral("员工资料添加失败！"), kErrorCaption, MsgIcon::Error);
            setEditMode(EditMode::None);
            clearTextFields();
            deselectLists();
        }
        return;
    }
    // A number that can't be read back counts as a failed change, without calling the store.
    const bool changed = number && store_.change(employeeFromFields(*number)).ok();
    setEditMode(EditMode::None);
    if (!changed) {
        ctx_.message(QStringLiteral("员工资料修改失败！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    markClean();
    ctx_.message(QStringLiteral("员工资料修改成功！"), kSuccessCaption);
    // Back to 全部 first: someone listed under 性别为"女" and changed to 男 would be missing from that
    // list, and returnToRecord would have no row to go to.
    displayBox_->setCurrentIndex(0);
    showPage();
    returnToRecord(*number);
}

// The row has to be one the model holds, because the record is used without a check; the same goes
// for removeRecord below.
QString StaffWindow::deleteName(int row) const {
    return StaffStore::shownNumber(model_->record(row)->number);
}

bool StaffWindow::removeRecord(int row) { return store_.remove(model_->record(row)->number).ok(); }

// A field of -1 becomes 0 and one of 9 becomes 5. The display box and listedDisplay_ are not
// touched, so the next choice there replaces the search result.
void StaffWindow::search(int field, const QString& text) {
    showListed(store_.search(StaffSearchField(std::clamp(field, 0, 5)), text));
}

// Settles the day's wages in four steps: check the day, ask, read all employees, then hand them to
// the payroll. Each step before the last can end it with nothing settled.
void StaffWindow::onSettle() {
    const QString settledToday = QStringLiteral("今天你已经结算过工资了！");
    // Checked before the question, so that nobody is asked to confirm a settlement that can't take
    // place.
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
    // Every employee, whatever the grid lists under its filter or search:
    // the day can be settled only once.
    const Result<QVector<EmployeeRecord>> everyone = store_.list(StaffFilter::All);
    // An unreadable list must stop here: treated as empty, it could settle the day with nobody
    // paid.
    if (!everyone) {
        ctx_.message(QStringLiteral("出错了！"));
        return;
    }
    QVector<Payee> payees;
    for (const EmployeeRecord& e : *everyone) payees.push_back(payeeOf(e));
    // The result can still be SettledToday although the check above found the day open, since time
    // passes while the question is on screen and another counter may settle meanwhile.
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

// Does nothing for a row without a record, for a user barred from the ledger or when no opener was
// given. The ledger is asked for by the employee's name, not the number.
void StaffWindow::onDoubleClicked(int row) {
    const EmployeeRecord* e = model_->record(row);
    if (!e || session_.forbidden(Permission::Ledger) || !openLedgerForEmployee_) return;
    openLedgerForEmployee_(e->name);
}

}  // namespace rs
