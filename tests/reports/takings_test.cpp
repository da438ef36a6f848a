// What customers were charged against what the ledger booked: a small shop
// whose pickups and sales are made by the program itself, then changed by
// hand in the ways a reconciliation must name.
#include "reports/Takings.h"

#include <QSqlQuery>
#include <QtTest>
#include <array>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "jobs/JobDeposits.h"
#include "jobs/JobParts.h"
#include "jobs/JobSettlement.h"
#include "people/LedgerStore.h"
#include "people/Payroll.h"
#include "reports/PartsReport.h"
#include "stock/SalesReturns.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

const QDate kDay(2011, 2, 17);
const QDateTime kNow(kDay, QTime(15, 30, 20));
const ReportPeriod kFebruary{QDate(2011, 2, 1), QDate(2011, 2, 28)};

// Job 1: three pieces of part 7 (bought 0.05, charged 0.1 each) with a repair
// fee of 0.2 and a service fee of 0.1, charged 0.6, booking 0.45. Job 2: a
// repair fee of 50. Sale XS-1 (settled): two of part 8 at 12.5, bought 7.3.
// Sale XS-2 (on credit): one of part 8 at 10. All by the program, on 02-17.
void openShop(test::TestWorkspace& tw) {
    QVERIFY(test::addPart(tw.db(), test::PartSeed(7).stock(10).prices(0.05, 0.1)));
    QVERIFY(test::addPart(tw.db(), test::PartSeed(8).stock(5).prices(7.3, 12.5).warningLine(3)));
    for (qint64 n : {1, 2})
        QVERIFY(
            test::addJob(tw.db(), test::JobSeed(n).status(3).technician(QStringLiteral("李四"))));
    JobParts parts(tw.db());
    QCOMPARE(parts.add(1, test::PartSeed(7).stock(10).prices(0.05, 0.1)),
             JobParts::AddResult::Added);
    QCOMPARE(parts.editLine(1, 7, 3, 0.1).outcome, JobParts::Edit::Outcome::Stored);
    JobSettlement settle(tw.db());
    QVERIFY(settle.pickup({1, 0.3, 0.2, 0.1}, kNow));
    QVERIFY(settle.pickup({2, 0, 50, 0}, kNow));
    SalesStore sales(tw.db());
    SaleDocument settled{QStringLiteral("XS-1"), kDay, QStringLiteral("王五"),
                         QStringLiteral("客"),   {},   {},
                         SalePayment::Settled,   false};
    QCOMPARE(sales.save(settled, {test::saleLineOf(8, 2, 12.5, 7.3)}, kDay),
             SalesStore::SaveResult::Saved);
    SaleDocument credit = settled;
    credit.number = QStringLiteral("XS-2");
    credit.payment = SalePayment::OnCredit;
    QCOMPARE(sales.save(credit, {test::saleLineOf(8, 1, 10, 7.3)}, kDay),
             SalesStore::SaveResult::Saved);
}

// The pickups' sums the database keeps, and the same worked out from the
// jobs by the program: "day|technician|jobs|charged cents|cost cents".
QStringList keptPickupDays(test::TestWorkspace& tw) {
    QStringList out;
    QSqlQuery q = tw.db().query(
        QStringLiteral("SELECT \"日期\", \"维修人员\", \"台数\", \"收费分\", \"成本分\" FROM "
                       "\"取机日汇总\" ORDER BY 1, 2"));
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(0).toString(), q.value(1).toString())
                   .arg(q.value(2).toLongLong())
                   .arg(q.value(3).toLongLong())
                   .arg(q.value(4).toLongLong());
    return out;
}
QStringList jobsPickupDays(test::TestWorkspace& tw) {
    QMap<QString, std::array<qint64, 3>> days;
    const QVector<JobProfit> jobs =
        readJobProfits(tw.db(), {QDate(2000, 1, 1), QDate(2030, 12, 31)}).value();
    for (const JobProfit& j : jobs) {
        auto& d = days[j.pickedUpDay.toString(Qt::ISODate) + QLatin1Char('|') + j.technician];
        d[0] += 1;
        d[1] += j.charged.cents();
        d[2] += j.partsCost.cents();
    }
    QStringList out;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(it.key())
                   .arg((*it)[0])
                   .arg((*it)[1])
                   .arg((*it)[2]);
    return out;
}

