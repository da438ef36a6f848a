// The tab 更换配件 of the processing window driven as a user does: parts come
// from the inventory picker, quantity and price are typed into the grid.
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "app/Pickers.h"
#include "core/db/TextForms.h"
#include "jobs/JobParts.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/PartsGridModel.h"

using namespace rs;
using test::clickButton;
using test::controlText;

namespace {

// The processing window on the tab 更换配件, shown so cells can be edited.
struct Bench {
    // The window keeps using the workspace's session and the context, so both are declared before
    // it: members are destroyed in reverse order, and the window goes first.
    test::TestWorkspace w;
    test::FakeContext ctx;
    std::unique_ptr<JobProcessingWindow> win;

    // Separate from construction so that a test can put jobs, parts and refusing triggers into the
    // database before the window reads it.
    void open() {
        rs::provideProgramServices(ctx);  // the program's pickers
        win = std::make_unique<JobProcessingWindow>(ctx, *w.session);
        win->findChild<QTabWidget*>(QStringLiteral("高级选择夹1"))->setCurrentIndex(1);
        win->show();
        // A cell editor receives typed keys only in an active window.
        QApplication::setActiveWindow(win.get());
    }
    // Collects cellText, the plain values, so a price reads 25 here while the view shows 25.00.
    QStringList row(int r) const {
        QStringList cells;
        for (int c = 0; c < rs::test::partsModel(*win)->columnCount(); ++c)
            cells << rs::test::partsModel(*win)->cellText(r, c);
        return cells;
    }
    int gridRows() const { return rs::test::partsModel(*win)->rowCount(); }
    QString partCost() { return controlText(*win, QStringLiteral("编_配件费用")); }
    // 数量/价格/总汇 as stored for job 1, or empty when the part is not listed.
    QString stored(qint64 part) {
        // Joins the three values with slashes so one comparison covers the whole row. The columns
        // hold real numbers, which is why the expected texts read 3.0 and not 3. The condition
        // names job 1; lines of other jobs are not seen.
        return w
            .scalar(QStringLiteral("SELECT \"数量\" || '/' || \"价格\" || '/' || \"总汇\" FROM "
                                   "\"检修配件\" WHERE \"业务编号\" = 1 AND \"配件编号\" = ?"),
                    {part})
            .toString();
    }
    double stock(qint64 part) {
        return w
            .scalar(QStringLiteral("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = ?"),
                    {part})
            .toDouble();
    }
};

}  // namespace

// Each test fills a fresh Bench, opens the window and then works through its buttons: 超级按钮2
// imports parts, 超级按钮4 takes them from stock, 超级按钮3 removes the line at the cursor. Results are
// checked in three places that have to agree: the grid, the stored line and the messages collected
// by FakeContext.
class ProcessingPartsTest : public QObject {
    Q_OBJECT
  private slots:
    void importNeedsAJob();
    void importAddsPartsOnceEach();
    void failedStoreLeavesNoRow();
    void quantityTimesPrice();
    void refusedEntries_data();
    void refusedEntries();
    void deductingTwiceTakesStockOnce();
    void refusedQuantityIsNotDeducted();
    void removingAPartRecomputesTheCost();
    void helpBalloon();
};

// The workspace has no job, so each of the three buttons must stop with its own message. No modal
// title is recorded, which shows that the picker was not even opened.
void ProcessingPartsTest::importNeedsAJob() {
    Bench b;
    b.open();
    clickButton(*b.win, QStringLiteral("超级按钮2"));
    clickButton(*b.win, QStringLiteral("超级按钮4"));
    clickButton(*b.win, QStringLiteral("超级按钮3"));
    QCOMPARE(b.ctx.texts(), (QStringList{"请选择一条记录", "请选择一条记录", "请选择业务数据！"}));
    QVERIFY(b.ctx.modalTitles.isEmpty());
}

