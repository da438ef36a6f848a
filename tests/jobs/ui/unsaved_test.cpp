// The question about unsaved work in the registration and processing
// windows, and what each answer does.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "TestWorkspace.h"
#include "Typing.h"
#include "core/db/Database.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/JobQuoteGroup.h"
#include "jobs/ui/RegistrationWindow.h"

using namespace rs;
using rs::test::child;
using rs::test::edit;

namespace {

// Compared as a whole text by askedOnce() and the counts below, so a change of wording in the
// program has to be made here too.
const QString kQuestion = QStringLiteral("有未保存的修改，是否保存？");

// Waits until the window is active, not just visible: QApplication::focusWidget() and typed keys
// depend on it. A failing QVERIFY here marks the test failed but returns from this helper alone,
// so the calling test still runs on.
void show(QWidget& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// True when the question came exactly once, with the right caption and the three buttons. Other
// messages are passed over, so the save's own "登记成功！" after a Yes does not disturb the count.
bool askedOnce(const test::FakeContext& ctx) {
    int n = 0;
    for (const auto& m : ctx.messages)
        if (m.text == kQuestion) {
            // One question with a wrong caption or button set fails the whole check, even if
            // another one was right.
            if (m.caption != QStringLiteral("信息：") || m.buttons != MsgButtons::YesNoCancel)
                return false;
            ++n;
        }
    return n == 1;
}

// Clicks a cell of the grid as the mouse does.
void clickRow(QTableView* grid, int row) {
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // grid itself. The row must be laid out and visible, otherwise the rectangle is empty and the
    // click misses.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Stores jobs 1 to count, with texts numbered alike (客户2, 故障2, 措施2), so a test can tell from a box
// which job it shows. No fees are stored, so the fee boxes start empty. False on the first insert
// that fails.
bool addJobs(test::TestWorkspace& w, int count) {
    for (int n = 1; n <= count; ++n)
        if (!w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"客户名称\", "
                    "\"报修故障\", \"故障原因\", \"维修机器\") VALUES (?, 0, ?, ?, ?, '空调')",
                    {n, QStringLiteral("客户%1").arg(n), QStringLiteral("故障%1").arg(n),
                     QStringLiteral("措施%1").arg(n)}))
            return false;
    return true;
}

// The view's row, counted from 0, or -1 without a current cell. In these tests row r holds job r +
// 1.
int currentRow(JobProcessingWindow& win) { return win.jobGrid()->currentIndex().row(); }

}  // namespace

// The fake context records each message and hands back the queued answers. With nothing queued,
// the question ends as Cancel does, which several tests rely on. An answer must be queued before
// the action, because the question is asked and answered inside it.
class UnsavedJobsTest : public QObject {
    Q_OBJECT
  private slots:
    void registrationUntouchedClosesWithoutAsking();
    // Qt Test pairs the slots by name: the _data slot fills the table, then the slot without the
    // suffix runs once for each row, with a fresh window each time.
    void registrationAnswers_data();
    void registrationAnswers();
    void registrationYesWithAFailingSaveStays();
    void registrationPickedCustomerCounts();
    void registrationModifyAsksOnlyAfterTyping();
    void processingCursorMoveAnswers_data();
    void processingCursorMoveAnswers();
    void processingYesWithAFailingSaveStays();
    void processingKeysPagingAndSearchAsk();
    void processingUntouchedMovesFreely();
};

void UnsavedJobsTest::registrationUntouchedClosesWithoutAsking() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    show(win);
    // The window's own fill (number, times, warranty 待查) is no change.
    child<QPushButton>(win, u"按钮_关闭")->click();
    QVERIFY(ctx.messages.isEmpty());
    QVERIFY(!win.isVisible());
}

