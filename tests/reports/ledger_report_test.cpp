// The ledger over a period: a seeded shop with figures worked out by hand,
// each equal to what the ledger window shows for the same days.
#include <QtTest>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/db/Schema.h"
#include "people/LedgerKinds.h"
#include "people/LedgerStore.h"
#include "reports/LedgerReport.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

// Fills a workspace with one month of ledger rows through the stores the program itself uses, then
// checks the report against hand-worked figures, the ledger window's own listing and a recount of
// the raw rows. The report reads from 收支日汇总, a table of sums by day that has to follow each change
// to 日常收支. Much of the checking is therefore that these two tables agree. Amounts are compared in
// whole cents where sums from different paths meet, so that rounding can't hide a difference. The
// period arithmetic is tested apart, without a database.
void book(test::TestWorkspace& tw, const QDate& date, int type, double amount,
          const QString& kind = {}) {
    // The booking runs inside a transaction that is opened here and committed once it has
    // succeeded.
    Transaction tx(tw.db(), "test booking");
    QVERIFY(LedgerStore(tw.db())
                .book({QStringLiteral("R"),
                       date,
                       type,
                       QStringLiteral("客"),
                       amount,
                       {},
                       kind.isEmpty() ? QVariant() : QVariant(kind),
                       QVariant(),
                       QVariant()})
                .ok());
    QVERIFY(tx.commit());
}

// February 2011, day by day (hand-computed):
//   1st  hand-kept 0.1 and 0.2 income                 → income 0.3
//   3rd  a pickup's profit 150.55                      → repair 150.55
//   5th  a sale on credit: 2 × 30 sold, bought at 12   → sales 36
//   9th  the pay settlement's wages 80.25              → expense 80.25
//  10th  a hand-kept 50 income edited to 45.5          → income 45.5
//  11th  a hand-kept 99 expense, deleted               → nothing
//  March has no rows.
void seedFebruary(test::TestWorkspace& tw) {
    // Rows kept by hand go in through add, those the program books itself through book, so both
    // ways into the ledger are covered.
    LedgerStore store(tw.db());
    QCOMPARE(
        store.add({QStringLiteral("手1"), QDate(2011, 2, 1), 0, QStringLiteral("甲"), 0.1, {}}),
        LedgerStore::AddResult::Added);
    QCOMPARE(
        store.add({QStringLiteral("手2"), QDate(2011, 2, 1), 0, QStringLiteral("甲"), 0.2, {}}),
        LedgerStore::AddResult::Added);
    book(tw, QDate(2011, 2, 3), 0, 150.55, kRepairIncomeKind);
    // The sale below needs this part: 10 in stock, bought at 12 and sold at 30.
    QVERIFY(test::addPart(tw.db(), test::PartSeed(7).stock(10).prices(12, 30)));
    SaleDocument doc;
    doc.number = QStringLiteral("XS-1");
    doc.date = QDate(2011, 2, 5);
    doc.handler = QStringLiteral("王五");
    doc.customer = QStringLiteral("客");
    doc.payment = SalePayment::OnCredit;
    const SaleLine line = test::saleLineOf(7, 2, 30, 12);
    // Saving the sale writes its ledger row, so book isn't called for it. The amount is the
    // profit, 2 × (30 − 12) = 36, not the 60 charged, and it counts on the day of the sale
    // although nothing has been paid.
    QCOMPARE(SalesStore(tw.db()).save(doc, {line}, QDate(2011, 2, 5)),
             SalesStore::SaveResult::Saved);
    book(tw, QDate(2011, 2, 9), 1, 80.25, kWagesKind);
    // Goes in at 50 and is changed to 45.5 below, so a day sum that missed the edit would be 4.5
    // too high.
    QCOMPARE(
        store.add({QStringLiteral("手3"), QDate(2011, 2, 10), 0, QStringLiteral("乙"), 50, {}}),
        LedgerStore::AddResult::Added);
    QCOMPARE(
        store.add({QStringLiteral("手4"), QDate(2011, 2, 11), 1, QStringLiteral("乙"), 99, {}}),
        LedgerStore::AddResult::Added);
    // add reports its outcome but not the new row's number, so the row is looked up by its
    // document number. The seeds use each such number once.
    const auto id = [&](const char* number) {
        return tw
            .scalar(QStringLiteral("SELECT \"编号\" FROM \"日常收支\" WHERE \"单据编号\" = ?"),
                    {QString::fromUtf8(number)})
            .toLongLong();
    };
    // change takes the whole row, not just the new amount, so the unchanged values are given
    // again.
    QVERIFY(
        store
            .change(id("手3"),
                    {QStringLiteral("手3"), QDate(2011, 2, 10), 0, QStringLiteral("乙"), 45.5, {}})
            .ok());
    // Leaves the 11th without rows, a day that has to read as zero and not as the old 99.
    QVERIFY(store.remove(id("手4")).ok());
}

