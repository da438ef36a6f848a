// The operations record's window driven through its controls.
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/ui/OperationRecordWindow.h"
#include "jobs/RecordRestore.h"
#include "people/CustomerStore.h"
#include "widgets/RecordTableModel.h"

using namespace rs;

namespace {

// Four records of 2011-02 by two accounts, one of January.
void seed(test::TestWorkspace& tw) {
    // The dates matter: four fall in February 2011 and one on 30 January, so a window that opens
    // on the current month leaves YW-15 out until the period is widened.
    const struct {
        const char* account;
        const char* action;
        const char* object;
        QDateTime at;
        // Above zero, the total becomes one change from that number to no value, which the window
        // shows as "合计：60 → （无）" for 60. The login's 0 gives a record without changes.
        double total;
    } records[] = {
        {"张三", "取机", "YW-15", QDateTime(QDate(2011, 1, 30), QTime(9, 0)), 80},
        {"张三", "删除", "XS-20112177", QDateTime(QDate(2011, 2, 3), QTime(9, 0)), 35.5},
        {"李四", "作废", "YW-16", QDateTime(QDate(2011, 2, 10), QTime(9, 0)), 120},
        {"张三", "取机", "YW-17", QDateTime(QDate(2011, 2, 16), QTime(9, 0)), 60},
        {"李四", "登录", "李四", QDateTime(QDate(2011, 2, 17), QTime(9, 0)), 0},
    };
    // recordOperation is given no account, so it is set on the database before each record. Rows
    // are written in date order, which makes the last one the newest. A failing QVERIFY leaves
    // only this helper: the calling test is marked failed but runs on.
    for (const auto& r : records) {
        tw.db().setAccount(QString::fromUtf8(r.account));
        QVERIFY(recordOperation(
            tw.db(),
            {QStringLiteral("测试"), QString::fromUtf8(r.action), QString::fromUtf8(r.object),
             r.total > 0 ? QVector<FieldChange>{{QStringLiteral("合计"), r.total, {}}}
                         : QVector<FieldChange>{}},
            r.at));
    }
}

}  // namespace

