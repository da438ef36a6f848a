/*
 * Drives the job processing window through its widgets, looked up by object name, and checks both
 * what the clerk sees and what reaches the database. Each test builds its own workspace, fake
 * context and window, so no rows or messages carry over between tests. Rows are normally added
 * before the window is built, because it loads its list on construction. The test then clicks,
 * types or moves the grid cursor, and the panes are expected to follow the cursor's job. Messages
 * and dialog titles are read back from the fake context, stored values through SQL on the
 * workspace.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "jobs/JobStore.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/PartsGridModel.h"
#include "jobs/ui/RegistrationWindow.h"

using namespace rs;
using rs::test::child;
using rs::test::edit;

namespace {

// Reads a field whatever its widget type. findChild gives null when the name belongs to another
// type, so the search falls from line edit to label and ends at the plain text edit.
QString text(QWidget& w, const char16_t* name) {
    if (auto* e = w.findChild<QLineEdit*>(QString::fromUtf16(name))) return e->text();
    if (auto* l = w.findChild<QLabel*>(QString::fromUtf16(name))) return l->text();
    return child<QPlainTextEdit>(w, name)->toPlainText();
}
// Looking the widget up as QAbstractButton lets one helper serve check boxes and push buttons
// alike. On a check box a click toggles the tick, so two clicks restore it.
void click(QWidget& w, const char16_t* name) { child<QAbstractButton>(w, name)->click(); }

// Jobs numbered n with status s; the fault reads "故障n".
bool addJobs(test::TestWorkspace& w, const QList<std::pair<qint64, int>>& jobs) {
    // All rows go in under one transaction. A failing insert returns false before the commit, and
    // callers wrap the call in QVERIFY so the test stops there.
    Transaction tx(w.db());
    for (const auto& [n, s] : jobs)
        if (!w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"客户名称\", "
                    "\"报修故障\", \"地址\", \"保修类型\") VALUES (?, ?, ?, ?, ?, '保内')",
                    {n, s, QStringLiteral("客户%1").arg(n), QStringLiteral("故障%1").arg(n),
                     QStringLiteral("地址%1").arg(n)}))
            return false;
    return tx.commit();
}

// Both ends are included, and every job gets state 0, which the window lists without any box being
// touched.
bool addWaitingJobs(test::TestWorkspace& w, qint64 from, qint64 to) {
    QList<std::pair<qint64, int>> jobs;
    for (qint64 n = from; n <= to; ++n) jobs.append({n, 0});
    return addJobs(w, jobs);
}

// Keeps the model's row order, so comparing the result checks the sorting as well as which jobs
// are listed.
QList<qint64> listed(const JobProcessingWindow& win) {
    QList<qint64> out;
    for (int r = 0; r < win.jobModel()->rowCount(); ++r)
        out << win.jobModel()->rowKey(r).toLongLong();
    return out;
}

// Both ends are included: range(251, 450) holds 200 numbers, one full page.
QList<qint64> range(qint64 from, qint64 to) {
    QList<qint64> out;
    for (qint64 n = from; n <= to; ++n) out << n;
    return out;
}

// Moves the grid cursor as a user's click does.
void selectRow(JobProcessingWindow& win, int row) {
    win.jobGrid()->setCurrentIndex(win.jobModel()->index(row, 0));
}

// Types one key event per character, as a keyboard with an input method does.
void typeText(QWidget* target, const QString& text) {
    for (QChar c : text) {
        // The key code says nothing about the character, so the widget has to take it from the
        // event's text. That lets full-width digits and Chinese characters through, and any
        // per-keystroke handling runs once per character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace

class ProcessingTest : public QObject {
    Q_OBJECT
  private slots:
    void opensOnTheFirstJob();
    void statusBoxesRefreshTheList();
    void pager();
    void search();
    void searchOfMoreThanOnePage();
    void handedOverList();
    void loadsTheSelectedJob();
    void panesFollowTheCursorAfterARefresh();
    void totalFollowsEveryKeystroke();
    void saveWithoutJob();
    void repairMeasuresTakeAtMost250Characters();
    void saveMessages_data();
    void saveMessages();
    void saveStoresTheQuote();
    void negativeFeesAreRefused();
    void warrantyIsStoredOnChoice();
    void doubleClickEditsTheIntake();
    void printedForms();
};

void ProcessingTest::opensOnTheFirstJob() {
    test::TestWorkspace w;
    // Numbers and states are out of order on purpose: insertion order would give 3, 1, 2, 4, so
    // the expected 1, 2 proves both the sorting and the leaving out of states 3 and 4.
    QVERIFY(addJobs(w, {{3, 3}, {1, 1}, {2, 0}, {4, 4}}));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    QCOMPARE(win.windowTitle(), QStringLiteral("维修业务[机器检修]"));
    QCOMPARE(win.size(), QSize(793, 606));
    QCOMPARE(win.jobModel()->columnCount(), 14);
    QCOMPARE(win.jobModel()->headers().last(), QStringLiteral("地址"));
    QCOMPARE(rs::test::partsModel(win)->headers().mid(0, 6),
             (QStringList{"配件编号", "名称", "型号", "数量", "价格", "总汇"}));
    // Column 6 is hidden from the clerk but stays in the model; loadsTheSelectedJob reads the
    // purchase price 进货价 from it.
    QVERIFY(rs::test::partsGrid(win)->isColumnHidden(6));
    auto* tabs = child<QTabWidget>(win, u"高级选择夹1");
    QCOMPARE(tabs->tabText(0), QStringLiteral("维修处理"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("更换配件"));
    for (const char16_t* name : {u"超级按钮2", u"超级按钮3", u"超级按钮4", u"按钮2", u"按钮_取机"})
        QVERIFY(win.findChild<QPushButton*>(QString::fromUtf16(name)));

    // States 0, 1, 2 in ascending number, status cells coloured.
    QCOMPARE(listed(win), (QList<qint64>{1, 2}));
    QCOMPARE(win.jobModel()->cellText(0, 1), QStringLiteral("正在处理"));
    // Row 1 is job 2, in state 0, which is painted yellow. Column 1 carries the colour; the
    // neighbouring column 2 must have no background of its own.
    QCOMPARE(win.jobModel()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(),
             QColor(255, 255, 0));
    QVERIFY(!win.jobModel()->index(1, 2).data(Qt::BackgroundRole).isValid());
    QCOMPARE(text(win, u"业务_页数"), QStringLiteral("共有1页 共有2条数据 每页显示200条数据"));
    // The cursor is on row 1 and its job is shown.
    QCOMPARE(win.currentJob(), std::optional<qint64>(1));
    QCOMPARE(text(win, u"编_故障"), QStringLiteral("故障1"));
    QCOMPARE(rs::test::child<QComboBox>(win, u"组_维修状态")->currentText(),
             QStringLiteral("正在处理"));
}

void ProcessingTest::statusBoxesRefreshTheList() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    QCOMPARE(listed(win), (QList<qint64>{1, 2, 3}));
    // States 0, 1 and 2 are ticked at the start, so this click adds state 3 and job 4 appears at
    // row 3, in cyan.
    click(win, u"选待取");
    QCOMPARE(listed(win), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(win.jobModel()->index(3, 1).data(Qt::BackgroundRole).value<QColor>(),
             QColor(0, 255, 255));
    // These four clicks untick everything. With no tick left the filter is dropped altogether, so
    // job 5 in state 4 shows up although its box was never touched.
    click(win, u"选待修");
    click(win, u"选在修");
    click(win, u"选已派工");
    click(win, u"选待取");
    // No box ticked: every job.
    QCOMPARE(listed(win), (QList<qint64>{1, 2, 3, 4, 5}));
    QCOMPARE(win.jobModel()->index(4, 1).data(Qt::BackgroundRole).value<QColor>(),
             QColor(192, 192, 192));
    // Going from no tick to one tick narrows the list again, from all five jobs to the single one
    // in state 4.
    click(win, u"选以完工");
    QCOMPARE(listed(win), QList<qint64>{5});
}

void ProcessingTest::pager() {
    test::TestWorkspace w;
    QVERIFY(addWaitingJobs(w, 1, 450));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    QCOMPARE(listed(win), range(1, 200));
    click(win, u"业务_尾页");
    QCOMPARE(text(win, u"业务_当前页数"), QStringLiteral("3"));
    // The last page is filled up to 200 rows instead of showing the remaining 50: 450 - 200 + 1 =
    // 251. It therefore overlaps page 2, which runs from 201 to 400, by 150 jobs.
    QCOMPARE(listed(win), range(251, 450));
    QCOMPARE(text(win, u"业务_页数"), QStringLiteral("共有3页 共有450条数据 每页显示200条数据"));
    click(win, u"业务_下一页");  // already on the last page
    QCOMPARE(text(win, u"业务_当前页数"), QStringLiteral("3"));
    click(win, u"业务_上一页");
    QCOMPARE(text(win, u"业务_当前页数"), QStringLiteral("2"));
    QCOMPARE(listed(win), range(201, 400));
    click(win, u"业务_首页");
    QCOMPARE(text(win, u"业务_当前页数"), QStringLiteral("1"));
    click(win, u"业务_上一页");  // already on the first page
    QCOMPARE(text(win, u"业务_当前页数"), QStringLiteral("1"));
    click(win, u"业务_下一页");
    QCOMPARE(listed(win), range(201, 400));

    // What the clerk sees of the pager: 首页 and 尾页 narrower than the
    // other buttons, a page box of 44 that takes a typed page.
    QCOMPARE(child<QPushButton>(win, u"业务_首页")->maximumWidth(), 44);
    QCOMPARE(child<QPushButton>(win, u"业务_尾页")->maximumWidth(), 44);
    QCOMPARE(child<QPushButton>(win, u"业务_上一页")->maximumWidth(), 56);
    QCOMPARE(child<QPushButton>(win, u"业务_下一页")->maximumWidth(), 56);
    QCOMPARE(edit(win, u"业务_当前页数")->maximumWidth(), 44);
    QVERIFY(!edit(win, u"业务_当前页数")->isReadOnly());
    // Finding the same label through the frame proves that the page count sits inside that frame
    // and not merely somewhere in the window.
    QCOMPARE(child<QFrame>(win, u"客户_外形框")->findChild<QLabel*>(QStringLiteral("业务_页数")),
             child<QLabel>(win, u"业务_页数"));
    // A typed page is where the moves count from.
    edit(win, u"业务_当前页数")->setText(QStringLiteral("3"));
    // Page 2 is on display while the box says 3. The move must give 3 - 1 = 2; counting from the
    // displayed page would give 1.
    click(win, u"业务_上一页");
    QCOMPARE(text(win, u"业务_当前页数"), QStringLiteral("2"));
    QCOMPARE(listed(win), range(201, 400));
    // A typed page and Enter go there; a page past the last goes to the last.
    edit(win, u"业务_当前页数")->setText(QStringLiteral("3"));
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tried.
    // setText alone does not load a page; the key press does.
    QTest::keyClick(edit(win, u"业务_当前页数"), Qt::Key_Return);
    QCOMPARE(listed(win), range(251, 450));
    edit(win, u"业务_当前页数")->setText(QStringLiteral("1"));
    QTest::keyClick(edit(win, u"业务_当前页数"), Qt::Key_Enter);
    QCOMPARE(listed(win), range(1, 200));
    edit(win, u"业务_当前页数")->setText(QStringLiteral("99"));
    QTest::keyClick(edit(win, u"业务_当前页数"), Qt::Key_Return);
    // 450 jobs make 3 pages, so 99 is brought down to 3 and the box is rewritten to match the page
    // shown.
    QCOMPARE(text(win, u"业务_当前页数"), QStringLiteral("3"));
    QCOMPARE(listed(win), range(251, 450));
}

void ProcessingTest::search() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}, {12, 4}, {112, 3}, {120, 0}, {200, 0}}));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    // Focus can only be checked in a shown, active window; without these two lines focusWidget()
    // could be null.
    win.show();
    QApplication::setActiveWindow(&win);
    click(win, u"按_业务查找");
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("搜索条件不能为空！")});
    QCOMPARE(QApplication::focusWidget(), edit(win, u"编_业务查找"));

    // Every state is searched, whatever the boxes say.
    edit(win, u"编_业务查找")->setText(QStringLiteral("ＹＷ－１２"));
    click(win, u"按_业务查找");
    // The full-width ＹＷ－１２ is read like YW-12, and the number matches anywhere: 12, 112 and 120
    // contain it, 1 and 200 do not. The three hits have states 4, 3 and 0.
    QCOMPARE(listed(win), (QList<qint64>{12, 112, 120}));
    QCOMPARE(text(win, u"业务_页数"), QStringLiteral("共搜索到3条记录"));
    // A search puts the cursor on its first hit and loads that job, so the panes show job 12
    // without a click in the grid.
    QCOMPARE(text(win, u"编_故障"), QStringLiteral("故障12"));

    // A scanner types the number on the slip and presses Enter.
    edit(win, u"编_业务查找")->clear();
    QTest::keyClicks(edit(win, u"编_业务查找"), QStringLiteral("YW-200"));
    QTest::keyClick(edit(win, u"编_业务查找"), Qt::Key_Return);
    QCOMPARE(listed(win), QList<qint64>{200});
    QCOMPARE(win.currentJob(), std::optional<qint64>(200));

    child<QComboBox>(win, u"组_业务查找")->setCurrentIndex(7);  // 地址
    edit(win, u"编_业务查找")->setText(QStringLiteral("%"));
    click(win, u"按_业务查找");
    // The percent sign is taken literally. As an SQL wildcard it would match every address and
    // list all five jobs.
    QVERIFY(listed(win).isEmpty());
    QCOMPARE(text(win, u"业务_页数"), QStringLiteral("没有搜索到相关记录"));
    // No job at the cursor: the panes are empty.
    QCOMPARE(win.currentJob(), std::nullopt);
    QCOMPARE(text(win, u"编_故障"), QString());

    // The next refresh returns to the page list.
    click(win, u"选待修");
    // The first click unticks the box and this one ticks it again, so the filter ends as it began
    // and only the refresh remains. Jobs 12 and 112 drop out because their states are 4 and 3.
    click(win, u"选待修");
    QCOMPARE(listed(win), (QList<qint64>{1, 120, 200}));
}

void ProcessingTest::searchOfMoreThanOnePage() {
    test::TestWorkspace w;
    QVERIFY(addWaitingJobs(w, 1, 450));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    child<QComboBox>(win, u"组_业务查找")->setCurrentIndex(2);  // 客户名称
    edit(win, u"编_业务查找")->setText(QStringLiteral("客户"));
    click(win, u"按_业务查找");
    // Every customer name contains 客户, so all 450 jobs match, more than two pages' worth, and none
    // may be cut off at 200.
    QCOMPARE(listed(win), range(1, 450));
    QCOMPARE(text(win, u"业务_页数"), QStringLiteral("共搜索到450条记录"));
    // The result is shown whole: the pager's moves stay on it, and so does a
    // page typed into the box.
    for (const char16_t* move : {u"业务_下一页", u"业务_尾页", u"业务_上一页", u"业务_首页"}) {
        click(win, move);
        QCOMPARE(listed(win), range(1, 450));
        QCOMPARE(text(win, u"业务_页数"), QStringLiteral("共搜索到450条记录"));
    }
    edit(win, u"业务_当前页数")->setText(QStringLiteral("2"));
    QTest::keyClick(edit(win, u"业务_当前页数"), Qt::Key_Return);
    QCOMPARE(listed(win), range(1, 450));
    // The typed 2 is put back to 1, since a search result counts as a single page.
    QCOMPARE(text(win, u"业务_当前页数"), QStringLiteral("1"));
}

void ProcessingTest::handedOverList() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}, {2, 3}, {3, 1}, {4, 3}}));
    test::FakeContext ctx;
    // The request passed to the constructor replaces the first page list. It picks the jobs in
    // state 3, here 2 and 4, which the boxes ticked at the start would leave out.
    JobProcessingWindow win(ctx, *w.session, JobListRequest::awaitingPickup());
    QCOMPARE(listed(win), (QList<qint64>{2, 4}));
    QCOMPARE(win.jobModel()->cellText(1, 13), QStringLiteral("地址4"));
    QCOMPARE(text(win, u"业务_页数"), QStringLiteral("共2条记录"));
    QCOMPARE(text(win, u"编_故障"), QStringLiteral("故障2"));
    // A refresh replaces it by the page list.
    click(win, u"选在修");
    // The click unticks state 1, so job 3 goes and states 0 and 2 remain, which leaves job 1. Jobs
    // 2 and 4 vanish because the list handed over is not kept.
    QCOMPARE(listed(win), (QList<qint64>{1}));
}

void ProcessingTest::loadsTheSelectedJob() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}, {2, 4}}));
    QVERIFY(
        w.exec("UPDATE \"维修业务\" SET \"完成时间\" = '2011-02-17 16:33:00', "
               "\"序列号\" = 'SN2', \"故障原因\" = '换电机', \"保修类型\" = '自定' "
               "WHERE \"业务编号\" = 2"));
    // The stored part cost of 1 and total of 0 disagree with the parts added below, which lets the
    // test tell computed figures from stored ones.
    QVERIFY(w.exec("INSERT INTO \"费用\" VALUES (2, 1, 50.50, 10, 0, '说明')"));
    // The third part belongs to job 1, so the parts grid must filter by job to show two rows for
    // job 2.
    QVERIFY(
        w.exec("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", \"名称\", \"数量\", "
               "\"价格\", \"总汇\", \"进货价\") VALUES (2, 7, '电机', 3, 25, 75, 20), "
               "(2, 8, '电容', 1, 5, 5, 2), (1, 9, '其他', 1, 9, 9, 1)"));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    // Job 2 is in state 4, which is not listed at the start; without this tick there would be no
    // row 1 to select.
    click(win, u"选以完工");
    selectRow(win, 1);
    QCOMPARE(win.currentJob(), std::optional<qint64>(2));
    QCOMPARE(rs::test::child<QComboBox>(win, u"组_维修状态")->currentIndex(), 4);
    // The pane shows the time down to the minute and drops the seconds. For a job in state 0 it
    // shows 未完成 instead.
    QCOMPARE(text(win, u"编_完成时间"), QStringLiteral("2011年2月17日16时33分"));
    QCOMPARE(text(win, u"编_备注"), QStringLiteral("SN2"));
    QCOMPARE(text(win, u"编_故障原因"), QStringLiteral("换电机"));
    QCOMPARE(child<QComboBox>(win, u"组_保修类型")->currentText(), QStringLiteral("自定"));
    QCOMPARE(text(win, u"编_维修费"), QStringLiteral("50.5"));
    QCOMPARE(text(win, u"编_服务费"), QStringLiteral("10"));
    QCOMPARE(text(win, u"编_费用说明"), QStringLiteral("说明"));
    QCOMPARE(rs::test::partsModel(win)->rowCount(), 2);
    QCOMPARE(rs::test::partsModel(win)->cellText(0, 0), QStringLiteral("PJ-7"));
    QCOMPARE(rs::test::partsModel(win)->cellText(0, 6), QStringLiteral("20"));
    // The part cost is the parts' sum, not the stored 配件费用.
    QCOMPARE(text(win, u"编_配件费用"), QStringLiteral("80"));
    // 75 + 5 for parts, 50.5 for repair and 10 for service give 140.5; the stored total of 0 is
    // ignored.
    QCOMPARE(text(win, u"编_合计"), QStringLiteral("140.5"));

    // Job 1 has no row in 费用, so the fee boxes must be emptied of job 2's figures. Its one part
    // still counts, which makes the total 9.
    selectRow(win, 0);
    QCOMPARE(text(win, u"编_完成时间"), QStringLiteral("未完成"));
    QCOMPARE(text(win, u"编_维修费"), QString());
    QCOMPARE(rs::test::partsModel(win)->rowCount(), 1);
    QCOMPARE(text(win, u"编_合计"), QStringLiteral("9"));
}

void ProcessingTest::panesFollowTheCursorAfterARefresh() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}, {2, 0}, {3, 0}}));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    // The cursor starts on row 0, so it is moved away first; otherwise a refresh that reset it to
    // the top would go unnoticed.
    selectRow(win, 1);
    QCOMPARE(text(win, u"编_故障"), QStringLiteral("故障2"));

    // Still listed: the cursor stays and the unsaved quote is kept.
    edit(win, u"编_维修费")->setText(QStringLiteral("30"));
    // The same job stays under the cursor, so the panes are not reloaded from the database, which
    // holds no fee of 30.
    win.refreshList();
    QCOMPARE(win.currentJob(), std::optional<qint64>(2));
    QCOMPARE(text(win, u"编_维修费"), QStringLiteral("30"));

    // Job 2 leaves the list: the cursor's job (now 3) is loaded, so a save
    // cannot write job 2's figures onto job 3.
    QVERIFY(w.exec("UPDATE \"维修业务\" SET \"维修状态\" = 3 WHERE \"业务编号\" = 2"));
    win.refreshList();
    // The cursor keeps its row, but row 1 now holds job 3 instead of job 2. The window therefore
    // has to compare job numbers, not row positions, to know that a reload is due.
    QCOMPARE(listed(win), (QList<qint64>{1, 3}));
    QCOMPARE(win.currentJob(), std::optional<qint64>(3));
    QCOMPARE(text(win, u"编_故障"), QStringLiteral("故障3"));
    QCOMPARE(text(win, u"编_维修费"), QString());

    // Nothing left: the panes are cleared.
    QVERIFY(w.exec("UPDATE \"维修业务\" SET \"维修状态\" = 3"));
    win.refreshList();
    QCOMPARE(win.currentJob(), std::nullopt);
    QCOMPARE(text(win, u"编_故障"), QString());
    // Index -1 leaves the state box blank; index 0 would show a real state for a job that is not
    // there.
    QCOMPARE(rs::test::child<QComboBox>(win, u"组_维修状态")->currentIndex(), -1);
    click(win, u"超级按钮5");
    QCOMPARE(ctx.lastText(), QStringLiteral("没有选择记录！"));
}

void ProcessingTest::totalFollowsEveryKeystroke() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}}));
    QVERIFY(w.exec("INSERT INTO \"费用\" VALUES (1, 0, 0, 5, 5, '')"));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    QLineEdit* fee = edit(win, u"编_维修费");
    // Cleared before the recorder is connected, so the clearing adds no entry to the totals.
    fee->clear();
    fee->setFocus();
    QStringList totals;
    // Qt runs slots in the order they were connected. This one is attached after the window is
    // built, so it reads the total after any handler the constructor attached.
    QObject::connect(fee, &QLineEdit::textChanged, [&] { totals << text(win, u"编_合计"); });
    typeText(fee, QStringLiteral("１２.５"));
    QCOMPARE(fee->text(), QStringLiteral("１２.５"));
    // One entry per character, with a service fee of 5 and no parts: 1 + 5 = 6, then 12 + 5 = 17,
    // still 17 after the bare point, then 12.5 + 5 = 17.5. The full-width digits count as numbers,
    // yet stay in the box as typed.
    QCOMPARE(totals, (QStringList{"6", "17", "17", "17.5"}));
}

void ProcessingTest::saveWithoutJob() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    click(win, u"超级按钮5");
    click(win, u"超级按钮1");
    // Without a job both buttons only report, each in its own wording, and the comparison pins the
    // order as well.
    QCOMPARE(ctx.texts(), (QStringList{"没有选择记录！", "请选择一条记录"}));
}

void ProcessingTest::repairMeasuresTakeAtMost250Characters() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}, {2, 0}}));
    // A longer stored text is shown whole.
    QVERIFY(w.exec("UPDATE \"维修业务\" SET \"故障原因\" = ? WHERE \"业务编号\" = 2",
                   {QString(260, QChar(u'长'))}));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    auto* measures = child<QPlainTextEdit>(win, u"编_故障原因");
    measures->setPlainText(QString(248, QChar('a')));
    measures->moveCursor(QTextCursor::End);
    // Starting from 248 characters, b and c fill the field to 250, and d and e are refused one by
    // one.
    typeText(measures, QStringLiteral("bcde"));
    QCOMPARE(measures->toPlainText(), QString(248, QChar('a')) + QStringLiteral("bc"));
    selectRow(win, 1);
    QCOMPARE(measures->toPlainText().size(), 260);
    measures->moveCursor(QTextCursor::End);
    // The limit holds back typing but does not shorten what is loaded: the 260 stored characters
    // stay, and not one more is taken.
    typeText(measures, QStringLiteral("x"));
    QCOMPARE(measures->toPlainText().size(), 260);
}

void ProcessingTest::saveMessages_data() {
    QTest::addColumn<bool>("hadQuote");
    QTest::addColumn<QString>("message");
    // The wording depends on whether the job already had a row in 费用, so the same failure is run
    // once without and once with one.
    QTest::newRow("new quote") << false << QStringLiteral("出错了");
    QTest::newRow("existing quote") << true << QStringLiteral("添加错误！");
}

void ProcessingTest::saveMessages() {
    QFETCH(bool, hadQuote);
    QFETCH(QString, message);
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}}));
    if (hadQuote) QVERIFY(w.exec("INSERT INTO \"费用\" VALUES (1, 0, 8, 2, 10, '旧')"));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    // A blank fee stops the quote from being stored. The repair measures are typed as well, to
    // show that this half of the save goes through regardless.
    edit(win, u"编_服务费")->clear();
    child<QPlainTextEdit>(win, u"编_故障原因")->setPlainText(QStringLiteral("更换保险管"));
    click(win, u"超级按钮5");
    QCOMPARE(ctx.texts(), QStringList{message});
    QCOMPARE(w.scalar("SELECT \"故障原因\" FROM \"维修业务\"").toString(),
             QStringLiteral("更换保险管"));
    QCOMPARE(w.scalar("SELECT count(*) FROM \"费用\"").toInt(), hadQuote ? 1 : 0);
    // The old service fee of 2 must survive; the blank box may not turn it into zero or remove the
    // row.
    if (hadQuote) QCOMPARE(w.scalar("SELECT \"服务费\" FROM \"费用\"").toDouble(), 2.0);
}

void ProcessingTest::saveStoresTheQuote() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}}));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    edit(win, u"编_配件费用")->setText(QStringLiteral("12"));  // typed by hand
    edit(win, u"编_维修费")->setText(QStringLiteral("50"));
    edit(win, u"编_服务费")->setText(QStringLiteral("10.5"));
    child<QPlainTextEdit>(win, u"编_费用说明")->setPlainText(QStringLiteral("现金"));
    click(win, u"超级按钮5");
    QVERIFY(ctx.messages.isEmpty());
    // The part cost typed by hand is stored although the job has no parts, and the total is 12 +
    // 50 + 10.5 = 72.5. The numbers come back as real values, hence 12.0 and 50.0.
    QCOMPARE(w.scalar("SELECT \"配件费用\" || '/' || \"维修费\" || '/' || \"服务费\" || '/' || "
                      "\"合计\" || '/' || \"费用说明\" FROM \"费用\" WHERE \"业务编号\" = 1")
                 .toString(),
             QStringLiteral("12.0/50.0/10.5/72.5/现金"));
    // A save writes the completion time even for a job in state 0. What the pane shows depends on
    // the state, so the stored time and the displayed text differ here.
    QCOMPARE(w.scalar("SELECT \"完成时间\" FROM \"维修业务\"").toString(),
             QStringLiteral("2011-02-17 15:30:00"));
    // A waiting job still shows 未完成.
    QCOMPARE(text(win, u"编_完成时间"), QStringLiteral("未完成"));
}

// A fee is charged, never paid out: a negative one is refused, naming it,
// and nothing is stored (the store refuses it too).
void ProcessingTest::negativeFeesAreRefused() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}}));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    edit(win, u"编_维修费")->setText(QStringLiteral("-5"));
    click(win, u"超级按钮5");
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("维修费不能为负数！")});
    QCOMPARE(w.scalar("SELECT count(*) FROM \"费用\"").toInt(), 0);
    // Calls the store directly, past the window's own check, so the refusal is proven at both
    // levels.
    const RepairRecordResult r = JobStore(w.db()).saveRepairRecord(
        1, {0, -5, 0, -5, {}}, QString(), QDateTime(QDate(2011, 2, 17), QTime(9, 0)));
    QVERIFY(!r.quoteSaved);
    QCOMPARE(w.scalar("SELECT count(*) FROM \"费用\"").toInt(), 0);
}

void ProcessingTest::warrantyIsStoredOnChoice() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}, {2, 0}}));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    auto* warranty = child<QComboBox>(win, u"组_保修类型");
    QCOMPARE(warranty->currentText(), QStringLiteral("保内"));
    warranty->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand. The index is set first so that the box and the signal agree.
    emit warranty->activated(2);  // the user picks 保外
    QVERIFY(ctx.messages.isEmpty());
    QCOMPARE(w.scalar("SELECT \"保修类型\" FROM \"维修业务\" WHERE \"业务编号\" = 1").toString(),
             QStringLiteral("保外"));
    QCOMPARE(w.scalar("SELECT \"保修类型\" FROM \"维修业务\" WHERE \"业务编号\" = 2").toString(),
             QStringLiteral("保内"));
    // Moving to job 2 and back makes the panes load job 1 again, so the text compared comes from
    // the database and not from the earlier choice.
    selectRow(win, 1);
    selectRow(win, 0);
    QCOMPARE(warranty->currentText(), QStringLiteral("保外"));

    // The job was cancelled meanwhile: the choice fails.
    QVERIFY(w.exec("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 1"));
    // The window still holds job 1 as current, as nothing has refreshed the list. The update finds
    // no row, and that has to be reported instead of passing silently.
    emit warranty->activated(3);
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("修改失败")});
}

void ProcessingTest::doubleClickEditsTheIntake() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {{1, 0}, {2, 0}}));
    QVERIFY(
        w.exec("UPDATE \"维修业务\" SET \"维修机器\" = '空调', \"接修日期\" = "
               "'2011-02-10 09:05:00', \"预约时间\" = '2011-02-10 10:00:00'"));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    QTableView* grid = win.jobGrid();
    QString seenNumber;
    // Runs while the dialog is open and plays the clerk: it notes the number, edits three fields
    // and presses the button. A dialog of another type is turned away, which would leave
    // seenNumber empty and fail the test below.
    ctx.onModal = [&](QDialog* dialog) {
        auto* reg = qobject_cast<RegistrationWindow*>(dialog);
        if (!reg) return int(QDialog::Rejected);
        seenNumber = reg->findChild<QLineEdit*>(QStringLiteral("编_业务编号"))->text();
        reg->findChild<QLineEdit*>(QStringLiteral("编_姓名"))->setText(QStringLiteral("改名"));
        reg->findChild<QLineEdit*>(QStringLiteral("组_故障"))->setText(QStringLiteral("不制冷"));
        reg->findChild<QLineEdit*>(QStringLiteral("编_备注"))->setText(QStringLiteral("SN-9"));
        reg->findChild<QPushButton*>(QStringLiteral("按钮_登记"))->click();
        // The dialog reports Rejected although the change was stored, so the refresh checked below
        // cannot depend on an accepted result.
        return int(QDialog::Rejected);
    };
    // visualRect needs a laid-out grid, which is why the window was shown. Row 1 is job 2, and the
    // single click makes it current before anything is typed, so the fee of 30 belongs to that
    // job.
    const QRect cell = grid->visualRect(win.jobModel()->index(1, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    edit(win, u"编_维修费")->setText(QStringLiteral("30"));  // not saved
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(ctx.modalTitles, QStringList{QStringLiteral("维修业务[接机登记]")});
    QCOMPARE(seenNumber, QStringLiteral("YW-2"));
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("修改成功！")});
    // The list was refreshed, and the panes show the modified intake while
    // keeping what was typed.
    QCOMPARE(win.jobModel()->cellText(1, 3), QStringLiteral("改名"));
    QCOMPARE(text(win, u"编_故障"), QStringLiteral("不制冷"));
    QCOMPARE(text(win, u"编_备注"), QStringLiteral("SN-9"));
    QCOMPARE(text(win, u"编_维修费"), QStringLiteral("30"));

    // The header row opens nothing.
    QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(10, grid->horizontalHeader()->height() / 2));
    QCOMPARE(ctx.modalTitles.size(), 1);
}

void ProcessingTest::printedForms() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    {
        // This window lives in its own block and is gone before the job is added. Its message
        // stays in the shared context, which is why one message is still expected at the end.
        JobProcessingWindow empty(ctx, *w.session);
        click(empty, u"按钮4");
        QCOMPARE(ctx.texts(), QStringList{QStringLiteral("请选择一条记录")});
        QVERIFY(ctx.modalTitles.isEmpty());
    }
    QVERIFY(addJobs(w, {{1, 0}}));
    JobProcessingWindow win(ctx, *w.session);
    click(win, u"按钮4");
    click(win, u"按钮1");
    click(win, u"按钮3");
    QCOMPARE(ctx.modalTitles, (QStringList{"派工单", "取机凭证", "维修单"}));
    QCOMPARE(ctx.messages.size(), 1);
}

// Provides main() with an application object and runs the private slots. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ProcessingTest)
#include "processing_test.moc"