TakingsReport takings(test::TestWorkspace& tw, const ReportPeriod& period) {
    return readTakings(tw.db(), period, Granularity::Day).value();
}

}  // namespace

class TakingsTest : public QObject {
    Q_OBJECT
  private slots:
    // A shop that booked everything through the program reconciles to the
    // cent, 0.1 + 0.2 and all; the sale on credit is named, not counted.
    void whatTheProgramBookedAddsUp() {
        test::TestWorkspace tw;
        openShop(tw);
        const TakingsReport r = takings(tw, kFebruary);
        QCOMPARE(r.jobs, 2);
        QCOMPARE(r.repairCharged.value(), 50.6);
        QCOMPARE(r.repairCost.value(), 0.15);
        QCOMPARE(r.salesCharged.value(), 35.0);
        QCOMPARE(r.salesCost.value(), 21.9);
        QCOMPARE(r.onCredit.value(), 10.0);
        QCOMPARE(r.marginCents(), 6355);
        QCOMPARE(r.ledgerCents(), 6355);
        QCOMPARE(r.differenceCents(), 0);
        // The ledger's side is what the ledger window shows for the month.
        const LedgerTotals window = LedgerStore(tw.db())
                                        .listed({LedgerKind::All, LedgerPeriod::Month, kDay, kDay})
                                        .value()
                                        .totals;
        QCOMPARE(window.income, fromCents(r.ledgerCents()));
        QCOMPARE(window.expense, 0.0);
        QCOMPARE(r.differences.size(), 1);
        QCOMPARE(r.differences[0].number, QStringLiteral("XS-2"));
        QVERIFY(!r.differences[0].counted);
        QCOMPARE(r.groups.size(), 28);
        QCOMPARE(r.groups[16].charged.value(), 85.6);
        QCOMPARE(reconciliationText(r),
                 QStringLiteral("收款 85.6 − 配件成本 22.05 = 毛利 63.55；日常收支的维修和销售收入 "
                                "63.55，两者相符。其中赊账 10 未收进钱箱，钱箱应有 75.6。"));
        const TakingsReport none = takings(tw, {QDate(2012, 1, 1), QDate(2012, 1, 31)});
        QCOMPARE(none.chargedCents(), 0);
        QCOMPARE(none.ledgerCents(), 0);
        QVERIFY(none.differences.isEmpty());
    }

