// The group 信息 of the processing window: the status box, the pickup with
// its settlement and the cancellation, driven through the window.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "app/Pickers.h"
#include "core/db/Log.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/PartsGridModel.h"

using namespace rs;
using test::clickButton;
using test::controlText;

namespace {

// The numbers come in row order, so a comparison with this list checks the order of the rows as
// well as which jobs are shown.
QList<qint64> listed(const JobProcessingWindow& win) {
    QList<qint64> out;
    for (int r = 0; r < win.jobModel()->rowCount(); ++r)
        out << win.jobModel()->rowKey(r).toLongLong();
    return out;
}

// Makes the job current through the grid itself, so the panes load as they do when the user moves
// the cursor. The job has to be in the list already, because its row is looked up in the model.
void selectJob(JobProcessingWindow& win, qint64 job) {
    win.jobGrid()->setCurrentIndex(win.jobModel()->index(win.jobModel()->findKey(job), 0));
}

// The user picks an item of 组_维修状态.
void chooseStatus(JobProcessingWindow& win, int index) {
    rs::test::child<QComboBox>(win, u"组_维修状态")->setCurrentIndex(index);
    // QComboBox emits activated only when a user picks an item, not after setCurrentIndex, so the
    // helper emits it by hand. Without this line the box would merely show another state, which
    // stores nothing.
    emit rs::test::child<QComboBox>(win, u"组_维修状态")->activated(index);
}

// An empty value converts to 0, which is also the code of 等待处理, so a result of 0 does not by
// itself prove that the job exists.
int jobStatus(test::TestWorkspace& w, qint64 job) {
    return w.scalar("SELECT \"维修状态\" FROM \"维修业务\" WHERE \"业务编号\" = ?", {job}).toInt();
}

// A placeholder can bind a value but not a table name, so the name goes into the statement text.
// The tests pass literals only.
qint64 count(test::TestWorkspace& w, const char* table) {
    return w.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table)))
        .toLongLong();
}

// Job 15 (waiting for pickup) uses 3 pieces of part 7, bought for 20 and
// charged at 25; repair fee 50 and service fee 10 are typed, not saved.
void prepareExample(test::TestWorkspace& w, test::FakeContext& ctx, JobProcessingWindow& win) {
    // 10 pieces in stock, bought for 20 and sold at 25. The stock of 7 checked after a pickup is
    // 10 - 3.
    test::addStockPart(w, 7, 10, 20, 25);
    selectJob(win, 15);
    win.findChild<QTabWidget*>(QStringLiteral("高级选择夹1"))->setCurrentIndex(1);
    // The reply of the inventory has to be set up before the click, because the dialog runs
    // modally inside it.
    test::pickParts(ctx, {7});
    clickButton(win, QStringLiteral("超级按钮2"));
    // A failing check in this helper returns from the helper only, and the calling test runs on.
    // When several checks fail, read the first one.
    QVERIFY(test::typeIntoPartCell(win, 0, kPartQuantityColumn, QStringLiteral("3")));
    rs::test::edit(win, u"编_维修费")->setText(QStringLiteral("50"));
    rs::test::edit(win, u"编_服务费")->setText(QStringLiteral("10"));
    // 3 × 25 for the parts plus 50 and 10 gives 135. The total follows what is typed, before
    // anything is saved.
    QCOMPARE(controlText(win, QStringLiteral("编_合计")), QStringLiteral("135"));
    // The callers count messages from here: the pickup question has to be messages[0].
    QVERIFY(ctx.messages.isEmpty());
}

}  // namespace

// QtTest runs each private slot as a separate test, and each builds its own workspace, context and
// window. The context and the workspace are declared before the window that is given them, so they
// outlive it: locals are destroyed in reverse order.
class ProcessingPickupTest : public QObject {
    Q_OBJECT
  private slots:
    void nothingSelected();
    void pickupOfTheExample();
    void failedPickupLeavesNothing();
    void pickupStoresTheConfirmedFigures();
    void receiptOfTheJobJustPickedUp();
    void figuresBeyondAnyAmountAreRefused();
    void statusBox();
    void cancellation();
    void statusBoxKeys();
};

