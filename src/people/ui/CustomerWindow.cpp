/*
 * Lists customers by page, sex filter or search above a panel that adds and edits one of them, and
 * hands back the chosen customer when used as a picker. Both showPage and search fill the grid
 * through showCustomers, and pageShown_ remembers which of them did, so that the export covers the
 * matching customers. The panel is filled from a fresh read of the store, and save reads the
 * number back from the panel's text. After a successful save the filter returns to 全部 and the page
 * is listed again.
 */
#include "people/ui/CustomerWindow.h"

#include <QComboBox>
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
#include "core/export/ListExportSource.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/FormControls.h"
#include "widgets/GridExport.h"

namespace rs {

namespace {

using C = const CustomerRecord&;

QString sexText(int sex) { return sex == 1 ? QStringLiteral("男") : QStringLiteral("女"); }

const QString kSuccessCaption = QStringLiteral("成功");
const QString kErrorCaption = QStringLiteral("错误");

}  // namespace

CustomerWindow::CustomerWindow(AppContext& ctx, Session& session, Use use, QWidget* parent)
    : RegisterWindow(
          ctx, QStringLiteral("客户管理"),
          {QStringLiteral("客户资料删除成功！"), QStringLiteral("客户资料删除失败！"), QString()},
          parent),
      store_(session.db()),
      use_(use) {
    resize(633, 564);
    keepModeOnCursorMove();
    // The controls must exist before showPage, which reads displayBox_ and pager_ and fills
    // model_. markClean comes after both, so that setting up the window does not count as an edit.
    buildControls();
    showPage();
    markClean();
    searchText_->setFocus();
}

void CustomerWindow::buildControls() {
    auto* root = new QVBoxLayout(this);

    // Display filter and search.
    QHBoxLayout* top =
        makeSearchRow(QStringLiteral("组_客户查找"),
                      {QStringLiteral("客户编号"), QStringLiteral("姓名"), QStringLiteral("手机"),
                       QStringLiteral("电话"), QStringLiteral("电子邮件")},
                      QStringLiteral("编_客户查找"), QStringLiteral("按_客户查找"));
    fitToCaption(searchButton_);
    top->insertWidget(0, new QLabel(QStringLiteral("查找"), this));
    displayBox_ = makeDisplayFilter(
        top, QStringLiteral("组合框_客户显示"),
        {QStringLiteral("全部"), QStringLiteral("性别为\"女\""), QStringLiteral("性别为\"男\"")});
    // Inserted at index 0 after 查找 was, so it ends up further left: the display filter comes
    // before the search.
    top->insertWidget(0, new QLabel(QStringLiteral("显示条件"), this));
    root->addLayout(top);

    model_ = new RecordTableModel<CustomerRecord>(this);
    using Column = RecordColumn<CustomerRecord>;
    // These columns also supply the headers and cells of the export, so a change here changes the
    // exported list too.
    model_->setColumns({
        Column(QStringLiteral("客户编号"),
               [](C c) { return CustomerStore::shownNumber(c.number); }),
        Column(QStringLiteral("姓名"), [](C c) { return c.name; }),
        Column(
            QStringLiteral("性别"), [](C c) { return sexText(c.sex); }, Qt::AlignCenter),
        Column(QStringLiteral("联系电话"), [](C c) { return c.phone; }),
        Column(QStringLiteral("手机"), [](C c) { return c.mobile; }),
        Column(QStringLiteral("电子邮件"), [](C c) { return c.email; }),
        Column(QStringLiteral("地址"), [](C c) { return c.address; }),
        Column(QStringLiteral("备注"), [](C c) { return c.remark; }),
    });
    // Seven widths for eight columns, in the same order; the last column, 备注, is given none.
    makeGrid(QStringLiteral("客户表格"), model_, {64, 70, 40, 90, 90, 100, 110});
    grid_->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    setTabOrder(searchButton_, grid_);  // the search row leads into the list
    root->addWidget(grid_, 1);

    root->addWidget(makePager(QStringLiteral("客户")));
    buildPanel();

    // activated is sent only for a choice by the user. Setting the index in code, as here and in
    // save, therefore lists nothing by itself, and save has to call showPage.
    connect(displayBox_, &QComboBox::activated, this, [this] {
        if (!confirmLeave()) {
            // The box already shows the new choice when the signal arrives, so staying on the
            // panel means putting back the filter the grid was listed with.
            displayBox_->setCurrentIndex(listedDisplay_);
            return;
        }
        showPage();
    });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        onDoubleClicked(index.isValid() ? index.row() : -1);
    });
    // Enter picks as a double click does.
    if (use_ == Use::Pick)
        connect(grid_, &CursorTableView::rowEntered, this,
                [this](const QModelIndex& index) { onDoubleClicked(index.row()); });
}

