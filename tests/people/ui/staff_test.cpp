// The staff window driven through its controls: titles, the editor, the
// search and filters, the pay shown on cursor moves and the ledger hook.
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
#include "people/StaffStore.h"
#include "people/ui/StaffWindow.h"

using namespace rs;
using namespace rs::test;

namespace {

// Opens a real staff window over a temporary workspace, works it by control name and reads back
// what the controls, the message log and the database then hold. Each test seeds its rows first
// and builds a Window afterwards, so that the window opens on them. The short helpers below turn a
// user's step into one call. Messages collect in ctx, and names passed to the ledger callback
// collect in ledgerRequests, so a test can check both after the step.
struct Window {
    // Members are built in this order and destroyed in reverse. The window takes ctx and a
    // callback that writes to ledgerRequests, so both have to stand before w and outlive it.
    FakeContext ctx;
    QStringList ledgerRequests;
    StaffWindow w;
    explicit Window(TestWorkspace& tw)
        : w(ctx, *tw.session, [this](const QString& name) { ledgerRequests << name; }) {
        // The focus test waits for this window to become active, which a hidden window never does.
        w.show();
    }
    QString text(const char16_t* name) { return shownText(w, name); }
    // setText replaces the whole text in one go. It emits textChanged but not textEdited, so code
    // listening for the latter does not run here.
    void set(const char16_t* name, const QString& text) { edit(w, name)->setText(text); }
    void press(const char16_t* name) { test::press(w, name); }
    QComboBox* box(const char16_t* name) { return child<QComboBox>(w, name); }
    QTableView* grid() { return child<QTableView>(w, u"员工表格"); }
    QString cell(int row, int column) { return gridModel(grid())->cellText(row, column); }
    QStringList names() { return gridColumn(grid(), 1); }
    void filter(int item) { choose(box(u"组合框_员工显示"), item); }
    // Field 0 looks in the employee number, field 1 in the name. Field and text have to be in
    // place before the press, since the button runs the search.
    void search(int field, const QString& text) {
        box(u"组_员工查找")->setCurrentIndex(field);
        set(u"编_员工查找", text);
        press(u"按_员工查找");
    }
};

// Reads the three list positions as stored, by the plain number without its YG- prefix. In SQL a
// NULL in one column makes the whole joined text NULL, so an expected "-1,-1,-1" also proves that
// -1 was written and not NULL.
QString storedLists(TestWorkspace& tw, qint64 number) {
    return tw
        .scalar(QStringLiteral("SELECT \"性别\" || ',' || \"职务\" || ',' || \"学历\" FROM "
                               "\"员工管理\" WHERE \"员工编号\" = ?"),
                {number})
        .toString();
}

}  // namespace

class StaffTest : public QObject {
    Q_OBJECT
  private slots:
    void listsEmployeesWithTheirTitles() {
        TestWorkspace tw;
        // The fraction shows that the list data is cut and not rounded: 3000.9 has to come out as
        // 3000.
        addTitle(tw, QStringLiteral("店长"), 3000.9);
        addTitle(tw, QStringLiteral("技术员"), 1500);
        // Number 2 goes in before number 1, so the grid order checked below can't come from the
        // order of insertion.
        addEmployee(tw, 2, QStringLiteral("李四"), 1, 0);
        addEmployee(tw, 1, QStringLiteral("张三"), 0, 1);
        // Position 7 lies past the two titles, so the title cell has to stay empty.
        addEmployee(tw, 3, QStringLiteral("王五"), 7, -1);
        Window w(tw);
        QCOMPARE(w.w.windowTitle(), QStringLiteral("员工管理"));
        QCOMPARE(w.w.size(), QSize(684, 598));
        QCOMPARE(w.text(u"组_性别"), QStringLiteral("男"));
        // The title list in table order, its data the salary cut to a whole number.
        QComboBox* titles = w.box(u"组_职务");
        QCOMPARE(titles->count(), 2);
        QCOMPARE(titles->itemText(0), QStringLiteral("店长"));
        QCOMPARE(titles->itemData(0).toLongLong(), 3000);
        QCOMPARE(titles->itemData(1).toLongLong(), 1500);
        // By employee number; a position with no title shows none.
        QCOMPARE(gridColumn(w.grid(), 0), (QStringList{"YG-1", "YG-2", "YG-3"}));
        QCOMPARE(gridColumn(w.grid(), 4), (QStringList{"店长", "技术员", ""}));
        QCOMPARE(gridColumn(w.grid(), 3), (QStringList{"男", "女", "女"}));
        QCOMPARE(gridColumn(w.grid(), 8), (QStringList{"专科", "专科", "专科"}));
        // 李四, seeded with a last argument of 0, is alone under item 1, and 张三, seeded with 1, is
        // alone under item 2. 王五 has -1 there and appears under neither.
        w.filter(1);
        QCOMPARE(w.names(), (QStringList{"李四"}));
        w.filter(2);
        QCOMPARE(w.names(), (QStringList{"张三"}));
    }