void ProcessingPickupTest::nothingSelected() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    clickButton(win, QStringLiteral("按钮_取机"));
    clickButton(win, QStringLiteral("按钮2"));
    chooseStatus(win, 1);
    // Comparing the whole list also proves that the three actions raise two messages and no third.
    QCOMPARE(ctx.texts(), (QStringList{"请选择一条业务记录！", "请选择一条业务记录！"}));
}

// Takes one job through a cancelled pickup, a confirmed one and the attempts to change it
// afterwards. The steps build on each other: the message counts 1, 3 and 5 are running totals, so
// a step added in between shifts the later ones.
void ProcessingPickupTest::pickupOfTheExample() {
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 14, 0));
    QVERIFY(test::addJob(w, 15, 3));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    clickButton(win, QStringLiteral("选待取"));
    // With this filter pressed last, job 15 stays in the list after it is settled and its row can
    // be examined. Under 选待取 alone it drops out, which receiptOfTheJobJustPickedUp relies on.
    clickButton(win, QStringLiteral("选以完工"));
    prepareExample(w, ctx, win);

    // Cancel: nothing happens.
    ctx.answers.enqueue(MsgResult::Cancel);
    clickButton(win, QStringLiteral("按钮_取机"));
    QCOMPARE(ctx.messages.size(), 1);
    // The reference is used up before the next click, since adding a message may move the stored
    // ones in memory.
    const auto& question = ctx.messages[0];
    // The figures are those on screen, although the fees were never saved: 3 × 25 = 75, then 50
    // and 10, together 135. The last line names the parts that the pickup will still take from
    // stock.
    QCOMPARE(question.text, QStringLiteral("其配件费用为：75\r\n其维修费用为：50\r\n"
                                           "其服务费用为：10\r\n        合计：135\r\n"
                                           "尚未从库存扣除的配件将一并扣除：配件7 M-7×3"));
    QCOMPARE(question.caption, QStringLiteral("确认取机？"));
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.buttons, MsgButtons::OkCancel);
    QCOMPARE(jobStatus(w, 15), 3);
    QCOMPARE(count(w, "日常收支"), 0);

    // No answer is queued this time, so the fake context replies by itself: the confirmation goes
    // through and the receipt is declined.
    clickButton(win, QStringLiteral("按钮_取机"));
    // The confirmation, then the offer of the receipt (answered No).
    QCOMPARE(ctx.messages.size(), 3);
    const auto& receipt = ctx.messages[2];
    QCOMPARE(receipt.text, QStringLiteral("取机成功！是否打印取机凭证？"));
    QCOMPARE(receipt.caption, QStringLiteral("信息："));
    QCOMPARE(receipt.icon, MsgIcon::Question);
    QCOMPARE(receipt.buttons, MsgButtons::YesNo);
    // The inventory opened by prepareExample is already among the titles, so the check looks for
    // this title and not for an empty list.
    QVERIFY(ctx.modalTitles.isEmpty() || !ctx.modalTitles.contains(QStringLiteral("取机凭证")));
    QSqlQuery ledger = w.db().query(QStringLiteral(
        "SELECT \"单据编号\", \"日期\", \"类型\", \"客户\", \"金额\", \"备注\", \"收入类型\", "
        "\"收入编号\", \"员工\", \"是否结算\" FROM \"日常收支\""));
    QVERIFY(ledger.next());
    // The number joins the day, without leading zeros, and the job number: 17 February 2011 and
    // job 15 give 2011-2-17 and YW-15.
    QCOMPARE(ledger.value(0).toString(), QStringLiteral("RC-2011-2-17YW-15"));
    QCOMPARE(ledger.value(1).toString(), QStringLiteral("2011-02-17 00:00:00"));
    QCOMPARE(ledger.value(2).toInt(), 0);
    QCOMPARE(ledger.value(3).toString(), QStringLiteral("客户15"));
    // The ledger receives the 135 charged less the purchase cost of 3 × 20 = 60. That the result
    // equals the parts fee of 75 is a coincidence of these figures.
    QCOMPARE(ledger.value(4).toDouble(), 75.0);  // 75 - 20 × 3 + 50 + 10
    QCOMPARE(ledger.value(5).toString(), QStringLiteral("维修业务"));
    QCOMPARE(ledger.value(6).toString(), QStringLiteral("维修业务"));
    QCOMPARE(ledger.value(7).toString(), QStringLiteral("15"));
    QCOMPARE(ledger.value(8).toString(), QStringLiteral("技师15"));
    QCOMPARE(ledger.value(9).toInt(), 0);
    QVERIFY(!ledger.next());
    ledger.finish();
    // The pickup also creates exactly one 回访 row for the job, with nothing filled in for form,
    // person and result.
    QCOMPARE(w.scalar("SELECT count(*) FROM \"回访\" WHERE \"业务编号\" = 15 AND \"回访形式\" IS "
                      "NULL AND \"回访人\" IS NULL AND \"回访结果\" IS NULL")
                 .toInt(),
             1);
    QCOMPARE(jobStatus(w, 15), 4);
    // The job keeps the time of day, while the ledger row above holds the same date at midnight.
    QCOMPARE(w.scalar("SELECT \"完成时间\" FROM \"维修业务\" WHERE \"业务编号\" = 15").toString(),
             QStringLiteral("2011-02-17 15:30:00"));
    // The machine left with its parts taken from stock.
    QCOMPARE(w.scalar("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = 7").toDouble(), 7.0);

    // The job shows settled, in silver, with its completion time; the
    // unsaved fees stay on screen.
    QCOMPARE(win.currentJob(), std::optional<qint64>(15));
    // The row is looked up by job number because job 14 is in the same list.
    const int row = win.jobModel()->findKey(15);
    QCOMPARE(win.jobModel()->cellText(row, 1), QStringLiteral("已完成"));
    QCOMPARE(win.jobModel()->index(row, 1).data(Qt::BackgroundRole).value<QColor>(),
             QColor(192, 192, 192));
    QCOMPARE(rs::test::child<QComboBox>(win, u"组_维修状态")->currentText(),
             QStringLiteral("已完成"));
    QCOMPARE(controlText(win, QStringLiteral("编_完成时间")),
             QStringLiteral("2011年2月17日15时30分"));
    QCOMPARE(rs::test::edit(win, u"编_维修费")->text(), QStringLiteral("50"));

    // Settled is final.
    clickButton(win, QStringLiteral("按钮_取机"));
    QCOMPARE(ctx.lastText(), QStringLiteral("请勿重复取机！！"));
    chooseStatus(win, 1);
    QCOMPARE(ctx.lastText(), QStringLiteral("该业务已经结算过，请勿重复结算！"));
    // Three messages from before plus two refusals: neither attempt got as far as the pickup
    // question.
    QCOMPARE(ctx.messages.size(), 5);
    QCOMPARE(jobStatus(w, 15), 4);
    QCOMPARE(count(w, "日常收支"), 1);
    QCOMPARE(count(w, "回访"), 1);
    // Its parts and quote are closed: no inventory opens, no save is made.
    const qsizetype inventoryOpened = ctx.modalTitles.count(QStringLiteral("配件管理"));
    clickButton(win, QStringLiteral("超级按钮2"));
    QCOMPARE(ctx.lastText(), QStringLiteral("该业务已经取机结算，报价、费用和配件不能再修改！"));
    // Compared with the count taken before the click, because prepareExample has already opened
    // the inventory once.
    QCOMPARE(ctx.modalTitles.count(QStringLiteral("配件管理")), inventoryOpened);
    clickButton(win, QStringLiteral("超级按钮5"));
    QCOMPARE(ctx.lastText(), QStringLiteral("该业务已经取机结算，报价、费用和配件不能再修改！"));
    QCOMPARE(w.scalar("SELECT \"完成时间\" FROM \"维修业务\" WHERE \"业务编号\" = 15").toString(),
             QStringLiteral("2011-02-17 15:30:00"));

    // A job of the same day differs only in its job part.
    selectJob(win, 14);
    // A job need not wait for pickup to be picked up: 14 is still in state 0. It has no parts and
    // no fees, so its ledger amount is 0.0.
    clickButton(win, QStringLiteral("按钮_取机"));
    QCOMPARE(w.scalar("SELECT \"单据编号\" || '/' || \"金额\" FROM \"日常收支\" WHERE \"收入编号\" "
                      "= '14'")
                 .toString(),
             QStringLiteral("RC-2011-2-17YW-14/0.0"));
}

