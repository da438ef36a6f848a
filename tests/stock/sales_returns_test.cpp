// Returns of counter sales: stock back, the returned profit out of the
// ledger, never more than was sold less what came back already; each case
// compared by the ledger's totals and the stock before and after.
#include <QSqlQuery>
#include <QtTest>

#include "Books.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "stock/SalesReturns.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

// One day serves as the document's date, the day of its save and the day of each return, so
// nothing here depends on the clock.
const QDate kDay(2011, 2, 17);

// XS-1: 4 of PJ-7 at 25 (bought for 20) and 2 of PJ-8 at 4.5 (bought for 3);
// the sale books a profit of 4×5 + 2×1.5 = 23.
void sell(test::TestWorkspace& w) {
    // QVERIFY and QCOMPARE leave a function by a plain return, so a helper that uses them has to
    // return void.
    QVERIFY(test::addPart(w.db(), test::PartSeed(7).stock(10).prices(20, 25)));
    QVERIFY(test::addPart(w.db(), test::PartSeed(8).stock(5).prices(3, 4.5)));
    SaleDocument d;
    d.number = QStringLiteral("XS-1");
    d.date = kDay;
    d.handler = QStringLiteral("李四");
    d.customer = QStringLiteral("张三");
    // After the name and model come quantity, unit price, line total and purchase price; the total
    // has to fit the two before it, here 4 × 25 = 100 and 2 × 4.5 = 9.
    QVector<SaleLine> lines{{7, QStringLiteral("件7"), QStringLiteral("M"), 4, 25, 100, 20},
                            {8, QStringLiteral("件8"), QStringLiteral("M"), 2, 4.5, 9, 3}};
    QCOMPARE(SalesStore(w.db()).save(d, lines, kDay), SalesStore::SaveResult::Saved);
}

using Requests = QVector<ReturnRequest>;

}  // namespace

// Lets QTest carry the list as a data column and QFETCH read it back. The macro has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Requests)

class SalesReturnsTest : public QObject {
    Q_OBJECT
  private slots:
    void returns_data() {
        QTest::addColumn<Requests>("first");
        QTest::addColumn<Requests>("second");  // after the first
        QTest::addColumn<bool>("secondTaken");
        QTest::addColumn<double>("refund");      // of both
        QTest::addColumn<double>("profitBack");  // of both
        QTest::addColumn<double>("stock7");
        QTest::addColumn<double>("stock8");
        // Stock of part 7 is 10 − 4 sold + 1 back = 7; part 8 stays at 5 − 2 = 3.
        QTest::newRow("partial") << Requests{{7, 1}} << Requests{} << false << 25.0 << 5.0 << 7.0
                                 << 3.0;
        // Refund 4 × 25 + 2 × 4.5 = 109, and the whole profit of 23 goes back with it.
        QTest::newRow("full") << Requests{{7, 4}, {8, 2}} << Requests{} << false << 109.0 << 23.0
                              << 10.0 << 5.0;
        // Both returns together bring back 4 of part 7 and 1 of part 8: 100 + 4.5 refunded, 20 +
        // 1.5 of profit.
        QTest::newRow("the rest later")
            << Requests{{7, 1}} << Requests{{7, 3}, {8, 1}} << true << 104.5 << 21.5 << 10.0 << 4.0;
        // After the first return only 1 of the 4 is left, so asking for 2 is refused whole and the
        // figures are those of the first return alone.
        QTest::newRow("over what is left")
            << Requests{{7, 3}} << Requests{{7, 2}} << false << 75.0 << 15.0 << 9.0 << 3.0;
    }
    void returns() {
        QFETCH(Requests, first);
        QFETCH(Requests, second);
        QFETCH(bool, secondTaken);
        QFETCH(double, refund);
        QFETCH(double, profitBack);
        QFETCH(double, stock7);
        QFETCH(double, stock8);
        test::TestWorkspace w;
        sell(w);
        // Taken after the sale, so the checks below measure only what the returns add.
        const test::Books sold = test::books(w);
        SalesReturns returns(w.db());
        const Result<SaleReturn> one = returns.returnLines(QStringLiteral("XS-1"), first, kDay);
        QVERIFY(one);
        QCOMPARE(one->number, QStringLiteral("TH-1-1"));
        // An empty second list means there is no second return; secondTaken is not looked at then.
        if (!second.isEmpty()) {
            const test::Books between = test::books(w);
            const Result<SaleReturn> two =
                returns.returnLines(QStringLiteral("XS-1"), second, kDay);
            QCOMPARE(bool(two), secondTaken);
            if (two)
                QCOMPARE(two->number, QStringLiteral("TH-1-2"));
            else
                QCOMPARE(test::books(w), between);  // refused: nothing moved
        }
        const test::Books after = test::books(w);
        QCOMPARE(after.stock.value(7), stock7);
        QCOMPARE(after.stock.value(8), stock8);
        QCOMPARE(returns.refunded(QStringLiteral("XS-1")).value(), refund);
        // The profit of what came back leaves the ledger as an expense.
        QCOMPARE(after.expense - sold.expense, profitBack);
        // The income booked by the sale is left as it was; the return is a row of its own.
        QCOMPARE(after.income, sold.income);
        // returnLines is given no handler, so the name can only come from the sale.
        QCOMPARE(
            w.scalar("SELECT \"员工\" FROM \"日常收支\" WHERE \"备注\" = '销售退货'").toString(),
            QStringLiteral("李四"));
    }

