// Parts used in a repair: handing a part over to a job, editing quantity and
// price with the stock check, removing it, and the part cost.
#include <QtTest>
#include <cmath>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "jobs/JobParts.h"
#include "jobs/JobStore.h"
#include "jobs/JobSums.h"
#include "stock/PartStore.h"

using namespace rs;

namespace {

// PJ-7 with 10 in stock, sold for 25, bought for 20.
PartRecord stockPart(test::TestWorkspace& tw, double stock = 10) {
    const PartRecord p = test::PartSeed(7)
                             .name(QStringLiteral("压缩机"))
                             .model(QStringLiteral("QD-65"))
                             .stock(stock)
                             .prices(20, 25);
    // QVERIFY expands to a bare return, which a function that returns a record can't contain, so a
    // failed insert only warns and the test runs on to its own checks.
    if (!test::addPart(tw.db(), p)) qWarning("part not added");
    return p;
}

// Reads one line of one job straight from the table, past JobParts, as quantity, price, total,
// purchase price and quantity already deducted. Callers rely on this order: mid(0, 3) keeps just
// the first three. An empty list means there is no such row.
QVariantList storedLine(test::TestWorkspace& tw, qint64 job, qint64 part) {
    QSqlQuery q = tw.db().query(
        QStringLiteral("SELECT \"数量\", \"价格\", \"总汇\", \"进货价\", \"已扣数量\" FROM "
                       "\"检修配件\" WHERE \"业务编号\" = ? AND \"配件编号\" = ?"),
        {job, part});
    if (!q.next()) return {};
    QVariantList out;
    for (int i = 0; i < 5; ++i) out << q.value(i).toDouble();
    return out;
}

}  // namespace

