// The main window opens the sales and ledger windows, and the ledger's
// double click opens a job or a sale only where the user's scheme allows.
#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "people/ui/LedgerWindow.h"
#include "stock/ui/SalesWindow.h"

using namespace rs;

namespace {

// Records each modal window with what it lists; in the ledger it
// double-clicks every row.
struct Recorder {
    // Filled in the order the windows open. A window opened from the ledger is recorded during the
    // ledger's own call, so the ledger comes first.
    QStringList opened;
    int operator()(QDialog* d) {
        if (auto* ledger = qobject_cast<LedgerWindow*>(d)) {
            opened << QStringLiteral("日常收支");
            auto* grid = ledger->findChild<QTableView*>(QStringLiteral("高级表格1"));
            // Each signal is handled before the next row's turn: if the row opens a window, this
            // same operator runs again for it and returns here.
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                emit grid->doubleClicked(grid->model()->index(r, 0));
        } else if (auto* jobs = qobject_cast<JobProcessingWindow*>(d)) {
            // The title and the number of jobs listed, so 维修业务[机器检修]:1 means the window was
            // narrowed to one job out of the two seeded.
            opened << d->windowTitle() + QStringLiteral(":") +
                          QString::number(jobs->jobModel()->rowCount());
        } else if (qobject_cast<SalesWindow*>(d)) {
            auto* grid = d->findChild<QTableView*>(QStringLiteral("表格_销售单据"));
            QStringList numbers;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                numbers << grid->model()->index(r, 2).data().toString();
            // The document chosen, its lines shown.
            const int lines =
                d->findChild<QTableView*>(QStringLiteral("表格_销售历史"))->model()->rowCount();
            // Title, listed document numbers and line count: 销售管理:XS-1:2 is one document, XS-1,
            // with its two lines.
            opened << d->windowTitle() + QStringLiteral(":") + numbers.join(',') +
                          QStringLiteral(":%1").arg(lines);
        } else {
            opened << d->windowTitle();
        }
        // Tells the opener that the window was closed without a choice.
        return QDialog::Rejected;
    }
};

// Seeds one ledger row for a job, one for a sale and one for wages, with near neighbours beside
// the first two. It returns void because QVERIFY leaves the function with a bare return.
void seed(test::TestWorkspace& tw) {
    QVERIFY(
        tw.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\") VALUES (14, 'a'), "
                "(15, 'b')"));
    // XS-12 begins with XS-1, so a listing matched by prefix would show both documents.
    QVERIFY(
        tw.exec("INSERT INTO \"销售管理\" (\"单据编号\", \"结账\") VALUES ('XS-1', 0), "
                "('XS-12', 0)"));
    // Two lines for XS-1 and one for XS-12, so the line count also tells which document was
    // chosen.
    QVERIFY(
        tw.exec("INSERT INTO \"销售配件\" (\"单据编号\", \"名称\", \"数量\", \"总价\") VALUES "
                "('XS-1', '件', 1, 5), ('XS-1', '件2', 2, 6), ('XS-12', '件', 1, 1)"));
    // The first row points to job 15 and the second to sale XS-1. The wages row has no source
    // number, and double-clicking it must open nothing.
    QVERIFY(
        tw.exec("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\", "
                "\"收入类型\", \"收入编号\") VALUES "
                "('RC-2011-2-17YW-15', '2011-02-17 00:00:00', 0, 1, '维修业务', '15'), "
                "('RC-2011-2-17XS', '2011-02-17 00:00:00', 0, 1, '销售业务', 'XS-1'), "
                "('RC-2011-2-17工资', '2011-02-17 00:00:00', 1, 1, '工资支出', '')"));
}

}  // namespace

class LedgerOpenersTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row forbids one permission by its number, counted from 1, with 0 for none. Forbidding
    // processing or sales removes just that window from the list; forbidding the ledger leaves the
    // list empty, as the other two are reached through its rows.
    void ledgerRowsOpenWhatTheSchemeAllows_data() {
        QTest::addColumn<int>("forbiddenFlag");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("everything allowed")
            << 0 << QStringList{"日常收支", "维修业务[机器检修]:1", "销售管理:XS-1:2"};
        QTest::newRow("processing forbidden") << 6 << QStringList{"日常收支", "销售管理:XS-1:2"};
        QTest::newRow("sales forbidden") << 16 << QStringList{"日常收支", "维修业务[机器检修]:1"};
        QTest::newRow("ledger forbidden") << 12 << QStringList{};
    }
    void ledgerRowsOpenWhatTheSchemeAllows() {
        QFETCH(int, forbiddenFlag);
        QFETCH(QStringList, opened);
        test::TestWorkspace tw;
        seed(tw);
        // Flag n is kept at index n - 1 and true forbids, so 16 sets index 15. The check leaves 0
        // out, which has no index.
        if (forbiddenFlag > 0) tw.session->flags[size_t(forbiddenFlag - 1)] = true;
        test::FakeContext ctx;
        Recorder recorder;
        // Captured by reference, because the callback must fill the recorder that is compared
        // below. Storing the recorder itself in ctx.onModal would fill a copy.
        ctx.onModal = [&](QDialog* d) { return recorder(d); };
        MainWindow w(ctx, *tw.session);
        w.show();
        // The dashboard's profit counter opens the ledger (when allowed, it is enabled).
        w.openFeature(QStringLiteral("收支管理"));
        QCOMPARE(recorder.opened, opened);
    }

    // Three ways in are tried in turn: the profit label, the sales menu and the ledger menu. Each
    // must open one modal window.
    void profitCounterAndMenusOpenTheWindows() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.show();
        // Applied before the click, as a disabled label receives no mouse events.
        w.applyPermissions();
        QTest::mouseClick(w.findChild<QLabel*>(QStringLiteral("标_收入")), Qt::LeftButton);
        w.menuAction(QStringLiteral("销售管理"))->trigger();
        w.menuAction(QStringLiteral("收支管理"))->trigger();
        QCOMPARE(ctx.modalTitles.size(), 3);
        // Only the beginning is compared, since the title goes on with the totals.
        QVERIFY(ctx.modalTitles[0].startsWith(QStringLiteral("日常收支  收入合计:")));
        QCOMPARE(ctx.modalTitles[1], QStringLiteral("销售管理"));

        // Set after the window was built, so the permission has to be checked when the feature is
        // opened. The enumerator counts from 1, hence the - 1.
        tw.session->flags[size_t(Permission::Sales) - 1] = true;
        w.openFeature(QStringLiteral("销售管理"));
        // Still three: the forbidden window was not opened.
        QCOMPARE(ctx.modalTitles.size(), 3);
    }

    // A double click on an employee in the staff window opens the ledger on
    // that employee's rows.
    void staffWindowOpensTheLedgerOnTheEmployee() {
        test::TestWorkspace tw;
        QVERIFY(tw.exec(
            "INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") VALUES (1, '张三'), (2, '李四')"));
        // Two rows belong to the second employee and one to the first. The two differ in date and
        // income kind, so only a filter on the employee gives exactly RC-a and RC-c.
        QVERIFY(
            tw.exec("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\", "
                    "\"收入类型\", \"收入编号\", \"员工\") VALUES "
                    "('RC-a', '2011-02-17 00:00:00', 0, 10, '维修业务', '1', '李四'), "
                    "('RC-b', '2011-02-17 00:00:00', 0, 20, '维修业务', '2', '张三'), "
                    "('RC-c', '2011-02-16 00:00:00', 0, 30, '销售业务', 'XS-1', '李四')"));
        test::FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        QStringList listed;
        ctx.onModal = [&](QDialog* d) -> int {
            // This one callback serves both windows: the staff window is told by its name or
            // title, the ledger by its class. The ledger arrives in a nested call, while the staff
            // window's double click is still being handled.
            if (d->objectName() == QStringLiteral("员工管理") ||
                d->windowTitle() == QStringLiteral("员工管理")) {
                auto* grid = d->findChild<QTableView*>(QStringLiteral("员工表格"));
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    if (grid->model()->index(r, 1).data().toString() == QStringLiteral("李四"))
                        emit grid->doubleClicked(grid->model()->index(r, 1));
            } else if (qobject_cast<LedgerWindow*>(d)) {
                auto* grid = d->findChild<QTableView*>(QStringLiteral("高级表格1"));
                // Searches the cells of all columns for the RC- prefix, so the test does not
                // depend on where the ledger shows the document number.
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    for (int c = 0; c < grid->model()->columnCount(); ++c)
                        if (grid->model()->index(r, c).data().toString().startsWith(
                                QStringLiteral("RC-")))
                            listed << grid->model()->index(r, c).data().toString();
            }
            return QDialog::Rejected;
        };
        w.openFeature(QStringLiteral("员工管理"));
        // Sorted because the test is about which rows are listed, not their order.
        listed.sort();
        QCOMPARE(listed, (QStringList{QStringLiteral("RC-a"), QStringLiteral("RC-c")}));
    }
};

QTEST_MAIN(LedgerOpenersTest)
#include "ledger_openers_test.moc"