void ProcessingPartsTest::importAddsPartsOnceEach() {
    Bench b;
    QVERIFY(test::addJob(b.w, 1, 0));
    test::addStockPart(b.w, 7, 10, 20, 25);
    test::addStockPart(b.w, 8, 5, 1.5, 2.25);
    // Stored before the window opens, so this part comes into the grid by loading and not through
    // the picker.
    QCOMPARE(JobParts(b.w.db()).add(1, test::addStockPart(b.w, 9, 3, 1, 2)),
             JobParts::AddResult::Added);
    b.open();
    QCOMPARE(b.gridRows(), 1);

    // PJ-9 is in the grid already, and PJ-7 is picked twice.
    test::pickParts(b.ctx, {7, 9, 8, 7});
    // The picks are handled one after another: 7 is added, 9 refused, 8 added, and the second 7
    // refused. That makes two messages and 1 + 2 = 3 rows; a refusal does not stop the picks after
    // it.
    clickButton(*b.win, QStringLiteral("超级按钮2"));
    QCOMPARE(b.ctx.modalTitles, QStringList{QStringLiteral("配件管理")});
    QCOMPARE(b.ctx.texts(),
             (QStringList{"该配件已经增加过!请勿重复添加!", "该配件已经增加过!请勿重复添加!"}));
    QCOMPARE(b.gridRows(), 3);
    // The price in the line is the selling price, 25, and the last cell keeps the purchase price,
    // 20. The quantity starts at 0, so importing alone costs the customer nothing.
    QCOMPARE(b.row(1), (QStringList{"PJ-7", "配件7", "M-7", "0", "25", "0", "20"}));
    QCOMPARE(b.row(2), (QStringList{"PJ-8", "配件8", "M-8", "0", "2.25", "0", "1.5"}));
    // Price and total are shown with two decimals; the cells keep their numbers.
    const QAbstractItemModel* grid = rs::test::partsGrid(*b.win)->model();
    QCOMPARE(grid->index(1, kPartPriceColumn).data().toString(), QStringLiteral("25.00"));
    QCOMPARE(grid->index(2, kPartPriceColumn).data().toString(), QStringLiteral("2.25"));
    QCOMPARE(grid->index(1, kPartTotalColumn).data().toString(), QStringLiteral("0.00"));
    QCOMPARE(grid->index(1, kPartPriceColumn).data(Qt::EditRole).toString(), QStringLiteral("25"));
    QCOMPARE(grid->index(1, kPartQuantityColumn).data().toString(), QStringLiteral("0"));
    // Stored as the grid shows it: quantity 0, total 0.
    QCOMPARE(b.stored(7), QStringLiteral("0.0/25.0/0.0"));
    QCOMPARE(b.w.scalar("SELECT count(*) FROM \"检修配件\"").toInt(), 3);
    QCOMPARE(b.partCost(), QStringLiteral("0"));
}

void ProcessingPartsTest::failedStoreLeavesNoRow() {
    Bench b;
    QVERIFY(test::addJob(b.w, 1, 0));
    test::addStockPart(b.w, 7, 10, 20, 25);
    // A trigger makes the insert fail inside the database, after the part was picked, so the
    // window has to handle the error without leaving a line on screen that was never stored.
    QVERIFY(b.w.refuse(QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT ON \"检修配件\"")));
    b.open();
    test::pickParts(b.ctx, {7});
    clickButton(*b.win, QStringLiteral("超级按钮2"));
    QCOMPARE(b.ctx.texts(), QStringList{QStringLiteral("插入失败")});
    QCOMPARE(b.gridRows(), 0);
    QCOMPARE(b.w.scalar("SELECT count(*) FROM \"检修配件\"").toInt(), 0);
}