// Each test builds its own TestWorkspace, so tests and data rows share no records and can run in
// any order.
class PartsJobTest : public QObject {
    Q_OBJECT
  private slots:
    void addedPartIsStoredAsTheGridShowsIt() {
        test::TestWorkspace tw;
        const PartRecord p = stockPart(tw);
        JobParts parts(tw.db());
        QCOMPARE(parts.add(15, p), JobParts::AddResult::Added);
        // A new line starts with quantity 0 and total 0. It takes the sale price 25 as its price
        // and keeps the purchase price 20 beside it; nothing has been deducted yet.
        QCOMPARE(storedLine(tw, 15, 7), (QVariantList{0.0, 25.0, 0.0, 20.0, 0.0}));

        // The same part again for the same job is refused; another job may use it.
        QCOMPARE(parts.add(15, p), JobParts::AddResult::AlreadyListed);
        QCOMPARE(parts.add(16, p), JobParts::AddResult::Added);
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"检修配件\"")).toInt(), 2);

        // The table now holds two rows, so a size of 1 also shows that lines() filters by job.
        const QVector<JobPartLine> lines = parts.lines(15).value();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].name, QStringLiteral("压缩机"));
        QCOMPARE(lines[0].model, QStringLiteral("QD-65"));
    }

    void failedInsertStoresNothing() {
        test::TestWorkspace tw;
        const PartRecord p = stockPart(tw);
        // The block goes in after the part is stored and covers the line table only, so it is the
        // insert made by add() that fails.
        QVERIFY(tw.refuse(QStringLiteral("fail"), QStringLiteral("BEFORE INSERT ON \"检修配件\"")));
        QCOMPARE(JobParts(tw.db()).add(15, p), JobParts::AddResult::Failed);
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"检修配件\"")).toInt(), 0);
    }

    void editLine_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QVariantList>("cells");   // quantity, price, total afterwards
        QTest::addColumn<QVariantList>("stored");  // 数量, 价格, 总汇 afterwards
        // Outcomes travel through the table as int, a type the meta-type system already knows, so
        // the nested enum needs no registration.
        const int stored = int(JobParts::Edit::Outcome::Stored);
        const int refused = int(JobParts::Edit::Outcome::Refused);
        const int over = int(JobParts::Edit::Outcome::OverStock);
        const int outOfRange = int(JobParts::Edit::Outcome::OutOfRange);
        // The state of a line just added: quantity 0, price 25, total 0. Rows that lose their
        // quantity but keep the price 25 end up here again.
        const QVariantList untouched{0.0, 25.0, 0.0};
        // The values must be streamed in the order of the addColumn calls above; the lambda keeps
        // that order in one place and lets the rows pass plain brace lists.
        const auto row = [](const char* name, double q, double p, int outcome, QVariantList cells,
                            QVariantList storedRow) {
            QTest::newRow(name) << q << p << outcome << cells << storedRow;
        };
        row("3 x 25", 3, 25, stored, {3.0, 25.0, 75.0}, {3.0, 25.0, 75.0});
        // The limit is inclusive: 10 of 10 passes, while 11 in the next row is over stock.
        row("all of the stock", 10, 25, stored, {10.0, 25.0, 250.0}, {10.0, 25.0, 250.0});
        row("over stock resets and recomputes", 11, 25, over, {0.0, 25.0, 0.0}, untouched);
        row("negative quantity", -1, 25, refused, {0.0, 25.0, 0.0}, untouched);
        // NaN compares false with every number, so a check such as "quantity < 0" alone would let
        // it through.
        row("no number", std::nan(""), 25, refused, {0.0, 25.0, 0.0}, untouched);
        // The stored row always holds what the cells show.
        row("negative price", 2, -5, refused, {2.0, 0.0, 0.0}, {2.0, 0.0, 0.0});
        // Only the offending cell is reset. Quantity 3 stays, the price becomes 0, and the total
        // follows as 3 x 0 = 0.
        row("price beyond any amount", 3, 1e308, outOfRange, {3.0, 0.0, 0.0}, {3.0, 0.0, 0.0});
        // The product would be 2e12. The quantity is cleared and the price kept. The quantity is
        // also far above the stock of 10, yet the outcome is OutOfRange, so the range check takes
        // precedence over the stock check.
        row("line total beyond any amount", 2000000, 1000000, outOfRange, {0.0, 1000000.0, 0.0},
            {0.0, 1000000.0, 0.0});
        row("decimals", 1.5, 12.5, stored, {1.5, 12.5, 18.75}, {1.5, 12.5, 18.75});
        // What the clerk sees is what is stored: 0.1 × 3 is 0.3.
        row("total as shown", 3, 0.1, stored, {3.0, 0.1, 0.3}, {3.0, 0.1, 0.3});
    }
    void editLine() {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(int, outcome);
        QFETCH(QVariantList, cells);
        QFETCH(QVariantList, stored);
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        // stockPart() runs as the argument, so the part is in stock before its line is added.
        // Every data row starts from 10 in stock and a line of 0, 25, 0.
        QCOMPARE(parts.add(15, stockPart(tw)), JobParts::AddResult::Added);
        const JobParts::Edit e = parts.editLine(15, 7, quantity, price);
        QCOMPARE(int(e.outcome), outcome);
        // The returned figures and the stored row are checked separately, because a refused entry
        // must be corrected in both places.
        QCOMPARE((QVariantList{e.quantity, e.price, e.total}), cells);
        QCOMPARE(storedLine(tw, 15, 7).mid(0, 3), stored);
    }

    void partCostFollowsTheStoredLines() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        const PartRecord p = stockPart(tw);
        QCOMPARE(parts.add(15, p), JobParts::AddResult::Added);
        // Another line of the job, and a line of another job that must not count.
        QVERIFY(
            tw.exec(QStringLiteral("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", "
                                   "\"数量\", \"价格\", \"总汇\") VALUES (15, 8, 2, 5, 10), "
                                   "(16, 7, 1, 99, 99)")));
        // Only the inserted line counts, 2 x 5 = 10: the line for part 7 still has total 0, and
        // the 99 belongs to job 16.
        QCOMPARE(partCost(parts.lines(15).value()), 10.0);
        parts.editLine(15, 7, 3, 25);
        // 3 x 25 = 75 from the edited line plus the other line's 10.
        QCOMPARE(partCost(parts.lines(15).value()), 85.0);
        // Refused afterwards: the total reads 0 again and so does its share.
        parts.editLine(15, 7, 30, 25);
        QCOMPARE(partCost(parts.lines(15).value()), 10.0);
        QCOMPARE(partCost({}), 0.0);
        // Part cost and the two fees are simply added: 85 + 50 + 10.
        QCOMPARE(quoteTotal(85, 50, 10), 145.0);
        QCOMPARE(quoteTotal(0.1, 0.2, 0), 0.1 + 0.2);
    }

    void stockCheckCountsWhatTheLineAlreadyTook() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        const PartRecord p = stockPart(tw, 10);
        QCOMPARE(parts.add(15, p), JobParts::AddResult::Added);
        QCOMPARE(parts.add(16, p), JobParts::AddResult::Added);
        QCOMPARE(parts.editLine(15, 7, 4, 25).outcome, JobParts::Edit::Outcome::Stored);
        QVERIFY(parts.deduct(15));  // stock 6, job 15 took 4
        // The line may use what is in stock plus what it took itself: 6 + 4 = 10. That is why 10
        // passes and 11 does not. Checking against the stock alone would refuse a quantity the job
        // partly holds already.
        QCOMPARE(parts.editLine(15, 7, 10, 25).outcome, JobParts::Edit::Outcome::Stored);
        QCOMPARE(parts.editLine(15, 7, 11, 25).outcome, JobParts::Edit::Outcome::OverStock);
        // The refused 11 reads 0 on screen and so it is stored; what the line
        // took is back in stock.
        QCOMPARE(storedLine(tw, 15, 7), (QVariantList{0.0, 25.0, 0.0, 20.0, 0.0}));
        QCOMPARE(PartStore(tw.db()).find(7).value()->quantity, 10.0);
        // Another job sees only what is in stock, and its row is its own.
        QCOMPARE(parts.editLine(16, 7, 11, 30).outcome, JobParts::Edit::Outcome::OverStock);
        // Job 16 has taken nothing, so its limit is the 10 in stock: 11 was refused, 6 is stored
        // with total 6 x 30 = 180.
        QCOMPARE(parts.editLine(16, 7, 6, 30).outcome, JobParts::Edit::Outcome::Stored);
        QCOMPARE(storedLine(tw, 16, 7).mid(0, 3), (QVariantList{6.0, 30.0, 180.0}));
    }

    void partNoLongerStockedPassesTheCheck() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        QCOMPARE(parts.add(15, stockPart(tw, 1)), JobParts::AddResult::Added);
        QVERIFY(PartStore(tw.db()).remove(7));
        // With one piece in stock 100 would be over stock, but once the part's record is gone
        // there is no stock figure to check against and the edit is stored.
        QCOMPARE(parts.editLine(15, 7, 100, 1).outcome, JobParts::Edit::Outcome::Stored);
    }

    void editOfALineThatIsNotStoredFails() {
        test::TestWorkspace tw;
        stockPart(tw);
        const JobParts::Edit e = JobParts(tw.db()).editLine(15, 7, 2, 25);
        QCOMPARE(e.outcome, JobParts::Edit::Outcome::StoreFailed);
        // The total is still worked out, 2 x 25, although nothing was stored. Callers must look at
        // the outcome, not at the figures, to know whether the edit was saved.
        QCOMPARE(e.total, 50.0);
    }

    void removeTakesTheLineAndGivesItsStockBack() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        const PartRecord p = stockPart(tw, 10);
        QCOMPARE(parts.add(15, p), JobParts::AddResult::Added);
        QCOMPARE(parts.add(16, p), JobParts::AddResult::Added);
        QCOMPARE(parts.editLine(15, 7, 3, 25).outcome, JobParts::Edit::Outcome::Stored);
        QVERIFY(parts.deduct(15));
        QCOMPARE(PartStore(tw.db()).find(7).value()->quantity, 7.0);
        QCOMPARE(parts.remove(15, 7), JobParts::RemoveResult::Removed);
        QCOMPARE(parts.remove(15, 7), JobParts::RemoveResult::Failed);
        QVERIFY(storedLine(tw, 15, 7).isEmpty());
        QVERIFY(!storedLine(tw, 16, 7).isEmpty());
        // Read after the second, failed remove, so 10 shows that the 3 pieces came back exactly
        // once. Job 16's line for the same part is untouched, as the line is found by job and part
        // together.
        QCOMPARE(PartStore(tw.db()).find(7).value()->quantity, 10.0);
    }

    // A picked-up job's lines are closed: adding, changing and removing are
    // refused and change nothing, so its receipt, quote and ledger row keep
    // agreeing.
    void aPickedUpJobsLinesAreClosed() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        const PartRecord p = stockPart(tw, 10);
        // Status 3 still allows changes, so the line can be set up first. Setting status 4 before
        // that would make add() and editLine() below refuse.
        QVERIFY(test::addJob(tw.db(), test::JobSeed(15).status(3)));
        QCOMPARE(parts.add(15, p), JobParts::AddResult::Added);
        QCOMPARE(parts.editLine(15, 7, 3, 25).outcome, JobParts::Edit::Outcome::Stored);
        // The status is set directly instead of through a pickup, so no ledger row, finish time or
        // stock deduction gets in the way of the checks.
        QVERIFY(tw.exec(QStringLiteral("UPDATE \"维修业务\" SET \"维修状态\" = 4")));
        const QVariantList before = storedLine(tw, 15, 7);
        const JobParts::Edit e = parts.editLine(15, 7, 1, 99);
        QCOMPARE(e.outcome, JobParts::Edit::Outcome::Finished);
        // The edit hands back the stored 3 and 25, not the typed 1 and 99, so a caller can put the
        // cells back from the result.
        QCOMPARE(e.quantity, 3.0);
        QCOMPARE(e.price, 25.0);
        QCOMPARE(parts.remove(15, 7), JobParts::RemoveResult::Finished);
        // Part 8 isn't on this job, so the refusal can't be AlreadyListed; it comes from the job's
        // status.
        QCOMPARE(parts.add(15, test::PartSeed(8)), JobParts::AddResult::Finished);
        QCOMPARE(storedLine(tw, 15, 7), before);
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"检修配件\"")).toInt(), 1);
        // The quote and fees too.
        const RepairRecordResult r = JobStore(tw.db()).saveRepairRecord(
            15, {0, 1, 0, 1, {}}, QStringLiteral("改"), QDateTime(QDate(2011, 2, 18), QTime(9, 0)));
        QVERIFY(r.finished);
        QVERIFY(!r.quoteSaved);
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"费用\"")).toInt(), 0);
        // No earlier step sets a finish time, so a value here could only have come from the
        // refused save.
        QVERIFY(tw.scalar(QStringLiteral("SELECT \"完成时间\" FROM \"维修业务\"")).isNull());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class definition.
QTEST_MAIN(PartsJobTest)
#include "parts_job_test.moc"