void CustomerWindow::buildPanel() {
    QGridLayout* form = makePanel(QStringLiteral("外形框1"));
    QWidget* panel = form->parentWidget();
    numberEdit_ = namedLineEdit(QStringLiteral("编_客户编号"), 0, panel);
    // save parses this text to learn which customer it stores, so it may hold only what the window
    // put there.
    numberEdit_->setReadOnly(true);
    nameEdit_ = namedLineEdit(QStringLiteral("编_姓名"), 0, panel);
    sexBox_ = new QComboBox(panel);
    sexBox_->setObjectName(QStringLiteral("组_性别"));
    // Editable, but typed text never becomes an item: the item positions are the stored values and
    // must stay 0 for 女 and 1 for 男.
    sexBox_->setEditable(true);
    sexBox_->setInsertPolicy(QComboBox::NoInsert);
    sexBox_->addItems({QStringLiteral("女"), QStringLiteral("男")});
    // Qt selects the first item added to an empty box, which would preset 女 without a choice.
    sexBox_->setCurrentIndex(-1);
    phoneEdit_ = namedLineEdit(QStringLiteral("编_电话"), 15, panel);
    mobileEdit_ = mobileLineEdit(QStringLiteral("编_手机"), panel);
    emailEdit_ = namedLineEdit(QStringLiteral("编_电子邮件"), 255, panel);
    addressEdit_ = namedLineEdit(QStringLiteral("编_地址"), 250, panel);
    remarkEdit_ = namedLineEdit(QStringLiteral("编_备注"), 250, panel);

    auto label = [panel](const QString& text) { return fieldLabel(text, panel); };
    // Six pairs at three to a row take rows 0 and 1 and six grid columns. The address and the
    // remark therefore start at row 2 and span the five columns beside their label.
    placeFields(form,
                {{label(QStringLiteral("客户编号")), numberEdit_},
                 {label(QStringLiteral("姓    名")), nameEdit_},
                 {label(QStringLiteral("性别")), sexBox_},
                 {label(QStringLiteral("联系电话")), phoneEdit_},
                 {label(QStringLiteral("手机")), mobileEdit_},
                 {label(QStringLiteral("电子邮件")), emailEdit_}},
                3);
    form->addWidget(label(QStringLiteral("地    址")), 2, 0);
    form->addWidget(addressEdit_, 2, 1, 1, 5);
    form->addWidget(label(QStringLiteral("备    注")), 3, 0);
    form->addWidget(remarkEdit_, 3, 1, 1, 5);

    QHBoxLayout* actions = makeActions(panel);
    // A page stands for every customer of the display filter; a search is
    // exported as listed. The button sits in front of 关闭.
    actions->insertWidget(actions->count() - 1,
                          new ExportButton(
                              ctx_, QStringLiteral("客户管理"),
                              [this]() -> std::unique_ptr<ExportSource> {
                                  // Runs when an export is asked for, not when the button is
                                  // built, so it sees the listing of that moment.
                                  if (!pageShown_) return gridExportSource(*model_, {});
                                  // The row function below captures this copy by value, so it
                                  // still has its columns if the store calls it after this
                                  // function has returned.
                                  const QVector<RecordColumn<CustomerRecord>> columns =
                                      model_->columns();
                                  return store_.exportFilter(
                                      CustomerFilter(std::clamp(displayBox_->currentIndex(), 0, 2)),
                                      textColumns(model_->headers()), [columns](C c) {
                                          QVariantList cells;
                                          for (const auto& column : columns)
                                              cells << column.text(c);
                                          return cells;
                                      });
                              },
                              panel));
    form->addLayout(actions, 4, 0, 1, 6);
    layout()->addWidget(panel);

    // The panel counts as changed only while a customer is being added or
    // modified; only then can 保存 keep it.
    watchEditors(
        {nameEdit_, sexBox_, phoneEdit_, mobileEdit_, emailEdit_, addressEdit_, remarkEdit_});
}

