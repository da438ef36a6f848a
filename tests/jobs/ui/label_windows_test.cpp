// Labels from the windows: parts' labels from 配件管理 (the part at the
// cursor or every part listed, N of each or as many as in stock), the
// machine's label after 登记 (F8) and from the processing window, on the
// stock 软件设置 chose.
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "app/Pickers.h"
#include "core/ShopDetails.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/MachineLabel.h"
#include "jobs/ui/RegistrationWindow.h"
#include "stock/ui/PartLabels.h"
#include "stock/ui/PartsInventoryWindow.h"

using namespace rs;
using test::child;
using test::clickButton;

// Follows labels from content to print. The first two tests check the text produced by partLabels
// and machineLabel without a window; the others press the buttons or the key in real windows and
// read from FakeContext which dialogs were opened, so no preview waits for a user.
class LabelWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void copiesOfEachPart_data() {
        QTest::addColumn<bool>("byStock");
        QTest::addColumn<int>("each");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("one each") << false << 1 << QStringList{"PJ-1", "PJ-2", "PJ-3", "PJ-4"};
        QTest::newRow("two each") << false << 2 << QStringList{"PJ-1", "PJ-1", "PJ-2", "PJ-2",
                                                               "PJ-3", "PJ-3", "PJ-4", "PJ-4"};
        // 3 in stock, none, a negative count, half a box: 3, 0, 0, 1.
        QTest::newRow("by stock") << true << 1 << QStringList{"PJ-1", "PJ-1", "PJ-1", "PJ-4"};
    }
    void copiesOfEachPart() {
        QFETCH(bool, byStock);
        QFETCH(int, each);
        QFETCH(QStringList, codes);
        QVector<PartRecord> parts;
        // The parts are numbered by the growing length of the list, so the four stocks belong to
        // PJ-1 to PJ-4 in this order, as the expected codes assume.
        for (double stock : {3.0, 0.0, -2.0, 0.5}) {
            PartRecord p = test::PartSeed(parts.size() + 1).stock(stock);
            parts << p;
        }
        ShopDetails shop;
        shop.name = QStringLiteral("顺达家电维修");
        QStringList got;
        const QVector<LabelContent> labels = partLabels(parts, {byStock, each}, shop);
        for (const LabelContent& l : labels) got << l.code;
        QCOMPARE(got, codes);
        // first() needs at least one label. Each data row expects PJ-1 at the front, so the list
        // is not empty once the comparison above has passed.
        QCOMPARE(labels.first().heading, QStringLiteral("顺达家电维修"));
        QCOMPARE(labels.first().title, QStringLiteral("件1"));
        QCOMPARE(labels.first().lines, QStringList{"M"});
        QCOMPARE(labels.first().emphasis, QStringLiteral("售价 ￥2.00"));
    }

    void machineLabelSaysWhoseMachineItIs() {
        Job j;
        j.number = 15;
        j.customer = QStringLiteral("张三");
        // The separators are there on purpose of the check: the label shows the last four digits,
        // 6666, and nothing else of the number.
        j.phone = QStringLiteral("0571-8888 6666");
        j.intakeTime = QDateTime(QDate(2011, 2, 17), QTime(9, 5));
        LabelContent l = machineLabel(j);
        QCOMPARE(l.code, QStringLiteral("YW-15"));
        QCOMPARE(l.title, QStringLiteral("YW-15"));
        QVERIFY(l.largeTitle);
        QCOMPARE(l.lines, (QStringList{"张三  尾号6666", "收机 2011-02-17"}));
        // With both numbers present the mobile one wins, so the ending changes from 6666 to 1234.
        j.mobile = QStringLiteral("13900001234");
        QCOMPARE(machineLabel(j).lines.first(), QStringLiteral("张三  尾号1234"));
    }

    void inventoryPrintsLabelsOnTheChosenStock() {
        test::TestWorkspace w;
        // Stocks of 3 and 1 tell the modes apart: the current part alone gives 1 label, the whole
        // list by stock gives 3 + 1 = 4.
        QVERIFY(test::addPart(w.db(), test::PartSeed(7).stock(3)));
        QVERIFY(test::addPart(w.db(), test::PartSeed(8).stock(1)));
        ShopDetails shop;
        shop.partLabelStock = QStringLiteral("A4 3×8");
        // Written before the window is created, so the choice is in place however early the
        // settings are read.
        QVERIFY(writeShopDetails(w.session->paths().settingsFile(), shop));
        test::FakeContext ctx;
        PartsInventoryWindow win(ctx, *w.session);
        win.show();
        auto* grid = child<QTableView>(win, u"配件表格");
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // Starting values that no dialog can produce, so a handler that never ran is not mistaken
        // for a correct result.
        int labels = -1, ofCurrent = -1;
        bool currentFirst = false;
        QString stock;
        // Runs in place of each modal dialog. Pressing the preview button inside it opens a second
        // dialog while the first call is still active, so the handler is entered again; that
        // dialog is no PartLabelDialog and falls through to the rejection at the end.
        ctx.onModal = [&](QDialog* d) {
            if (auto* dialog = qobject_cast<PartLabelDialog*>(d)) {
                currentFirst = child<QRadioButton>(*dialog, u"选_当前配件")->isChecked();
                // Must be read before the radio buttons are switched: labels() follows the current
                // choice, and the same call gives another list a few lines on.
                ofCurrent = int(dialog->labels().size());
                child<QRadioButton>(*dialog, u"选_列表配件")->setChecked(true);
                child<QRadioButton>(*dialog, u"选_按库存")->setChecked(true);
                labels = int(dialog->labels().size());
                stock = test::controlText(*dialog, QStringLiteral("标_标签纸"));
                clickButton(*dialog, QStringLiteral("按钮_预览打印"));
                return dialog->result();
            }
            return int(QDialog::Rejected);  // the print preview
        };
        clickButton(win, QStringLiteral("按钮_打印标签"));
        QVERIFY(currentFirst);
        QCOMPARE(ofCurrent, 1);
        QCOMPARE(labels, 4);
        QCOMPARE(stock, QStringLiteral("标签纸：A4 3×8（在软件设置中选择）"));
        QCOMPARE(ctx.modalTitles, (QStringList{"打印配件标签", "配件标签"}));
    }

    void machineLabelAfterRegistrationIsOneKey() {
        test::TestWorkspace w;
        // Puts the technician entered below among the employees.
        QVERIFY(w.exec("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") VALUES (1, '李四')"));
        test::FakeContext ctx;
        RegistrationWindow win(ctx, *w.session);
        win.show();
        // Key events reach a window reliably only once it is on screen, and the shortcut is tested
        // further down.
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        auto* print = child<QPushButton>(win, u"按钮_打印机器标签");
        QVERIFY(!print->isEnabled());  // nothing registered yet
        test::edit(win, u"编_姓名")->setText(QStringLiteral("张三"));
        child<QComboBox>(win, u"组_机器")->setEditText(QStringLiteral("空调"));
        child<QComboBox>(win, u"组_技术员")->setEditText(QStringLiteral("李四"));
        clickButton(win, QStringLiteral("按钮_登记"));
        QCOMPARE(ctx.lastText(), QStringLiteral("登记成功！"));
        QVERIFY(print->isEnabled());
        // Sent to the window, not to the button, so it is the shortcut that has to find its way to
        // the label.
        QTest::keyClick(&win, Qt::Key_F8);
        QTRY_COMPARE(ctx.modalTitles, QStringList{"机器标签"});
    }

    void processingPrintsTheMachineLabel() {
        test::TestWorkspace w;
        QVERIFY(test::addJob(w, 15, 0));
        test::FakeContext ctx;
        rs::provideProgramServices(ctx);
        JobProcessingWindow win(ctx, *w.session);
        win.show();
        // The row is looked up by job number instead of assuming that job 15 is at the top; the
        // label is printed for the job at the cursor.
        win.jobGrid()->setCurrentIndex(win.jobModel()->index(win.jobModel()->findKey(15), 0));
        child<QTabWidget>(win, u"高级选择夹1")->setCurrentIndex(2);
        clickButton(win, QStringLiteral("按钮_机器标签"));
        QCOMPARE(ctx.modalTitles, QStringList{"机器标签"});
    }
};

QTEST_MAIN(LabelWindowsTest)
#include "label_windows_test.moc"