void ProcessingPickupTest::failedPickupLeavesNothing() {
    QTemporaryDir logDir;
    // The log has to be installed before the pickup, or the failed statement would not reach the
    // file read at the end.
    QVERIFY(installFileLog(logDir.path()));
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 15, 2));
    // The pickup writes to several tables. Refusing just the 回访 row shows that the others are left
    // unchanged when one write fails.
    QVERIFY(w.refuse(QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT ON \"回访\"")));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    prepareExample(w, ctx, win);
    clickButton(win, QStringLiteral("按钮_取机"));
    // mid(1) skips the confirmation question. The error is then the only message left, so no
    // receipt was offered for a pickup that failed.
    QCOMPARE(ctx.texts().mid(1), QStringList{QStringLiteral("添加数据出错！")});
    QCOMPARE(jobStatus(w, 15), 2);
    QCOMPARE(count(w, "日常收支"), 0);
    QCOMPARE(count(w, "回访"), 0);
    QCOMPARE(win.jobModel()->cellText(0, 1), QStringLiteral("已派工"));
    QCOMPARE(controlText(win, QStringLiteral("编_完成时间")), QStringLiteral("未完成"));
    // Support finds the statement that failed and why in the log.
    removeFileLog();
    QFile log(logDir.filePath(QStringLiteral("repairshop.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // Takes the text after the first rs.db mark and cuts it at the line end, so the checks below
    // see one entry and not the rest of the log.
    const QString line = logged.section(QStringLiteral(" W rs.db: "), 1).section('\n', 0, 0);
    QVERIFY2(line.startsWith(QStringLiteral("statement failed: refused")), qPrintable(logged));
    // The statement is logged with its placeholder, followed by the database's file name without
    // its folder.
    QVERIFY(line.contains(QStringLiteral("| INSERT INTO \"回访\" (\"业务编号\") VALUES (?) | ") +
                          QFileInfo(w.db().path()).fileName()));
}

// A quote saved before the parts were added: the receipt and the repair
// order must print what the customer was charged at pickup.
void ProcessingPickupTest::pickupStoresTheConfirmedFigures() {
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 15, 3));
    // The stored quote differs from what prepareExample puts on screen: parts 0 against 75,
    // service fee 40 against 10, total 90 against 135. Only a pickup that writes the confirmed
    // figures passes. The note 上门 is there to show that the update leaves it alone.
    QVERIFY(
        w.exec("INSERT INTO \"费用\" (\"业务编号\", \"配件费用\", \"维修费\", \"服务费\", "
               "\"合计\", \"费用说明\") VALUES (15, 0, 50, 40, 90, '上门')"));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    clickButton(win, QStringLiteral("选待取"));
    prepareExample(w, ctx, win);  // parts 75, fees 50 and 10 typed over the stored ones
    clickButton(win, QStringLiteral("按钮_取机"));
    QCOMPARE(ctx.messages[0].text, QStringLiteral("其配件费用为：75\r\n其维修费用为：50\r\n"
                                                  "其服务费用为：10\r\n        合计：135\r\n"
                                                  "尚未从库存扣除的配件将一并扣除：配件7 M-7×3"));
    QCOMPARE(jobStatus(w, 15), 4);
    QCOMPARE(w.scalar("SELECT \"配件费用\" || '/' || \"维修费\" || '/' || \"服务费\" || '/' || "
                      "\"合计\" || '/' || \"费用说明\" FROM \"费用\" WHERE \"业务编号\" = 15")
                 .toString(),
             QStringLiteral("75.0/50.0/10.0/135.0/上门"));
    // The existing quote was updated in place; a second row for job 15 would make this 2.
    QCOMPARE(count(w, "费用"), 1);

    // Without any stored quote the row is made.
    QVERIFY(test::addJob(w, 16, 3));
    // Job 16 went straight into the database behind the open window, so the list must be reloaded
    // before the job can be selected.
    win.refreshList();
    selectJob(win, 16);
    rs::test::edit(win, u"编_维修费")->setText(QStringLiteral("30"));
    clickButton(win, QStringLiteral("按钮_取机"));
    // The total of 30 also shows that the service fee of 10 typed for job 15 did not carry over to
    // this job.
    QCOMPARE(w.scalar("SELECT \"配件费用\" || '/' || \"维修费\" || '/' || \"合计\" FROM \"费用\" "
                      "WHERE \"业务编号\" = 16")
                 .toString(),
             QStringLiteral("0.0/30.0/30.0"));
}