// The stored number goes along as the key of each record, since row positions change with every
// new listing.
void CustomerWindow::showCustomers(const QVector<CustomerRecord>& customers) {
    model_->setRecords(customers, [](C c) { return QVariant(c.number); });
}

void CustomerWindow::showPage() {
    // The clamp turns an index of -1, no selection, into 0, which is 全部.
    const auto filter = CustomerFilter(std::clamp(displayBox_->currentIndex(), 0, 2));
    // Kept for the filter box, which returns to it when the user decides not to leave a changed
    // panel.
    listedDisplay_ = int(filter);
    const Result<CustomerPage> page = store_.page(filter, pager_->pageText());
    pageShown_ = true;
    if (!page) {
        // After a failed read the grid is emptied, so that customers of the previous filter or
        // page do not stand under the new one.
        showCustomers({});
        pager_->setSummary(QString());
        showReadFailed();
        return;
    }
    pager_->setPageCount(page->window.pageCount);
    pager_->setSummary(page->window.summary());
    showCustomers(page->customers);
}

// Leaves the number and the sex box alone; showRow resets those itself when there is no customer
// to show.
void CustomerWindow::clearTextFields() {
    for (QLineEdit* e : {addressEdit_, mobileEdit_, phoneEdit_, remarkEdit_, emailEdit_, nameEdit_})
        e->clear();
}

void CustomerWindow::showNextNumber() {
    const Result<qint64> next = store_.nextNumber();
    // Remembered so that save can tell a number proposed here from one loaded with a record. After
    // a failed read both this and the field are empty.
    proposedNumber_ = next.optional();
    numberEdit_->setText(next ? CustomerStore::shownNumber(*next) : QString());
}

