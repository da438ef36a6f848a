// Deposits through the processing window: 收定金 with its amount checks, the
// pickup question with what the deposit paid, a cancellation that asks
// whether to give it back.
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "app/Pickers.h"
#include "jobs/JobDeposits.h"
#include "jobs/JobSettlement.h"
#include "jobs/ui/DepositDialog.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPrintForms.h"
#include "jobs/ui/JobProcessingWindow.h"

using namespace rs;
using test::clickButton;
using test::controlText;

namespace {

// Answers 收取定金 with each text in turn, clicking 确定 after each.
void answerDeposit(test::FakeContext& ctx, QStringList typed) {
    // The texts are captured by value because the hook runs after this function has returned. A
    // refused amount leaves the dialog's result at Rejected, so the loop types the next text into
    // the same dialog; an accepted one ends the loop.
    ctx.onModal = [typed](QDialog* d) {
        auto* dialog = qobject_cast<DepositDialog*>(d);
        if (!dialog) return int(QDialog::Rejected);
        for (const QString& text : typed) {
            test::edit(*dialog, u"编_定金金额")->setText(text);
            clickButton(*dialog, QStringLiteral("按钮_确定"));
            if (dialog->result() == QDialog::Accepted) break;
        }
        return dialog->result();
    };
}

// A processing window with job 15 in the given state already selected. Members are destroyed in
// reverse order, so the window goes before the context and the workspace it was built on.
struct Window {
    test::TestWorkspace w;
    test::FakeContext ctx;
    std::unique_ptr<JobProcessingWindow> win;
    explicit Window(int status) {
        // Aborts the run, since a failed QVERIFY here would leave only the constructor and let the
        // test go on without its job.
        if (!test::addJob(w, 15, status)) qFatal("job not added");
        rs::provideProgramServices(ctx);
        win = std::make_unique<JobProcessingWindow>(ctx, *w.session);
        win->show();
        // The list starts with states 0, 1 and 2, so a job in state 3 has no row until its filter
        // is on. The second filter keeps the job within reach once it is picked up, which the last
        // step of the first test needs.
        clickButton(*win, QStringLiteral("选待取"));
        clickButton(*win, QStringLiteral("选以完工"));
        // The buttons act on the current row, so the job is looked up by its key and made current
        // here.
        win->jobGrid()->setCurrentIndex(win->jobModel()->index(win->jobModel()->findKey(15), 0));
    }
};

}  // namespace

class DepositWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void depositIsTakenAndPaysPartOfThePickup() {
        Window s(3);
        // Five texts give four messages: one is no number, two are not above zero, 1e20 is a
        // number but too large, and 30 is taken silently.
        answerDeposit(s.ctx, {"abc", "0", "-5", "1e20", "30"});
        clickButton(*s.win, QStringLiteral("按钮_收定金"));
        QCOMPARE(s.ctx.texts(), (QStringList{"请输入正确的金额！", "定金必须大于0！",
                                             "定金必须大于0！", "金额超出范围！（定金）"}));
        QCOMPARE(controlText(*s.win, QStringLiteral("标_定金")), QStringLiteral("30"));
        // The label shows what the window believes; this reads the deposit back from the database.
        QCOMPARE(JobDeposits(s.w.db()).outstanding(15).value(), 30.0);