    void titlesAreStoredByPosition() {
        TestWorkspace tw;
        addTitle(tw, QStringLiteral("店长"), 3000);
        addTitle(tw, QStringLiteral("技术员"), 1500);
        {
            // The block closes this window before the title is deleted, so the second window below
            // reads the changed title list afresh.
            Window w(tw);
            w.press(u"按钮_新建");
            QCOMPARE(w.text(u"编_员工编号"), QStringLiteral("YG-1"));
            QCOMPARE(w.box(u"组_性别")->currentIndex(), -1);  // 新建 deselects the lists
            w.set(u"编_姓名", QStringLiteral("赵六"));
            // One half-width and one full-width digit: the age is kept as typed, as the cell check
            // after saving shows.
            w.set(u"编_年龄", QStringLiteral("2５"));
            // Position 1 is 技术员. The position is stored, not the title's text, and the end of this
            // test depends on that.
            w.box(u"组_职务")->setCurrentIndex(1);
            w.box(u"组_学历")->setCurrentIndex(5);
            w.box(u"组_性别")->setCurrentIndex(0);
            w.press(u"按钮_保存");
            QCOMPARE(w.ctx.lastText(), QStringLiteral("员工资料添加成功！"));
            QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("成功"));
            // The order is sex, title, education, as storedLists selects them.
            QCOMPARE(storedLists(tw, 1), QStringLiteral("0,1,5"));
            QCOMPARE(w.cell(0, 2), QStringLiteral("2５"));
            QCOMPARE(w.cell(0, 8), QStringLiteral("无"));
            // Still adding, with the next number and the lists deselected.
            QCOMPARE(w.text(u"编_员工编号"), QStringLiteral("YG-2"));
            QCOMPARE(w.box(u"组_职务")->currentIndex(), -1);
            // Nothing chosen: -1 each, shown as 女 and empty texts.
            w.set(u"编_姓名", QStringLiteral("钱七"));
            w.press(u"按钮_保存");
            QCOMPARE(storedLists(tw, 2), QStringLiteral("-1,-1,-1"));
            QCOMPARE(w.cell(1, 3), QStringLiteral("女"));
            QCOMPARE(w.cell(1, 4), QString());
            QCOMPARE(w.cell(1, 8), QString());
            // An ordinary space and an ideographic one count as no name at all, so the save ends
            // in a request for a name.
            w.set(u"编_姓名", QStringLiteral(" \u3000"));
            w.press(u"按钮_保存");
            QCOMPARE(w.ctx.lastText(), QStringLiteral("请输入姓名！"));
        }
        // Deleting the first preset shifts the positions: 赵六 has no title now.
        tw.exec(QStringLiteral("DELETE FROM \"职务\" WHERE \"职务\" = '店长'"));
        // Only 技术员 is left, now at position 0. 赵六 still has 1 stored, which is past the end, so
        // the cell is empty and the list has nothing selected.
        Window w(tw);
        QCOMPARE(w.cell(0, 4), QString());
        clickRow(w.grid(), 0);
        QCOMPARE(w.box(u"组_职务")->currentIndex(), -1);
    }

    // Clicking a row while adding brings its number into the editor but leaves the mode at adding.
    // The save then tries a new row under number 1, which is taken, and must neither add a row nor
    // overwrite 张三.
    void addingOverAnotherEmployeesNumberFails() {
        TestWorkspace tw;
        addEmployee(tw, 1, QStringLiteral("张三"), -1);
        Window w(tw);
        w.press(u"按钮_新建");
        clickRow(w.grid(), 0);  // loads YG-1 while adding
        QCOMPARE(w.text(u"编_员工编号"), QStringLiteral("YG-1"));
        w.set(u"编_姓名", QStringLiteral("冒名"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("员工资料添加失败！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(w.ctx.messages.last().icon, MsgIcon::Error);
        QCOMPARE(count(tw, QStringLiteral("SELECT count(*) FROM \"员工管理\"")), 1);
        // A failed add also ends the mode: the fields and the mode label are emptied, and the next
        // save does nothing.
        QCOMPARE(w.text(u"编_姓名"), QString());
        QCOMPARE(w.text(u"标签_操作"), QString());
        // Counted after the failure message, so one more message from the second save would show
        // as a difference.
        const int shown = w.ctx.messages.size();
        w.set(u"编_姓名", QStringLiteral("再试"));
        w.press(u"按钮_保存");  // the mode is none now
        QCOMPARE(w.ctx.messages.size(), shown);
    }

    void modifiesAndDeletes() {
        TestWorkspace tw;
        addTitle(tw, QStringLiteral("技术员"), 1500);
        addEmployee(tw, 1, QStringLiteral("张三"), 0);
        addEmployee(tw, 2, QStringLiteral("李四"), 0);
        // An income row under 李四's name, to see below that deleting the employee leaves the ledger
        // alone.
        addIncome(tw, QStringLiteral("李四"), QStringLiteral("维修业务"), 100);
        Window w(tw);
        // Row 1 is 李四, as the grid goes by number.
        clickRow(w.grid(), 1);
        w.press(u"按钮_修改");
        QCOMPARE(w.text(u"标签_操作"),
                 QStringLiteral("您正在【修改】记录！修改完成点击【保存】即可。"));
        w.set(u"编_身份证", QStringLiteral("330106199001011234"));
        w.box(u"组_学历")->setCurrentIndex(0);
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("员工资料修改成功！"));
        QCOMPARE(w.text(u"标签_操作"), QString());
        QCOMPARE(w.cell(1, 9), QStringLiteral("330106199001011234"));
        QCOMPARE(w.cell(1, 8), QStringLiteral("本科"));

        // Deleting works on the current row, so the row is picked again after the save.
        clickRow(w.grid(), 1);
        // One queued answer serves one question. The first press is cancelled and both employees
        // stay; the second finds the queue empty and goes ahead.
        w.ctx.answers.enqueue(MsgResult::Cancel);
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("你确定要删除YG-2这条数据吗？"));
        QCOMPARE(w.ctx.messages.last().caption, QString());
        QCOMPARE(w.names().size(), 2);
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("员工资料删除成功！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("成功"));
        QCOMPARE(w.names(), (QStringList{"张三"}));
        // After the delete the editor holds the employee who is left, not the deleted one's data.
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("张三"));
        // The ledger keeps the name.
        QCOMPARE(count(tw, QStringLiteral("SELECT count(*) FROM \"日常收支\" WHERE \"员工\" = ?"),
                       {QStringLiteral("李四")}),
                 1);

        // With no current row there is nothing to delete, so the user is asked to choose one and
        // no confirmation follows.
        w.grid()->selectionModel()->clearCurrentIndex();
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请选择一条要删除的记录"));
    }

    void searchesAndFiltersBySettlement() {
        TestWorkspace tw;
        // Three of the numbers contain a 7 and one does not, which tells a search for part of a
        // number from one for the whole.
        addEmployee(tw, 7, QStringLiteral("甲"), -1);
        addEmployee(tw, 17, QStringLiteral("乙"), -1);
        addEmployee(tw, 70, QStringLiteral("丙"), -1);
        addEmployee(tw, 8, QStringLiteral("丁"), -1);
        addIncome(tw, QStringLiteral("甲"), QStringLiteral("维修业务"), 100);
        addIncome(tw, QStringLiteral("乙"), QStringLiteral("销售业务"), 50, true);
        addIncome(tw, QStringLiteral("丙"), QString(), 80);  // hand-kept: no commission
        Window w(tw);
        // All three spellings come down to 7: case, full-width characters and the prefix make no
        // difference. Were the prefix kept in the comparison, "YG-7" would miss YG-17.
        for (const QString& typed :
             {QStringLiteral("yg-7"), QStringLiteral("7"), QStringLiteral("ＹＧ－７")}) {
            w.search(0, typed);
            QCOMPARE(gridColumn(w.grid(), 0), (QStringList{"YG-7", "YG-17", "YG-70"}));
        }
        w.search(1, QStringLiteral("丁"));
        QCOMPARE(w.names(), (QStringList{"丁"}));
        // An empty search text is refused with a message.
        w.set(u"编_员工查找", QString());
        w.press(u"按_员工查找");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("搜索条件不能为空！"));

        // 丁 has no income, 乙's is already settled and 丙's carries no kind, so none of them has
        // commission due. The earlier search for 丁 no longer limits the list.
        w.filter(3);  // 已结算工资: nothing left to settle
        QCOMPARE(w.names(), (QStringList{"丁", "乙", "丙"}));
        // 甲 alone has an unsettled row of a kind that earns commission.
        w.filter(4);  // 未结算工资
        QCOMPARE(w.names(), (QStringList{"甲"}));
    }

    void cursorMovesShowThePay() {
        TestWorkspace tw;
        addTitle(tw, QStringLiteral("技术员"), 1500);
        addEmployee(tw, 1, QStringLiteral("张三"), 0);
        addEmployee(tw, 2, QStringLiteral("李四"), -1);
        // The two unsettled repairs make 350, a tenth of which is 35, and the sale of 80 gives 8.
        // With the base of 1500 the total is 1543. The 999 is marked settled and stays out.
        addIncome(tw, QStringLiteral("张三"), QStringLiteral("维修业务"), 100);
        addIncome(tw, QStringLiteral("张三"), QStringLiteral("维修业务"), 250);
        addIncome(tw, QStringLiteral("张三"), QStringLiteral("销售业务"), 80);
        addIncome(tw, QStringLiteral("张三"), QStringLiteral("维修业务"), 999, true);
        Window w(tw);
        // Opening the window shows no pay, even though the grid has rows. It appears once the
        // cursor moves to one.
        QCOMPARE(w.text(u"工资"), QString());
        clickRow(w.grid(), 0);
        QCOMPARE(w.text(u"工资"),
                 QStringLiteral("张三 基本工资:1500元,维修提成:35元,销售提成:8元,合计:1543"));
        // The arrow key has to do what a click does: load the editor and work out the pay. 李四 has
        // no title, so the base is 0.
        QTest::keyClick(w.grid(), Qt::Key_Down);
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("李四"));
        QCOMPARE(w.text(u"工资"),
                 QStringLiteral("李四 基本工资:0元,维修提成:0元,销售提成:0元,合计:0"));
    }

    void payHiddenWhenSettlementIsOff() {
        TestWorkspace tw;
        // Set before the window is built, since the button state is checked as soon as it opens.
        tw.session->pay.sfqy = QStringLiteral("假");
        addEmployee(tw, 1, QStringLiteral("张三"), -1);
        Window w(tw);
        QVERIFY(!child<QPushButton>(w.w, u"超级按钮2")->isEnabled());
        // The click still loads the employee; the pay text alone stays empty.
        clickRow(w.grid(), 0);
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("张三"));
        QCOMPARE(w.text(u"工资"), QString());
    }

    void doubleClickOpensTheLedgerWhenAllowed() {
        TestWorkspace tw;
        addEmployee(tw, 1, QStringLiteral("张三"), -1);
        addEmployee(tw, 2, QStringLiteral("李四"), -1);
        {
            // No flag is set yet, so the double click gets through and hands over the employee's
            // name.
            Window w(tw);
            doubleClickRow(w.grid(), 1);
            QCOMPARE(w.ledgerRequests, QStringList{QStringLiteral("李四")});
        }
        // Permissions count from 1 and the flags from 0, hence the - 1. A set flag takes the
        // ledger away.
        tw.session->flags[size_t(Permission::Ledger) - 1] = true;
        // A new Window starts with an empty request list, so the request made above can't disturb
        // the last check.
        Window w(tw);
        doubleClickRow(w.grid(), 0);
        QVERIFY(w.ledgerRequests.isEmpty());
    }

    void focusDoesNotClobberTypedFields() {
        TestWorkspace tw;
        addEmployee(tw, 1, QStringLiteral("张三"), -1);
        addEmployee(tw, 2, QStringLiteral("李四"), -1);
        Window w(tw);
        w.w.activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus check below needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w.w));
        w.press(u"按钮_新建");
        w.set(u"编_姓名", QStringLiteral("新人"));
        QPushButton* settle = child<QPushButton>(w.w, u"超级按钮2");
        // A table view that gains focus without a current cell picks one by itself. Tabbing in
        // from the button sets this off, and the move must not load 张三 over the name being typed.
        settle->setFocus();
        QTest::keyClick(settle, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.grid()));
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("新人"));
        // The number offered for the new employee follows the highest one, 2.
        QCOMPARE(w.text(u"编_员工编号"), QStringLiteral("YG-3"));
        // A click on the row the focus marked loads it.
        clickRow(w.grid(), 0);
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("张三"));
        QTest::keyClick(w.grid(), Qt::Key_Down);
        QCOMPARE(w.text(u"编_姓名"), QStringLiteral("李四"));
    }
};

// QTEST_MAIN supplies a main that creates the QApplication the widgets need and runs the private
// slots in the order they are declared. The .moc include below it is needed because the Q_OBJECT
// class lives in a .cpp file.
QTEST_MAIN(StaffTest)
#include "staff_test.moc"
