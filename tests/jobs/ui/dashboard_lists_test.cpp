/*
 * Builds the main window on a test workspace and checks that dashboard counters and menu entries
 * open the right windows with the right rows, or none where a permission forbids it. Windows reach
 * the tests through the fake context: its onModal hook receives the dialog, copies what it shows
 * into local variables and returns Rejected as the user's answer. Order matters: rows are inserted
 * before the counters are refreshed, and a hook is set before the click or menu trigger that needs
 * it.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/RegistrationWindow.h"
#include "widgets/ClickableLabel.h"

using namespace rs;

class DashboardListsTest : public QObject {
    Q_OBJECT
  private slots:
    void countersOpenTheirLists_data();
    void countersOpenTheirLists();
    void menuOpensTheJobWindows();
    void forbiddenWindowsStayClosed();
    void countersFollowAClosedWindow();
    void lowStockCounterOpensWhatItCounts();
    void profitOnlyWithTheLedgerRight();
};

// One shop for every counter: a job in each state (0-4) with its
// appointment yesterday, today and tomorrow, numbered state × 3 + 1, 2, 3;
// the odd jobs last changed 47 days before today (2011-02-17 in the fake
// clock), the even ones today.
void DashboardListsTest::countersOpenTheirLists_data() {
    // The expected lists follow from the numbering. Yesterday's appointments are 1, 4, 7, 10 and
    // 13, but 13 is in state 4 and so not overdue; 14 drops out of today's list the same way.
    // Untouched takes the odd jobs of states 0 to 2, while the odd job of state 3, number 11,
    // counts as uncollected instead.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<qint64>>("jobs");
    QTest::newRow("waiting") << "标_未完成" << QList<qint64>{1, 2, 3};
    QTest::newRow("overdue") << "标_超出" << QList<qint64>{1, 4, 7, 10};
    QTest::newRow("due today") << "标_到达" << QList<qint64>{2, 5, 8, 11};
    QTest::newRow("awaiting pickup") << "标_等待" << QList<qint64>{10, 11, 12};
    QTest::newRow("untouched") << "标_未动" << QList<qint64>{1, 3, 5, 7, 9};
    QTest::newRow("uncollected") << "标_未取" << QList<qint64>{11};
}

void DashboardListsTest::countersOpenTheirLists() {
    QFETCH(QString, label);
    QFETCH(QList<qint64>, jobs);
    test::TestWorkspace w;
    const char* days[] = {"2011-02-16 10:00:00", "2011-02-17 15:30:00", "2011-02-18 09:00:00"};
    for (int status = 0; status <= 4; ++status)
        for (int k = 0; k < 3; ++k)
            QVERIFY(w.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", "
                                          "\"预约时间\") VALUES (?, ?, ?)"),
                           {status * 3 + k + 1, status, QString::fromLatin1(days[k])}));
    // This is an update, not an insert, so it relies on the job inserts above having produced a
    // change row for each job, and it must run after them.
    QVERIFY(w.exec(
        QStringLiteral("UPDATE \"业务变更\" SET \"最后变更\" = CASE WHEN \"业务编号\" % 2 = 1 "
                       "THEN '2011-01-01 08:00:00' ELSE '2011-02-17 08:00:00' END")));
    test::FakeContext ctx;
    MainWindow main(ctx, *w.session);
    main.refreshDashboard();
    QList<qint64> shown;
    QString summary;
    ctx.onModal = [&](QDialog* d) {
        auto* win = qobject_cast<JobProcessingWindow*>(d);
        // Another kind of dialog leaves the list empty, which fails the comparison with the
        // expected jobs.
        if (!win) return int(QDialog::Rejected);
        for (int r = 0; r < win->jobModel()->rowCount(); ++r)
            shown << win->jobModel()->rowKey(r).toLongLong();
        for (QLabel* l : win->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("共"))) summary = l->text();
        return int(QDialog::Rejected);
    };
    auto* counter = main.findChild<ClickableLabel*>(label);
    QVERIFY(counter);
    // Read before the click, so the figure is the one the user saw when choosing the counter.
    const QString counted = counter->text();
    // A press without a release: the label has to react to the press itself.
    QTest::mousePress(counter, Qt::LeftButton);
    QCOMPARE(ctx.modalTitles, QStringList{QStringLiteral("维修业务[机器检修]")});
    QCOMPARE(shown, jobs);
    // The counter's figure is the list's length, and the window says it.
    QCOMPARE(counted, QStringLiteral("%1条").arg(jobs.size()));
    QCOMPARE(summary, QStringLiteral("共%1条记录").arg(jobs.size()));
}

void DashboardListsTest::menuOpensTheJobWindows() {
    test::TestWorkspace w;
    QVERIFY(w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") VALUES (1, 0), (2, 4)"));
    test::FakeContext ctx;
    MainWindow main(ctx, *w.session);
    QString number;
    // The starting values are wrong on purpose: a window that never opens leaves true and -1
    // behind and fails the checks below.
    bool modifyMode = true;
    int rows = -1;
    ctx.onModal = [&](QDialog* d) {
        if (auto* reg = qobject_cast<RegistrationWindow*>(d)) {
            number = reg->findChild<QLineEdit*>(QStringLiteral("编_业务编号"))->text();
            modifyMode = reg->isModifyMode();
        }
        if (auto* win = qobject_cast<JobProcessingWindow*>(d)) rows = win->jobModel()->rowCount();
        return int(QDialog::Rejected);
    };
    main.menuAction(QStringLiteral("业务登记"))->trigger();
    main.menuAction(QStringLiteral("维修检修"))->trigger();
    QCOMPARE(ctx.modalTitles, (QStringList{QStringLiteral("维修业务[接机登记]"),
                                           QStringLiteral("维修业务[机器检修]")}));
    // Jobs 1 and 2 exist, so the registration form offers 3 as the next number.
    QCOMPARE(number, QStringLiteral("YW-3"));
    QVERIFY(!modifyMode);
    QCOMPARE(rows, 1);  // the page list of states 0, 1, 2
}

void DashboardListsTest::forbiddenWindowsStayClosed() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    // A set flag forbids: true takes the right away. The slot is the enumerator's value minus one.
    w.session->flags[size_t(Permission::Registration) - 1] = true;
    w.session->flags[size_t(Permission::Processing) - 1] = true;
    MainWindow main(ctx, *w.session);
    main.openFeature(QStringLiteral("业务登记"));
    main.openFeature(QStringLiteral("维修检修"));
    // The list is also requested directly, so the permission has to hold on this path as well as
    // for features opened by name.
    main.openJobList(JobListRequest::waiting());
    QVERIFY(ctx.modalTitles.isEmpty());
}

// A window that changed jobs closes: the counters show the change without
// 今日提醒.
void DashboardListsTest::countersFollowAClosedWindow() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    MainWindow main(ctx, *w.session);
    main.refreshDashboard();
    auto* waiting = main.findChild<ClickableLabel*>(QStringLiteral("标_未完成"));
    QCOMPARE(waiting->text(), QStringLiteral("0条"));
    // Counts up so that the second window inserts job 2 and does not collide with job 1.
    qint64 next = 1;
    ctx.onModal = [&](QDialog*) {
        w.exec(
            QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") VALUES (?, 0)"),
            {next++});
        // The window reports Rejected although it added a job, so the counters have to be
        // refreshed whatever the result is.
        return int(QDialog::Rejected);
    };
    main.menuAction(QStringLiteral("业务登记"))->trigger();
    QCOMPARE(waiting->text(), QStringLiteral("1条"));
    main.openJobList(JobListRequest::waiting());
    QCOMPARE(waiting->text(), QStringLiteral("2条"));
}

void DashboardListsTest::lowStockCounterOpensWhatItCounts() {
    test::TestWorkspace w;
    // Low means strictly below the warning line: 4 of 5 counts and 5 of 5 does not. A line of 0
    // still counts when the quantity is -1, which leaves a and c.
    QVERIFY(w.exec(QStringLiteral(
        "INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", \"警戒线\", \"数量\") VALUES "
        "(1, 'a', 5, 4), (2, 'b', 5, 5), (3, 'c', 0, -1), (4, 'd', 2, 9)")));
    test::FakeContext ctx;
    MainWindow main(ctx, *w.session);
    main.refreshDashboard();
    QStringList shown;
    ctx.onModal = [&](QDialog* d) {
        if (auto* grid = d->findChild<QTableView*>(QStringLiteral("配件表格")))
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                shown << grid->model()->index(r, 1).data().toString();
        return int(QDialog::Rejected);
    };
    auto* counter = main.findChild<ClickableLabel*>(QStringLiteral("标_警戒线"));
    QCOMPARE(counter->text(), QStringLiteral("2条"));
    QTest::mousePress(counter, Qt::LeftButton);
    QCOMPARE(shown, (QStringList{"a", "c"}));
}

void DashboardListsTest::profitOnlyWithTheLedgerRight() {
    for (bool allowed : {true, false}) {
        test::TestWorkspace w;
        test::FakeContext ctx;
        w.session->flags[size_t(Permission::Ledger) - 1] = !allowed;
        MainWindow main(ctx, *w.session);
        main.applyPermissions();
        main.refreshDashboard();
        // isVisible() is false for children of a window that is not shown, so without this the
        // allowed case would fail.
        main.show();
        auto* profit = main.findChild<ClickableLabel*>(QStringLiteral("标_收入"));
        QCOMPARE(profit->isVisible(), allowed);
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("标签6"))->isVisible(), allowed);
    }
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DashboardListsTest)
#include "dashboard_lists_test.moc"