// After the pickup the list moves on to another customer's job; Yes opens
// the receipt of the job just picked up.
void ProcessingPickupTest::receiptOfTheJobJustPickedUp() {
    test::TestWorkspace w;
    // Job 14 waits for pickup as well, so it is still listed when 15 drops out and becomes the
    // current job.
    QVERIFY(test::addJob(w, 14, 3));
    QVERIFY(test::addJob(w, 15, 3));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    clickButton(win, QStringLiteral("选待取"));
    prepareExample(w, ctx, win);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    // Nobody can look at a preview in a test, so the handler sends its printer to a PDF file and
    // requests the painting itself, which makes the program draw the real receipt. Other dialogs
    // pass with 0.
    ctx.onModal = [&](QDialog* d) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
        if (!preview) return 0;
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        emit preview->paintRequested(preview->printer());
        return 0;
    };
    // Answers are used up in order: Ok confirms the pickup, Yes accepts the receipt.
    ctx.answers.enqueue(MsgResult::Ok);
    ctx.answers.enqueue(MsgResult::Yes);
    clickButton(win, QStringLiteral("按钮_取机"));
    // The cursor already stands on job 14, so a receipt made from the current job would show the
    // wrong customer.
    QCOMPARE(win.currentJob(), std::optional<qint64>(14));
    QCOMPARE(ctx.modalTitles,
             (QStringList{QStringLiteral("配件管理"), QStringLiteral("取机凭证")}));
    QProcess text;
    // Needs pdftotext on the search path; the final dash makes it write to standard output. If it
    // cannot start, the wait below returns false and the test fails.
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("客户15")), qPrintable(printed));
    // 客户14 belongs to the job now current, so its absence proves that the receipt stayed with job
    // 15.
    QVERIFY(!printed.contains(QStringLiteral("客户14")));
}