    void returnAfterAPriceChangeTakesThePriceSold() {
        test::TestWorkspace w;
        sell(w);
        QVERIFY(w.exec(
            "UPDATE \"配件管理\" SET \"销售价\" = 30, \"进货价\" = 22 WHERE \"配件编号\" = 7"));
        // 2 × 25 = 50 and 2 × (25 − 20) = 10, as stored with the sale; the new prices would give
        // 60 and 16.
        const Result<SaleReturn> r =
            SalesReturns(w.db()).returnLines(QStringLiteral("XS-1"), {{7, 2}}, kDay);
        QVERIFY(r);
        QCOMPARE(r->refund, 50.0);
        QCOMPARE(r->profitReversed, 10.0);
    }

    void refusals_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<Requests>("requests");
        QTest::addColumn<int>("kind");
        QTest::newRow("zero") << "XS-1" << Requests{{7, 0}} << int(FailureKind::Refused);
        QTest::newRow("negative") << "XS-1" << Requests{{7, -1}} << int(FailureKind::Refused);
        // 0.5 is well within the 4 sold, so it is refused for being a fraction.
        QTest::newRow("half a piece") << "XS-1" << Requests{{7, 0.5}} << int(FailureKind::Refused);
        QTest::newRow("more than sold") << "XS-1" << Requests{{8, 3}} << int(FailureKind::Refused);
        QTest::newRow("not on the document")
            << "XS-1" << Requests{{9, 1}} << int(FailureKind::Refused);
        QTest::newRow("no such document")
            << "XS-2" << Requests{{7, 1}} << int(FailureKind::NotFound);
    }
    void refusals() {
        QFETCH(QString, document);
        QFETCH(Requests, requests);
        QFETCH(int, kind);
        test::TestWorkspace w;
        sell(w);
        const test::Books before = test::books(w);
        const Result<SaleReturn> r = SalesReturns(w.db()).returnLines(document, requests, kDay);
        QCOMPARE(int(r.kind()), kind);
        QCOMPARE(test::books(w), before);
        // A refusal must not leave a return document behind either.
        QCOMPARE(w.scalar("SELECT count(*) FROM \"销售退货\"").toInt(), 0);
    }

    void aFullyReturnedDocumentIsReturnedNoMoreNorDeleted() {
        test::TestWorkspace w;
        sell(w);
        SalesReturns returns(w.db());
        QVERIFY(returns.returnLines(QStringLiteral("XS-1"), {{7, 4}, {8, 2}}, kDay));
        const test::Books returned = test::books(w);
        // With nothing left to return the kind is Conflict, not the Refused that a wrong quantity
        // gets.
        QCOMPARE(returns.returnLines(QStringLiteral("XS-1"), {{7, 1}}, kDay).kind(),
                 FailureKind::Conflict);
        // Deleting it would give back to stock what came back already.
        QCOMPARE(SalesStore(w.db()).remove(QStringLiteral("XS-1"), kDay).kind(),
                 FailureKind::Conflict);
        QCOMPARE(test::books(w), returned);
        const auto lines = returns.lines(QStringLiteral("XS-1")).value();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].returned, 4.0);
        QCOMPARE(lines[0].left(), 0.0);
    }
};

QTEST_GUILESS_MAIN(SalesReturnsTest)
#include "sales_returns_test.moc"