    // A return takes what it paid back and the cost of what came back from
    // the takings of its own day, in the period of the sale or a later
    // one, and reconciles with the profit it took back; deposits show in
    // what the cash drawer holds, and as income of their own in the ledger
    // report.
    void returnsAndDepositsReconcile() {
        test::TestWorkspace tw;
        openShop(tw);
        // One of XS-1's two parts comes back in February, the other in March.
        QVERIFY(SalesReturns(tw.db()).returnLines(QStringLiteral("XS-1"), {{8, 1}}, kDay));
        QVERIFY(
            SalesReturns(tw.db()).returnLines(QStringLiteral("XS-1"), {{8, 1}}, QDate(2011, 3, 2)));
        // Job 3 takes a deposit of 30 and is picked up for 20: 10 back.
        QVERIFY(test::addJob(tw.db(), test::JobSeed(3).status(3)));
        QVERIFY(JobDeposits(tw.db()).take(3, 30, kDay, {}));
        QVERIFY(JobSettlement(tw.db()).pickup({3, 0, 20, 0}, kNow));

        const TakingsReport feb = takings(tw, kFebruary);
        QCOMPARE(feb.salesCharged.value(), 22.5);  // 25 + 10 − 12.5
        QCOMPARE(feb.salesCost.value(), 14.6);     // 14.6 + 7.3 − 7.3
        QCOMPARE(feb.returned.value(), 12.5);
        QCOMPARE(feb.differenceCents(), 0);
        QCOMPARE(feb.groups[16].charged.value(), 93.1);  // 50.6 + 20 + 22.5
        QCOMPARE(feb.deposits.taken.value(), 30.0);
        QCOMPARE(feb.deposits.applied.value(), 20.0);
        QCOMPARE(feb.deposits.refunded.value(), 10.0);
        // Taken 30, given back 10; the pickup's 20 was paid by the deposit.
        QCOMPARE(reconciliationText(feb),
                 QStringLiteral("收款 93.1 − 配件成本 14.75 = 毛利 78.35；日常收支的维修和销售收入 "
                                "78.35，两者相符。销售退货退款 12.5 已从收款中扣除。定金收取 30、"
                                "取机抵扣 20、退还 10。其中赊账 10 未收进钱箱，钱箱应有 83.1。"));

        // March: only the second return, on the document of February.
        const TakingsReport march = takings(tw, {QDate(2011, 3, 1), QDate(2011, 3, 31)});
        QCOMPARE(march.sales.size(), 1);
        QVERIFY(!march.sales[0].soldInPeriod);
        QCOMPARE(march.salesCharged.value(), -12.5);
        QCOMPARE(march.salesCost.value(), -7.3);
        QCOMPARE(march.differenceCents(), 0);
        QCOMPARE(march.groups[1].charged.value(), -12.5);

        const LedgerReport ledger =
            readLedgerReport(tw.db(), kFebruary, Granularity::Month).value();
        QCOMPARE(ledger.income.deposits.value(), 30.0);
        QCOMPARE(ledger.income.other.value(), 0.0);
        QCOMPARE(ledger.deposits.applied.value(), 20.0);
    }

