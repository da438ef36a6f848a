/*
 * Drives the main window against a fake context and a temporary workspace, and checks which job
 * windows it opens and what they hold. The context hands each dialog to the onModal handler, which
 * reads the widgets and returns Rejected, and it keeps the titles in modalTitles. The tests
 * therefore set the handler before they click or trigger, and compare what it collected
 * afterwards.
 */
#include <QLineEdit>
#include <QtTest>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "widgets/ClickableLabel.h"
#include "app/MainWindow.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/RegistrationWindow.h"

using namespace rs;

class DashboardListsTest : public QObject {
    Q_OBJECT
  private slots:
    void countersOpenTheirLists_data();
    void countersOpenTheirLists();
    void menuOpensTheJobWindows();
    void forbiddenWindowsStayClosed();
};

void DashboardListsTest::countersOpenTheirLists_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<qint64>>("jobs");
    // Waiting goes by state 0 whatever the date, so job 5, booked for tomorrow, belongs with job
    // 1.
    QTest::newRow("waiting") << "标_未完成" << QList<qint64>{1, 5};
    // Overdue goes by date alone: job 2 has state 4 but still counts, while job 3, booked for
    // today at 00:00, does not.
    QTest::newRow("overdue") << "标_超出" << QList<qint64>{1, 2};
    QTest::newRow("due today") << "标_到达" << QList<qint64>{3, 4};
    QTest::newRow("awaiting pickup") << "标_等待" << QList<qint64>{3};
}

void DashboardListsTest::countersOpenTheirLists() {
    QFETCH(QString, label);
    QFETCH(QList<qint64>, jobs);
    test::TestWorkspace w;
    // Today is 2011-02-17 in the fake clock; job 4 is finished but due today.
    QVERIFY(
        w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"预约时间\") VALUES "
               "(1, 0, '2011-02-16 10:00:00'), (2, 4, '2011-01-01 00:00:00'), "
               "(3, 3, '2011-02-17 00:00:00'), (4, 4, '2011-02-17 15:30:00'), "
               "(5, 0, '2011-02-18 09:00:00')"));
    test::FakeContext ctx;
    MainWindow main(ctx, *w.session);
    QList<qint64> shown;
    ctx.onModal = [&](QDialog* d) {
        auto* win = qobject_cast<JobProcessingWindow*>(d);
        if (!win) return int(QDialog::Rejected);
        // Keys are gathered in row order, so the later comparison checks the order of the list as
        // well as its members.
        for (int r = 0; r < win->jobModel()->rowCount(); ++r)
            shown << win->jobModel()->rowKey(r).toLongLong();
        return int(QDialog::Rejected);
    };
    auto* counter = main.findChild<ClickableLabel*>(label);
    QVERIFY(counter);
    QTest::mousePress(counter, Qt::LeftButton);
    QCOMPARE(ctx.modalTitles, QStringList{QStringLiteral("维修业务[机器检修]")});
    QCOMPARE(shown, jobs);
}

void DashboardListsTest::menuOpensTheJobWindows() {
    test::TestWorkspace w;
    QVERIFY(w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") VALUES (1, 0), (2, 4)"));
    test::FakeContext ctx;
    MainWindow main(ctx, *w.session);
    QString number;
    // This and rows start at values the checks reject, so a window that never opens cannot pass.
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
    // The highest stored number is 2, so a new registration is offered 3.
    QCOMPARE(number, QStringLiteral("YW-3"));
    QVERIFY(!modifyMode);
    QCOMPARE(rows, 1);  // the page list of states 0, 1, 2
}

void DashboardListsTest::forbiddenWindowsStayClosed() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    // A true flag forbids the feature; its index is the permission's value less one.
    w.session->flags[size_t(Permission::Registration) - 1] = true;
    w.session->flags[size_t(Permission::Processing) - 1] = true;
    MainWindow main(ctx, *w.session);
    main.openFeature(QStringLiteral("业务登记"));
    main.openFeature(QStringLiteral("维修检修"));
    // The counters' lists obey the Processing flag too, even when requested directly.
    main.openJobList(JobListRequest::waiting());
    QVERIFY(ctx.modalTitles.isEmpty());
}

QTEST_MAIN(DashboardListsTest)
#include "dashboard_lists_test.moc"
