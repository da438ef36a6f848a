// The customer window driven through its controls, and its use as the picker
// of the registration window.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "FakeContext.h"
#include "PeopleFixture.h"
#include "TestWorkspace.h"
#include "app/Pickers.h"
#include "jobs/ui/RegistrationWindow.h"
#include "people/CustomerStore.h"
#include "people/ui/CustomerWindow.h"

using namespace rs;
using namespace rs::test;

namespace {

// Drives a CustomerWindow through its named controls and checks what the clerk would see, what
// messages were raised and what the table holds afterwards. Tests seed a workspace first and then
// build this wrapper, because the window shows its first page as soon as it is up. Messages land
// in the fake context, which also supplies queued answers to questions. The picker tests skip the
// wrapper: they hand the context a callback that acts on the modal dialog and returns its result,
// as a clerk would during a modal run.
struct Window {
    // Keep ctx above w: members are built in this order and destroyed in reverse, so the context
    // exists before the window that is given it and outlasts it.
    FakeContext ctx;
    CustomerWindow w;
    explicit Window(TestWorkspace& tw, CustomerWindow::Use use = CustomerWindow::Use::Manage)
        : w(ctx, *tw.session, use) {
        // Shown at once, since row clicks need a laid-out grid.
        w.show();
    }
    QString text(const char16_t* name) { return shownText(w, name); }
    // Writes the text of a line edit or an editable drop-down; for a drop-down this changes the
    // typed text, not the chosen item. Other kinds of control are left as they are.
    void set(const char16_t* name, const QString& text) {
        QWidget* c = child<QWidget>(w, name);
        if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(text);
        if (auto* b = qobject_cast<QComboBox*>(c)) b->setEditText(text);
    }
    void press(const char16_t* name) { test::press(w, name); }
    QTableView* grid() { return child<QTableView>(w, u"客户表格"); }
    QStringList numbers() { return gridColumn(grid(), 0); }
    // Goes through choose() so that activated fires and the list is read again. Item 2 lists the
    // men.
    void filter(int item) { choose(child<QComboBox>(w, u"组合框_客户显示"), item); }
    // The field is an index into the search drop-down: these tests use 0 for the number, 1 for the
    // name and 4 for the e-mail. It is set without activated, as the search starts with the
    // button.
    void search(int field, const QString& text) {
        child<QComboBox>(w, u"组_客户查找")->setCurrentIndex(field);
        set(u"编_客户查找", text);
        press(u"按_客户查找");
    }
};

// Both ends are included, so shownNumbers(201, 400) gives 200 entries. The store's own formatting
// is used, which keeps the expectation in step with the KH- form.
QStringList shownNumbers(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << CustomerStore::shownNumber(n);
    return out;
}

// Counts stored rows, whatever the window's filter, page or search shows.
qint64 customerCount(TestWorkspace& tw) {
    return count(tw, QStringLiteral("SELECT count(*) FROM \"客户管理\""));
}

}  // namespace