    // Each change by hand shows as a difference of its size, on its job or
    // document, with why; what the program undoes itself leaves none.
    void changesAreNamed_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("difference");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("why");
        QTest::newRow("an amount edited")
            << QStringLiteral(
                   "UPDATE \"日常收支\" SET \"金额\" = \"金额\" + 5 WHERE \"收入编号\" = '2'")
            << qint64(500) << QStringLiteral("2") << QStringLiteral("被改过，取机时记的是 50");
        QTest::newRow("a pickup row deleted")
            << QStringLiteral("DELETE FROM \"日常收支\" WHERE \"收入编号\" = '1'") << qint64(-45)
            << QStringLiteral("1") << QStringLiteral("没有它的取机收入");
        QTest::newRow("a sale row moved to March")
            << QStringLiteral(
                   "UPDATE \"日常收支\" SET \"日期\" = '2011-03-01 00:00:00' WHERE "
                   "\"收入编号\" = 'XS-1'")
            << qint64(-1040) << QStringLiteral("XS-1") << QStringLiteral("没有它的销售收入");
        QTest::newRow("income of a job not picked up")
            << QStringLiteral(
                   "INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\", "
                   "\"收入类型\", \"收入编号\") VALUES ('R', '2011-02-18 00:00:00', 0, "
                   "9.99, '维修业务', '99')")
            << qint64(999) << QStringLiteral("99") << QStringLiteral("不是本期取机的业务");
        QTest::newRow("a quote's parts figure typed by hand")
            << QStringLiteral("UPDATE \"费用\" SET \"合计\" = \"合计\" + 1 WHERE \"业务编号\" = 1")
            << qint64(-100) << QStringLiteral("1") << QStringLiteral("配件费用与配件明细不符");
        QTest::newRow("a sale deleted by the program")
            << QStringLiteral("delete XS-1") << qint64(0) << QString() << QString();
        // The settlement marks the commission rows and books the wages: no
        // pickup or sale income changes.
        QTest::newRow("a pay settlement")
            << QStringLiteral("settle") << qint64(0) << QString() << QString();
    }
    void changesAreNamed() {
        QFETCH(QString, change);
        QFETCH(qint64, difference);
        QFETCH(QString, number);
        QFETCH(QString, why);
        test::TestWorkspace tw;
        openShop(tw);
        if (change == QStringLiteral("delete XS-1")) {
            QVERIFY(SalesStore(tw.db()).remove(QStringLiteral("XS-1"), kDay).ok());
        } else if (change == QStringLiteral("settle")) {
            Payroll payroll(tw.db(), tw.session->pay, tw.session->paths().settingsFile());
            QCOMPARE(
                payroll
                    .settle({{QStringLiteral("李四"), {}}, {QStringLiteral("王五"), {}}}, {}, kNow)
                    .outcome,
                Payroll::Outcome::Settled);
            QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"日常收支\" WHERE "
                                              "\"是否结算\" = -1"))
                         .toLongLong(),
                     4);
        } else {
            QVERIFY(tw.exec(change));
        }
        const TakingsReport r = takings(tw, kFebruary);
        QCOMPARE(r.differenceCents(), difference);
        qint64 named = 0;
        QStringList counted;
        for (const TakingsDifference& d : r.differences) {
            if (!d.counted) continue;
            named += d.cents;
            counted << d.number + QLatin1Char(' ') + d.text;
        }
        // The named differences add up to the whole one.
        QCOMPARE(named, difference);
        if (number.isEmpty()) {
            QVERIFY2(counted.isEmpty(), qPrintable(counted.join(u'|')));
        } else {
            QCOMPARE(counted.size(), 1);
            QVERIFY2(counted[0].startsWith(number + QLatin1Char(' ')) && counted[0].contains(why),
                     qPrintable(counted[0]));
        }
    }

    // The pickups' sums by day follow every change to a job, its quote and
    // its parts, by the program or by hand, and equal a rebuild.
    void pickupDaySumsFollowEveryChange() {
        test::TestWorkspace tw;
        openShop(tw);
        QVERIFY(test::addJob(tw.db(), test::JobSeed(3).status(2)));
        const QStringList steps = {
            QStringLiteral("UPDATE \"费用\" SET \"合计\" = 0.7 WHERE \"业务编号\" = 1"),
            QStringLiteral("UPDATE \"检修配件\" SET \"数量\" = 5 WHERE \"业务编号\" = 1"),
            QStringLiteral("UPDATE \"检修配件\" SET \"进货价\" = 0.015 WHERE \"业务编号\" = 1"),
            QStringLiteral("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", \"数量\", "
                           "\"进货价\") VALUES (1, 8, 2, 0.1), (3, 8, 1, 9)"),
            QStringLiteral(
                "UPDATE \"维修业务\" SET \"维修人员\" = ' 赵六 ' WHERE \"业务编号\" = 1"),
            QStringLiteral("UPDATE \"维修业务\" SET \"完成时间\" = '2011-03-01 09:00:00' WHERE "
                           "\"业务编号\" = 2"),
            // A job marked picked up by hand, its quote written after.
            QStringLiteral("UPDATE \"维修业务\" SET \"维修状态\" = 4, \"完成时间\" = "
                           "'2011-02-18 10:00:00' WHERE \"业务编号\" = 3"),
            QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"合计\") VALUES (3, 19.99)"),
            QStringLiteral("DELETE FROM \"检修配件\" WHERE \"业务编号\" = 1 AND \"配件编号\" = 7"),
            QStringLiteral("UPDATE \"维修业务\" SET \"维修状态\" = 3 WHERE \"业务编号\" = 2"),
            QStringLiteral("DELETE FROM \"费用\" WHERE \"业务编号\" = 3"),
            QStringLiteral("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 1"),
        };
        QCOMPARE(keptPickupDays(tw), (QStringList{"2011-02-17|李四|2|5060|15"}));
        for (const QString& step : steps) {
            QVERIFY(tw.exec(step));
            QCOMPARE(keptPickupDays(tw), jobsPickupDays(tw));
        }
        QCOMPARE(keptPickupDays(tw), (QStringList{"2011-02-18||1|0|900"}));
        // The program's own pickup of a job with parts.
        QVERIFY(test::addJob(tw.db(), test::JobSeed(4).status(3)));
        JobParts parts(tw.db());
        QCOMPARE(parts.add(4, test::PartSeed(8).stock(2).prices(7.3, 12.5)),
                 JobParts::AddResult::Added);
        QCOMPARE(parts.editLine(4, 8, 1, 12.5).outcome, JobParts::Edit::Outcome::Stored);
        QVERIFY(JobSettlement(tw.db()).pickup({4, 12.5, 0.1, 0.2}, kNow));
        QCOMPARE(keptPickupDays(tw), jobsPickupDays(tw));
        const QStringList kept = keptPickupDays(tw);
        QVERIFY(rebuildPickupDays(tw.db()));
        QCOMPARE(keptPickupDays(tw), kept);
    }

    // Sales handlers, their credited income and commission; the parts used
    // and sold and the stock now.
    void handlersAndParts() {
        test::TestWorkspace tw;
        openShop(tw);
        const TakingsReport r = takings(tw, kFebruary);
        const QVector<HandlerFigures> handlers =
            readHandlerFigures(tw.db(), kFebruary, r.sales, {0.1, 0.2}).value();
        QCOMPARE(handlers.size(), 1);
        const HandlerFigures& h = handlers[0];
        QCOMPARE(h.name, QStringLiteral("王五"));
        QCOMPARE(h.documents, 2);
        QCOMPARE(h.charged.value(), 35.0);
        QCOMPARE(h.partsCost.value(), 21.9);
        QCOMPARE(h.profit(), 13.1);
        QCOMPARE(h.salesIncome.income.value(), 13.1);
        QCOMPARE(h.commission, 2.62);

        const PartsReport p = readPartsReport(tw.db(), kFebruary).value();
        QCOMPARE(p.byQuantity.size(), 2);
        QCOMPARE(p.byQuantity[0].name, QStringLiteral("件7"));  // 3 used before 3 sold: by name
        QCOMPARE(p.byQuantity[0].repairQuantity, 3.0);
        QCOMPARE(p.byQuantity[1].saleQuantity, 3.0);
        QCOMPARE(p.byValue[0].name, QStringLiteral("件8"));
        QCOMPARE(p.byValue[0].charged.value(), 35.0);
        QCOMPARE(p.repairCharged.value(), 0.3);
        QCOMPARE(p.repairCost.value(), 0.15);
        QCOMPARE(p.salesCost.value(), 21.9);
        // 7 × 0.05 + 2 × 7.3; part 8 is under its line of 3.
        QCOMPARE(p.stockValue.value(), 14.95);
        QCOMPARE(p.parts, 2);
        QCOMPARE(p.belowWarning, 1);

        // A part taken out of the inventory keeps the name its lines gave
        // it; a line stored without a part number counts by its name.
        QVERIFY(tw.exec(QStringLiteral("DELETE FROM \"配件管理\" WHERE \"配件编号\" = 8")));
        QVERIFY(tw.exec(QStringLiteral(
            "INSERT INTO \"销售配件\" (\"单据编号\", \"名称\", \"型号\", \"数量\", \"总价\", "
            "\"进货价\") VALUES ('XS-1', '旧件', 'X', 4, 50, 1), ('XS-2', '旧件', 'X', 1, 5, 1)")));
        const PartsReport after = readPartsReport(tw.db(), kFebruary).value();
        QCOMPARE(after.byValue.size(), 3);
        QCOMPARE(after.byValue[0].name, QStringLiteral("旧件"));
        QCOMPARE(after.byValue[0].number, 0);
        QCOMPARE(after.byValue[0].saleQuantity, 5.0);
        QCOMPARE(after.byValue[0].charged.value(), 55.0);
        QCOMPARE(after.byValue[1].name, QStringLiteral("件8"));
        QCOMPARE(after.byValue[1].number, 8);
        QCOMPARE(after.salesCost.value(), 26.9);
        QCOMPARE(after.parts, 1);
    }
};

QTEST_MAIN(TakingsTest)
#include "takings_test.moc"
