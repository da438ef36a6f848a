// The pickup: the job becomes 已完成, the income goes to the ledger and a
// follow-up row is opened, all or nothing.
#include <QtTest>

#include "Books.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "jobs/JobParts.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobSums.h"
#include "stock/PartStore.h"

using namespace rs;

// Has to stand at global scope, outside the anonymous namespace, and before addColumn and QFETCH
// use the type below. Without it the vector of lines can't be a column of test data.
Q_DECLARE_METATYPE(QVector<rs::JobPartLine>)

namespace {

// The 20 seconds are there on purpose: the finish time is expected as 15:30:00, so the test
// notices if seconds are no longer dropped. A fixed time also keeps the ledger number predictable.
const QDateTime kNow(QDate(2011, 2, 17), QTime(15, 30, 20));

// Sets just the three figures the profit on a line is made of: total minus purchase price x
// quantity.
JobPartLine line(double quantity, double total, double purchasePrice) {
    JobPartLine l;
    l.quantity = quantity;
    l.total = total;
    l.purchasePrice = purchasePrice;
    return l;
}

void addJob(test::TestWorkspace& tw, qint64 number, int status = 3) {
    // On failure QVERIFY returns from this helper only; the failure is recorded, but the calling
    // test carries on.
    QVERIFY(test::addJob(tw.db(),
                         test::JobSeed(number).status(status).technician(QStringLiteral("李四"))));
}

qint64 count(test::TestWorkspace& tw, const QString& table) {
    // A table name can't be bound as a query parameter, so it is put into the SQL text.
    return tw.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

// Job 15 used 3 pieces of a part bought for 20 at 25 each (total 75), with
// repair fee 50 and service fee 10 confirmed.
PickupRequest examplePickup(test::TestWorkspace& tw) {
    const PartRecord p = test::PartSeed(7)
                             .name(QStringLiteral("电机"))
                             .model(QStringLiteral("M1"))
                             .stock(10)
                             .prices(20, 25);
    if (!test::addPart(tw.db(), p)) qWarning("part not added");
    // The line has to be added before it can be edited. Nothing is deducted here, so the stock
    // stays at 10 and a later pickup has 3 pieces to take.
    JobParts parts(tw.db());
    parts.add(15, p);
    parts.editLine(15, 7, 3, 25);
    PickupRequest r;
    r.jobNumber = 15;
    // Written out to match the line total 3 x 25, not read from the lines, so a test can change
    // either one without the other.
    r.partCost = 75;
    r.repairFee = 50;
    r.serviceFee = 10;
    return r;
}

}  // namespace

// Each test and each data row gets a fresh workspace, so the row counts below need no cleanup in
// between.
class PickupTest : public QObject {
    Q_OBJECT
  private slots:
    void pickupBooksLabourPlusProfitOnParts() {
        test::TestWorkspace tw;
        addJob(tw, 15);
        const PickupRequest r = examplePickup(tw);
        QCOMPARE(JobParts(tw.db()).lines(15)->size(), 1);
        QVERIFY(JobSettlement(tw.db()).pickup(r, kNow));

        QSqlQuery job = tw.db().query(QStringLiteral(
            "SELECT \"维修状态\", \"完成时间\" FROM \"维修业务\" WHERE \"业务编号\" = 15"));
        QVERIFY(job.next());
        // Status 4 is the picked-up state; addJob() left the job at 3.
        QCOMPARE(job.value(0).toInt(), 4);
        QCOMPARE(job.value(1).toString(), QStringLiteral("2011-02-17 15:30:00"));

        QSqlQuery ledger = tw.db().query(QStringLiteral(
            "SELECT \"单据编号\", \"日期\", \"类型\", \"客户\", \"金额\", \"备注\", \"收入类型\", "
            "\"收入编号\", \"员工\", \"是否结算\" FROM \"日常收支\""));
        QVERIFY(ledger.next());
        // The number is made of the date and the job. Month and day have no leading zero:
        // 2011-2-17, not 2011-02-17.
        QCOMPARE(ledger.value(0).toString(), QStringLiteral("RC-2011-2-17YW-15"));
        // The ledger keeps the day alone, at midnight, while the job's finish time keeps the hour
        // and minute.
        QCOMPARE(ledger.value(1).toString(), QStringLiteral("2011-02-17 00:00:00"));
        QCOMPARE(ledger.value(2).toInt(), 0);
        QCOMPARE(ledger.value(3).toString(), QStringLiteral("张三"));
        QCOMPARE(ledger.value(4).toDouble(), 75.0);  // 75 - 20 x 3 + 50 + 10
        QCOMPARE(ledger.value(5).toString(), QStringLiteral("维修业务"));
        QCOMPARE(ledger.value(6).toString(), QStringLiteral("维修业务"));
        QCOMPARE(ledger.value(7).toString(), QStringLiteral("15"));
        QCOMPARE(ledger.value(8).toString(), QStringLiteral("李四"));
        QCOMPARE(ledger.value(9).toInt(), 0);
        // The query has no WHERE clause, so this shows that the pickup wrote exactly one ledger
        // row.
        QVERIFY(!ledger.next());

        QSqlQuery followUp = tw.db().query(QStringLiteral(
            "SELECT \"业务编号\", \"回访形式\", \"回访人\", \"回访结果\", \"备注\" FROM \"回访\""));
        QVERIFY(followUp.next());
        QCOMPARE(followUp.value(0).toLongLong(), qint64(15));
        // The follow-up row is opened with the job number only. The other columns must be NULL,
        // which isNull() tells apart from an empty text.
        for (int c = 1; c < 5; ++c) QVERIFY(followUp.value(c).isNull());
        QVERIFY(!followUp.next());

        // The machine leaves with its parts taken from stock.
        QCOMPARE(PartStore(tw.db()).find(7).value()->quantity, 7.0);
    }