void ProcessingPartsTest::quantityTimesPrice() {
    Bench b;
    QVERIFY(test::addJob(b.w, 1, 0));
    test::addStockPart(b.w, 7, 10, 20, 30);
    test::addStockPart(b.w, 8, 10, 1, 5);
    b.open();
    rs::test::edit(*b.win, u"编_维修费")->setText(QStringLiteral("50"));
    test::pickParts(b.ctx, {7, 8});
    clickButton(*b.win, QStringLiteral("超级按钮2"));

    // Only 数量 and 价格 open an editor.
    for (int column : {kPartNumberColumn, kPartNameColumn, kPartModelColumn, kPartTotalColumn})
        QVERIFY(!test::typeIntoPartCell(*b.win, 0, column, QStringLiteral("9")));
    // The refused columns must also leave the cells as they were; opening no editor is only half
    // of the check.
    QCOMPARE(b.row(0).mid(0, 6), (QStringList{"PJ-7", "配件7", "M-7", "0", "30", "0"}));

    // 3 × 30 = 90. With the price then set to 25 the total becomes 75, and the second line adds 2
    // × 5 = 10, so the parts cost 85; with the repair fee of 50 the sum is 135.
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartQuantityColumn, QStringLiteral("3")));
    QCOMPARE(b.row(0)[kPartTotalColumn], QStringLiteral("90"));
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartPriceColumn, QStringLiteral("25")));
    QVERIFY(test::typeIntoPartCell(*b.win, 1, kPartQuantityColumn, QStringLiteral("2")));
    QCOMPARE(b.row(0).mid(3, 3), (QStringList{"3", "25", "75"}));
    QCOMPARE(b.row(1)[kPartTotalColumn], QStringLiteral("10"));
    QCOMPARE(b.partCost(), QStringLiteral("85"));
    QCOMPARE(controlText(*b.win, QStringLiteral("编_合计")), QStringLiteral("135"));
    QCOMPARE(b.stored(7), QStringLiteral("3.0/25.0/75.0"));
    QVERIFY(b.ctx.messages.isEmpty());

    // The same part in another job is a line of its own.
    QVERIFY(test::addJob(b.w, 2, 0));
    QVERIFY(
        b.w.exec("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", \"数量\", \"价格\", "
                 "\"总汇\") VALUES (2, 7, 1, 30, 30)"));
    // The update must be keyed by job and part together. With the part number alone, the line of
    // job 2 would change from 1 to 4 as well.
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartQuantityColumn, QStringLiteral("4")));
    QCOMPARE(b.w.scalar("SELECT \"数量\" FROM \"检修配件\" WHERE \"业务编号\" = 2").toDouble(),
             1.0);
}

// Each row gives one entry typed into the first line and the state expected afterwards, on screen
// and in the table. Columns 3 and 4 are the quantity and the price.
void ProcessingPartsTest::refusedEntries_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("updateFails");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("cells");  // 数量, 价格, 总汇 afterwards
    QTest::addColumn<QString>("stored");
    // PJ-7: stock 2, listed with 1 × 25 before each case.
    const QString before = QStringLiteral("1.0/25.0/25.0");
    // A refused quantity reads 0 on screen and in the stored row alike.
    QTest::newRow("over stock") << 3 << QStringLiteral("5") << false
                                << QStringLiteral("你所填写的数量已经超过库存量！")
                                << QStringList{"0", "25", "0"} << QStringLiteral("0.0/25.0/0.0");
    // This quantity is above the stock of 2 too, yet the message concerns the amount, so the range
    // is checked before the stock.
    QTest::newRow("beyond any amount")
        << 3 << QStringLiteral("9999999999999") << false << QStringLiteral("金额超出范围！")
        << QStringList{"0", "25", "0"} << QStringLiteral("0.0/25.0/0.0");
    // The editors take digits and one decimal point only.
    QTest::newRow("a minus sign cannot be typed")
        << 3 << QStringLiteral("-2") << false << QString() << QStringList{"2", "25", "50"}
        << QStringLiteral("2.0/25.0/50.0");
    // Both characters are dropped, which leaves the editor empty, and an empty quantity counts as
    // 0.
    QTest::newRow("letters cannot be typed")
        << 3 << QStringLiteral("两个") << false << QString() << QStringList{"0", "25", "0"}
        << QStringLiteral("0.0/25.0/0.0");
    // The minus sign and the second point are dropped, so -2.5.5 becomes 2.55, and the total is 1
    // × 2.55.
    QTest::newRow("one decimal point")
        << 4 << QStringLiteral("-2.5.5") << false << QString() << QStringList{"1", "2.55", "2.55"}
        << QStringLiteral("1.0/2.55/2.55");
    QTest::newRow("empty quantity is 0")
        << 3 << QString() << false << QString() << QStringList{"0", "25", "0"}
        << QStringLiteral("0.0/25.0/0.0");
    // When the update fails the grid keeps the typed 2 and its total of 50, while the stored line
    // stays at 1 × 25.
    QTest::newRow("store fails") << 3 << QStringLiteral("2") << true
                                 << QStringLiteral("数据库出错！") << QStringList{"2", "25", "50"}
                                 << before;
}

