// The ledger window driven through its controls with the fake context.
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "people/ui/LedgerWindow.h"
#include "widgets/PrintPreview.h"
#include "widgets/RecordTableModel.h"

using namespace rs;

namespace {

// Holds everything one test needs: a workspace with its own database, the fake context, the
// window, and two lists that record what the window asked to open. Members are destroyed in
// reverse order, so win goes before the ctx and session it was built on; keep them declared in
// this order. The openers capture this, so a Bench must stay where it was created.
struct Bench {
    test::TestWorkspace tw;
    test::FakeContext ctx;
    std::unique_ptr<LedgerWindow> win;
    QList<qint64> jobsOpened;
    QStringList salesOpened;

    // Tests add their rows first, because the window lists them as it opens. Without a request it
    // starts on 全部 and 本月. Tests that look at the focus also wait with qWaitForWindowActive, since
    // activation may not have arrived when this returns.
    void open(std::optional<LedgerListRequest> request = std::nullopt) {
        LedgerOpeners openers;
        openers.openJob = [this](qint64 n) { jobsOpened << n; };
        openers.openSale = [this](const QString& n) { salesOpened << n; };
        win = std::make_unique<LedgerWindow>(ctx, *tw.session, request, openers);
        win->show();
        QApplication::setActiveWindow(win.get());
    }
    // Writes straight to the table, past the window's own checks, so tests can store shared
    // numbers or odd types. The customer is fixed to 客, and kind fills both 备注 and 收入类型. A failing
    // QVERIFY here returns from this helper only: the test is marked failed, but its body runs on.
    void addRow(const QString& number, const QDate& date, const QVariant& type,
                const QVariant& amount, const QString& kind = {}, const QString& source = {},
                const QString& employee = {}) {
        QVERIFY(
            tw.exec("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"客户\", "
                    "\"金额\", \"备注\", \"收入类型\", \"收入编号\", \"员工\") "
                    "VALUES (?, ?, ?, '客', ?, ?, ?, ?, ?)",
                    {number, date.toString("yyyy-MM-dd") + " 00:00:00", type, amount, kind, kind,
                     source, employee}));
    }

    template <typename T = QWidget>
    T* control(const char* name) {
        // Looks up by object name and by type, so a control of another class under the same name
        // counts as missing. qFatal then ends the whole test program, which is why callers use the
        // pointer unchecked.
        T* c = win->findChild<T*>(QString::fromUtf8(name));
        if (!c) qFatal("missing control");
        return c;
    }
    // Works for push buttons and radio buttons alike. click() does nothing on a disabled button,
    // so a press without effect can also mean that the button was disabled.
    void press(const char* name) { control<QAbstractButton>(name)->click(); }
    QTableView* grid() { return control<QTableView>("高级表格1"); }
    // The cast is unchecked: the grid must hold a RecordTableModelBase directly, and a proxy model
    // put in between would break the helpers built on this one.
    RecordTableModelBase* model() { return static_cast<RecordTableModelBase*>(grid()->model()); }
    // Reads through the model, so hidden columns are included: a row gives nine cells, the last
    // one from hidden column 8.
    QStringList row(int r) {
        QStringList cells;
        for (int c = 0; c < model()->columnCount(); ++c) cells << model()->cellText(r, c);
        return cells;
    }
    QStringList column(int c) {
        QStringList cells;
        for (int r = 0; r < model()->rowCount(); ++r) cells << model()->cellText(r, c);
        return cells;
    }
    // visualRect gives viewport coordinates, so the mouse events must go to grid()->viewport() and
    // not to the grid itself. The row has to be scrolled into view for the point to hit it.
    QPoint cellCentre(int r, int c) { return grid()->visualRect(model()->index(r, c)).center(); }
    void click(int r) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(r, 0));
    }
    void doubleClick(int r) {
        // An item view takes a double click only on the cell that was pressed before it, so a
        // plain click on the same cell comes first. It also makes the row current.
        click(r);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(r, 0));
    }
    QColor typeColour(int r) {
        return model()->index(r, 2).data(Qt::ForegroundRole).value<QColor>();
    }
    // A control that is none of these three kinds, a date edit for example, gives an empty string,
    // so comparing with an empty text proves nothing for it.
    QString text(const char* name) {
        QWidget* c = control(name);
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
        if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
        if (auto* p = qobject_cast<QPlainTextEdit*>(c)) return p->toPlainText();
        return {};
    }
    bool panelEnabled() { return control("分组框1")->isEnabled(); }
    // Fills the entry panel as a clerk types it.
    void type(const char* name, const QString& keys) {
        QWidget* c = control(name);
        // An editable combo box takes its text through its inner line edit, so focus and keys go
        // there. Use this for editable ones only, as lineEdit() is null otherwise.
        if (auto* b = qobject_cast<QComboBox*>(c)) c = b->lineEdit();
        c->setFocus();
        // Only line edits are emptied first; in a QPlainTextEdit the keys are added to the text
        // already there.
        if (auto* e = qobject_cast<QLineEdit*>(c)) e->clear();
        QTest::keyClicks(c, keys);
    }
    // Counts the table and not the grid, so filters and a stale list have no influence on it.
    qint64 rows() { return tw.scalar("SELECT count(*) FROM \"日常收支\"").toLongLong(); }
};

}  // namespace