// Each slot builds its own workspace, context and window, so the tests do not depend on their
// order. Controls are looked up by object name; findChild gives null for a name that no longer
// matches.
class OperationRecordWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void filtersAndDetail() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        seed(tw);
        OperationRecordWindow w(ctx, *tw.session);
        w.show();
        auto* grid = w.findChild<QTableView*>(QStringLiteral("表格_操作记录"));
        auto* count = w.findChild<QLabel*>(QStringLiteral("标_记录条数"));
        auto* detail = w.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_记录详情"));
        // Column 5 holds a record's object. The model is asked anew at each call, so the lambda
        // still holds after the filter changes.
        const auto objects = [&] {
            QStringList out;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                out << grid->model()->index(r, 5).data().toString();
            return out;
        };
        // This month, newest first; the newest chosen with its changes.
        QCOMPARE(objects(), (QStringList{"李四", "YW-17", "YW-16", "XS-20112177"}));
        QCOMPARE(count->text(), QStringLiteral("共4条记录"));
        QVERIFY(detail->toPlainText().contains(QStringLiteral("李四 测试 登录")));
        // The arrow key moves to the next record and shows what it changed.
        grid->setFocus();
        // From the login in row 0 this goes to YW-17 in row 1, seeded with a total of 60.
        QTest::keyClick(grid, Qt::Key_Down);
        QVERIFY2(detail->toPlainText().endsWith(QStringLiteral("合计：60 → （无）")),
                 qPrintable(detail->toPlainText()));

        auto* account = w.findChild<QComboBox*>(QStringLiteral("组合框_记录账号"));
        QCOMPARE(account->count(), 3);  // 全部, 张三, 李四 (sorted)
        const int zhang = account->findText(QStringLiteral("张三"));
        account->setCurrentIndex(zhang);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it itself.
        emit account->activated(zhang);
        QCOMPARE(objects(), (QStringList{"YW-17", "XS-20112177"}));
        // A wider period, then an object and a text to find.
        w.findChild<QDateEdit*>(QStringLiteral("日期_记录从"))->setDate(QDate(2011, 1, 1));
        w.findChild<QLineEdit*>(QStringLiteral("编辑框_记录对象"))->setText(QStringLiteral("YW"));
        w.findChild<QPushButton*>(QStringLiteral("按钮_记录查询"))->click();
        // The account chosen above still counts: YW-16 is 李四's and stays out, while YW-15 of
        // January comes in.
        QCOMPARE(objects(), (QStringList{"YW-17", "YW-15"}));
        // No object contains 80; YW-15 is found by the total in its recorded change, and Return
        // runs the query without the button.
        w.findChild<QLineEdit*>(QStringLiteral("编辑框_记录查找"))->setText(QStringLiteral("80"));
        QTest::keyClick(w.findChild<QLineEdit*>(QStringLiteral("编辑框_记录查找")), Qt::Key_Return);
        QCOMPARE(objects(), (QStringList{"YW-15"}));
        // A text that would be a pattern is a text.
        w.findChild<QLineEdit*>(QStringLiteral("编辑框_记录查找"))->setText(QStringLiteral("%"));
        // Taken as an SQL pattern, % would match everything and both YW rows would come back.
        w.findChild<QPushButton*>(QStringLiteral("按钮_记录查询"))->click();
        QCOMPARE(objects(), QStringList());
        QCOMPARE(count->text(), QStringLiteral("共0条记录"));

        // The check covers the whole record, not the list: 5 are counted while the grid shows
        // none. No backup was made, hence 0 heads.
        w.findChild<QPushButton*>(QStringLiteral("按钮_记录校验"))->click();
        QCOMPARE(ctx.lastText(),
                 QStringLiteral("操作记录完好：共5条，与备份日志记下的0个链头相符。"));
    }

    // A long record is read a page at a time, by the buttons or by
    // Ctrl+PgDn / Ctrl+PgUp; the count is of the whole filter.
    void pagesThroughALongRecord() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        ctx.clock = QDateTime(QDate(2011, 2, 17), QTime(18, 0));
        {
            // One transaction holds all 150 records and is committed before the window reads them.
            // They make a full page of 100 and a second one of 50.
            Transaction tx(tw.db(), "seed records");
            // All carry the same time, so the expected order, YW-150 first, has to come from the
            // order of writing.
            for (int i = 1; i <= 150; ++i)
                QVERIFY(recordOperation(tw.db(),
                                        {QStringLiteral("测试"),
                                         QStringLiteral("取机"),
                                         QStringLiteral("YW-%1").arg(i),
                                         {}},
                                        QDateTime(QDate(2011, 2, 16), QTime(9, 0))));
            QVERIFY(tx.commit());
        }
        OperationRecordWindow w(ctx, *tw.session);
        w.show();
        auto* grid = w.findChild<QTableView*>(QStringLiteral("表格_操作记录"));
        auto* next = w.findChild<QPushButton*>(QStringLiteral("按钮_记录下页"));
        auto* previous = w.findChild<QPushButton*>(QStringLiteral("按钮_记录上页"));
        auto* page = w.findChild<QLabel*>(QStringLiteral("标_记录页"));
        const auto firstObject = [&] { return grid->model()->index(0, 5).data().toString(); };
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("标_记录条数"))->text(),
                 QStringLiteral("共150条记录"));
        QCOMPARE(grid->model()->rowCount(), 100);
        QCOMPARE(firstObject(), QStringLiteral("YW-150"));
        QVERIFY(!previous->isEnabled() && next->isEnabled());
        w.activateWindow();
        // Shortcuts are matched only for the active window, so the test waits for that before
        // sending keys to the window handle.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid->setFocus();
        // A button's key clicks it a moment later, as a mouse would.
        QTest::keyClick(w.windowHandle(), Qt::Key_PageDown, Qt::ControlModifier);
        QTRY_COMPARE(grid->model()->rowCount(), 50);
        // The first page took YW-150 down to YW-51, so the second starts at YW-50.
        QCOMPARE(firstObject(), QStringLiteral("YW-50"));
        QCOMPARE(page->text(), QStringLiteral("第2页"));
        QVERIFY(previous->isEnabled() && !next->isEnabled());
        // A direct click acts before it returns, so plain comparisons are enough here, unlike
        // after the shortcut.
        previous->click();
        QCOMPARE(firstObject(), QStringLiteral("YW-150"));
        QCOMPARE(page->text(), QStringLiteral("第1页"));
        // The export holds every record the filter picks, not the page.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.csv"));
        // The answer to the file dialog has to be queued before the click that opens it.
        ctx.fileAnswers.enqueue(path);
        w.findChild<QPushButton*>(QStringLiteral("按_导出"))->click();
        QCOMPARE(ctx.lastText(),
                 QStringLiteral("导出成功！共150条记录。\n") + QDir::toNativeSeparators(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One heading line and 150 records; the empty part after the last line break is skipped.
        QCOMPARE(lines.size(), 151);
        // Newest first, whichever page is shown.
        QVERIFY2(lines[1].contains(QStringLiteral(",YW-150,")), qPrintable(lines[1]));
        // The commas keep YW-1 from matching YW-10 or YW-150.
        QVERIFY2(lines[150].contains(QStringLiteral(",YW-1,")), qPrintable(lines[150]));
        // Ctrl+PgUp goes back the same way.
        QTest::keyClick(w.windowHandle(), Qt::Key_PageDown, Qt::ControlModifier);
        // Waiting for the second page matters: the previous-page button is disabled on the first
        // one, and Ctrl+PgUp would do nothing.
        QTRY_COMPARE(page->text(), QStringLiteral("第2页"));
        QTest::keyClick(w.windowHandle(), Qt::Key_PageUp, Qt::ControlModifier);
        QTRY_COMPARE(page->text(), QStringLiteral("第1页"));
    }

    // A deletion chosen in the list is put back after a question; what
    // cannot be put back says why; other records offer no restore.
    void restoresTheChosenDeletion() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        // The factory must be registered before the window needs it. The restorer holds the
        // session by reference, so it may not outlive tw.
        ctx.provide<RecordRestorer>([](AppContext&, Session& session) {
            return RecordRestorer{[&session](qint64 n) { return restoreRecord(session.db(), n); }};
        });
        seed(tw);
        // Plain SQL adds no operation record, which the record number expected at the end relies
        // on.
        QVERIFY(tw.exec(QStringLiteral(
            "INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\") VALUES (5, '王五')")));
        QVERIFY(CustomerStore(tw.db()).remove(5));
        OperationRecordWindow w(ctx, *tw.session);
        w.show();
        // The deletion's time is not set by this test, so the period is made wide enough to hold
        // it whatever the clock says.
        w.findChild<QDateEdit*>(QStringLiteral("日期_记录从"))->setDate(QDate(2000, 1, 1));
        w.findChild<QDateEdit*>(QStringLiteral("日期_记录到"))->setDate(QDate(2100, 1, 1));
        w.findChild<QPushButton*>(QStringLiteral("按钮_记录查询"))->click();
        auto* grid = w.findChild<QTableView*>(QStringLiteral("表格_操作记录"));
        auto* restore = w.findChild<QPushButton*>(QStringLiteral("按钮_记录恢复"));
        const auto chosen = [&] {
            return grid->currentIndex().siblingAtColumn(5).data().toString();
        };
        QCOMPARE(chosen(), QStringLiteral("KH-5"));  // the deletion, newest
        QVERIFY(restore->isEnabled());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);  // 登录: nothing to put back
        QVERIFY(!restore->isEnabled());
        // Back to the deletion, since the restore button acts on the chosen record.
        QTest::keyClick(grid, Qt::Key_Up);

        ctx.answers.enqueue(MsgResult::No);
        restore->click();
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"客户管理\"")).toInt(), 0);
        ctx.answers.enqueue(MsgResult::Yes);
        restore->click();
        QCOMPARE(ctx.lastText(), QStringLiteral("KH-5已恢复。"));
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"姓名\" FROM \"客户管理\"")).toString(),
                 QStringLiteral("王五"));
        // The restore is on top, the deletion under it; once more is refused.
        QCOMPARE(grid->model()->index(0, 4).data().toString(), QStringLiteral("恢复"));
        QVERIFY(!restore->isEnabled());
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(chosen(), QStringLiteral("KH-5"));
        ctx.answers.enqueue(MsgResult::Yes);
        restore->click();
        // Five seeded records, the deletion as the 6th and the restore as the 7th give this
        // number. The question still comes first; the refusal follows the Yes.
        QCOMPARE(ctx.lastText(), QStringLiteral("这条记录已在操作记录第7条恢复过！"));
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"客户管理\"")).toInt(), 1);
    }
};

QTEST_MAIN(OperationRecordWindowTest)
#include "operation_record_window_test.moc"