void ProcessingPickupTest::figuresBeyondAnyAmountAreRefused() {
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 15, 3));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    clickButton(win, QStringLiteral("选待取"));
    selectJob(win, 15);
    // 1e308 is still a valid double, so the text converts, but the sum of two such fees exceeds
    // the largest double, about 1.8e308.
    rs::test::edit(win, u"编_维修费")->setText(QStringLiteral("1e308"));
    rs::test::edit(win, u"编_服务费")->setText(QStringLiteral("1e308"));
    clickButton(win, QStringLiteral("超级按钮5"));
    // Both fees are too large but only the repair fee is named: the first figure out of range ends
    // the check.
    QCOMPARE(ctx.lastText(), QStringLiteral("金额超出范围！（维修费）"));
    QCOMPARE(count(w, "费用"), 0);
    // The pickup applies the same range check as saving the quote, and reports it instead of
    // asking for confirmation.
    clickButton(win, QStringLiteral("按钮_取机"));
    QCOMPARE(ctx.lastText(), QStringLiteral("金额超出范围！（维修费）"));
    // Each figure alone is an amount; their total is not.
    rs::test::edit(win, u"编_维修费")->setText(QStringLiteral("600000000000"));
    // 600000000000 passes as a single fee while the sum of 1200000000000 does not, so the total
    // needs a range check of its own.
    rs::test::edit(win, u"编_服务费")->setText(QStringLiteral("600000000000"));
    clickButton(win, QStringLiteral("超级按钮5"));
    QCOMPARE(ctx.lastText(), QStringLiteral("金额超出范围！（合计）"));
    QCOMPARE(count(w, "费用"), 0);
    QCOMPARE(jobStatus(w, 15), 3);
    QCOMPARE(count(w, "日常收支"), 0);
}