// The answer travels as an int and is cast back to MsgResult in the test, so the enum needs no
// meta type of its own. "stored" is the number of matching jobs expected in the database.
void UnsavedJobsTest::registrationAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("stored");
    QTest::newRow("yes saves and closes") << int(MsgResult::Yes) << true << 1;
    QTest::newRow("no discards and closes") << int(MsgResult::No) << true << 0;
    QTest::newRow("cancel stays") << int(MsgResult::Cancel) << false << 0;
}

// Types name, machine and technician so that the form can be saved, then closes it. For the Yes
// row this gives one question, one stored job and a closed window; for Cancel one question, no job
// and the name still in its box.
void UnsavedJobsTest::registrationAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(int, stored);
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    show(win);
    // The clerk starts in the customer's name.
    QCOMPARE(QApplication::focusWidget(), edit(win, u"编_姓名"));
    test::typeText(edit(win, u"编_姓名"), QStringLiteral("张三"));
    test::typeText(child<QComboBox>(win, u"组_机器"), QStringLiteral("空调"));
    test::typeText(child<QComboBox>(win, u"组_技术员"), QStringLiteral("李四"));
    ctx.answers.enqueue(MsgResult(answer));
    child<QPushButton>(win, u"按钮_关闭")->click();
    QVERIFY(askedOnce(ctx));
    QCOMPARE(!win.isVisible(), closed);
    // Counting by name and machine together shows that the typed values reached the row, not
    // merely that a row was added.
    QCOMPARE(w.scalar("SELECT COUNT(*) FROM \"维修业务\" WHERE \"客户名称\" = '张三' AND "
                      "\"维修机器\" = '空调'")
                 .toInt(),
             stored);
    if (!closed) QCOMPARE(edit(win, u"编_姓名")->text(), QStringLiteral("张三"));
    // For Yes the success message has to come last, after the question: the close went through the
    // ordinary registration.
    if (stored) QCOMPARE(ctx.lastText(), QStringLiteral("登记成功！"));
}

// Yes is not a promise to close. If the save refuses, the window must stay, or the typed work
// would be lost although the clerk asked to keep it.
void UnsavedJobsTest::registrationYesWithAFailingSaveStays() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    show(win);
    // A phone without a name is enough to count as a change but not enough to register, so the Yes
    // leads to a save that fails.
    test::typeText(edit(win, u"编_电话"), QStringLiteral("5551234"));
    ctx.answers.enqueue(MsgResult::Yes);
    win.reject();
    // The save's own message, then the window stays with what was typed.
    QCOMPARE(ctx.texts(), (QStringList{kQuestion, QStringLiteral("请输入姓名")}));
    QVERIFY(win.isVisible());
    QCOMPARE(edit(win, u"编_电话")->text(), QStringLiteral("5551234"));
    // The refused save left no half-filled job behind.
    QCOMPARE(w.scalar("SELECT COUNT(*) FROM \"维修业务\"").toInt(), 0);
    // A registration that succeeds leaves a clean form for the next job.
    test::typeText(edit(win, u"编_姓名"), QStringLiteral("王五"));
    test::typeText(child<QComboBox>(win, u"组_机器"), QStringLiteral("冰箱"));
    test::typeText(child<QComboBox>(win, u"组_技术员"), QStringLiteral("李四"));
    child<QPushButton>(win, u"按钮_登记")->click();
    QCOMPARE(ctx.lastText(), QStringLiteral("登记成功！"));
    // The message count is taken after the registration, so the reject() below is judged by what
    // it adds: a new question would raise it.
    const int shown = int(ctx.messages.size());
    win.reject();
    QCOMPARE(ctx.messages.size(), shown);
    QVERIFY(!win.isVisible());
}

