// A barcode scanner at the counter: it types the code key by key a few
// milliseconds apart and ends with Enter. Simulated so in the four places
// that take it: the sales lines, the processing window's 更换配件, the
// inventory's search and the processing window's search.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "app/Pickers.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/PartsGridModel.h"
#include "stock/ui/PartsInventoryWindow.h"
#include "stock/ui/SaleGridModels.h"
#include "stock/ui/SalesWindow.h"
#include "widgets/ScanDetector.h"

using namespace rs;
using test::child;
using test::controlText;

namespace {

// The scanner: 3 ms between keys, then Enter.
void scan(QWidget* box, const QString& code) {
    // The box takes focus first, as the counter's cursor would stand in it; the keys then go to
    // this widget directly.
    box->setFocus();
    // The delay is what tells the two helpers apart: the same text sent at 3 ms a key is taken as
    // a scan, at 120 ms as typing. QTest runs the event loop while it waits, so timers in the
    // window can fire between keys.
    QTest::keyClicks(box, code, Qt::NoModifier, 3);
    QTest::keyClick(box, Qt::Key_Return, Qt::NoModifier, 3);
}

// A person: 120 ms between keys.
void typeSlowly(QWidget* box, const QString& text) {
    // Same keys and same closing Enter as scan(), so a test that calls both on one text shows that
    // the pace alone changes the outcome.
    box->setFocus();
    QTest::keyClicks(box, text, Qt::NoModifier, 120);
    QTest::keyClick(box, Qt::Key_Return, Qt::NoModifier, 120);
}

// Reads the sale grid through its model, one string per row in display order: column 0, then × and
// the quantity, such as "PJ-7×2". Comparing the whole list catches a wrong quantity, an extra line
// and a changed order at once.
QStringList saleLines(QWidget& win) {
    auto* grid = child<QTableView>(win, u"表格_销售配件");
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 0).data().toString() + u'×' +
                   grid->model()->index(r, kSaleLineQuantity).data().toString();
    return out;
}

}  // namespace

// Each slot builds its own workspace, context and window, so the slots share no rows or messages
// and can run in any order or alone.
class ScanningTest : public QObject {
    Q_OBJECT
  private slots:
    // Pins down the parser by itself: a code is the wanted prefix followed by digits that make a
    // number above zero. Surrounding spaces and the prefix's case do not matter, so " pj-7 " gives
    // 7. Another prefix, a bare prefix, trailing letters and zero each give no number.
    void codesAreReadStrictly() {
        QCOMPARE(scannedNumber(QStringLiteral("PJ-123"), QStringLiteral("PJ-")), 123);
        QCOMPARE(scannedNumber(QStringLiteral(" pj-7 "), QStringLiteral("PJ-")), 7);
        QVERIFY(!scannedNumber(QStringLiteral("YW-7"), QStringLiteral("PJ-")));
        QVERIFY(!scannedNumber(QStringLiteral("PJ-"), QStringLiteral("PJ-")));
        QVERIFY(!scannedNumber(QStringLiteral("PJ-12a"), QStringLiteral("PJ-")));
        QVERIFY(!scannedNumber(QStringLiteral("PJ-0"), QStringLiteral("PJ-")));
    }

    // A repeated scan raises the quantity of the line already there and does not add a second one.
    // The scans 7, 8, 7 therefore end as two lines, with PJ-7 at 2 and in first place.
    void salesLinesCountWhatIsScanned() {
        test::TestWorkspace w;
        QVERIFY(test::addPart(w.db(), test::PartSeed(7).stock(2)));
        QVERIFY(test::addPart(w.db(), test::PartSeed(8).stock(5).prices(3, 4.5)));
        test::FakeContext ctx;
        SalesWindow win(ctx, *w.session);
        win.show();
        auto* box = child<QLineEdit>(win, u"编_扫码");
        scan(box, QStringLiteral("PJ-7"));
        scan(box, QStringLiteral("PJ-8"));
        scan(box, QStringLiteral("PJ-7"));
        QCOMPARE(saleLines(win), (QStringList{"PJ-7×2", "PJ-8×1"}));
        // The total has to follow the merged quantity: a second scan of PJ-7 that changed the line
        // but not the sum would fail here.
        QCOMPARE(controlText(win, QStringLiteral("标_合计")), QStringLiteral("8.5"));
        QVERIFY(ctx.messages.isEmpty());
        // The box must be emptied after each scan. Otherwise the next code would be added to the
        // last one and read as "PJ-7PJ-8", which is no number.
        QVERIFY(box->text().isEmpty());
        // The stock holds 2 of PJ-7: a third is refused, the line stays at 2.
        scan(box, QStringLiteral("PJ-7"));
        QCOMPARE(ctx.lastText(), QStringLiteral("你所填写的数量已经超过库存量！"));
        QCOMPARE(saleLines(win), (QStringList{"PJ-7×2", "PJ-8×1"}));
        // Two different refusals: PJ-99 reads as a part number but no such part is stored, while
        // YW-15 fails on its prefix before any number counts. Neither may touch the lines already
        // scanned.
        scan(box, QStringLiteral("PJ-99"));
        QCOMPARE(ctx.lastText(), QStringLiteral("没有编号为PJ-99的配件！"));
        scan(box, QStringLiteral("YW-15"));
        QCOMPARE(ctx.lastText(), QStringLiteral("扫到的不是配件编号：YW-15"));
        QCOMPARE(saleLines(win), (QStringList{"PJ-7×2", "PJ-8×1"}));
        // Saved as any sale: the stock goes down by what was scanned.
        test::edit(win, u"编_客户")->setText(QStringLiteral("张三"));
        child<QComboBox>(win, u"组_经手人")->setEditText(QStringLiteral("李四"));
        child<QComboBox>(win, u"组_结账")->setCurrentIndex(0);
        test::clickButton(win, QStringLiteral("按钮_保存"));
        // 2 in stock less 2 sold leaves 0; below, 5 less 1 leaves 4. The refused third scan of
        // PJ-7 must not have been counted, or this would be negative.
        QCOMPARE(w.scalar("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = 7").toDouble(),
                 0.0);
        QCOMPARE(w.scalar("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = 8").toDouble(),
                 4.0);
    }