void ProcessingPartsTest::refusedEntries() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, updateFails);
    QFETCH(QString, message);
    QFETCH(QStringList, cells);
    QFETCH(QString, stored);
    Bench b;
    QVERIFY(test::addJob(b.w, 1, 0));
    test::addStockPart(b.w, 7, 2, 20, 25);
    test::addStockPart(b.w, 8, 10, 1, 10);
    b.open();
    test::pickParts(b.ctx, {7, 8});
    clickButton(*b.win, QStringLiteral("超级按钮2"));
    // Both lines start with quantity 1, which gives 25 + 10 = 35. The second line is never touched
    // again, so its 10 is the fixed share in the last check.
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartQuantityColumn, QStringLiteral("1")));
    QVERIFY(test::typeIntoPartCell(*b.win, 1, kPartQuantityColumn, QStringLiteral("1")));
    QCOMPARE(b.partCost(), QStringLiteral("35"));
    // Installed only now, because the two entries above are updates themselves and would be
    // refused too.
    if (updateFails)
        QVERIFY(
            b.w.refuse(QStringLiteral("refuse"), QStringLiteral("BEFORE UPDATE ON \"检修配件\"")));

    QVERIFY(test::typeIntoPartCell(*b.win, 0, column, typed));
    QCOMPARE(b.ctx.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(b.row(0).mid(kPartQuantityColumn, 3), cells);
    QCOMPARE(b.stored(7), stored);
    // The part cost follows the cells as they read now.
    QCOMPARE(b.partCost(), numberText(10 + cells[2].toDouble()));
}

void ProcessingPartsTest::deductingTwiceTakesStockOnce() {
    Bench b;
    QVERIFY(test::addJob(b.w, 1, 0));
    test::addStockPart(b.w, 7, 10, 20, 25);
    b.open();
    test::pickParts(b.ctx, {7});
    clickButton(*b.win, QStringLiteral("超级按钮2"));
    // Typing a quantity stores the line but leaves the stock alone; the stock goes down when the
    // button is pressed.
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartQuantityColumn, QStringLiteral("3")));
    clickButton(*b.win, QStringLiteral("超级按钮4"));
    clickButton(*b.win, QStringLiteral("超级按钮4"));
    // Each press says what it took; the second, that nothing was left.
    QCOMPARE(b.ctx.texts(),
             (QStringList{"已从库存扣除：配件7 M-7×3", "没有需要从库存扣除的配件！"}));
    // 10 - 3 = 7 after two presses: the amount already taken is remembered, and the second press
    // finds no difference to take.
    QCOMPARE(b.stock(7), 7.0);

    // Raised to 4: the stock check counts the 3 taken, and one more goes.
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartQuantityColumn, QStringLiteral("4")));
    // Still the two messages from before, so the new quantity was accepted without complaint.
    QCOMPARE(b.ctx.messages.size(), 2);
    // Now the stock update itself fails. Neither the stock nor the remembered amount may change,
    // otherwise the press after allow() would not take exactly the one part still due.
    QVERIFY(b.w.refuse(QStringLiteral("refuse"), QStringLiteral("BEFORE UPDATE ON \"配件管理\"")));
    clickButton(*b.win, QStringLiteral("超级按钮4"));
    QCOMPARE(b.ctx.lastText(), QStringLiteral("数据库出错！"));
    QCOMPARE(b.stock(7), 7.0);
    QVERIFY(b.w.allow(QStringLiteral("refuse")));
    clickButton(*b.win, QStringLiteral("超级按钮4"));
    QCOMPARE(b.ctx.lastText(), QStringLiteral("已从库存扣除：配件7 M-7×1"));
    QCOMPARE(b.stock(7), 6.0);

    // Lowered to 1 after the deduction: 3 go back to stock at once; removed:
    // the last one too.
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartQuantityColumn, QStringLiteral("1")));
    // One of the four taken remains in use, so 6 + 3 = 9 without another press of the button.
    QCOMPARE(b.stock(7), 9.0);
    // The remove button works on the current row, so the cursor has to be set first.
    rs::test::partsGrid(*b.win)->setCurrentIndex(rs::test::partsModel(*b.win)->index(0, 0));
    clickButton(*b.win, QStringLiteral("超级按钮3"));
    QCOMPARE(b.stock(7), 10.0);
}