// Each test builds its own workspace, so tests can run alone or in any order. Qt Test runs the
// private slots and feeds searchesByNumber from the slot of the same name ending in _data.
class CustomersTest : public QObject {
    Q_OBJECT
  private slots:
    void pagesOf450Customers() {
        TestWorkspace tw;
        addCustomers(tw, 450);
        Window w(tw);
        QCOMPARE(w.w.windowTitle(), QStringLiteral("客户管理"));
        QCOMPARE(w.w.size(), QSize(633, 564));
        // 450 rows at 200 a page: two full pages and a remainder, hence 3.
        QCOMPARE(w.text(u"客户_页数"), QStringLiteral("共有3页 共有450条数据 每页显示200条数据"));
        QCOMPARE(w.numbers(), shownNumbers(1, 200));
        // The heading differs from the table's column, which is named 电话.
        QCOMPARE(w.grid()->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("联系电话"));

        w.press(u"客户_上一页");  // on page 1: nothing
        QCOMPARE(w.text(u"客户_当前页数"), QStringLiteral("1"));
        w.press(u"客户_下一页");
        QCOMPARE(w.text(u"客户_当前页数"), QStringLiteral("2"));
        QCOMPARE(w.numbers(), shownNumbers(201, 400));
        w.press(u"客户_尾页");
        QCOMPARE(w.text(u"客户_当前页数"), QStringLiteral("3"));
        // The last page is filled backwards from the end: 450 - 200 + 1 = 251. It therefore
        // repeats 251 to 400 from page 2.
        QCOMPARE(w.numbers(), shownNumbers(251, 450));  // the last page is always full
        w.press(u"客户_下一页");                        // on the last page: nothing
        QCOMPARE(w.text(u"客户_当前页数"), QStringLiteral("3"));
        w.press(u"客户_首页");
        QCOMPARE(w.numbers(), shownNumbers(1, 200));

        // The filter keeps the page number: 225 men make two pages.
        w.press(u"客户_下一页");
        // The men are the odd numbers, 225 in all, so page 2 is now the last page and holds the
        // 26th to the 225th man. The 26th odd number is 51 and the 225th is 449.
        w.filter(2);
        QCOMPARE(w.text(u"客户_当前页数"), QStringLiteral("2"));
        QCOMPARE(w.text(u"客户_页数"), QStringLiteral("共有2页 共有225条数据 每页显示200条数据"));
        QCOMPARE(w.numbers().first(), QStringLiteral("KH-51"));
        QCOMPARE(w.numbers().last(), QStringLiteral("KH-449"));
    }

    // With no rows there are 0 pages, yet the current page still reads 1 and the pager buttons
    // must not move it.
    void emptyRegisterPagesNowhere() {
        TestWorkspace tw;
        Window w(tw);
        QCOMPARE(w.text(u"客户_页数"), QStringLiteral("共有0页 共有0条数据 每页显示200条数据"));
        w.press(u"客户_下一页");
        w.press(u"客户_尾页");
        QCOMPARE(w.text(u"客户_当前页数"), QStringLiteral("1"));
        QCOMPARE(w.grid()->model()->rowCount(), 0);
    }

