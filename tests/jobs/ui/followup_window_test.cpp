// The follow-up window driven through its controls with the fake context.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "GridInput.h"
#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "jobs/JobSettlement.h"
#include "jobs/ui/FollowUpWindow.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "widgets/RecordTableModel.h"

using namespace rs;
using rs::test::child;
using rs::test::edit;

namespace {

// The pickup time of these tests. Its 20 seconds are there to be dropped: the grid shows hours and
// minutes only.
const QDateTime kNow(QDate(2011, 2, 17), QTime(15, 30, 20));

// Job n in state s for 客户n, taken in on 10 February 2011 at 9:05, with
// the telephone given.
bool addJob(test::TestWorkspace& w, qint64 n, int status, const QString& phone = {}) {
    return w.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", "
                                 "\"客户名称\", \"联系电话\", \"接修日期\", \"维修品牌\") "
                                 "VALUES (?, ?, ?, ?, '2011-02-10 09:05:00', '海尔')"),
                  {n, status, QStringLiteral("客户%1").arg(n), phone});
}

// Fills whole pages with jobs in state 4. One transaction covers the batch, which spares a commit
// per row; a failed insert returns before the commit.
bool addFinishedJobs(test::TestWorkspace& w, qint64 from, qint64 to) {
    Transaction tx(w.db());
    for (qint64 n = from; n <= to; ++n)
        if (!addJob(w, n, 4)) return false;
    return tx.commit();
}

// Settles through JobSettlement instead of writing the state directly, because the pickup is what
// creates the follow-up row that a save later fills in. The charges keep their defaults.
bool pickUp(test::TestWorkspace& w, qint64 n) {
    PickupRequest r;
    r.jobNumber = n;
    return JobSettlement(w.db()).pickup(r, kNow).ok();
}

// The follow-up window with its own context, plus short ways to its controls. The context is
// declared first because the window is constructed from it.
struct Window {
    test::FakeContext ctx;
    FollowUpWindow w;
    explicit Window(test::TestWorkspace& tw) : w(ctx, *tw.session) {
        // The window must really be on screen, since the focus and arrow key tests depend on it.
        // If it is not exposed in time this only warns, and the test goes on.
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) qWarning("window not shown");
    }
    QTableView* grid() { return child<QTableView>(w, u"回访表格"); }
    // An unchecked cast: it holds as long as the grid uses the record model directly, and a proxy
    // model in between would break it.
    RecordTableModelBase* model() { return static_cast<RecordTableModelBase*>(grid()->model()); }
    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r) out << model()->cellText(r, c);
        return out;
    }
    QComboBox* combo(const char16_t* name) { return child<QComboBox>(w, name); }
    QPlainTextEdit* remarks() { return child<QPlainTextEdit>(w, u"编_备注"); }
    QString label(const char16_t* name) { return child<QLabel>(w, name)->text(); }
    // click() does nothing on a disabled button, so the pager checks pass whether a button is
    // disabled or simply has no effect.
    void press(const char16_t* name) { child<QPushButton>(w, name)->click(); }
    // The four follow-up fields: 编_业务编号, 回访形式, 回访人, 回访结果, 备注.
    QStringList fields() {
        // Tests rely on this order: first() is the job number and at(3) is the result.
        return {edit(w, u"编_业务编号")->text(), combo(u"组_回访形式")->currentText(),
                combo(u"组_回访人")->currentText(), combo(u"组_回访结果")->currentText(),
                remarks()->toPlainText()};
    }
    // The index chooses the field to search: 0 is the job number and 3 the telephone. Field and
    // text are set before the button, which starts the search.
    void search(int field, const QString& text) {
        combo(u"组_业务查找")->setCurrentIndex(field);
        edit(w, u"编_业务查找")->setText(text);
        press(u"按_业务查找");
    }
};