// Values filled in by choosing a customer count as the clerk's work although no key was typed, in
// contrast to what the window fills in by itself on opening.
void UnsavedJobsTest::registrationPickedCustomerCounts() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    JobPickers pickers;
    // The picker returns a customer at once, so no dialog opens and the test does not block. It
    // must be set before the button is clicked.
    pickers.customer = [] {
        return std::optional<CustomerContact>(
            CustomerContact{QStringLiteral("赵六"), {}, {}, {}, QStringLiteral("北街1号")});
    };
    win.setPickers(pickers);
    show(win);
    child<QPushButton>(win, u"按_客户选择")->click();
    // No answer is queued, so the question ends as Cancel and the window is expected to stay.
    win.reject();
    QVERIFY(askedOnce(ctx));
    QVERIFY(win.isVisible());
}

void UnsavedJobsTest::registrationModifyAsksOnlyAfterTyping() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, 1));
    test::FakeContext ctx;
    {
        // The inner block opens and closes an untouched job first: loading the stored values into
        // the form must not count as a change. This window is destroyed before the second one is
        // built.
        RegistrationWindow win(ctx, *w.session, EditJob{1});
        show(win);
        win.reject();
        QVERIFY(ctx.messages.isEmpty());
    }
    RegistrationWindow win(ctx, *w.session, EditJob{1});
    show(win);
    QLineEdit* name = edit(win, u"编_姓名");
    name->setFocus();
    // With everything selected, the first key replaces the old text; without it the new text would
    // be added to it.
    name->selectAll();
    test::typeText(name, QStringLiteral("客户9"));
    // Typed back to the stored text, the form is clean again.
    name->selectAll();
    // The form is judged by comparing its content with what is stored, not by a mark set at the
    // first key: 客户1 to 客户9 and back to 客户1 is no change.
    test::typeText(name, QStringLiteral("客户1"));
    win.reject();
    QVERIFY(ctx.messages.isEmpty());
    QVERIFY(!win.isVisible());
    // The same window is shown again after the quiet close, and now a real change is left in it.
    show(win);
    name->selectAll();
    test::typeText(name, QStringLiteral("客户9"));
    ctx.answers.enqueue(MsgResult::Yes);
    // Escape must take the same guarded way out as reject(). No message had been recorded up to
    // here, so askedOnce() counts just this question.
    QTest::keyClick(&win, Qt::Key_Escape);
    QVERIFY(askedOnce(ctx));
    QCOMPARE(ctx.lastText(), QStringLiteral("修改成功！"));
    QVERIFY(!win.isVisible());
    QCOMPARE(w.scalar("SELECT \"客户名称\" FROM \"维修业务\" WHERE \"业务编号\" = 1").toString(),
             QStringLiteral("客户9"));
}

// The expected fee is empty for Yes and No because the cursor is then on job 2, which has no fee.
// An invalid QVariant in "stored" means that job 1 has no fee row at all.
void UnsavedJobsTest::processingCursorMoveAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("row");           // the cursor row afterwards
    QTest::addColumn<QString>("fee");       // what 编_维修费 shows afterwards
    QTest::addColumn<QString>("measures");  // what 编_故障原因 shows afterwards
    QTest::addColumn<QVariant>("stored");   // job 1's stored repair fee
    // 80 is typed for job 1, the click moves to row 1 and the boxes show job 2: empty fee, 措施2.
    // Job 1 keeps 80.0 in the database.
    QTest::newRow("yes saves and moves")
        << int(MsgResult::Yes) << 1 << QString() << QStringLiteral("措施2") << QVariant(80.0);
    QTest::newRow("no discards and moves")
        << int(MsgResult::No) << 1 << QString() << QStringLiteral("措施2") << QVariant();
    // The cursor is back on row 0 and both typed texts are still in their boxes, while nothing has
    // been stored.
    QTest::newRow("cancel stays with the typed text")
        << int(MsgResult::Cancel) << 0 << QStringLiteral("80") << QStringLiteral("措施1换电容")
        << QVariant();
}