    void searchesByNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Bare digits match from the start of the number, so 312 is missing here. With a KH-
        // prefix the digits match anywhere in the number, which lets 312 in. Both lists are in
        // ascending order, as the grid's order is compared too.
        const QStringList beginning{"KH-12", "KH-120", "KH-1234"};
        const QStringList anywhere{"KH-12", "KH-120", "KH-312", "KH-1234"};
        QTest::newRow("bare digits begin the number") << "12" << beginning;
        QTest::newRow("lower-case prefix") << "kh-12" << anywhere;
        QTest::newRow("full-width prefix") << QStringLiteral("ＫＨ－１２") << anywhere;
        QTest::newRow("nothing found") << "99" << QStringList{};
    }
    void searchesByNumber() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestWorkspace tw;
        // 5 matches none of the searches; it is there to show up if a search fails to narrow the
        // list.
        for (int n : {5, 12, 120, 312, 1234})
            tw.exec(
                QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\") VALUES (?, ?)"),
                {n, QStringLiteral("客户%1").arg(n)});
        Window w(tw);
        w.search(0, typed);
        QCOMPARE(w.numbers(), found);
        // The page count gives way to a result count, or to the nothing-found text when the list
        // is empty.
        QCOMPARE(w.text(u"客户_页数"), found.isEmpty()
                                           ? QStringLiteral("没有搜索到相关记录")
                                           : QStringLiteral("共搜索到%1条记录").arg(found.size()));
        QCOMPARE(w.text(u"客户_当前页数"), QStringLiteral("1"));
    }

    // A search's result is shown whole: 下一页 and 尾页 stay on it instead
    // of going back to the pages of every customer.
    void pagerMovesStayOnASearch() {
        TestWorkspace tw;
        addCustomers(tw, 450);
        Window w(tw);
        // Matches the names whose number starts with 1: 1, 10 to 19 and 100 to 199, which makes
        // 111 of the 450.
        w.search(1, QStringLiteral("客户1"));
        const QStringList found = w.numbers();
        // Guards the loop below: comparing an empty list with itself would prove nothing.
        QVERIFY(found.size() > 1);
        // The moves run one after another on the same search, so each also starts from the state
        // the previous one left.
        for (const char16_t* move : {u"客户_下一页", u"客户_尾页", u"客户_上一页", u"客户_首页"}) {
            w.press(move);
            QCOMPARE(w.numbers(), found);
            QCOMPARE(w.text(u"客户_页数"), QStringLiteral("共搜索到%1条记录").arg(found.size()));
        }
    }

    void searchesTextColumnsWholeAndLiterally() {
        TestWorkspace tw;
        addCustomers(tw, 450);
        tw.exec(
            QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\", \"电子邮件\") "
                           "VALUES (451, '百分', '100%_x@q.cn')"));
        Window w(tw);
        // Finds the 450 seeded names but not 百分. The result is more than two pages long, so a
        // search cut at 200 rows would show here.
        w.search(1, QStringLiteral("客户"));  // not paged
        QCOMPARE(w.grid()->model()->rowCount(), 450);
        QCOMPARE(w.text(u"客户_页数"), QStringLiteral("共搜索到450条记录"));
        w.search(4, QStringLiteral("%_"));  // wildcards typed are plain characters
        QCOMPARE(w.numbers(), QStringList{"KH-451"});
        // Enter in the search text searches too.
        child<QComboBox>(w.w, u"组_客户查找")->setCurrentIndex(1);
        w.set(u"编_客户查找", QStringLiteral("百"));
        QTest::keyClick(child<QLineEdit>(w.w, u"编_客户查找"), Qt::Key_Return);
        QCOMPARE(w.numbers(), QStringList{"KH-451"});
        // Return in a QDialog can also press a default button, so the window must still be open
        // after the search.
        QVERIFY(w.w.isVisible());

        // An empty search text is refused with a message instead of listing everyone.
        w.set(u"编_客户查找", QString());
        w.press(u"按_客户查找");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("搜索条件不能为空！"));
    }

    void addsCustomersOneAfterAnother() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        Window w(tw);
        // The same button starts and cancels adding; its caption tells which of the two the next
        // press does.
        w.press(u"按钮_新建");
        QCOMPARE(w.text(u"按钮_新建"), QStringLiteral("取消"));
        // The number offered follows the highest one in use, here 3.
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-4"));
        QCOMPARE(w.text(u"标签_操作"),
                 QStringLiteral("您正在【添加】记录！添加完成点击【保存】即可。"));
        // The blanks around the name check that it is trimmed before storing.
        w.set(u"编_姓名", QStringLiteral(" 王五 "));
        w.set(u"编_电话", QStringLiteral("0571-88"));
        w.set(u"编_地址", QStringLiteral("西湖"));
        w.press(u"按钮_保存");
        // Checked by count as well as by text, so an extra message would also fail the test.
        QCOMPARE(w.ctx.messages.size(), 1);
        QCOMPARE(w.ctx.messages[0].text, QStringLiteral("客户资料添加成功！"));
        QCOMPARE(w.ctx.messages[0].caption, QStringLiteral("成功"));
        // Stored trimmed, without sex; shown as 女 and listed by neither filter.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"姓名\" || '|' || \"性别\" || '|' || \"地址\" "
                                          "FROM \"客户管理\" WHERE \"客户编号\" = 4"))
                     .toString(),
                 QStringLiteral("王五|-1|西湖"));
        // Saving reads the list again, so the new customer is there without any further action.
        QCOMPARE(w.numbers().last(), QStringLiteral("KH-4"));
        // Row 3 is the fourth customer and column 2 the sex. The stored -1 is neither 1 nor 0,
        // which is why the grid shows 女 while both filters leave the row out.
        QCOMPARE(gridModel(w.grid())->cellText(3, 2), QStringLiteral("女"));
        w.filter(1);
        QVERIFY(!w.numbers().contains(QStringLiteral("KH-4")));
        w.filter(2);
        QVERIFY(!w.numbers().contains(QStringLiteral("KH-4")));

        // Still adding, with the next number; a second save needs a name.
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-5"));
        QCOMPARE(w.text(u"编_姓名"), QString());
        // An ideographic space and a plain one: both count as blank, so the name is empty after
        // trimming.
        w.set(u"编_姓名", QStringLiteral("\u3000 "));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请输入姓名！"));
        // Three seeded and one saved; the refused save added nothing.
        QCOMPARE(customerCount(tw), 4);

        w.press(u"按钮_新建");  // 取消
        QCOMPARE(w.text(u"按钮_新建"), QStringLiteral("新建"));
        QCOMPARE(w.text(u"编_客户编号"), QString());
        QCOMPARE(w.text(u"标签_操作"), QString());
    }

    // Adding must not overwrite an existing customer when the panel's number is replaced on the
    // way. The save fails, the stored row keeps its name, and the window leaves the adding mode.
    void addingOverAnotherCustomersNumberFails() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        Window w(tw);
        w.press(u"按钮_新建");
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-4"));
        // A cursor move while adding loads another customer, number included.
        clickRow(w.grid(), 0);
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-1"));
        // The hint is cleared although the window is still adding; the save below is still treated
        // as an addition.
        QCOMPARE(w.text(u"标签_操作"), QString());
        w.set(u"编_姓名", QStringLiteral("冒名"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.messages.size(), 1);
        QCOMPARE(w.ctx.messages[0].text, QStringLiteral("客户资料添加失败！"));
        QCOMPARE(w.ctx.messages[0].caption, QStringLiteral("错误"));
        QCOMPARE(w.ctx.messages[0].icon, MsgIcon::Error);
        QCOMPARE(customerCount(tw), 3);
        // The customer who owns the number keeps the old name, so the refused save changed
        // nothing.
        QCOMPARE(
            tw.scalar(QStringLiteral("SELECT \"姓名\" FROM \"客户管理\" WHERE \"客户编号\" = 1"))
                .toString(),
            QStringLiteral("客户1"));
        // A failed addition empties the panel, unlike the refusal for a missing name, which comes
        // before any write.
        QCOMPARE(w.text(u"编_客户编号"), QString());
        QCOMPARE(w.text(u"编_姓名"), QString());
        // The mode is none now: saving does nothing.
        w.set(u"编_姓名", QStringLiteral("再试"));
        w.press(u"按钮_保存");
        // Still the one message from the failed save: the second press neither wrote nor
        // complained.
        QCOMPARE(w.ctx.messages.size(), 1);
    }

    // Modifying needs a row under the cursor. It covers the whole round: load the panel, change
    // it, save, then check the grid, the table and the cursor.
    void modifiesTheCustomerUnderTheCursor() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        Window w(tw);
        w.press(u"按钮_修改");  // no cursor: nothing
        QCOMPARE(w.text(u"标签_操作"), QString());
        clickRow(w.grid(), 1);
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-2"));
        QCOMPARE(w.text(u"组_性别"), QStringLiteral("女"));  // 2 % 2 = 0
        QCOMPARE(w.text(u"编_电话"), QStringLiteral("0571-1"));
        w.press(u"按钮_修改");
        QCOMPARE(w.text(u"标签_操作"),
                 QStringLiteral("您正在【修改】记录！修改完成点击【保存】即可。"));
        w.set(u"编_姓名", QStringLiteral("新名"));
        // Typed as text; the store keeps it as 1, which the query below reads back.
        w.set(u"组_性别", QStringLiteral("男"));
        w.set(u"编_备注", QStringLiteral("老客户"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("客户资料修改成功！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("成功"));
        QCOMPARE(w.text(u"标签_操作"), QString());
        // Row 1 is customer 2; column 1 is the name and column 2 the sex.
        QCOMPARE(gridModel(w.grid())->cellText(1, 1), QStringLiteral("新名"));
        QCOMPARE(gridModel(w.grid())->cellText(1, 2), QStringLiteral("男"));
        // Sex and remark joined into one text, so a single read checks both: 1 followed by 老客户.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"性别\" || \"备注\" FROM \"客户管理\" "
                                          "WHERE \"客户编号\" = 2"))
                     .toString(),
                 QStringLiteral("1老客户"));
        // The cursor is back on the saved customer: the arrow keys go on from it.
        QCOMPARE(w.grid()->currentIndex().row(), 1);
        // From row 1, Up must reach KH-1. Had the refresh dropped the cursor, the key would have
        // no saved row to start from.
        QTest::keyClick(w.grid(), Qt::Key_Up);
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-1"));
        QTest::keyClick(w.grid(), Qt::Key_End);
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-3"));

        // A customer deleted meanwhile cannot be modified.
        clickRow(w.grid(), 2);
        w.press(u"按钮_修改");
        // Deleted behind the window's back, so the grid and the panel still show customer 3 when
        // the save is tried.
        tw.exec(QStringLiteral("DELETE FROM \"客户管理\" WHERE \"客户编号\" = 3"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("客户资料修改失败！"));
        QCOMPARE(w.ctx.messages.last().icon, MsgIcon::Error);
    }

    void deletesAfterConfirmation() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        Window w(tw);
        // No row has been chosen yet, so there is nothing to confirm and the window raises an
        // error message.
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请选择一条要删除的记录"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("错误"));

        clickRow(w.grid(), 1);
        // Answers the confirmation for the next press; the row must survive it.
        w.ctx.answers.enqueue(MsgResult::Cancel);
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("你确定要删除KH-2这条数据吗？"));
        QCOMPARE(w.ctx.messages.last().caption, QString());
        QCOMPARE(w.ctx.messages.last().icon, MsgIcon::Question);
        QCOMPARE(customerCount(tw), 3);

        // No answer is queued this time, and the deletion goes through, so the fake context's
        // default answer confirms it.
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("客户资料删除成功！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("成功"));
        QCOMPARE(customerCount(tw), 2);
        // KH-3 moves up into row 1, where the deleted customer was.
        QCOMPARE(w.numbers(), (QStringList{"KH-1", "KH-3"}));
        // The panel follows the cursor to the row that took the deleted one's place.
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-3"));
    }

    // The grid marks a current row merely by receiving focus. That must not load the panel, or a
    // half-typed customer would be lost on a Tab; a key that moves the cursor does load it.
    void keyboardMovesTheCursorButFocusDoesNot() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        Window w(tw);
        w.w.activateWindow();
        // Focus changes take effect only in an active window, so the test waits for activation
        // before it relies on Tab.
        QVERIFY(QTest::qWaitForWindowActive(&w.w));
        w.press(u"按钮_新建");
        w.set(u"编_姓名", QStringLiteral("正在输入"));
        // Tab from the search button lands in the grid: the typed name stays.
        QPushButton* search = child<QPushButton>(w.w, u"按_客户查找");
        search->setFocus();
        QTest::keyClick(search, Qt::Key_Tab);
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.grid()));
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("正在输入"));
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-4"));

        // Deleting acts on the row the panel shows, not on one the focus marked.
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请选择一条要删除的记录"));

        // The arrow keys move the cursor and load the panel.
        QTest::keyClick(w.grid(), Qt::Key_Down);
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-2"));
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("客户2"));
        QTest::keyClick(w.grid(), Qt::Key_End);
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-3"));
        QTest::keyClick(w.grid(), Qt::Key_Home);
        QCOMPARE(w.text(u"编_客户编号"), QStringLiteral("KH-1"));
        QTest::keyClick(w.grid(), Qt::Key_Down);
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("客户2"));
        // Still adding: saving over the loaded number is refused.
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("客户资料添加失败！"));
    }

    // A double click picks a customer only in the picker; here the window stays open and no
    // contact is set.
    void manageWindowIgnoresDoubleClicks() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        Window w(tw);
        doubleClickRow(w.grid(), 1);
        QVERIFY(w.w.isVisible());
        QCOMPARE(w.w.result(), int(QDialog::Rejected));
        QVERIFY(!w.w.pickedContact());
    }

    void pickerHandsBackTheShownContact() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        // Gives mobile, e-mail and address values of their own, so a field read from the wrong
        // column or row would show.
        tw.exec(
            QStringLiteral("UPDATE \"客户管理\" SET \"手机\" = '13912345678', "
                           "\"电子邮件\" = 'li@x.cn', \"地址\" = '滨江' WHERE \"客户编号\" = 2"));
        FakeContext ctx;
        // Must come before pickCustomer, which finds the window to open through the services
        // registered here.
        rs::provideProgramServices(ctx);  // the program's pickers
        // Stands in for the modal run: it shows the dialog, acts on it and returns its result.
        // Showing it first gives the rows a position to click.
        ctx.onModal = [](QDialog* d) {
            d->show();
            auto* grid = d->findChild<QTableView*>(QStringLiteral("客户表格"));
            // Row 1 is customer 2, the one given its own contact data above.
            doubleClickRow(grid, 1);
            return d->result();
        };
        const std::optional<CustomerContact> c = pickCustomer(ctx, *tw.session);
        QCOMPARE(ctx.modalTitles, QStringList{QStringLiteral("客户管理")});
        QVERIFY(c);
        QCOMPARE(c->name, QStringLiteral("客户2"));
        QCOMPARE(c->phone, QStringLiteral("0571-1"));
        QCOMPARE(c->mobile, QStringLiteral("13912345678"));
        QCOMPARE(c->email, QStringLiteral("li@x.cn"));
        QCOMPARE(c->address, QStringLiteral("滨江"));

        // Closed without a pick: nothing.
        ctx.onModal = [](QDialog* d) {
            // A button's click() needs no geometry, so the dialog is not shown here.
            child<QPushButton>(*d, u"按钮_关闭")->click();
            return d->result();
        };
        QVERIFY(!pickCustomer(ctx, *tw.session));
    }

    // Enter on a row of the picker picks it, as a double click does.
    void enterPicksACustomer() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        FakeContext ctx;
        rs::provideProgramServices(ctx);  // the program's pickers
        ctx.onModal = [](QDialog* d) {
            d->show();
            auto* grid = d->findChild<QTableView*>(QStringLiteral("客户表格"));
            // Focus goes to the grid before the keys are sent, since Enter is meant for a row and
            // not for a button of the dialog.
            grid->setFocus();
            // Home goes to row 0 and two Downs to row 2, which is customer 3.
            QTest::keyClick(grid, Qt::Key_Home);
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            // This is the keypad's Enter; Qt gives the main key its own code, Key_Return.
            QTest::keyClick(grid, Qt::Key_Enter);
            return d->result();
        };
        const std::optional<CustomerContact> c = pickCustomer(ctx, *tw.session);
        QVERIFY(c);
        QCOMPARE(c->name, QStringLiteral("客户3"));
    }

    // Follows a pick from the button in the registration window to the fields it fills. The picked
    // contact has to arrive in all five of them.
    void registrationPicksACustomer() {
        TestWorkspace tw;
        addCustomers(tw, 3);
        FakeContext ctx;
        rs::provideProgramServices(ctx);  // the program's pickers
        RegistrationWindow reg(ctx, *tw.session);
        bool closedItself = false;
        ctx.onModal = [&closedItself](QDialog* d) {
            d->show();
            doubleClickRow(d->findChild<QTableView*>(QStringLiteral("客户表格")), 2);
            // Read inside the callback, before control returns to the opener, so it shows that the
            // double click itself closed the picker.
            closedItself = !d->isVisible();
            return d->result();
        };
        child<QPushButton>(reg, u"按_客户选择")->click();
        QCOMPARE(ctx.modalTitles, QStringList{QStringLiteral("客户管理")});
        QVERIFY(closedItself);
        // Row 2 is customer 3; the other four values are the ones the fixture gives each customer.
        QCOMPARE(edit(reg, u"编_姓名")->text(), QStringLiteral("客户3"));
        QCOMPARE(edit(reg, u"编_电话")->text(), QStringLiteral("0571-1"));
        QCOMPARE(edit(reg, u"编_手机")->text(), QStringLiteral("139"));
        QCOMPARE(edit(reg, u"编_电子邮件")->text(), QStringLiteral("a@b.c"));
        QCOMPARE(edit(reg, u"编_地址")->text(), QStringLiteral("杭州"));
    }
};

// Supplies main() with a QApplication for the widgets. The moc file is included below because the
// test class is declared in this source file, not in a header.
QTEST_MAIN(CustomersTest)
#include "customers_test.moc"