    void pickupBooksTheStoredLinesAndTheConfirmedQuote() {
        test::TestWorkspace tw;
        addJob(tw, 15);
        PickupRequest r = examplePickup(tw);
        // A part cost typed by hand is what the clerk confirmed; the profit on
        // the parts comes from the stored lines all the same.
        r.partCost = 100;
        // An older quote for the job, with part cost 1 and a note, so the pickup meets an existing
        // fee row.
        QVERIFY(
            tw.exec(QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"配件费用\", "
                                   "\"费用说明\") VALUES (15, 1, '旧报价')")));
        QVERIFY(JobSettlement(tw.db()).pickup(r, kNow));
        // The lines give 75 - 20 x 3 = 15 and the fees 60, together 75. Had the typed part cost of
        // 100 been used, the result would be 100.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"金额\" FROM \"日常收支\"")).toDouble(), 75.0);
        // The part cost 1 became 100 and the total is 100 + 50 + 10 = 160, while the note is kept:
        // the row is updated, not replaced. In SQL, || with a NULL gives NULL, so one unset column
        // would fail the whole comparison.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"配件费用\" || '/' || \"维修费\" || '/' || "
                                          "\"服务费\" || '/' || \"合计\" || '/' || \"费用说明\" "
                                          "FROM \"费用\""))
                     .toString(),
                 QStringLiteral("100.0/50.0/10.0/160.0/旧报价"));
    }

    void unusableFiguresBookNothing_data() {
        QTest::addColumn<double>("partCost");
        QTest::addColumn<double>("repairFee");
        QTest::newRow("a fee beyond any amount") << 0.0 << 1e12;
        // The sum is 1.2e12, above the 1e12 that the row before already has refused as a single
        // fee.
        QTest::newRow("a total beyond any amount") << 6e11 << 6e11;
        // NaN compares false with every number, so it slips past plain range comparisons and needs
        // a row of its own.
        QTest::newRow("not a number") << qQNaN() << 0.0;
        QTest::newRow("a negative fee") << 0.0 << -5.0;
    }
    void unusableFiguresBookNothing() {
        QFETCH(double, partCost);
        QFETCH(double, repairFee);
        test::TestWorkspace tw;
        addJob(tw, 15);
        const PickupRequest r{15, partCost, repairFee, 0};
        // The check on its own and the pickup must agree: a request that pickupFiguresUsable()
        // turns down is also refused by pickup().
        QVERIFY(!pickupFiguresUsable(r));
        const Result<void> done = JobSettlement(tw.db()).pickup(r, kNow);
        QVERIFY(!done);
        QCOMPARE(done.kind(), FailureKind::Refused);
        // status() gives an optional inside a Result. QCOMPARE wants the same type on both sides,
        // hence the spelled-out std::optional<int>.
        QCOMPARE(JobSettlement(tw.db()).status(15).value(), std::optional<int>(3));
        QCOMPARE(count(tw, QStringLiteral("日常收支")), 0);
    }

    // A pickup takes from stock what the lines have not taken yet, in its
    // own transaction: quantities 0, 1 and 2 of part 7 (10 in stock),
    // deducted before or not. The ledger books the same either way.
    void pickupTakesWhatIsStillDue_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("deductedBefore");
        for (double q : {0.0, 1.0, 2.0})
            for (bool before : {false, true})
                QTest::addRow("%g, %s", q, before ? "deducted before" : "not deducted")
                    << q << before;
    }
    void pickupTakesWhatIsStillDue() {
        QFETCH(double, quantity);
        QFETCH(bool, deductedBefore);
        test::TestWorkspace tw;
        addJob(tw, 15);
        PickupRequest r = examplePickup(tw);
        JobParts parts(tw.db());
        // Replaces the example's quantity 3 before anything is deducted, so only this row's
        // quantity can ever be taken. The edit has to come before deduct() below.
        parts.editLine(15, 7, quantity, 25);
        r.partCost = 25 * quantity;
        if (deductedBefore) QVERIFY(parts.deduct(15));
        QVector<StockTaken> taken;
        QVERIFY(JobSettlement(tw.db()).pickup(r, kNow, &taken));
        const test::Books after = test::books(tw);
        // Quantity 2 leaves 8 whether or not it was deducted before; pieces already taken are not
        // taken again.
        QCOMPARE(after.stock.value(7), 10 - quantity);
        // The list names what this pickup itself took: one entry if pieces were still due, none if
        // they were deducted earlier or the quantity is 0.
        QCOMPARE(taken.size(), !deductedBefore && quantity > 0 ? 1 : 0);
        if (!taken.isEmpty()) QCOMPARE(taken[0].quantity, quantity);
        // Labour is 50 + 10 = 60 and each piece earns 25 - 20 = 5, so quantity 2 books 70.
        QCOMPARE(after.income, 60 + 5 * quantity);  // labour plus profit on the parts
        QCOMPARE(after.rows, 1);
        QCOMPARE(JobParts(tw.db()).lines(15)->at(0).deducted, quantity);
    }

    void secondPickupIsRefused() {
        test::TestWorkspace tw;
        addJob(tw, 15);
        const PickupRequest r = examplePickup(tw);
        JobSettlement settlement(tw.db());
        QVERIFY(settlement.pickup(r, kNow));
        // As when another counter picked it up since the window loaded it.
        const Result<void> second = settlement.pickup(r, kNow.addDays(1));
        QVERIFY(!second);
        // Conflict tells an already finished job apart from unusable figures (Refused) and an
        // unknown job (NotFound).
        QCOMPARE(second.kind(), FailureKind::Conflict);
        QCOMPARE(count(tw, QStringLiteral("日常收支")), 1);
        QCOMPARE(count(tw, QStringLiteral("回访")), 1);
        // The second call came with the next day's time, so the first day's value shows that it
        // was not overwritten.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"完成时间\" FROM \"维修业务\"")).toString(),
                 QStringLiteral("2011-02-17 15:30:00"));
    }

    // Each row blocks a write to a different table, and the same checks must hold whichever step
    // fails.
    void aFailingStepLeavesNothingBehind_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("follow-up insert") << "BEFORE INSERT ON \"回访\"";
        QTest::newRow("ledger insert") << "BEFORE INSERT ON \"日常收支\"";
        QTest::newRow("job update") << "BEFORE UPDATE ON \"维修业务\"";
        // Blocks the update of the job's part line, not of the stock itself; the stock must still
        // read 10 afterwards.
        QTest::newRow("stock deduction") << "BEFORE UPDATE ON \"检修配件\"";
    }
    void aFailingStepLeavesNothingBehind() {
        QFETCH(QString, trigger);
        test::TestWorkspace tw;
        // Status 2 instead of the default 3, so the check below shows that the job keeps the
        // status it really had.
        addJob(tw, 15, 2);
        const PickupRequest r = examplePickup(tw);
        // Must come after examplePickup(): its editLine() updates the line table, which the stock
        // deduction row blocks.
        QVERIFY(tw.refuse(QStringLiteral("fail"), trigger));
        const Result<void> done = JobSettlement(tw.db()).pickup(r, kNow);
        QVERIFY(!done);
        QCOMPARE(done.kind(), FailureKind::Database);
        QVERIFY(!done.error().isEmpty());
        QCOMPARE(JobSettlement(tw.db()).status(15).value(), std::optional<int>(2));
        QVERIFY(tw.scalar(QStringLiteral("SELECT \"完成时间\" FROM \"维修业务\"")).isNull());
        QCOMPARE(count(tw, QStringLiteral("日常收支")), 0);
        QCOMPARE(count(tw, QStringLiteral("回访")), 0);
        QCOMPARE(test::books(tw).stock.value(7), 10.0);
    }

    void unknownJobBooksNothing() {
        test::TestWorkspace tw;
        PickupRequest r;
        r.jobNumber = 99;
        // A usable, non-zero amount, so the failure comes from the unknown job and not from the
        // figures.
        r.repairFee = 50;
        const Result<void> done = JobSettlement(tw.db()).pickup(r, kNow);
        QVERIFY(!done);
        QCOMPARE(done.kind(), FailureKind::NotFound);
        QCOMPARE(count(tw, QStringLiteral("日常收支")), 0);
        QCOMPARE(count(tw, QStringLiteral("回访")), 0);
    }

    void twoPickupsOnOneDayDifferOnlyInTheJob() {
        test::TestWorkspace tw;
        // The jobs start at status 0 and 1: a pickup doesn't require status 3.
        addJob(tw, 15, 0);
        addJob(tw, 16, 1);
        JobSettlement settlement(tw.db());
        PickupRequest r;  // no parts, empty fee boxes
        r.jobNumber = 15;
        QVERIFY(settlement.pickup(r, kNow));
        r.jobNumber = 16;
        // A minute later on the same day. The time isn't part of the ledger number, so only the
        // job number keeps the two apart.
        QVERIFY(settlement.pickup(r, kNow.addSecs(60)));
        QSqlQuery q = tw.db().query(
            QStringLiteral("SELECT \"单据编号\", \"金额\" FROM \"日常收支\" ORDER BY \"编号\""));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("RC-2011-2-17YW-15"));
        // A pickup with nothing to charge still gets its ledger row, with amount 0.
        QCOMPARE(q.value(1).toDouble(), 0.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("RC-2011-2-17YW-16"));
        // A single-digit month and day stay unpadded: 2011-3-5.
        QCOMPARE(JobSettlement::ledgerNumber(QDate(2011, 3, 5), 7),
                 QStringLiteral("RC-2011-3-5YW-7"));
    }

    // Lines as (quantity, total, purchase price); fees as numbers.
    void amountIsLabourPlusProfitOnParts_data() {
        QTest::addColumn<QVector<JobPartLine>>("lines");
        QTest::addColumn<double>("service");
        QTest::addColumn<double>("repair");
        QTest::addColumn<double>("amount");
        // The columns run service fee, then repair fee, so this is 75 - 3 x 20 + 10 + 50 = 75.
        QTest::newRow("the example")
            << QVector<JobPartLine>{line(3, 75, 20)} << 10.0 << 50.0 << 75.0;
        QTest::newRow("nothing at all") << QVector<JobPartLine>{} << 0.0 << 0.0 << 0.0;
        // (30 - 2 x 10) + (5 - 1 x 8) = 10 - 3 = 7: a loss on one line lowers the amount and is
        // not cut off at 0.
        QTest::newRow("two lines, one sold at a loss")
            << QVector<JobPartLine>{line(2, 30, 10), line(1, 5, 8)} << 0.0 << 0.0 << 7.0;
        // 40 - 0 from the first line, 0 - 2 x 3 from the second and the fee of 5 give 39. A line
        // without a total still costs its purchase price.
        QTest::newRow("lines without quantity or total")
            << QVector<JobPartLine>{line(0, 40, 0), line(2, 0, 3)} << 5.0 << 0.0 << 39.0;
    }
    void amountIsLabourPlusProfitOnParts() {
        QFETCH(QVector<JobPartLine>, lines);
        QFETCH(double, service);
        QFETCH(double, repair);
        QFETCH(double, amount);
        // Takes the service fee before the repair fee, the same order as the columns above.
        QCOMPARE(pickupAmount(lines, service, repair), amount);
    }
};

QTEST_MAIN(PickupTest)
#include "pickup_test.moc"