// Changes a text of the job and its fees together, then clicks another row. A Yes has to store
// both kinds, which live in different tables, before the panel is filled with the next job.
void UnsavedJobsTest::processingCursorMoveAnswers() {
    QFETCH(int, answer);
    QFETCH(int, row);
    QFETCH(QString, fee);
    QFETCH(QString, measures);
    QFETCH(QVariant, stored);
    test::TestWorkspace w;
    QVERIFY(addJobs(w, 3));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    show(win);
    QCOMPARE(currentRow(win), 0);
    QCOMPARE(QApplication::focusWidget(), edit(win, u"编_业务查找"));
    auto* measuresBox = child<QPlainTextEdit>(win, u"编_故障原因");
    measuresBox->setFocus();
    // The cursor goes to the end so that the typing is added to the stored 措施1 and gives 措施1换电容.
    measuresBox->moveCursor(QTextCursor::End);
    test::typeText(measuresBox, QStringLiteral("换电容"));
    test::typeText(rs::test::edit(win, u"编_维修费"), QStringLiteral("80"));
    test::typeText(rs::test::edit(win, u"编_服务费"), QStringLiteral("5"));
    ctx.answers.enqueue(MsgResult(answer));
    clickRow(win.jobGrid(), 1);
    QVERIFY(askedOnce(ctx));
    QCOMPARE(currentRow(win), row);
    // Grid cursor and current job must agree after each answer; a refused move that put back just
    // one of them would let a later save hit the wrong job.
    QCOMPARE(win.currentJob(), std::optional<qint64>(row + 1));
    QCOMPARE(rs::test::edit(win, u"编_维修费")->text(), fee);
    QCOMPARE(measuresBox->toPlainText(), measures);
    const QVariant fee1 = w.scalar("SELECT \"维修费\" FROM \"费用\" WHERE \"业务编号\" = 1");
    // A missing row stays an invalid QVariant, and a found fee is turned into a double, so the
    // comparison does not hinge on the type the database driver returns.
    QCOMPARE(fee1.isValid() ? QVariant(fee1.toDouble()) : QVariant(), stored);
    if (answer == int(MsgResult::Yes))
        QCOMPARE(
            w.scalar("SELECT \"故障原因\" FROM \"维修业务\" WHERE \"业务编号\" = 1").toString(),
            QStringLiteral("措施1换电容"));
    // Whatever the answer, the panel is clean now or still holds the typed
    // work; a second click on the same row asks nothing new.
    const int asked = int(ctx.messages.size());
    // After Cancel the panel still differs from what is stored, but this click is on the current
    // row and moves nothing, so there is nothing to ask.
    clickRow(win.jobGrid(), row);
    QCOMPARE(ctx.messages.size(), asked);
}

// The counterpart of the failing registration: the fee is too large to be stored, so after Yes the
// save reports it and the cursor may not move on.
void UnsavedJobsTest::processingYesWithAFailingSaveStays() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, 2));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    show(win);
    test::typeText(rs::test::edit(win, u"编_维修费"), QStringLiteral("9999999999999"));
    ctx.answers.enqueue(MsgResult::Yes);
    clickRow(win.jobGrid(), 1);
    // The order matters: first the question, then the save's refusal naming the field.
    QCOMPARE(ctx.texts(), (QStringList{kQuestion, QStringLiteral("金额超出范围！（维修费）")}));
    QCOMPARE(currentRow(win), 0);
    // The refused amount stays in the box as typed, so that the clerk can correct it.
    QCOMPARE(rs::test::edit(win, u"编_维修费")->text(), QStringLiteral("9999999999999"));
    // Closing asks too; Cancel keeps the window open.
    win.reject();
    QVERIFY(win.isVisible());
    // The second question comes from reject(); the failed save did not mark the panel as clean.
    QCOMPARE(ctx.texts().count(kQuestion), 2);
}