// 收支日汇总 as kept, and as the rows sum up again one by one by the
// program's rule: day, income or not, kind → cents and rows.
using DaySums = QMap<QString, QPair<qint64, qint64>>;
// Reads the stored sums into a map keyed "day/type/kind". rowSums builds its keys in the same
// form, so the two maps can be compared directly.
DaySums keptSums(test::TestWorkspace& tw) {
    DaySums out;
    QSqlQuery q = tw.db().query(QStringLiteral(
        "SELECT \"日期\", \"类型\", \"种类\", \"分\", \"行数\" FROM \"收支日汇总\""));
    while (q.next())
        out.insert(QStringLiteral("%1/%2/%3")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()),
                   {q.value(3).toLongLong(), q.value(4).toLongLong()});
    return out;
}
// Works the sums out again from the ledger rows without touching the stored ones, which makes it
// the yardstick for keptSums.
DaySums rowSums(test::TestWorkspace& tw) {
    DaySums out;
    QSqlQuery q = tw.db().query(
        QStringLiteral("SELECT \"日期\", \"类型\", \"金额\", \"收入类型\" FROM \"日常收支\""));
    while (q.next()) {
        const QString kind = q.value(3).toString();
        // The time is cut off after the ten characters of the date, and a missing date gives an
        // empty day. Every type other than 0 goes under 1. Kind 1 is repair income, 2 sale income,
        // and 0 takes the rest, wages included.
        const QString key = QStringLiteral("%1/%2/%3")
                                .arg(q.value(0).toString().left(10))
                                .arg(ledgerTypeOf(q.value(1)) == 0 ? 0 : 1)
                                .arg(kind == kRepairIncomeKind ? 1
                                     : kind == kSaleIncomeKind ? 2
                                                               : 0);
        // A key seen for the first time starts at 0 cents and 0 rows.
        auto& sum = out[key];
        // Each amount is turned into cents before it is added. Adding the doubles first and
        // rounding the total could give another result. A text that isn't a number counts as 0,
        // yet its row is still counted below.
        sum.first += toCents(q.value(2).toDouble());
        ++sum.second;
    }
    return out;
}

}  // namespace

class LedgerReportTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs periods() once for each row added here.
    void periods_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("previousFirst");
        QTest::addColumn<QDate>("previousLast");
        const QDate thu(2011, 2, 17);
        QTest::newRow("today") << int(PeriodKind::Today) << thu << thu << thu << thu.addDays(-1)
                               << thu.addDays(-1);
        // 17 February 2011 is a Thursday, so its week runs from the 14th to the 20th.
        QTest::newRow("week, Monday to Sunday")
            << int(PeriodKind::Week) << thu << QDate(2011, 2, 14) << QDate(2011, 2, 20)
            << QDate(2011, 2, 7) << QDate(2011, 2, 13);
        // February has no 31st, so stepping back a month from today's date won't do. The month
        // before runs from the 1st to the 28th.
        QTest::newRow("month before a shorter one")
            << int(PeriodKind::Month) << QDate(2011, 3, 31) << QDate(2011, 3, 1)
            << QDate(2011, 3, 31) << QDate(2011, 2, 1) << QDate(2011, 2, 28);
        QTest::newRow("year") << int(PeriodKind::Year) << thu << QDate(2011, 1, 1)
                              << QDate(2011, 12, 31) << QDate(2010, 1, 1) << QDate(2010, 12, 31);
    }
    void periods() {
        QFETCH(int, kind);
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, previousFirst);
        QFETCH(QDate, previousLast);
        const ReportPeriod p = ReportPeriod::of(PeriodKind(kind), today);
        QCOMPARE(p, (ReportPeriod{first, last}));
        // previous needs the kind, as the length alone isn't enough: going back 31 days from 1
        // March would start on 29 January and not on 1 February.
        QCOMPARE(p.previous(PeriodKind(kind)), (ReportPeriod{previousFirst, previousLast}));
    }

    void customPeriodsAndChanges() {
        // A custom period ignores today, so an empty date will do. The two ends are given in
        // reverse and have to be put in order.
        const ReportPeriod p =
            ReportPeriod::of(PeriodKind::Custom, {}, QDate(2011, 2, 20), QDate(2011, 2, 11));
        QCOMPARE(p, (ReportPeriod{QDate(2011, 2, 11), QDate(2011, 2, 20)}));  // swapped
        // The 11th to the 20th is ten days with both ends counted, so the period before is the ten
        // days up to the 10th.
        QCOMPARE(p.previous(PeriodKind::Custom),
                 (ReportPeriod{QDate(2011, 2, 1), QDate(2011, 2, 10)}));
        QCOMPARE(naturalGranularity(p), Granularity::Day);
        // November, December, January and February: a month that is only partly inside the period
        // still gets its group.
        QCOMPARE(groupStarts({QDate(2010, 11, 15), QDate(2011, 2, 2)}, Granularity::Month).size(),
                 4);
        QCOMPARE(changeText(130, 100), QStringLiteral("+30%"));
        // The change is measured against the earlier figure: (−50 − 100) / 100 is −150%.
        QCOMPARE(changeText(-50, 100), QStringLiteral("-150%"));
        // −2 / 3 is shown with one decimal, while the whole percentages above have none.
        QCOMPARE(changeText(1, 3), QStringLiteral("-66.7%"));
        // Against 0 there is no percentage, so a dash is shown instead of a division by zero.
        QCOMPARE(changeText(5, 0), QStringLiteral("—"));
    }

    void figuresAgreeWithTheLedger_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("granularity");
        QTest::addColumn<QVariantList>("totals");  // income, expense, net
        QTest::addColumn<QVariantList>("kinds");   // repair, sales, other
        QTest::addColumn<int>("groups");
        const int day = int(Granularity::Day);
        // Income is 0.3 + 150.55 + 36 + 45.5 = 232.35, and less 80.25 it leaves 152.1. Other
        // income is 0.3 + 45.5 = 45.8. Each of the 28 days is a group, with or without rows.
        QTest::newRow("February by day")
            << QDate(2011, 2, 1) << QDate(2011, 2, 28) << day << QVariantList{232.35, 80.25, 152.1}
            << QVariantList{150.55, 36.0, 45.8} << 28;
        // First and last are the same day, which shows that both ends belong to the period.
        QTest::newRow("0.1 + 0.2 on one day")
            << QDate(2011, 2, 1) << QDate(2011, 2, 1) << day << QVariantList{0.3, 0.0, 0.3}
            << QVariantList{0.0, 0.0, 0.3} << 1;
        // Wages are expense and show up in none of the three income kinds.
        QTest::newRow("the wages day")
            << QDate(2011, 2, 9) << QDate(2011, 2, 9) << day << QVariantList{0.0, 80.25, -80.25}
            << QVariantList{0.0, 0.0, 0.0} << 1;
        QTest::newRow("deleted row's day")
            << QDate(2011, 2, 11) << QDate(2011, 2, 11) << day << QVariantList{0.0, 0.0, 0.0}
            << QVariantList{0.0, 0.0, 0.0} << 1;
        // A month without rows is not an error: it gives 31 groups of zero.
        QTest::newRow("March, no rows")
            << QDate(2011, 3, 1) << QDate(2011, 3, 31) << day << QVariantList{0.0, 0.0, 0.0}
            << QVariantList{0.0, 0.0, 0.0} << 31;
        // The same totals as February alone, now spread over 12 monthly groups, so the grouping
        // must not affect them.
        QTest::newRow("the year by month")
            << QDate(2011, 1, 1) << QDate(2011, 12, 31) << int(Granularity::Month)
            << QVariantList{232.35, 80.25, 152.1} << QVariantList{150.55, 36.0, 45.8} << 12;
    }
    void figuresAgreeWithTheLedger() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, granularity);
        QFETCH(QVariantList, totals);
        QFETCH(QVariantList, kinds);
        QFETCH(int, groups);
        // A new workspace for each data row, seeded anew, so no case sees another's changes.
        test::TestWorkspace tw;
        seedFebruary(tw);
        const ReportPeriod period{first, last};
        const Result<LedgerReport> r = readLedgerReport(tw.db(), period, Granularity(granularity));
        QVERIFY(r.ok());
        // The extra brackets keep the commas of the list from being read as further arguments of
        // the macro.
        QCOMPARE((QVariantList{r->totals.income, r->totals.expense, r->totals.net()}), totals);
        QCOMPARE((QVariantList{r->income.repair.value(), r->income.sales.value(),
                               r->income.other.value()}),
                 kinds);
        QCOMPARE(r->groups.size(), groups);
        // The groups add up to the period, cent for cent.
        MoneySum income, expense;
        // A row counted in two groups, or in none, would leave the report's totals right but these
        // sums wrong.
        for (const LedgerGroup& g : r->groups) {
            income.add(g.totals.incomeSum);
            expense.add(g.totals.expenseSum);
        }
        QCOMPARE(income.cents(), r->totals.incomeSum.cents());
        QCOMPARE(expense.cents(), r->totals.expenseSum.cents());
        // The ledger window lists the same rows for these days.
        const Result<LedgerListing> listed =
            LedgerStore(tw.db()).listed(LedgerListRequest::datedRows(first, last));
        QVERIFY(listed.ok());
        QCOMPARE(listed->totals.incomeSum.cents(), r->totals.incomeSum.cents());
        QCOMPARE(listed->totals.expenseSum.cents(), r->totals.expenseSum.cents());
    }

    void aMonthEqualsTheLedgerWindowsMonth() {
        test::TestWorkspace tw;
        seedFebruary(tw);
        // Both dates are the 17th; the Month period is what widens them to the whole of February.
        // The totals are copied out, so they stay valid after the temporary result is gone.
        const LedgerTotals window = LedgerStore(tw.db())
                                        .listed({LedgerKind::All, LedgerPeriod::Month,
                                                 QDate(2011, 2, 17), QDate(2011, 2, 17)})
                                        .value()
                                        .totals;
        const ReportPeriod month = ReportPeriod::of(PeriodKind::Month, QDate(2011, 2, 17));
        const LedgerReport r = readLedgerReport(tw.db(), month, Granularity::Day).value();
        // Comparing the title text also checks that both totals read the same to the user.
        QCOMPARE(ledgerTitle(r.totals), ledgerTitle(window));
        QCOMPARE(LedgerStore(tw.db()).monthProfit(QDate(2011, 2, 17)).value(), r.totals.net());
        // Days with rows carry them; the rest are empty.
        QCOMPARE(r.groups[0].totals.income, 0.3);
        // Groups start on the 1st, so index 2 is the 3rd, the day of the pickup, and index 1 is
        // the 2nd, which has no rows.
        QCOMPARE(r.groups[2].totals.income, 150.55);
        QCOMPARE(r.groups[1].totals.incomeSum.cents(), 0);
        // The span ends on the 10th. The row deleted from the 11th must not stretch it.
        const Result<std::optional<ReportPeriod>> span = ledgerSpan(tw.db());
        QCOMPARE(span.value(),
                 std::optional<ReportPeriod>(ReportPeriod{QDate(2011, 2, 1), QDate(2011, 2, 10)}));
    }

    // Every change to a ledger row changes its day's sums in the same
    // statement; a sum rebuilt from the rows is the same.
    void daySumsFollowEveryChange() {
        test::TestWorkspace tw;
        seedFebruary(tw);
        const auto firstRow = [&](const char* number) {
            return tw
                .scalar(QStringLiteral("SELECT min(\"编号\") FROM \"日常收支\" WHERE "
                                       "\"单据编号\" = ?"),
                        {QString::fromUtf8(number)})
                .toLongLong();
        };
        // 手1 shares 1 February with 手2, so changing it has to alter a sum that still holds another
        // row.
        const qint64 hand = firstRow("手1");
        // The steps build on one another: amount, day, type and kind each move the row's share to
        // a new value or a new key. -0.005 tries a negative half cent. The last delete takes
        // several rows at once and leaves the 9th and 10th, as dates in this form sort as text.
        const QStringList steps = {
            QStringLiteral("UPDATE \"日常收支\" SET \"金额\" = 0.7 WHERE \"编号\" = %1"),
            QStringLiteral("UPDATE \"日常收支\" SET \"日期\" = '2011-02-20 00:00:00' WHERE "
                           "\"编号\" = %1"),
            QStringLiteral("UPDATE \"日常收支\" SET \"类型\" = 1 WHERE \"编号\" = %1"),
            QStringLiteral("UPDATE \"日常收支\" SET \"收入类型\" = '维修业务' WHERE \"编号\" = %1"),
            // The pay settlement marks rows settled: no sum changes.
            QStringLiteral("UPDATE \"日常收支\" SET \"是否结算\" = 1"),
            QStringLiteral("UPDATE \"日常收支\" SET \"金额\" = -0.005 WHERE \"编号\" = %1"),
            QStringLiteral("DELETE FROM \"日常收支\" WHERE \"编号\" = %1"),
            QStringLiteral("DELETE FROM \"日常收支\" WHERE \"日期\" < '2011-02-06'"),
        };
        // The seeding went through add, book, change, remove and a sale, so the sums are checked
        // before the first step too.
        QCOMPARE(keptSums(tw), rowSums(tw));
        for (const QString& step : steps) {
            // QString::arg prints a warning when the text has no place marker, so it is called
            // just for the steps that name the row.
            QVERIFY(tw.exec(step.contains(QStringLiteral("%1")) ? step.arg(hand) : step));
            QCOMPARE(keptSums(tw), rowSums(tw));
        }
        // Two empty maps would be equal as well. This makes sure the comparisons had something to
        // compare.
        QVERIFY(!keptSums(tw).isEmpty());
        if (!test::onServerBackend()) {
            // What only a file holds: a text for an amount, no type or date,
            // a type of 0.5, an amount no shop can use.
            QVERIFY(tw.exec(QStringLiteral(
                "INSERT INTO \"日常收支\" (\"日期\", \"类型\", \"金额\") VALUES "
                "('2011-02-21 00:00:00', 0, '十元'), ('2011-02-21 00:00:00', NULL, 3), "
                "(NULL, 0, 4), ('2011-02-21 00:00:00', 0.5, 5), ('2011-02-21 00:00:00', 0, "
                "1e300)")));
            // The text for an amount comes out as 0 cents here but still adds a row, and the row
            // without a date goes under an empty day. The stored sums have to treat them alike.
            QCOMPARE(keptSums(tw), rowSums(tw));
        }
        // Taken before the rebuild, to show that working the sums out from nothing gives what the
        // single changes had led to.
        const DaySums kept = keptSums(tw);
        QVERIFY(rebuildLedgerDays(tw.db()));
        QCOMPARE(keptSums(tw), kept);
    }

    // The database computes a cent as the program does.
    void theDatabaseRoundsAsTheProgram() {
        test::TestWorkspace tw;
        const bool server = test::onServerBackend();
        // 0.125 is exactly twelve and a half cents, while 1.005 and 2.675 are held as doubles
        // slightly below what is written. Such values, their negatives and very large amounts are
        // where two ways of rounding would part. The test asks for agreement, not for a particular
        // result.
        for (double amount : {0.0, 0.125, -0.125, 0.1 + 0.2, 1.005, 0.285, 19.99, -80.255, 2.675,
                              123456789.125, 999999999999.99, 1e12, -1e15}) {
            // The amount is bound once as column x, so the rounding expression may name x as often
            // as it needs. On the server the cast gives the parameter a definite type.
            const QString sql = QStringLiteral("SELECT %1 FROM (SELECT %2 AS x) AS t")
                                    .arg(centsSql(QStringLiteral("x"), server),
                                         server ? QStringLiteral("CAST(? AS double precision)")
                                                : QStringLiteral("?"));
            QCOMPARE(tw.scalar(sql, {amount}).toLongLong(), toCents(amount));
        }
    }

    void aFailedReadIsAFailure() {
        test::TestWorkspace tw;
        // The report and the span both read the day sums, so without this table both have to
        // report a failure. A page of zeros would look like a month without business.
        QVERIFY(tw.exec(QStringLiteral("DROP TABLE \"收支日汇总\"")));
        const Result<LedgerReport> r = readLedgerReport(
            tw.db(), ReportPeriod{QDate(2011, 2, 1), QDate(2011, 2, 28)}, Granularity::Day);
        QVERIFY(!r.ok());
        // The failure has to carry a text, so that the user can be told something.
        QVERIFY(!r.error().isEmpty());
        QVERIFY(!ledgerSpan(tw.db()).ok());
    }
};

QTEST_MAIN(LedgerReportTest)
#include "ledger_report_test.moc"
