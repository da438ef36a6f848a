/*
 * Drives the application's main window against a throwaway workspace and a fake context, and
 * checks what the user would see: dashboard counters, permission effects, menu structure, status
 * bar, layout and logging off. A typical test seeds rows with SQL or sets the session's flags,
 * builds the window on that session, calls the refresh or permission method itself, and then reads
 * widgets back by object name. Those object names are therefore part of the contract: renaming a
 * widget breaks these tests. Every test builds its own workspace, context and window, so none
 * depends on another's rows or on the order of running.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBox>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "app/Dashboard.h"
#include "core/db/TextForms.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::TestWorkspace;

namespace {
// QVERIFY returns only from the function it stands in. A failed insert marks the test as failed,
// but the calling test carries on and will usually report wrong counts too; the first failure is
// the one to read.
void addJob(TestWorkspace& tw, int number, int status, const QDateTime& appointment) {
    QVERIFY(tw.exec(
        QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"预约时间\") "
                       "VALUES (?, ?, ?)"),
        {number, status, toDbDateTime(appointment)}));
}
// The amount is stored unsigned and the type gives its direction: in the seeded test type 0 raises
// the profit and type 1 lowers it.
void addLedger(TestWorkspace& tw, const QDate& day, int type, double amount) {
    QVERIFY(tw.exec(
        QStringLiteral("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\") "
                       "VALUES ('RC', ?, ?, ?)"),
        {toDbDate(day), type, amount}));
}
// The label must exist under exactly this name: findChild gives null for an unknown name and the
// result is dereferenced at once.
QString labelText(MainWindow& w, const QString& name) { return w.findChild<QLabel*>(name)->text(); }
}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void countersOnAnEmptyDatabase() {
        TestWorkspace tw;
        FakeContext ctx;
        // Declared after the workspace and the context, so it is destroyed before both of them.
        MainWindow w(ctx, *tw.session);
        QVERIFY(w.databaseOpened());
        w.refreshDashboard();
        for (const char* name : {"标_警戒线", "标_未完成", "标_超出", "标_到达", "标_等待"})
            QCOMPARE(labelText(w, QString::fromUtf8(name)), QStringLiteral("0条"));
        // A ledger without rows must give a plain zero with the currency sign, not an empty label.
        QCOMPARE(labelText(w, QStringLiteral("标_收入")), QStringLiteral("￥0"));
    }

    void countersOnASeededDatabase() {
        TestWorkspace tw;
        FakeContext ctx;  // today is 17 February 2011
        const QDate today = ctx.today();
        // The expected counts follow from status and time together. Status 0 is waiting (jobs 3
        // and 6, so 2), status 3 is awaiting pickup (job 4, so 1), and status 4 is finished and
        // left out everywhere. Overdue takes jobs 3 and 4 but not the finished job 5; due today
        // takes job 1 but not the finished job 2.
        addJob(tw, 1, 1, QDateTime(today, QTime(15, 30)));              // due today
        addJob(tw, 2, 4, QDateTime(today, QTime(15, 30)));              // due today but finished
        // One minute before today begins; together with job 6 at midnight tomorrow it pins both
        // edges of the day.
        addJob(tw, 3, 0, QDateTime(today.addDays(-1), QTime(23, 59)));  // overdue, waiting
        addJob(tw, 4, 3, QDateTime(today.addDays(-3), QTime(9, 0)));    // overdue, awaiting pickup
        addJob(tw, 5, 4, QDateTime(today.addDays(-3), QTime(9, 0)));    // old and finished
        addJob(tw, 6, 0, QDateTime(today.addDays(1), QTime(0, 0)));     // tomorrow
        // Part 1 has stock equal to its warning level and must not count; part 2, with 4 against a
        // level of 5, must. A comparison that included equality would show 2 here.
        QVERIFY(
            tw.exec(QStringLiteral("INSERT INTO \"配件管理\" (\"配件编号\", \"警戒线\", \"数量\") "
                                   "VALUES (1, 5, 5), (2, 5, 4)")));
        // The first and last day of February both belong to the month, giving 300 - 100 = 200. The
        // two rows after them would show up as thousands if the year or the month's end were
        // ignored.
        addLedger(tw, QDate(2011, 2, 1), 0, 300);
        addLedger(tw, QDate(2011, 2, 28), 1, 100);
        addLedger(tw, QDate(2010, 2, 10), 0, 5000);  // same month, last year
        addLedger(tw, QDate(2011, 3, 1), 0, 7000);   // next month

        MainWindow w(ctx, *tw.session);
        w.refreshDashboard();
        QCOMPARE(labelText(w, QStringLiteral("标_警戒线")), QStringLiteral("1条"));
        QCOMPARE(labelText(w, QStringLiteral("标_未完成")), QStringLiteral("2条"));
        QCOMPARE(labelText(w, QStringLiteral("标_超出")), QStringLiteral("2条"));
        QCOMPARE(labelText(w, QStringLiteral("标_到达")), QStringLiteral("1条"));
        QCOMPARE(labelText(w, QStringLiteral("标_等待")), QStringLiteral("1条"));
        QCOMPARE(labelText(w, QStringLiteral("标_收入")), QStringLiteral("￥200"));

        // The list a counter opens holds what it counts: no finished jobs.
        QSqlQuery due = fetchAll(tw.db(), JobListRequest::dueToday(today).query(tw.db()));
        // Stepping through the rows counts them even with a database driver that cannot report the
        // size of a result.
        int n = 0;
        while (due.next()) ++n;
        QCOMPARE(n, 1);

        // Counters keep their values until refreshed.
        addJob(tw, 7, 0, QDateTime(today, QTime(8, 0)));
        QCOMPARE(labelText(w, QStringLiteral("标_未完成")), QStringLiteral("2条"));
        // Job 7 has status 0, so it joins jobs 3 and 6 and the waiting count goes from 2 to 3 once
        // the button refreshes.
        w.findChild<QPushButton*>(QStringLiteral("超级按钮1"))->click();
        QCOMPARE(labelText(w, QStringLiteral("标_未完成")), QStringLiteral("3条"));
    }

    void profitInGeneralNumberForm() {
        TestWorkspace tw;
        FakeContext ctx;
        // The fraction must appear as it is, neither rounded to 1250 nor padded to 1250.50.
        addLedger(tw, QDate(2011, 2, 17), 0, 1250.5);
        MainWindow w(ctx, *tw.session);
        w.refreshDashboard();
        QCOMPARE(labelText(w, QStringLiteral("标_收入")), QStringLiteral("￥1250.5"));
    }

    void counterClicksAskForTheirLists() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.show();
        QSignalSpy jobs(&w, &MainWindow::jobListRequested);
        QSignalSpy parts(&w, &MainWindow::partListRequested);
        const QDate today = ctx.today();
        // Each label is paired with the request its click must carry. The two date-dependent
        // requests use the context's day, the same one the window is given, and not the computer's
        // clock.
        const std::pair<const char*, JobListRequest> cases[] = {
            {"标_未完成", JobListRequest::waiting()},
            {"标_超出", JobListRequest::overdue(today)},
            {"标_到达", JobListRequest::dueToday(today)},
            {"标_等待", JobListRequest::awaitingPickup()},
        };
        for (const auto& [name, request] : cases) {
            QTest::mouseClick(w.findChild<QLabel*>(QString::fromUtf8(name)), Qt::LeftButton);
            // The newest emission's first argument is the request, unpacked from its QVariant and
            // compared by value.
            QCOMPARE(jobs.last().first().value<JobListRequest>(), request);
        }
        // One signal for each click: the comparison in the loop looks at the last emission only
        // and would miss a duplicate.
        QCOMPARE(jobs.count(), 4);
        // The stock warning counter reports through a signal of its own, so the job count above is
        // taken before this click.
        QTest::mouseClick(w.findChild<QLabel*>(QStringLiteral("标_警戒线")), Qt::LeftButton);
        QCOMPARE(parts.count(), 1);
    }

    void schemeWithFlagSixDisablesTheProcessingTargets() {
        TestWorkspace tw;
        FakeContext ctx;
        // The braces start all flags at false. A flag that is set forbids something, so this
        // scheme withholds a single right.
        PermissionFlags flags{};
        flags[5] = true;  // flag 6
        QVERIFY(tw.ws->schemes.add(QStringLiteral("前台"), flags));
        // The scheme has to be stored and named in the session before loadPermissions looks it up;
        // a name that is not found leads to the case tested in unknownSchemeForbidsEverything.
        tw.session->scheme = QStringLiteral("前台");
        tw.session->loadPermissions();
        addJob(tw, 1, 0, QDateTime(ctx.today(), QTime(15, 30)));

        MainWindow w(ctx, *tw.session);
        w.show();
        w.refreshDashboard();
        w.applyPermissions();
        QVERIFY(!w.menuAction(QStringLiteral("维修检修"))->isEnabled());
        QVERIFY(
            !w.rollingItem(QStringLiteral("维修业务"), QStringLiteral("维修检测"))->isEnabled());
        for (const char* name : {"标_未完成", "标_超出", "标_到达", "标_等待"})
            QVERIFY(!w.findChild<QLabel*>(QString::fromUtf8(name))->isEnabled());
        // The counts still show.
        QCOMPARE(labelText(w, QStringLiteral("标_未完成")), QStringLiteral("1条"));
        QCOMPARE(labelText(w, QStringLiteral("标_到达")), QStringLiteral("1条"));
        // A disabled counter opens nothing.
        QSignalSpy jobs(&w, &MainWindow::jobListRequested);
        QTest::mouseClick(w.findChild<QLabel*>(QStringLiteral("标_未完成")), Qt::LeftButton);
        QCOMPARE(jobs.count(), 0);
        // Everything else stays enabled.
        QVERIFY(w.menuAction(QStringLiteral("业务登记"))->isEnabled());
        QVERIFY(w.rollingItem(QStringLiteral("维修业务"), QStringLiteral("业务登记"))->isEnabled());
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("标_警戒线"))->isEnabled());
    }

    // Flag 6 has no row because its test above also covers the counters it disables. The rolling
    // column is written as page/item, and an empty one means that only the menu entry is checked.
    void eachFlagGovernsItsItems_data() {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("rolling");
        QTest::newRow("1") << 1 << "系统初始化"
                           << "";
        QTest::newRow("2") << 2 << "数据备份"
                           << "";
        QTest::newRow("3") << 3 << "数据恢复"
                           << "";
        QTest::newRow("4") << 4 << "用户管理"
                           << "";
        QTest::newRow("5") << 5 << "业务登记"
                           << "维修业务/业务登记";
        QTest::newRow("7") << 7 << "客户回访"
                           << "维修业务/客户回访";
        QTest::newRow("8") << 8 << "权限管理"
                           << "";
        QTest::newRow("9") << 9 << "客户管理"
                           << "数据管理/客户管理";
        QTest::newRow("10") << 10 << "员工管理"
                            << "数据管理/员工管理";
        QTest::newRow("11") << 11 << "配件管理"
                            << "数据管理/配件管理";
        QTest::newRow("12") << 12 << "收支管理"
                            << "数据管理/收支管理";
        QTest::newRow("13") << 13 << "基础信息"
                            << "基本信息/基础信息";
        QTest::newRow("14") << 14 << "配件资料"
                            << "基本信息/配件资料";
        QTest::newRow("15") << 15 << "家电资料"
                            << "基本信息/家电资料";
        // The same right goes by different captions in the two places: 销售管理 in the menu, 销售业务 in
        // the rolling menu.
        QTest::newRow("16") << 16 << "销售管理"
                            << "维修业务/销售业务";
    }
    void eachFlagGovernsItsItems() {
        QFETCH(int, flag);
        QFETCH(QString, menu);
        QFETCH(QString, rolling);
        TestWorkspace tw;
        FakeContext ctx;
        // The flags are set directly in the session, without a stored scheme, and cleared first so
        // that exactly one is in force.
        tw.session->flags.fill(false);
        // Flags are numbered from 1 but stored from index 0, so flag 16 is element 15.
        tw.session->flags[size_t(flag - 1)] = true;
        MainWindow w(ctx, *tw.session);
        w.applyPermissions();
        QVERIFY(!w.menuAction(menu)->isEnabled());
        if (!rolling.isEmpty()) {
            const QStringList parts = rolling.split('/');
            QVERIFY(!w.rollingItem(parts[0], parts[1])->isEnabled());
        }
        // Checking the named entry alone would not notice a flag that reaches too far, so disabled
        // entries are tallied over the whole list. The usual 1 is the entry under test; flag 12
        // gives 2 because 经营报表 goes with 收支管理.
        int disabled = 0;
        for (const char* m :
             {"系统初始化", "数据备份", "数据恢复", "用户管理", "业务登记", "维修检修", "客户回访",
              "权限管理", "客户管理", "员工管理", "配件管理", "收支管理", "基础信息", "配件资料",
              "家电资料", "销售管理", "经营报表", "操作记录", "操作记录校验"})
            if (!w.menuAction(QString::fromUtf8(m))->isEnabled()) ++disabled;
        // The reports read the ledger and follow its right; the check of the
        // operations record is the administration's.
        QCOMPARE(disabled, flag == 12 ? 2 : flag == 4 ? 3 : 1);
    }

    // A session whose scheme no longer exists is denied rather than given defaults, yet logging
    // off stays possible so that the user can leave and sign in as someone else.
    void unknownSchemeForbidsEverything() {
        TestWorkspace tw;
        FakeContext ctx;
        tw.session->scheme = QStringLiteral("已删除的方案");
        tw.session->loadPermissions();
        QVERIFY(!tw.session->schemeKnown);
        MainWindow w(ctx, *tw.session);
        w.applyPermissions();
        w.showSessionInStatusBar();
        QVERIFY(!w.menuAction(QStringLiteral("业务登记"))->isEnabled());
        QVERIFY(!w.menuAction(QStringLiteral("用户管理"))->isEnabled());
        QVERIFY(w.menuAction(QStringLiteral("注销"))->isEnabled());
        // Pane 3 normally holds the scheme's name, as menusAndStatusBar shows; here it must also
        // say that the scheme does not exist.
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("状态条1_3"))
                    ->text()
                    .contains(QStringLiteral("不存在")));
    }

    void menusAndStatusBar() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.showSessionInStatusBar();
        QCOMPARE(w.windowTitle(), QStringLiteral("禾川维修工具箱"));
        QCOMPARE(w.size(), QSize(712, 490));
        // Captions stand at even positions and their values at odd ones, so 状态条1_2 reads 权限 and
        // 状态条1_3 the scheme 管理员.
        const QStringList parts{"操作员", "admin", "权限", "管理员", "使用者",
                                "",       "电话",  "",     "地址",   ""};
        for (int i = 0; i < parts.size(); ++i)
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("状态条1_%1").arg(i))->text(), parts[i]);
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("超级按钮1"))->toolTip(),
                 QStringLiteral("点击刷新今日提醒"));
    }

    void menuTitlesItemsAndSeparators() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        // Each string is one menu: its title, a colon, then the entries joined by commas, with a
        // hyphen for a separator. Comparing the whole list also catches entries that were added,
        // moved or regrouped, so a menu change has to be repeated here.
        const QStringList expected{
            "&S.系统:系统初始化,-,数据备份,数据恢复,-,权限管理,用户管理,操作记录,操作记录校验,-,"
            "注销,退出",
            "&W.维修业务:业务登记,维修检修,客户回访,-,销售管理",
            "&D.数据:客户管理,员工管理,配件管理,收支管理,经营报表",
            "&Y.预置:基础信息,-,配件资料,家电资料",
            "&Z.资料:资料管理",
            "&G.工具:查看备份日志,-,计算器,记事本,色环电阻辨识",
            "&R.软件信息:软件设置,-,关于,帮助"};
        QStringList actual;
        // Every entry of the menu bar must own a menu, since it is dereferenced without a check.
        // The text keeps its ampersand, which marks the shortcut letter.
        for (QAction* top : w.menuBar()->actions()) {
            QStringList items;
            for (QAction* a : top->menu()->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            actual << top->text() + ':' + items.join(',');
        }
        QCOMPARE(actual, expected);
        QStringList rolling;
        auto* box = w.findChild<QToolBox*>(QStringLiteral("卷帘式菜单1"));
        for (int i = 0; i < box->count(); ++i) rolling << box->itemText(i);
        QCOMPARE(rolling, (QStringList{"维修业务", "数据管理", "基本信息"}));
    }

    void resizingKeepsThePanelsInPlace() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* panel = w.findChild<QWidget*>(QStringLiteral("外形框2"));
        auto* rolling = w.findChild<QWidget*>(QStringLiteral("卷帘式菜单1"));
        auto* picture = w.findChild<QWidget*>(QStringLiteral("背景图片"));
        // The small size comes after the large one, so the column must also shrink back to 198 and
        // not merely start there.
        for (const QSize size : {QSize(712, 490), QSize(1100, 760), QSize(640, 420)}) {
            w.resize(size);
            // A window system may apply a resize later, so the size is polled. The next line waits
            // for the layout to follow, which lets the remaining checks compare directly.
            QTRY_COMPARE(w.size(), size);
            QTRY_COMPARE(picture->geometry().right(), w.centralWidget()->width() - 1);
            // The reminder column is 198 wide up to the first size and
            // grows with a wider window.
            const int column = size.width() > 800 ? panel->width() : 198;
            // For the wide window the expected width is the panel's own, so the size comparison
            // below proves nothing about it there; this bound and the next one do.
            QVERIFY(column >= 198);
            if (size.width() == 1100) QVERIFY(column > 240);
            QCOMPARE(panel->pos(), QPoint(0, 0));
            QCOMPARE(panel->size(), QSize(column, 218));
            QCOMPARE(rolling->x(), 0);
            QCOMPARE(rolling->width(), column);
            QVERIFY(rolling->y() >= 218);
            // QRect's bottom is y + height - 1, so a widget that reaches the lower edge ends at
            // the parent's height minus one.
            QCOMPARE(rolling->geometry().bottom(), w.centralWidget()->height() - 1);
            // The picture starts exactly where the column ends, leaving neither a gap nor an
            // overlap at any of the three sizes.
            QCOMPARE(picture->x(), column);
            QCOMPARE(picture->y(), 0);
            QCOMPARE(picture->height(), w.centralWidget()->height());
        }
    }

    void logOffAsksFirst() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        QSignalSpy spy(&w, &MainWindow::logOffConfirmed);
        // Only the first question gets a queued answer. The second trigger finds the queue empty
        // and relies on the fake context's fallback answer confirming.
        ctx.answers.enqueue(MsgResult::Cancel);
        w.menuAction(QStringLiteral("注销"))->trigger();
        QCOMPARE(ctx.lastText(), QStringLiteral("你确定要注销用户吗,这样做系统将返回登陆界面."));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("注销提示"));
        QCOMPARE(ctx.messages.last().icon, MsgIcon::Question);
        QCOMPARE(spy.count(), 0);
        // After Cancel the session must remain usable; the connection may be closed only once the
        // user has agreed.
        QVERIFY(tw.db().isOpen());
        w.menuAction(QStringLiteral("注销"))->trigger();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!tw.db().isOpen());
        // Logging off closes the account store as well as the business database.
        QVERIFY(!tw.ws->accounts.isOpen());
    }
};

// Supplies main and the application object that widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