// Takes the name already trimmed and the number already parsed from its callers; the other texts
// are kept as typed.
CustomerRecord CustomerWindow::customerFromFields(const QString& name, qint64 number) const {
    CustomerRecord c;
    c.number = number;
    c.name = name;
    // The box takes typed text: only a text that is one of its items counts
    // as a choice.
    c.sex = sexBox_->findText(sexBox_->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    c.phone = phoneEdit_->text();
    c.mobile = mobileEdit_->text();
    c.email = emailEdit_->text();
    c.address = addressEdit_->text();
    c.remark = remarkEdit_->text();
    return c;
}

void CustomerWindow::showRow(int row) {
    // The panel shows the customer as stored now, not as the list read it.
    const CustomerRecord* listed = model_->record(row);
    // A row without a record skips the read. That case and a customer no longer stored both end in
    // the emptied panel below.
    const std::optional<CustomerRecord> c =
        listed ? ctx_.foundOrTold(store_.find(listed->number)) : std::nullopt;
    if (!c) {
        clearTextFields();
        numberEdit_->clear();
        sexBox_->setCurrentIndex(-1);
        // An editable box can hold text that is no item, so its text is cleared together with its
        // index.
        sexBox_->setEditText(QString());
        return;
    }
    numberEdit_->setText(CustomerStore::shownNumber(c->number));
    nameEdit_->setText(c->name);
    // Only positions the box has are accepted: 0 and 1 select an item, while -1 or 2 show an empty
    // box.
    sexBox_->setCurrentIndex(c->sex >= 0 && c->sex < sexBox_->count() ? c->sex : -1);
    if (sexBox_->currentIndex() < 0) sexBox_->setEditText(QString());
    phoneEdit_->setText(c->phone);
    mobileEdit_->setText(c->mobile);
    emailEdit_->setText(c->email);
    addressEdit_->setText(c->address);
    remarkEdit_->setText(c->remark);
}

void CustomerWindow::clearPanel() {
    numberEdit_->clear();
    clearTextFields();
}

void CustomerWindow::startAdding() {
    showNextNumber();
    clearTextFields();
}

// Both modes share the check of the name and the number read from the panel. A successful add
// stays in adding mode, and a failed one leaves it and clears the panel. A modification leaves its
// mode either way, but on failure the typed text stays in the panel.
void CustomerWindow::save(EditMode mode) {
    const QString name = trimBlanks(nameEdit_->text());
    // Tested after trimming, so a name of blanks alone is refused. The mode is untouched at this
    // point, and the user can go on typing.
    if (!filled({{nameEdit_, name, QStringLiteral("请输入姓名！")}})) return;
    const std::optional<qint64> number = CustomerStore::numberFromShown(numberEdit_->text());
    if (mode == EditMode::Adding) {
        // Only the number proposed moves on when another counter took it; a
        // loaded record's number is refused by the unique key.
        const NumberUse use = number == proposedNumber_ ? NumberUse::Proposed : NumberUse::Exact;
        // Two empty optionals compare equal above, so the test of number comes first and keeps an
        // unreadable number from being dereferenced.
        if (number && store_.add(customerFromFields(name, *number), use).ok()) {
            // Stay in adding mode, ready for the next customer.
            clearTextFields();
            // The next number is read only after the add, which has just used up the last one;
            // markClean then makes the emptied panel the unchanged state.
            showNextNumber();
            markClean();
            ctx_.message(QStringLiteral("客户资料添加成功！"), kSuccessCaption);
            // Back to 全部, because a sex filter could hide the customer just added.
            displayBox_->setCurrentIndex(0);
            showPage();
        } else {
            ctx_.message(QStringLiteral("客户资料添加失败！"), kErrorCaption, MsgIcon::Error);
            setEditMode(EditMode::None);
            clearPanel();
        }
        return;
    }
    const bool changed = number && store_.change(customerFromFields(name, *number)).ok();
    setEditMode(EditMode::None);
    if (!changed) {
        ctx_.message(QStringLiteral("客户资料修改失败！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    markClean();
    ctx_.message(QStringLiteral("客户资料修改成功！"), kSuccessCaption);
    displayBox_->setCurrentIndex(0);
    showPage();
    // Comes after showPage, which has replaced the rows. The customer is looked for by number, as
    // its row may have changed.
    returnToRecord(*number);
}

// The row must hold a record, here and in removeRecord, since both use it without a test.
QString CustomerWindow::deleteName(int row) const {
    return CustomerStore::shownNumber(model_->record(row)->number);
}

bool CustomerWindow::removeRecord(int row) {
    return store_.remove(model_->record(row)->number).ok();
}

void CustomerWindow::search(int field, const QString& text) {
    // field is the position in the search list set up in buildControls, 0 for 客户编号 to 4 for 电子邮件,
    // so that list and CustomerSearchField must keep the same order.
    const Result<QVector<CustomerRecord>> found =
        store_.search(CustomerSearchField(std::clamp(field, 0, 4)), text);
    pageShown_ = false;
    // A failed search empties the grid as a failed page read does. Finding nobody is a success and
    // reports a count of 0.
    showCustomers(found.value_or({}));
    if (found) return showFoundCount(found->size());
    pager_->setSummary(QString());
    showReadFailed();
}

void CustomerWindow::onDoubleClicked(int row) {
    const CustomerRecord* c = model_->record(row);
    if (use_ != Use::Pick || !c) return;
    // Copies the contact out of the listed record, so the pick does not depend on the model once
    // the window closes. It must be set before accept, which ends the dialog.
    picked_ = CustomerContact{c->name, c->phone, c->mobile, c->email, c->address};
    accept();
}

std::optional<CustomerContact> pickCustomer(AppContext& ctx, Session& session, QWidget* parent) {
    CustomerWindow window(ctx, session, CustomerWindow::Use::Pick, parent);
    ctx.execModal(&window);
    // picked_ is set only by a pick, so the result of the dialog is not needed. The contact is
    // returned by value, because the window is destroyed here.
    return window.pickedContact();
}

}  // namespace rs