// Each test builds its own Bench, so rows, messages and queued answers do not carry over. The
// expected dates rest on the fake context's day, 2011-2-17, which makes February 2011 the month
// listed at opening.
class LedgerWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyLedger() {
        Bench b;
        b.open();
        QCOMPARE(b.win->windowTitle(),
                 QStringLiteral("日常收支  收入合计:0元 开支合计:0元 纯利润:0"));
        QCOMPARE(b.win->size(), QSize(623, 486));
        // A layout that needs more than 623 pixels would push the window wider than its intended
        // size.
        QVERIFY(b.win->minimumSizeHint().width() <= 623);
        QVERIFY(b.control<QRadioButton>("全部")->isChecked());
        QVERIFY(b.control<QRadioButton>("本月")->isChecked());
        QCOMPARE(b.control<QRadioButton>("业务收入")->text(), QStringLiteral("业务"));
        QCOMPARE(b.control<QRadioButton>("今天")->text(), QStringLiteral("显示今天"));
        QCOMPARE(b.control<QDateEdit>("日常日期框1")->date(), QDate(2011, 2, 17));
        QCOMPARE(b.control<QDateEdit>("日常日期框")->date(), QDate(2011, 2, 17));
        QVERIFY(!b.panelEnabled());
        // Column 8 holds 收入编号. It stays in the model, where other tests read it, but is not shown.
        QVERIFY(b.grid()->isColumnHidden(8));
        QCOMPARE(b.model()->rowCount(), 0);
        b.press("按钮_增加");
        QVERIFY(b.panelEnabled());
        // The date part has no leading zeros. The ending follows the number of rows present in
        // these tests: 00 with none here, 01 with one in focusLeavesTheTypedEntryAlone, 02 with
        // two in addingAnEntry.
        QCOMPARE(b.text("编辑框_单据编号"), QStringLiteral("RC2011-2-17-00"));
        QCOMPARE(b.control<QComboBox>("组合框_类型")->currentIndex(), -1);
    }

    void listWithColoursAndTotals() {
        Bench b;
        b.addRow("RC-2011-2-17YW-15", QDate(2011, 2, 17), 0, 1000.25, "维修业务", "15", "李四");
        b.addRow("RC2011-2-3-01", QDate(2011, 2, 3), 0, 500.25);
        b.addRow("RC-2011-2-17工资", QDate(2011, 2, 17), 1, 2000.0, "工资支出");
        b.addRow("odd", QDate(2011, 2, 5), 7, 0.5);
        b.addRow("RC2011-1-17-02", QDate(2011, 1, 17), 0, 99);
        b.open();
        QCOMPARE(b.row(0), (QStringList{"RC-2011-2-17YW-15", "2011年2月17日", "收入", "客",
                                        "1000.25", "维修业务", "维修业务", "李四", "15"}));
        QCOMPARE(b.typeColour(0), QColor(0, 128, 128));
        QCOMPARE(b.row(2)[2], QStringLiteral("支出"));
        QCOMPARE(b.typeColour(2), QColor(255, 0, 0));
        // Neither income nor expense: no word, red, and counted as expense.
        QCOMPARE(b.row(3)[2], QString());
        QCOMPARE(b.typeColour(3), QColor(255, 0, 0));
        QVERIFY(!b.model()->index(0, 0).data(Qt::ForegroundRole).isValid());
        // Income is 1000.25 + 500.25 and expense 2000 + 0.5, the half coming from the row of type
        // 7. The January row of 99 is outside the month and left out.
        QCOMPARE(b.win->windowTitle(),
                 QStringLiteral("日常收支  收入合计:1500.5元 开支合计:2000.5元 纯利润:-500"));

        // The same day of another month is not today.
        b.press("今天");
        QCOMPARE(b.column(0), (QStringList{"RC-2011-2-17YW-15", "RC-2011-2-17工资"}));
        // The two filter groups combine: 今天 stays in force, so only the income row of that day is
        // left.
        b.press("收入");
        QCOMPARE(b.column(0), QStringList{"RC-2011-2-17YW-15"});
        // Changing the date alone lists nothing new; a click on a filter does.
        b.control<QDateEdit>("日常日期框1")->setDate(QDate(2011, 1, 1));
        QCOMPARE(b.model()->rowCount(), 1);
        // 本月 means the month in the date box, now January 2011, and not the month of the clock. 收入
        // is still chosen, and the January row is an income.
        b.press("本月");
        QCOMPARE(b.column(0), QStringList{"RC2011-1-17-02"});
        QCOMPARE(b.win->windowTitle(),
                 QStringLiteral("日常收支  收入合计:99元 开支合计:0元 纯利润:99"));
    }

    void addingChecksInOrder_data() {
        QTest::addColumn<int>("firstMissing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("number") << 0 << "单据编号不能为空!"
                                << "编辑框_单据编号";
        QTest::newRow("amount") << 1 << "收入金额不能为空!"
                                << "编辑框_金额";
        QTest::newRow("customer") << 2 << "客户不能为空!"
                                  << "组合框_客户";
        QTest::newRow("type") << 3 << "类型不能为空!"
                              << "组合框_类型";
    }
    void addingChecksInOrder() {
        QFETCH(int, firstMissing);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Bench b;
        b.open();
        // The focus is checked below, and focusWidget() is null while no window of the program is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(b.win.get()));
        b.press("按钮_增加");
        // Fields before the missing one are filled; it and those after stay empty.
        if (firstMissing > 1) b.type("编辑框_金额", QStringLiteral("12"));
        if (firstMissing > 2) b.type("组合框_客户", QStringLiteral("abc"));
        // 按钮_增加 has already proposed a number, so this case has to blank it. A single space shows
        // that blanks count as empty.
        if (firstMissing <= 0)
            b.control<QLineEdit>("编辑框_单据编号")->setText(QStringLiteral(" "));
        b.press("按钮_增加1");
        QCOMPARE(b.ctx.texts(), QStringList{message});
        QWidget* field = b.control(focus.toUtf8().constData());
        QWidget* focused = QApplication::focusWidget();
        // In an editable combo box the inner line edit has the focus, so a child of the expected
        // field is accepted too.
        QVERIFY(focused == field || field->isAncestorOf(focused));
        QVERIFY(b.panelEnabled());
        QCOMPARE(b.rows(), 0);
    }

    void addingAnEntry() {
        Bench b;
        b.addRow("RC2011-2-1-00", QDate(2011, 2, 1), 1, 5);
        b.addRow("RC-2011-2-17XS", QDate(2011, 2, 17), 0, 3, "销售业务", "XS-1", "王五");
        b.open();
        QVERIFY(QTest::qWaitForWindowActive(b.win.get()));
        b.control<QDateEdit>("日常日期框")->setDate(QDate(2011, 2, 7));
        b.press("按钮_增加");
        QCOMPARE(b.text("编辑框_单据编号"), QStringLiteral("RC2011-2-7-02"));
        // Typed by keyboard: the amount box takes no sign and no letters.
        b.type("编辑框_金额", QStringLiteral("-1a2.5.0"));
        // The minus, the letter and the second point are dropped as they are typed: -1a2.5.0
        // leaves 1, 2, the point, 5 and 0.
        QCOMPARE(b.text("编辑框_金额"), QStringLiteral("12.50"));
        b.type("组合框_客户", QStringLiteral("abc"));
        b.control<QComboBox>("组合框_类型")->setCurrentIndex(1);
        b.type("编辑框_备注", QStringLiteral("rent"));

        // A number that exists is refused, also a sale's shared one.
        b.control<QLineEdit>("编辑框_单据编号")->setText(QStringLiteral("RC-2011-2-17XS "));
        // The number entered ends in a space and is still found to exist, so blanks at the end do
        // not get round the check.
        b.press("按钮_增加1");
        QCOMPARE(b.ctx.texts(), QStringList{"单据名重复,请重新输入!"});
        QVERIFY(b.panelEnabled());
        QCOMPARE(b.rows(), 2);

        b.control<QLineEdit>("编辑框_单据编号")->setText(QStringLiteral("RC2011-2-7-02"));
        b.press("按钮_增加1");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("添加成功"));
        // 编号 3 is the new row, after the two added above. 12.50 is stored as the number 12.5, and
        // list index 1 as type 1, an expense.
        QCOMPARE(b.tw.scalar("SELECT \"单据编号\" || '|' || \"日期\" || '|' || \"类型\" || '|' || "
                             "\"客户\" || '|' || \"金额\" || '|' || \"备注\" FROM \"日常收支\" "
                             "WHERE \"编号\" = 3")
                     .toString(),
                 QStringLiteral("RC2011-2-7-02|2011-02-07 00:00:00|1|abc|12.5|rent"));
        QVERIFY(!b.panelEnabled());
        // The cursor goes to the first row, which the panel then shows.
        QCOMPARE(b.grid()->currentIndex().row(), 0);
        QCOMPARE(b.text("编辑框_单据编号"), QStringLiteral("RC2011-2-1-00"));
        QCOMPARE(b.text("编辑框_金额"), QStringLiteral("5"));
        QCOMPARE(b.model()->rowCount(), 3);
        // Adding lists again and renews the totals: expenses are 5 + 12.5 and the only income is
        // 3.
        QCOMPARE(b.win->windowTitle(),
                 QStringLiteral("日常收支  收入合计:3元 开支合计:17.5元 纯利润:-14.5"));
    }

    // The customer list offers every customer of 客户管理, newest first,
    // read when the clerk first goes to it rather than when the window opens.
    void customerListReadWhenFirstUsed() {
        Bench b;
        for (const char* name : {"甲", "乙", "丙"})
            QVERIFY(b.tw.exec(QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\") "
                                             "VALUES ((SELECT coalesce(max(\"客户编号\"), 0) + 1 "
                                             "FROM \"客户管理\"), ?)"),
                              {QString::fromUtf8(name)}));
        b.open();
        QVERIFY(QTest::qWaitForWindowActive(b.win.get()));
        auto* list = b.control<QComboBox>("组合框_客户");
        // Still empty although three customers are stored; going to the field below fills it.
        QCOMPARE(list->count(), 0);
        b.press("按钮_增加");
        b.type("组合框_客户", QStringLiteral("x"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(0), QStringLiteral("丙"));
        QCOMPARE(list->itemText(2), QStringLiteral("甲"));
        // What was typed stays.
        QCOMPARE(list->currentText(), QStringLiteral("x"));
    }

    void anAmountOutOfRange() {
        Bench b;
        b.open();
        b.press("按钮_增加");
        b.type("编辑框_金额", QStringLiteral("1000000000000"));
        b.type("组合框_客户", QStringLiteral("abc"));
        b.control<QComboBox>("组合框_类型")->setCurrentIndex(0);
        b.press("按钮_增加1");
        // The box itself accepts the thirteen digits; the refusal comes on saving, as the only
        // message.
        QCOMPARE(b.ctx.texts(), QStringList{"金额超出范围！"});
        QCOMPARE(b.rows(), 0);
    }

    void modifyingActsOnTheRowUnderTheCursor() {
        Bench b;
        b.addRow("RC-2011-2-17XS", QDate(2011, 2, 17), 0, 3, "销售业务", "XS-1", "王五");
        b.addRow("RC-2011-2-17XS", QDate(2011, 2, 17), 0, 4, "销售业务", "XS-2", "王五");
        b.open();
        // Both rows carry the same number, so only the row itself can tell them apart. Amount 4
        // shows that the second one was loaded.
        b.click(1);
        QCOMPARE(b.text("编辑框_金额"), QStringLiteral("4"));
        b.press("按钮_修改");
        QVERIFY(b.panelEnabled());
        b.type("编辑框_金额", QStringLiteral("40"));
        // The number is not what 修改 changes.
        QTest::keyClicks(b.control("编辑框_单据编号"), QStringLiteral("X"));
        QCOMPARE(b.text("编辑框_单据编号"), QStringLiteral("RC-2011-2-17XS"));
        b.press("按钮_增加1");
        QCOMPARE(b.ctx.texts(), QStringList{"修改成功"});
        QVERIFY(!b.panelEnabled());
        // The XS-1 row must keep its 3.0: an update that went by 单据编号 would have changed both
        // rows.
        QCOMPARE(b.tw.scalar("SELECT group_concat(\"收入编号\" || ':' || \"金额\" || ':' || "
                             "\"单据编号\", ';') FROM (SELECT * FROM \"日常收支\" ORDER BY "
                             "\"编号\") AS t")
                     .toString(),
                 QStringLiteral("XS-1:3.0:RC-2011-2-17XS;XS-2:40.0:RC-2011-2-17XS"));
        QCOMPARE(b.column(4), (QStringList{"3", "40"}));

        // Emptied fields are refused and close the panel.
        b.press("按钮_修改");
        b.control<QLineEdit>("编辑框_金额")->clear();
        b.press("按钮_增加1");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("收入金额不能为空!"));
        QVERIFY(!b.panelEnabled());

        // Deleted behind the window's back: nothing changes.
        QVERIFY(b.tw.exec("DELETE FROM \"日常收支\" WHERE \"收入编号\" = 'XS-2'"));
        // The cursor is still on the XS-2 row, which the grid lists but the table no longer has.
        b.press("按钮_修改");
        b.type("编辑框_金额", QStringLiteral("5"));
        b.press("按钮_增加1");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("修改失败"));
        QCOMPARE(b.rows(), 1);
    }

    void deletingOneOfTwoRowsSharingANumber() {
        Bench b;
        b.addRow("RC-2011-2-17XS", QDate(2011, 2, 17), 0, 3, "销售业务", "XS-1", "王五");
        b.addRow("RC-2011-2-17XS", QDate(2011, 2, 17), 0, 4, "销售业务", "XS-2", "王五");
        b.open();
        b.press("按钮_删除");  // no row chosen: nothing
        QVERIFY(b.ctx.messages.isEmpty());

        b.click(0);
        b.press("按钮_修改");
        // Answers the next question only. Nothing is queued for the second press below, and the
        // fake context then lets the deletion go ahead.
        b.ctx.answers.enqueue(MsgResult::Cancel);
        b.press("按钮_删除");
        QVERIFY(!b.panelEnabled());
        // Refers into the message list, so it is read before the next press adds a message.
        const auto& ask = b.ctx.messages.last();
        QCOMPARE(ask.text, QStringLiteral("你确定要删除【RC-2011-2-17XS】这条记录吗？"));
        QCOMPARE(ask.caption, QStringLiteral("删除提示"));
        QCOMPARE(ask.icon, MsgIcon::Question);
        QCOMPARE(b.rows(), 2);

        b.press("按钮_删除");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("删除成功"));
        QCOMPARE(b.tw.scalar("SELECT group_concat(\"收入编号\") FROM \"日常收支\"").toString(),
                 QStringLiteral("XS-2"));
        QCOMPARE(b.column(8), QStringList{"XS-2"});
        // The totals wait for the next listing.
        QCOMPARE(b.win->windowTitle(),
                 QStringLiteral("日常收支  收入合计:7元 开支合计:0元 纯利润:7"));

        QVERIFY(b.tw.exec("DELETE FROM \"日常收支\""));
        // The remaining XS-2 row is now row 0. It is gone from the table, so deleting fails and
        // the grid keeps it.
        b.click(0);
        b.press("按钮_删除");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("删除失败"));
        QCOMPARE(b.model()->rowCount(), 1);
    }

    void doubleClickOpensTheSource() {
        Bench b;
        b.addRow("RC-2011-2-17YW-15", QDate(2011, 2, 17), 0, 1, "维修业务", "15", "李四");
        b.addRow("RC-2011-2-17XS", QDate(2011, 2, 17), 0, 1, "销售业务", "XS-20112177", "王五");
        b.addRow("RC-2011-2-17工资", QDate(2011, 2, 17), 1, 1, "工资支出");
        b.addRow("RC2011-2-17-03", QDate(2011, 2, 17), 0, 1);
        b.open();
        // The rows that lead nowhere come first, while both lists are still empty: a wage row and
        // one without a kind. After that 维修业务 opens a job by its number, 15, and 销售业务 a sale by
        // its text.
        b.doubleClick(2);
        b.doubleClick(3);
        QVERIFY(b.jobsOpened.isEmpty());
        QVERIFY(b.salesOpened.isEmpty());
        b.doubleClick(0);
        b.doubleClick(1);
        QCOMPARE(b.jobsOpened, QList<qint64>{15});
        QCOMPARE(b.salesOpened, QStringList{"XS-20112177"});
        QVERIFY(b.ctx.messages.isEmpty());
    }

    void anEmployeesRowsFromTheStaffWindow() {
        Bench b;
        b.addRow("a", QDate(2009, 5, 1), 0, 10, "维修业务", "3", "李四");
        b.addRow("b", QDate(2011, 2, 1), 0, 20, "销售业务", "XS-1", "王五");
        b.addRow("c", QDate(2011, 2, 2), 0, 5, "销售业务", "XS-2", "李四");
        // The request is not limited to the month, so the row of 2009 is listed and counted: 10 +
        // 5.
        b.open(LedgerListRequest::employeeRows(QStringLiteral("李四")));
        QCOMPARE(b.column(0), (QStringList{"a", "c"}));
        QCOMPARE(b.win->windowTitle(),
                 QStringLiteral("日常收支  收入合计:15元 开支合计:0元 纯利润:15"));
        // A click on a filter drops the employee and returns to the month, which brings in 王五's
        // row b and leaves out a.
        b.press("全部");
        QCOMPARE(b.column(0), (QStringList{"b", "c"}));
    }

    void focusLeavesTheTypedEntryAlone() {
        Bench b;
        b.addRow("a", QDate(2011, 2, 1), 0, 10);
        b.open();
        QVERIFY(QTest::qWaitForWindowActive(b.win.get()));
        b.press("按钮_增加");
        b.type("编辑框_金额", QStringLiteral("77"));
        // An item view that gets the focus without a current cell can make one current by itself.
        // That must neither load row a over the typed entry nor count as a choice for 按钮_删除.
        b.grid()->setFocus(Qt::TabFocusReason);
        QVERIFY(b.grid()->hasFocus());
        QCOMPARE(b.text("编辑框_金额"), QStringLiteral("77"));
        QCOMPARE(b.text("编辑框_单据编号"), QStringLiteral("RC2011-2-17-01"));
        // Nothing was chosen: 删除 asks nothing.
        b.press("按钮_删除");
        QVERIFY(b.ctx.messages.isEmpty());
        // A choice by the user shows the row.
        b.click(0);
        QCOMPARE(b.text("编辑框_单据编号"), QStringLiteral("a"));
    }

    void printsTheGridAsShown() {
        Bench b;
        b.addRow("RC-2011-2-17XS", QDate(2011, 2, 17), 0, 3, "销售业务", "XS-secret", "王五");
        b.open();
        b.press("按钮_删除1");
        QCOMPARE(b.ctx.modalTitles, QStringList{"日常收支"});
        // Built here from the same grid, because the fake context only records the title of the
        // preview. The colour #008080 is the 0, 128, 128 of income in the list.
        const QString html = gridHtml(*b.grid(), b.win->windowTitle());
        QVERIFY(html.contains(QStringLiteral("日常收支  收入合计:3元")));
        QVERIFY(html.contains(QStringLiteral("<font color=\"#008080\">收入</font>")));
        QVERIFY(html.contains(QStringLiteral("<th>员工</th>")));
        QVERIFY(html.contains(QStringLiteral("<td align=\"right\">3</td>")));
        // Hidden column 8 must stay off the paper, both its heading and its value.
        QVERIFY(!html.contains(QStringLiteral("业务编号")));
        QVERIFY(!html.contains(QStringLiteral("XS-secret")));
    }
};

QTEST_MAIN(LedgerWindowTest)
#include "ledger_window_test.moc"