void ProcessingPickupTest::statusBox() {
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 1, 0));
    QVERIFY(test::addJob(w, 2, 4));
    QVERIFY(test::addJob(w, 3, 1));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    clickButton(win, QStringLiteral("选以完工"));
    // Under this filter the list holds open and settled jobs alike, so one window can show the
    // states 0, 4 and 1.
    QCOMPARE(listed(win), (QList<qint64>{1, 2, 3}));

    // Loading jobs into the box changes nothing and asks nothing.
    for (qint64 job : {2, 3, 1}) selectJob(win, job);
    QCOMPARE(rs::test::child<QComboBox>(win, u"组_维修状态")->currentText(),
             QStringLiteral("等待处理"));
    QVERIFY(ctx.messages.isEmpty());
    // The inner query sorts by job number, so the string reads as the states of jobs 1, 2 and 3.
    QCOMPARE(w.scalar("SELECT group_concat(s) FROM (SELECT \"维修状态\" AS s FROM \"维修业务\" "
                      "ORDER BY \"业务编号\") AS t")
                 .toString(),
             QStringLiteral("0,4,1"));

    // The item index is the stored code: item 2 is written as 2 and shown as 已派工.
    chooseStatus(win, 2);
    QVERIFY(ctx.messages.isEmpty());
    QCOMPARE(jobStatus(w, 1), 2);
    QCOMPARE(win.jobModel()->cellText(0, 1), QStringLiteral("已派工"));
    QCOMPARE(win.jobModel()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
             QColor(128, 224, 0));
    chooseStatus(win, 0);  // any direction
    QCOMPARE(jobStatus(w, 1), 0);

    // 已完成 is the pickup: the question comes, Cancel keeps the state.
    ctx.answers.enqueue(MsgResult::Cancel);
    // Item 4 is not written directly like the others; it takes the same path as the pickup button,
    // so a settled state cannot appear without the confirmation.
    chooseStatus(win, 4);
    QCOMPARE(ctx.messages.size(), 1);
    QCOMPARE(ctx.messages[0].caption, QStringLiteral("确认取机？"));
    QCOMPARE(jobStatus(w, 1), 0);
    QCOMPARE(count(w, "日常收支"), 0);

    // A settled job keeps its state.
    selectJob(win, 2);
    chooseStatus(win, 1);
    QCOMPARE(ctx.lastText(), QStringLiteral("该业务已经结算过，请勿重复结算！"));
    QCOMPARE(jobStatus(w, 2), 4);

    // Cancelled behind the window's back.
    selectJob(win, 3);
    QVERIFY(w.exec("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 3"));
    chooseStatus(win, 2);
    // The window still shows job 3 but its row is gone, so the change reaches no record and has to
    // be reported as failed.
    QCOMPARE(ctx.lastText(), QStringLiteral("修改失败"));
    QCOMPARE(ctx.messages.size(), 3);
}