// What the grid shows is what stock deduction and the pickup take: a
// quantity refused after an accepted one takes nothing from stock.
void ProcessingPartsTest::refusedQuantityIsNotDeducted() {
    // 3 is accepted and 11 then exceeds the stock of 10. The line falls to 0 instead of returning
    // to 3, so the later deduction finds nothing to take and the stock stays at 10.
    Bench b;
    QVERIFY(test::addJob(b.w, 1, 0));
    test::addStockPart(b.w, 7, 10, 20, 25);
    b.open();
    test::pickParts(b.ctx, {7});
    clickButton(*b.win, QStringLiteral("超级按钮2"));
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartQuantityColumn, QStringLiteral("3")));
    QVERIFY(test::typeIntoPartCell(*b.win, 0, kPartQuantityColumn, QStringLiteral("11")));
    QCOMPARE(b.ctx.texts(), QStringList{QStringLiteral("你所填写的数量已经超过库存量！")});
    QCOMPARE(b.row(0).mid(kPartQuantityColumn, 3), (QStringList{"0", "25", "0"}));
    QCOMPARE(b.stored(7), QStringLiteral("0.0/25.0/0.0"));
    QCOMPARE(b.partCost(), QStringLiteral("0"));
    clickButton(*b.win, QStringLiteral("超级按钮4"));
    QCOMPARE(b.ctx.lastText(), QStringLiteral("没有需要从库存扣除的配件！"));
    QCOMPARE(b.stock(7), 10.0);
}

void ProcessingPartsTest::removingAPartRecomputesTheCost() {
    Bench b;
    QVERIFY(test::addJob(b.w, 1, 0));
    // Written straight into the table, so the window has to work out the cost from stored lines
    // when it opens: 3 × 25 + 2 × 5 = 85.
    QVERIFY(
        b.w.exec("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", \"名称\", \"数量\", "
                 "\"价格\", \"总汇\", \"进货价\") VALUES (1, 7, '电机', 3, 25, 75, 20), "
                 "(1, 8, '电容', 2, 5, 10, 1)"));
    b.open();
    QCOMPARE(b.partCost(), QStringLiteral("85"));
    clickButton(*b.win, QStringLiteral("超级按钮3"));
    QCOMPARE(b.ctx.texts(), QStringList{QStringLiteral("请选择一个要删除的数据！")});

    // Any cell will do to choose the line; here it is the name, not the number.
    rs::test::partsGrid(*b.win)->setCurrentIndex(rs::test::partsModel(*b.win)->index(0, 1));
    clickButton(*b.win, QStringLiteral("超级按钮3"));
    // Still the one message from before: a successful removal says nothing.
    QCOMPARE(b.ctx.messages.size(), 1);
    QCOMPARE(b.gridRows(), 1);
    QCOMPARE(b.row(0)[0], QStringLiteral("PJ-8"));
    QCOMPARE(b.stored(7), QString());
    QCOMPARE(b.partCost(), QStringLiteral("10"));
    QCOMPARE(controlText(*b.win, QStringLiteral("编_合计")), QStringLiteral("10"));

    // Removed behind the window's back: nothing to remove.
    QVERIFY(b.w.exec("DELETE FROM \"检修配件\""));
    // The window does not know yet that the line has gone. The removal then affects no stored row,
    // is reported as an error, and the line stays on screen.
    rs::test::partsGrid(*b.win)->setCurrentIndex(rs::test::partsModel(*b.win)->index(0, 1));
    clickButton(*b.win, QStringLiteral("超级按钮3"));
    QCOMPARE(b.ctx.lastText(), QStringLiteral("出错啦！"));
    QCOMPARE(b.gridRows(), 1);
}

void ProcessingPartsTest::helpBalloon() {
    // Needs no job and no part: the help label works on an empty window.
    Bench b;
    b.open();
    auto* help = b.win->findChild<QLabel*>(QStringLiteral("标签7"));
    QCOMPARE(help->text(), QStringLiteral("需要帮助？"));
    // It opens once the click is complete and stays open: Qt closes a
    // balloon on any press or release it sees after opening it.
    QTest::mousePress(help, Qt::LeftButton);
    // The press alone must not open the balloon, because the release that follows would close it
    // again.
    QVERIFY(!QToolTip::isVisible());
    QTest::mouseRelease(help, Qt::LeftButton);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(
        QToolTip::text(),
        QStringLiteral(
            "帮助：<br><hr color=red><br>1.点击导入配件按钮可以打开配件管理，从中选择配件双击添加！"
            "<br><br>2.如果你要删除一行不需要的,那么点击那一行然后点击删除就可以了!<br><br>"
            "<font color=red>双击数量或者单价可以修改，其他不允许修改。</font>"));
}

QTEST_MAIN(ProcessingPartsTest)
#include "processing_parts_test.moc"