    // On the processing window a scan adds a part to the current job, so the job must be selected
    // before the code is sent.
    void partsTabAddsTheScannedPart() {
        test::TestWorkspace w;
        QVERIFY(test::addJob(w, 15, 1));
        test::addStockPart(w, 7, 10, 20, 25);
        test::FakeContext ctx;
        rs::provideProgramServices(ctx);
        JobProcessingWindow win(ctx, *w.session);
        win.show();
        // The row is looked up by job number and not assumed, since the grid's order is not what
        // is tested here.
        win.jobGrid()->setCurrentIndex(win.jobModel()->index(win.jobModel()->findKey(15), 0));
        // The page with the scan box is brought to the front first, because a widget on a hidden
        // page cannot receive the focus scan() gives it.
        child<QTabWidget>(win, u"高级选择夹1")->setCurrentIndex(1);
        auto* box = child<QLineEdit>(win, u"编_扫码");
        scan(box, QStringLiteral("PJ-7"));
        QCOMPARE(test::partsModel(win)->rowCount(), 1);
        // The row is already in the database after the scan, with no save step between, and it
        // belongs to job 15.
        QCOMPARE(w.scalar("SELECT count(*) FROM \"检修配件\" WHERE \"业务编号\" = 15").toInt(), 1);
        // As a pick: a part listed once.
        scan(box, QStringLiteral("PJ-7"));
        // Unlike the sales lines, a repeat here does not raise a quantity: it is refused and the
        // list stays at one row.
        QCOMPARE(ctx.lastText(), QStringLiteral("该配件已经增加过!请勿重复添加!"));
        QCOMPARE(test::partsModel(win)->rowCount(), 1);
        scan(box, QStringLiteral("PJ-8"));
        QCOMPARE(ctx.lastText(), QStringLiteral("没有编号为PJ-8的配件！"));
    }

    // The three numbers all contain the digit 7, so a search by part of the number would return
    // all of them. One row for the scan proves an exact match on the number.
    void inventorySearchFindsTheScannedPart() {
        test::TestWorkspace w;
        for (qint64 n : {7, 17, 70}) QVERIFY(test::addPart(w.db(), test::PartSeed(n).stock(1)));
        test::FakeContext ctx;
        PartsInventoryWindow win(ctx, *w.session);
        win.show();
        auto* grid = child<QTableView>(win, u"配件表格");
        auto* box = child<QLineEdit>(win, u"编_配件查找");
        scan(box, QStringLiteral("PJ-7"));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("PJ-7"));
        // The hit also becomes the current row, so the clerk can go on with it without a click.
        QCOMPARE(grid->currentIndex().row(), 0);
        // Typed by hand it is the search as ever: every number holding 7.
        box->clear();
        typeSlowly(box, QStringLiteral("PJ-7"));
        QCOMPARE(grid->model()->rowCount(), 3);
    }

    // 15 is also the beginning of 150 and 151, so a single row shows that the scanned number is
    // matched whole. The found job becomes the current one too.
    void processingSearchFindsTheScannedJob() {
        test::TestWorkspace w;
        for (qint64 n : {15, 150, 151}) QVERIFY(test::addJob(w, n, 0));
        test::FakeContext ctx;
        rs::provideProgramServices(ctx);
        JobProcessingWindow win(ctx, *w.session);
        win.show();
        // Whatever field the search is set to (here 客户名称).
        child<QComboBox>(win, u"组_业务查找")->setCurrentIndex(2);
        auto* box = child<QLineEdit>(win, u"编_业务查找");
        scan(box, QStringLiteral("YW-15"));
        QCOMPARE(win.jobModel()->rowCount(), 1);
        QCOMPARE(win.currentJob(), std::optional<qint64>(15));
        QCOMPARE(controlText(win, QStringLiteral("业务_页数")), QStringLiteral("共搜索到1条记录"));
        scan(box, QStringLiteral("YW-16"));
        // An unknown job number empties the list; the earlier hit does not stay behind to be
        // mistaken for the scanned job.
        QCOMPARE(win.jobModel()->rowCount(), 0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ScanningTest)
#include "scanning_test.moc"