        test::edit(*s.win, u"编_维修费")->setText(QStringLiteral("80"));
        test::edit(*s.win, u"编_服务费")->setText(QStringLiteral("20"));
        // Drops the four refusals so that index 0 below is the pickup question.
        s.ctx.messages.clear();
        // Answers are used in the order they are queued: Ok settles the job, No declines the
        // receipt.
        s.ctx.answers.enqueue(MsgResult::Ok);
        s.ctx.answers.enqueue(MsgResult::No);
        clickButton(*s.win, QStringLiteral("按钮_取机"));
        // 0 for parts, 80 for repair and 20 for service make 100; the 30 already paid leaves 70.
        QCOMPARE(s.ctx.messages[0].text,
                 QStringLiteral("其配件费用为：0\r\n其维修费用为：80\r\n其服务费用为：20\r\n"
                                "        合计：100\r\n    已付定金：30\r\n    应付余额：70"));
        QCOMPARE(s.ctx.lastText(), QStringLiteral("取机成功！是否打印取机凭证？"));
        // The pickup uses the deposit up, so nothing of it remains outstanding.
        QCOMPARE(JobDeposits(s.w.db()).outstanding(15).value(), 0.0);
        // A picked-up job takes no deposit.
        answerDeposit(s.ctx, {"10"});
        clickButton(*s.win, QStringLiteral("按钮_收定金"));
        QCOMPARE(s.ctx.lastText(), QStringLiteral("该业务已经取机结算，不能再收定金！"));
    }

    // The receipt of each case: charged 100 (repair 80, service 20).
    void receiptShowsWhatTheDepositsPaid_data() {
        QTest::addColumn<QVector<double>>("deposits");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        QTest::newRow("no deposit") << QVector<double>{} << QStringList{"合计100"}
                                    << QStringList{"已付定金", "应付余额", "退还定金"};
        QTest::newRow("below") << QVector<double>{30} << QStringList{"已付定金30", "应付余额70"}
                               << QStringList{"退还定金"};
        QTest::newRow("equal") << QVector<double>{100} << QStringList{"已付定金100", "应付余额0"}
                               << QStringList{"退还定金"};
        // 150 against a charge of 100 leaves a balance of 0 and 50 to return. The return line
        // appears in this case alone; a deposit of exactly 100 still prints its balance of 0.
        QTest::newRow("above") << QVector<double>{150}
                               << QStringList{"已付定金150", "应付余额0", "退还定金50"}
                               << QStringList{};
        QTest::newRow("two") << QVector<double>{30, 20} << QStringList{"已付定金50", "应付余额50"}
                             << QStringList{"退还定金"};
    }
    void receiptShowsWhatTheDepositsPaid() {
        QFETCH(QVector<double>, deposits);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        test::TestWorkspace w;
        QVERIFY(test::addJob(w, 15, 3));
        const QDate day(2011, 2, 17);
        // Deposits go in before the pickup, because a settled job accepts none.
        for (double d : deposits) QVERIFY(JobDeposits(w.db()).take(15, d, day, {}));
        QVERIFY(JobSettlement(w.db()).pickup({15, 0, 80, 20}, QDateTime(day, QTime(10, 0))));
        const auto data = loadJobFormData(w.db(), 15);
        // Two layers are checked before the double dereference below: that loading gave a result,
        // and that the result holds a job.
        QVERIFY(data && *data);
        // The receipt's text, its markup left out: a label then its figure.
        const QString html = jobFormHtml(JobForm::PickupReceipt, **data)
                                 .remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // Label and figure are matched as one string, so a right amount behind the wrong label
        // fails. The message names the text concerned.
        for (const QString& text : shown) QVERIFY2(html.contains(text), qPrintable(text));
        for (const QString& text : notShown) QVERIFY2(!html.contains(text), qPrintable(text));
    }

    void cancellationAsksAboutTheDeposit_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cancelled");
        // The net column is the deposit still held afterwards: 30 taken and 30 returned give 0,
        // while keeping it or not cancelling leaves 30.
        QTest::addColumn<double>("net");
        QTest::newRow("given back") << int(MsgResult::Yes) << true << 0.0;
        QTest::newRow("kept") << int(MsgResult::No) << true << 30.0;
        QTest::newRow("not cancelled") << int(MsgResult::Cancel) << false << 30.0;
    }
    void cancellationAsksAboutTheDeposit() {
        QFETCH(int, answer);
        QFETCH(bool, cancelled);
        QFETCH(double, net);
        Window s(1);
        answerDeposit(s.ctx, {"30"});
        clickButton(*s.win, QStringLiteral("按钮_收定金"));
        // The first answer confirms the cancellation and the second settles the deposit question,
        // which is therefore message 1. Taking the 30 raised no message of its own.
        s.ctx.answers.enqueue(MsgResult::Ok);
        s.ctx.answers.enqueue(MsgResult(answer));
        clickButton(*s.win, QStringLiteral("按钮2"));
        QCOMPARE(s.ctx.messages[1].text,
                 QStringLiteral("该业务已收定金30元，是否退还给客户？\r\n"
                                "是：退还（记一笔支出）　否：不退（定金留作收入）"));
        // A cancelled job loses its row altogether, whether or not the deposit is returned.
        QCOMPARE(s.w.scalar("SELECT count(*) FROM \"维修业务\" WHERE \"业务编号\" = 15").toInt(),
                 cancelled ? 0 : 1);
        // The deposit is still found under number 15 when the job itself is gone, so money that
        // was kept does not vanish with it.
        QCOMPARE(JobDeposits(s.w.db()).outstanding(15).value(), net);
    }
};

QTEST_MAIN(DepositWindowTest)
#include "deposit_window_test.moc"
