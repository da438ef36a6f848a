/*
 * Checks the messages a clerk sends to customers, from the text up to the button that copies it.
 * The first tests fill templates directly: figures are read from a job, its quote and the shop
 * details, and then put in place of the names in braces. The last test goes through the processing
 * window, where the job at the cursor and the chosen kind of message decide what reaches the
 * clipboard. That window takes the shop's name from the settings file, so the details are written
 * before it is opened.
 */
#include <QComboBox>
#include <QTableView>
#include <QtTest>

#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "core/ClerkSettings.h"
#include "core/ShopDetails.h"
#include "jobs/CustomerMessage.h"
#include "jobs/JobStore.h"
#include "jobs/ui/JobProcessingWindow.h"

using namespace rs;
using namespace rs::test;

class CustomerMessageTest : public QObject {
    Q_OBJECT
  private slots:
    void templatesAreFilled_data() {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("expected");
        QTest::newRow("received") << ClerkSettings::defaultReceivedTemplate()
                                  << QStringLiteral(
                                         "【禾川家电维修】您好，您送修的格力空调 KFR-35已收到，"
                                         "业务编号YW-15。我们会尽快检测，有结果即通知您。");
        QTest::newRow("quote")
            << ClerkSettings::defaultQuoteTemplate()
            << QStringLiteral(
                   "【禾川家电维修】您好，您送修的格力空调 KFR-35（业务编号YW-15）"
                   "已检测完毕，维修费用共180.5元。同意维修请回复或来电。");
        QTest::newRow("pickup")
            << ClerkSettings::defaultPickupTemplate()
            << QStringLiteral(
                   "【禾川家电维修】您好，您送修的格力空调 KFR-35（业务编号YW-15）"
                   "已修好，应付180.5元，请凭取机凭证到店取机。");
        // An unknown name in braces and a brace that is never closed both stay in the text as
        // typed.
        QTest::newRow("own words") << QStringLiteral("{客户}：请致电{店铺电话}，{未知}{金额")
                                   << QStringLiteral("张三：请致电0571-8888，{未知}{金额");
    }
    void templatesAreFilled() {
        QFETCH(QString, templ);
        QFETCH(QString, expected);
        TestWorkspace tw;
        QVERIFY(tw.exec(QStringLiteral(
            "INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"客户名称\", \"维修品牌\", "
            "\"维修机器\", \"维修型号\") VALUES (15, 1, '张三', '格力', '空调', 'KFR-35')")));
        QVERIFY(tw.exec(
            QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"合计\") VALUES (15, 180.5)")));
        ShopDetails shop;
        shop.name = QStringLiteral("禾川家电维修");
        shop.phone = QStringLiteral("0571-8888");
        // The figures come from the two rows above and the shop passed in. The total 180.5 must
        // appear without padding zeros.
        const auto figures = messageFigures(tw.db(), 15, shop);
        QVERIFY(figures);
        QCOMPARE(fillMessage(templ, *figures), expected);
    }

    // A value that holds a placeholder's text is not filled in again.
    void valuesAreNotReadAsPlaceholders() {
        MessageFigures f;
        f.customer = QStringLiteral("{金额}");
        f.amount = 99;
        // Filling works in one pass. If the result were scanned again, the customer's {金额} would
        // turn into 99 and the text into 99/99.
        QCOMPARE(fillMessage(QStringLiteral("{客户}/{金额}"), f), QStringLiteral("{金额}/99"));
    }

    // The button copies the chosen message of the job at the cursor; without
    // a saved quote the amount cannot be filled and nothing is copied.
    void buttonCopiesTheJobAtTheCursor() {
        TestWorkspace tw;
        QVERIFY(addJob(tw, 7, 0));
        QVERIFY(tw.exec(QStringLiteral(
            "UPDATE \"维修业务\" SET \"维修机器\" = '冰箱' WHERE \"业务编号\" = 7")));
        ShopDetails shop;
        shop.name = QStringLiteral("小李维修");
        QVERIFY(writeShopDetails(tw.ws->paths.settingsFile(), shop));
        FakeContext ctx;
        JobProcessingWindow win(ctx, *tw.session);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        auto* kind = win.findChild<QComboBox*>(QStringLiteral("组_客户通知"));
        QVERIFY(kind);
        QCOMPARE(kind->count(), 3);
        win.jobGrid()->setFocus();
        // Ctrl+Home puts the cursor on the first row, which holds the only job.
        QTest::keyClick(win.jobGrid(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(win.currentJob(), std::optional<qint64>(7));

        clickButton(win, QStringLiteral("按_复制通知"));
        // Job 7 was given neither brand nor model here, so the text names just the 冰箱.
        QCOMPARE(ctx.clipboard,
                 QStringLiteral("【小李维修】您好，您送修的冰箱已收到，业务编号YW-7。"
                                "我们会尽快检测，有结果即通知您。"));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("客户通知"));

        // Emptied first, so that an empty clipboard after the next click proves the refusal copied
        // nothing.
        ctx.clipboard.clear();
        // The entries stand in the order received, quote, pickup, so 1 is the quote and 2 below is
        // the pickup message.
        kind->setCurrentIndex(1);
        clickButton(win, QStringLiteral("按_复制通知"));
        QCOMPARE(ctx.lastText(), QStringLiteral("该业务还没有保存报价，无法填写金额！"));
        QVERIFY(ctx.clipboard.isEmpty());

        // The quote is added while the window is open, so the amount has to be read at the click
        // and not when the window was filled.
        QVERIFY(tw.exec(
            QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"合计\") VALUES (7, 260)")));
        kind->setCurrentIndex(2);
        clickButton(win, QStringLiteral("按_复制通知"));
        QCOMPARE(ctx.clipboard,
                 QStringLiteral("【小李维修】您好，您送修的冰箱（业务编号YW-7）已修好，"
                                "应付260元，请凭取机凭证到店取机。"));
    }
};

QTEST_MAIN(CustomerMessageTest)
#include "customer_message_test.moc"