QStringList followUpRow(test::TestWorkspace& tw, qint64 job) {
    QSqlQuery q = tw.db().query(QStringLiteral("SELECT \"回访形式\", \"回访人\", \"回访结果\", "
                                               "\"备注\" FROM \"回访\" WHERE \"业务编号\" = ?"),
                                {job});
    // An empty list means there is no row, while four empty strings mean a row that nobody has
    // filled in yet. The tests for refused saves depend on the difference.
    if (!q.next()) return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString()};
}

}  // namespace

class FollowUpWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void jobIsListedRightAfterItsPickup() {
        test::TestWorkspace tw;
        QVERIFY(addJob(tw, 1, 3));
        // Stays unfinished, so it must be absent from the follow-up list below.
        QVERIFY(addJob(tw, 2, 0));
        {
            // The pickup in the processing window opens the follow-up row.
            test::FakeContext ctx;
            // The pickup is stamped with the context's clock, which is why the follow-up list can
            // be checked for an exact time.
            ctx.clock = kNow;
            JobProcessingWindow processing(ctx, *tw.session);
            // Job 1 is in state 3, which the processing list leaves out until this filter is on.
            child<QAbstractButton>(processing, u"选待取")->click();
            processing.jobGrid()->setCurrentIndex(processing.jobModel()->index(0, 0));
            QCOMPARE(processing.currentJob(), std::optional<qint64>(1));
            ctx.answers << MsgResult::Ok << MsgResult::No;  // settle, print no receipt
            child<QPushButton>(processing, u"按钮_取机")->click();
            QCOMPARE(ctx.messages.size(), 2);
            QCOMPARE(ctx.lastText(), QStringLiteral("取机成功！是否打印取机凭证？"));
        }
        // Created after the pickup, so the new row has to come from the database and not from a
        // signal between the two windows.
        Window w(tw);
        QCOMPARE(w.w.windowTitle(), QStringLiteral("客户回访"));
        QCOMPARE(w.w.size(), QSize(618, 459));
        QCOMPARE(w.column(0), QStringList{QStringLiteral("YW-1")});
        // Dates are shown without leading zeros: 09:05 becomes 9时5分.
        QCOMPARE(w.model()->cellText(0, 1), QStringLiteral("2011年2月10日9时5分"));
        QCOMPARE(w.model()->cellText(0, 2), QStringLiteral("2011年2月17日15时30分"));
        QCOMPARE(w.model()->cellText(0, 3), QStringLiteral("客户1"));
        QCOMPARE(w.model()->cellText(0, 7), QStringLiteral("海尔"));
        QCOMPARE(w.label(u"业务_页数"), QStringLiteral("共有1页 共有1条数据 每页显示200条数据"));
        QVERIFY(test::clickRow(w.grid(), 0));
        QCOMPARE(w.fields(), (QStringList{"YW-1", "", "", "", ""}));
        QVERIFY(w.ctx.messages.isEmpty());
    }

    void savesTypedTextsAndEmptyRemarks() {
        test::TestWorkspace tw;
        // The employees are inserted before the window opens, because it fills its staff box from
        // this table; the second row becomes item 1.
        QVERIFY(
            tw.exec(QStringLiteral("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") "
                                   "VALUES (1, '王工'), (2, '李工')")));
        QVERIFY(addJob(tw, 5, 3));
        QVERIFY(pickUp(tw, 5));
        Window w(tw);
        QCOMPARE(w.combo(u"组_回访人")->count(), 2);
        QCOMPARE(w.combo(u"组_回访人")->itemText(1), QStringLiteral("李工"));
        QVERIFY(test::clickRow(w.grid(), 0));

        w.combo(u"组_回访形式")->setCurrentIndex(0);  // 电话回访
        w.combo(u"组_回访人")->setCurrentIndex(1);    // 李工
        // A result that is not one of the items is stored as typed.
        w.combo(u"组_回访结果")->setEditText(QStringLiteral("非常满意"));
        // Remarks are still empty here and that is allowed, unlike the result, whose absence
        // blocks a save.
        w.press(u"按钮1");
        QVERIFY(w.ctx.messages.isEmpty());
        QCOMPARE(followUpRow(tw, 5), (QStringList{"电话回访", "李工", "非常满意", ""}));

        // The row stays selected after a save, so a second save updates the same record without
        // another click.
        w.remarks()->setPlainText(QStringLiteral("下周再访"));
        w.press(u"按钮1");
        QCOMPARE(followUpRow(tw, 5), (QStringList{"电话回访", "李工", "非常满意", "下周再访"}));

        // Selecting the row again shows the stored record.
        QVERIFY(w.ctx.messages.isEmpty());
        w.press(u"业务_首页");  // page 1 already: nothing
        QVERIFY(test::clickRow(w.grid(), 0));
        QCOMPARE(w.fields(), (QStringList{"YW-5", "电话回访", "李工", "非常满意", "下周再访"}));
    }

    void refusesSavesThatWouldStoreNothing() {
        test::TestWorkspace tw;
        QVERIFY(addJob(tw, 7, 3));
        QVERIFY(pickUp(tw, 7));
        QVERIFY(addJob(tw, 8, 1, QStringLiteral("020-8888")));  // not picked up
        Window w(tw);
        w.press(u"按钮1");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请选择一个回访记录！"));

        QVERIFY(test::clickRow(w.grid(), 0));
        // Form and person are filled in and the result is not, which isolates the missing result
        // as the reason for the refusal.
        w.combo(u"组_回访形式")->setEditText(QStringLiteral("上门回访"));
        w.combo(u"组_回访人")->setEditText(QStringLiteral("王工"));
        w.press(u"按钮1");  // no result
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请填写回访记录！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("信息："));
        // The pickup created the row, and the refused save left all four texts empty.
        QCOMPARE(followUpRow(tw, 7), (QStringList{"", "", "", ""}));

        // An unfinished job found by search has no follow-up row: its fields
        // are empty, and a save says so instead of dropping the typed record.
        w.search(3, QStringLiteral("8888"));
        // Part of the number is enough: 8888 finds 020-8888. The search also reaches job 8 in
        // state 1, which the normal list leaves out.
        QCOMPARE(w.column(0), QStringList{QStringLiteral("YW-8")});
        QVERIFY(test::clickRow(w.grid(), 0));
        QCOMPARE(w.fields(), (QStringList{"YW-8", "", "", "", ""}));
        w.combo(u"组_回访形式")->setEditText(QStringLiteral("上门回访"));
        w.combo(u"组_回访人")->setEditText(QStringLiteral("王工"));
        w.combo(u"组_回访结果")->setEditText(QStringLiteral("满意"));
        w.press(u"按钮1");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("出错了~！"));
        // The typed texts survive the failed save, so the user does not have to enter them again.
        QCOMPARE(w.fields(), (QStringList{"YW-8", "上门回访", "王工", "满意", ""}));
        // The one row belongs to job 7; saving for job 8 did not add another.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"回访\"")).toInt(), 1);
    }

    void searchesByTelephoneAndJobNumber() {
        test::TestWorkspace tw;
        QVERIFY(addJob(tw, 1, 4, QStringLiteral("0755-1234")));
        QVERIFY(addJob(tw, 12, 0, QStringLiteral("13800001234")));
        QVERIFY(addJob(tw, 20, 4, QStringLiteral("020-5555")));
        Window w(tw);
        QCOMPARE(w.column(0), (QStringList{"YW-1", "YW-20"}));

        w.search(3, QStringLiteral("1234"));  // 电话: unfinished jobs too
        QCOMPARE(w.column(0), (QStringList{"YW-1", "YW-12"}));
        QCOMPARE(w.label(u"业务_页数"), QStringLiteral("共搜索到2条记录"));
        QCOMPARE(w.model()->cellText(1, 4), QStringLiteral("13800001234"));

        // Full-width letters and dash have to match the plain YW-1. The text also matches as the
        // beginning of YW-12, but not YW-20.
        w.search(0, QStringLiteral("ＹＷ－1"));  // the full-width shown number
        QCOMPARE(w.column(0), (QStringList{"YW-1", "YW-12"}));
        // As an SQL wildcard this would match all three telephones, so an empty result proves that
        // it is escaped.
        w.search(3, QStringLiteral("%"));  // taken literally
        QCOMPARE(w.label(u"业务_页数"), QStringLiteral("没有搜索到相关记录"));
        QCOMPARE(w.model()->rowCount(), 0);

        // An empty search is refused, and the cursor goes back to the search box.
        w.search(3, QString());
        QCOMPARE(w.ctx.lastText(), QStringLiteral("搜索条件不能为空！"));
        QCOMPARE(QApplication::focusWidget(), edit(w.w, u"编_业务查找"));
    }

    void pagerWalksTheFinishedJobs() {
        test::TestWorkspace tw;
        // 450 finished jobs at 200 a page make three pages. Job 451 is in state 2 and does not add
        // to the total.
        QVERIFY(addFinishedJobs(tw, 1, 450));
        QVERIFY(addJob(tw, 451, 2));
        Window w(tw);
        QCOMPARE(w.label(u"业务_页数"), QStringLiteral("共有3页 共有450条数据 每页显示200条数据"));
        QCOMPARE(w.model()->rowCount(), 200);
        QCOMPARE(w.column(0).first(), QStringLiteral("YW-1"));
        w.press(u"业务_上一页");  // on page 1: nothing
        QCOMPARE(edit(w.w, u"业务_当前页数")->text(), QStringLiteral("1"));
        w.press(u"业务_下一页");
        QCOMPARE(w.column(0).first(), QStringLiteral("YW-201"));
        w.press(u"业务_尾页");
        QCOMPARE(edit(w.w, u"业务_当前页数")->text(), QStringLiteral("3"));
        // The last page is filled up to 200 rows instead of holding the remaining 50: it runs from
        // 450 - 200 + 1 = 251 and so overlaps page 2, which covers 201 to 400.
        QCOMPARE(w.column(0).first(), QStringLiteral("YW-251"));
        QCOMPARE(w.column(0).last(), QStringLiteral("YW-450"));
        w.press(u"业务_下一页");  // on the last page: nothing
        QCOMPARE(edit(w.w, u"业务_当前页数")->text(), QStringLiteral("3"));
        w.press(u"业务_首页");
        QCOMPARE(w.column(0).first(), QStringLiteral("YW-1"));
    }

    void focusAloneLoadsNothingButArrowKeysDo() {
        test::TestWorkspace tw;
        QVERIFY(addFinishedJobs(tw, 1, 3));
        Window w(tw);
        // This text is the witness: loading a record would replace it, so it shows whether the
        // focus alone loaded anything.
        w.combo(u"组_回访结果")->setEditText(QStringLiteral("满意"));
        w.grid()->setFocus(Qt::TabFocusReason);
        QVERIFY(w.grid()->hasFocus());
        QCOMPARE(w.fields(), (QStringList{"", "", "", "满意", ""}));

        // Down lands on the second job, so the focus had already made the first row current
        // without loading it.
        QTest::keyClick(w.grid(), Qt::Key_Down);
        QCOMPARE(w.fields().first(), QStringLiteral("YW-2"));
        QCOMPARE(w.fields().at(3), QString());
        // A plain QTableView moves End and Home along the row unless Ctrl is held; here they go to
        // the last and first job.
        QTest::keyClick(w.grid(), Qt::Key_End);
        QCOMPARE(w.fields().first(), QStringLiteral("YW-3"));
        QTest::keyClick(w.grid(), Qt::Key_Home);
        QCOMPARE(w.fields().first(), QStringLiteral("YW-1"));
    }
};

QTEST_MAIN(FollowUpWindowTest)
#include "followup_window_test.moc"