void ProcessingPickupTest::cancellation() {
    test::TestWorkspace w;
    // Only job 2 is settled; 1, 3 and 4 are in state 0.
    for (qint64 job : {1, 2, 3, 4}) QVERIFY(test::addJob(w, job, job == 2 ? 4 : 0));
    // Jobs 2 and 3 both get a quote and a part, so that after 3 is cancelled the rows of 2 show
    // that the deletion kept to one job.
    QVERIFY(w.exec("INSERT INTO \"费用\" (\"业务编号\", \"维修费\") VALUES (2, 50), (3, 30)"));
    QVERIFY(
        w.exec("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", \"数量\") VALUES "
               "(2, 7, 1), (3, 7, 1)"));
    QVERIFY(
        w.exec("INSERT INTO \"日常收支\" (\"单据编号\", \"收入编号\") VALUES "
               "('RC-2011-2-16YW-2', '2')"));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    clickButton(win, QStringLiteral("选以完工"));

    // A picked-up, paid job is refused before anything is asked.
    selectJob(win, 2);
    clickButton(win, QStringLiteral("按钮2"));
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("该业务已经取机结算，不能取消维修！")});
    QCOMPARE(listed(win), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(count(w, "费用"), 2);
    QCOMPARE(count(w, "检修配件"), 2);
    // Counting starts anew here; the sizes checked below leave out the refusal above.
    ctx.messages.clear();

    selectJob(win, 3);
    ctx.answers.enqueue(MsgResult::Cancel);
    clickButton(win, QStringLiteral("按钮2"));
    QCOMPARE(ctx.messages.size(), 1);
    QCOMPARE(ctx.messages[0].text, QStringLiteral("你确定要取消【YW-3】维修"));
    QCOMPARE(ctx.messages[0].caption, QStringLiteral("信息："));
    QCOMPARE(ctx.messages[0].icon, MsgIcon::Question);
    QCOMPARE(ctx.messages[0].buttons, MsgButtons::OkCancel);
    QCOMPARE(listed(win), (QList<qint64>{1, 2, 3, 4}));

    // The deletion fails: nothing is deleted.
    QVERIFY(w.refuse(QStringLiteral("refuse"), QStringLiteral("BEFORE DELETE ON \"检修配件\"")));
    clickButton(win, QStringLiteral("按钮2"));
    QCOMPARE(ctx.lastText(), QStringLiteral("出错了"));
    QCOMPARE(count(w, "维修业务"), 4);
    // The quotes are counted too, because a job's deletion spans several tables: when the parts
    // cannot be deleted, the quote and the job must stay.
    QCOMPARE(count(w, "费用"), 2);
    QCOMPARE(listed(win), (QList<qint64>{1, 2, 3, 4}));
    QVERIFY(w.allow(QStringLiteral("refuse")));

    // The job goes with its quote and parts. The panes follow the cursor to
    // the next job.
    clickButton(win, QStringLiteral("按钮2"));
    // One cancelled question, then a question with its error, then the question of this run. A
    // successful cancellation adds no message.
    QCOMPARE(ctx.messages.size(), 4);
    QCOMPARE(listed(win), (QList<qint64>{1, 2, 4}));
    QCOMPARE(w.scalar("SELECT group_concat(\"业务编号\") FROM \"维修业务\"").toString(),
             QStringLiteral("1,2,4"));
    QCOMPARE(w.scalar("SELECT group_concat(\"业务编号\") FROM \"费用\"").toString(),
             QStringLiteral("2"));
    QCOMPARE(w.scalar("SELECT group_concat(\"业务编号\") FROM \"检修配件\"").toString(),
             QStringLiteral("2"));
    QCOMPARE(count(w, "日常收支"), 1);
    // Job 4 moved up into the row that job 3 had, and the cursor stayed on that row.
    QCOMPARE(win.currentJob(), std::optional<qint64>(4));

    // The last row: the cursor goes up.
    clickButton(win, QStringLiteral("按钮2"));
    QCOMPARE(listed(win), (QList<qint64>{1, 2}));
    QCOMPARE(win.currentJob(), std::optional<qint64>(2));
    // 50 is the fee stored for job 2, so the panes were reloaded for the new current job.
    QCOMPARE(controlText(win, QStringLiteral("编_维修费")), QStringLiteral("50"));
}

// Arrow keys, Home/End and the wheel over the status box show another state
// but store nothing (four presses of Down used to start a pickup); Enter
// stores the state shown, and leaving the box shows the stored one again.
void ProcessingPickupTest::statusBoxKeys() {
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 1, 0));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);  // the program's pickers
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    // The keys and the focus changes below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    selectJob(win, 1);
    auto* box = rs::test::child<QComboBox>(win, u"组_维修状态");
    box->setFocus();
    // The state is checked after each key, so a failure appears at the key that caused it and not
    // at the end of the series.
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Up,
                    Qt::Key_Home, Qt::Key_PageDown}) {
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(jobStatus(w, 1), 0);
    }
    // An angle of -120 is one notch of the wheel downwards. The event is sent to the box directly,
    // so the mouse position does not matter.
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    QCOMPARE(jobStatus(w, 1), 0);
    QVERIFY(ctx.messages.isEmpty());  // no pickup question
    QCOMPARE(count(w, "日常收支"), 0);

    // Leaving the box shows the stored state again.
    QCOMPARE(box->currentIndex(), 4);
    // Moving the focus to the grid is what leaves the box: it goes from item 4, shown but not
    // stored, back to the stored 0.
    win.jobGrid()->setFocus();
    QCOMPARE(box->currentIndex(), 0);

    // Enter stores the state shown.
    box->setFocus();
    // Two steps down from state 0 show item 2, and only Enter writes it.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(jobStatus(w, 1), 2);
    QCOMPARE(win.jobModel()->cellText(0, 1), QStringLiteral("已派工"));
    QVERIFY(ctx.messages.isEmpty());
}

// Supplies main and the application object. The moc file has to be included after it because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ProcessingPickupTest)
#include "processing_pickup_test.moc"
