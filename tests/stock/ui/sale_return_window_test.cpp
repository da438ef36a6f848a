// 退货 from the sales window: the chosen document's lines, the quantity
// typed per line and checked, the stock back and the refund told.
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "stock/SalesReturns.h"
#include "stock/SalesStore.h"
#include "stock/ui/SaleReturnDialog.h"
#include "stock/ui/SalesWindow.h"

using namespace rs;

namespace {

// XS-1 of 2011-02-17 by 李四 to 张三: four of part 7 (ten in stock, bought
// at 20) at 25.
bool sellFour(test::TestWorkspace& w) {
    // The part has to exist before it can be sold. Its stock of 10 falls to 6 with the sale, the
    // figure both return tests start from.
    if (!test::addPart(w.db(), test::PartSeed(7).stock(10).prices(20, 25))) return false;
    SaleDocument d;
    d.number = QStringLiteral("XS-1");
    d.date = QDate(2011, 2, 17);
    d.handler = QStringLiteral("李四");
    d.customer = QStringLiteral("张三");
    // The line is four pieces at 25, so 100 in total, with the purchase price of 20 last.
    return SalesStore(w.db()).save(
               d, {{7, QStringLiteral("件7"), QStringLiteral("M"), 4, 25, 100, 20}}, d.date) ==
           SalesStore::SaveResult::Saved;
}

}  // namespace

class SaleReturnWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void returnFromTheChosenDocument() {
        test::TestWorkspace w;
        QVERIFY(sellFour(w));
        test::FakeContext ctx;
        SalesWindow win(ctx, *w.session);
        win.show();
        // No document is chosen yet, so the button answers with a message.
        test::clickButton(win, QStringLiteral("按钮_退货"));
        QCOMPARE(ctx.lastText(), QStringLiteral("请选择一条要退货的记录！"));
        auto* documents = test::child<QTableView>(win, u"表格_销售单据");
        // An item view takes its mouse events on the viewport, so the click goes there, at the
        // middle of a cell in the first row.
        QTest::mouseClick(documents->viewport(), Qt::LeftButton, {},
                          documents->visualRect(documents->model()->index(0, 2)).center());
        QStringList seen;
        // Runs while the 退货 click further down is still being handled, and plays the clerk in the
        // return dialog.
        ctx.onModal = [&](QDialog* dialog) {
            auto* r = qobject_cast<SaleReturnDialog*>(dialog);
            if (!r) return int(QDialog::Rejected);  // the print preview
            // 5 is more than the four sold and 1.5 is not whole, so both are refused and the
            // dialog stays open for the next try. 1 is accepted and ends the loop.
            for (const char* typed : {"5", "1.5", "1"}) {
                r->table()->item(0, 6)->setText(QString::fromUtf8(typed));
                test::clickButton(*r, QStringLiteral("按钮_确定退货"));
                seen << ctx.lastText();
                if (r->result() == QDialog::Accepted) break;
            }
            return r->result();
        };
        // Queued before the click, because the question comes up while the click is being handled.
        ctx.answers.enqueue(MsgResult::No);  // 打印退货单？
        test::clickButton(win, QStringLiteral("按钮_退货"));
        // The third text seen is taken after the accepted return, so the first two alone are the
        // refusals.
        QCOMPARE(seen.mid(0, 2), (QStringList{"PJ-7的退货数量应为0到4之间的整数！",
                                              "PJ-7的退货数量应为0到4之间的整数！"}));
        // One piece at the sale price of 25.
        QCOMPARE(ctx.lastText(), QStringLiteral("退货成功！应退还客户25元。是否打印退货单？"));
        // 10 in stock, less 4 sold, plus 1 returned.
        QCOMPARE(w.scalar("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = 7").toDouble(),
                 7.0);
        QCOMPARE(SalesReturns(w.db()).refunded(QStringLiteral("XS-1")).value(), 25.0);
        // The document's lines show what came back, the total what it stands at.
        auto* lines = test::child<QTableView>(win, u"表格_销售历史");
        // The sale's line and, below it, the return with negative quantity and amount.
        QCOMPARE(lines->model()->rowCount(), 2);
        QCOMPARE(lines->model()->index(1, 0).data().toString(),
                 QStringLiteral("退货 件7（TH-1-1）"));
        QCOMPARE(lines->model()->index(1, 2).data().toString(), QStringLiteral("-1"));
        QCOMPARE(lines->model()->index(1, 4).data().toString(), QStringLiteral("-25"));
        // The total stands in the column header: 100 sold less 25 refunded is 75.
        QVERIFY2(lines->model()->headerData(4, Qt::Horizontal).toString().contains(u"75"),
                 qPrintable(lines->model()->headerData(4, Qt::Horizontal).toString()));
        // The documents list marks it too.
        const int last = documents->model()->columnCount() - 1;
        QCOMPARE(documents->model()->headerData(last, Qt::Horizontal).toString(),
                 QStringLiteral("退货"));
        QCOMPARE(documents->model()->index(0, last).data().toString(), QStringLiteral("已退25"));
    }

    // The clerk's keys: a figure on the line, Enter, Tab to 确定退货, Enter.
    void returnByKeyboard() {
        test::TestWorkspace w;
        QVERIFY(sellFour(w));
        test::FakeContext ctx;
        ctx.answers.enqueue(MsgResult::No);  // 打印退货单？
        // Built directly and shown without a modal loop, so the test can send the keys itself and
        // read the result afterwards.
        SaleReturnDialog dialog(ctx, *w.session, QStringLiteral("XS-1"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.table()->setFocus();
        // Typing a figure opens the cell's editor, which takes the focus. Enter must therefore go
        // to the editor, and the check below makes sure there is one.
        QTest::keyClick(dialog.table(), Qt::Key_2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != dialog.table());
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegate commits on Enter through the event loop, so the cell's text may come
        // a little later and has to be waited for.
        QTRY_COMPARE(dialog.table()->item(0, 6)->text(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("按钮_确定退货"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Two pieces at 25 make 50, and the stock below is 10 - 4 + 2 = 8.
        QCOMPARE(ctx.lastText(), QStringLiteral("退货成功！应退还客户50元。是否打印退货单？"));
        QCOMPARE(w.scalar("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = 7").toDouble(),
                 8.0);
    }

    void returnFormNamesBothDocuments() {
        // The refund of 50 is given here and must appear on the form as 退款合计. It fits the two
        // pieces of part 7 returned at 25.
        const SaleReturn r{QStringLiteral("TH-1-1"), 50, 10};
        const QString html =
            saleReturnFormHtml(QStringLiteral("XS-1"), r,
                               {{7, QStringLiteral("件7"), QStringLiteral("M"), 4, 0, 25, 20}},
                               {{7, 2}}, QStringLiteral("张三"), QDate(2011, 2, 18));
        // The date is that of the return, the day after the sale used in the other tests. The text
        // serves as the failure message, so a missing one is named.
        for (const char* text : {"TH-1-1", "XS-1", "张三", "2011-02-18", "件7", "退款合计：50 元"})
            QVERIFY2(html.contains(QString::fromUtf8(text)), text);
    }
};

QTEST_MAIN(SaleReturnWindowTest)
#include "sale_return_window_test.moc"