// One unsaved fee is carried through the different ways of leaving a job. Nothing is queued for
// the first five, so each is cancelled and the fee must survive them all.
void UnsavedJobsTest::processingKeysPagingAndSearchAsk() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, 3));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    show(win);
    test::typeText(rs::test::edit(win, u"编_服务费"), QStringLiteral("15"));
    // Arrow keys in the grid: Cancel leaves the cursor where it was.
    win.jobGrid()->setFocus();
    // Each key would move the cursor and so asks by itself, which makes two questions. The second
    // one shows that a Cancel does not switch the guard off.
    QTest::keyClick(win.jobGrid(), Qt::Key_Down);
    QTest::keyClick(win.jobGrid(), Qt::Key_End);
    QCOMPARE(ctx.texts().count(kQuestion), 2);
    QCOMPARE(currentRow(win), 0);
    // A search, a page move and a status box each ask first; Cancel keeps
    // the list as it was.
    test::typeText(edit(win, u"编_业务查找"), QStringLiteral("2"));
    child<QPushButton>(win, u"按_业务查找")->click();
    // Still all three jobs: the cancelled search for 2 did not run.
    QCOMPARE(win.jobModel()->rowCount(), 3);
    auto* finished = child<QAbstractButton>(win, u"选以完工");
    finished->click();
    // A click flips a check box before the program can ask, so after Cancel the box must be set
    // back or it would no longer match the list.
    QVERIFY(!finished->isChecked());
    // The page number is set to 2 by hand, so that a first-page click that ran in spite of Cancel
    // could show up as a changed number.
    edit(win, u"业务_当前页数")->setText(QStringLiteral("2"));
    child<QPushButton>(win, u"业务_首页")->click();
    QCOMPARE(edit(win, u"业务_当前页数")->text(), QStringLiteral("2"));
    // Two keys, the search, the status box and the page button make five. Typing into the search
    // box added none, so it is not counted as unsaved work.
    QCOMPARE(ctx.texts().count(kQuestion), 5);
    QCOMPARE(rs::test::edit(win, u"编_服务费")->text(), QStringLiteral("15"));
    // No: the search runs and the typed fee is gone.
    ctx.answers.enqueue(MsgResult::No);
    child<QPushButton>(win, u"按_业务查找")->click();
    QCOMPARE(win.jobModel()->rowCount(), 1);
    QCOMPARE(win.currentJob(), std::optional<qint64>(2));
    QCOMPARE(rs::test::edit(win, u"编_服务费")->text(), QString());
}

// The opposite case: moves with no work of the clerk's at stake must pass without a single
// message, from opening the window to closing it.
void UnsavedJobsTest::processingUntouchedMovesFreely() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, 3));
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    show(win);
    clickRow(win.jobGrid(), 2);
    QCOMPARE(win.currentJob(), std::optional<qint64>(3));
    // The part cost the program works out is no change of the clerk's.
    rs::test::child<JobQuoteGroup>(win, u"分组框3")->recomputePartCost();
    QTest::keyClick(win.jobGrid(), Qt::Key_Home);
    QCOMPARE(win.currentJob(), std::optional<qint64>(1));
    // Saved figures leave the panel clean.
    test::typeText(rs::test::edit(win, u"编_维修费"), QStringLiteral("30"));
    test::typeText(rs::test::edit(win, u"编_服务费"), QStringLiteral("5"));
    // Saving without leaving the job must also renew what the panel is compared with. Otherwise
    // the click on row 1 below would ask about figures already stored.
    child<QPushButton>(win, u"超级按钮5")->click();
    QVERIFY(ctx.messages.isEmpty());
    clickRow(win.jobGrid(), 1);
    QCOMPARE(win.currentJob(), std::optional<qint64>(2));
    win.reject();
    QVERIFY(ctx.messages.isEmpty());
    QVERIFY(!win.isVisible());
}

// As in any Qt Test program with widgets, this creates the QApplication and runs the private slots
// in the order they are declared.
QTEST_MAIN(UnsavedJobsTest)
#include "unsaved_test.moc"
