// Taking a job's parts out of stock: only what was not taken yet, all in one
// transaction.
#include <QtTest>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "jobs/JobParts.h"
#include "stock/PartStore.h"

using namespace rs;

namespace {

// A failed insert is only warned about, because QVERIFY returns without a value and cannot be used
// in a function that has a result. The record is what JobParts::add takes.
PartRecord addPart(test::TestWorkspace& tw, qint64 number, double stock) {
    const PartRecord p = test::PartSeed(number).stock(stock);
    if (!test::addPart(tw.db(), p)) qWarning("part not added");
    return p;
}

// Reads the quantity anew from the store on each call. The part must exist, since the found record
// is dereferenced unchecked.
double stock(test::TestWorkspace& tw, qint64 part) {
    return PartStore(tw.db()).find(part).value()->quantity;
}

double taken(test::TestWorkspace& tw, qint64 job, qint64 part) {
    return tw
        .scalar(QStringLiteral("SELECT \"已扣数量\" FROM \"检修配件\" WHERE \"业务编号\" = ? AND "
                               "\"配件编号\" = ?"),
                {job, part})
        .toDouble();
}

// Job 15 uses 3 of part 1 (stock 10) and 2 of part 2 (stock 5).
void prepareJob(test::TestWorkspace& tw, JobParts& parts) {
    QCOMPARE(parts.add(15, addPart(tw, 1, 10)), JobParts::AddResult::Added);
    QCOMPARE(parts.add(15, addPart(tw, 2, 5)), JobParts::AddResult::Added);
    // The third argument is the line's quantity. A failed comparison in this helper returns from
    // the helper only, and the calling test goes on.
    QCOMPARE(parts.editLine(15, 1, 3, 2).outcome, JobParts::Edit::Outcome::Stored);
    QCOMPARE(parts.editLine(15, 2, 2, 2).outcome, JobParts::Edit::Outcome::Stored);
}

}  // namespace

class DeductTest : public QObject {
    Q_OBJECT
  private slots:
    void deductingTwiceChangesStockOnce() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        prepareJob(tw, parts);
        QVERIFY(parts.deduct(15));
        QCOMPARE(stock(tw, 1), 7.0);
        QCOMPARE(stock(tw, 2), 3.0);
        // The second call succeeds as well, but 3 - 3 and 2 - 2 leave nothing to take, so stock
        // stays at 7 and 3.
        QVERIFY(parts.deduct(15));
        QCOMPARE(stock(tw, 1), 7.0);
        QCOMPARE(stock(tw, 2), 3.0);
        QCOMPARE(taken(tw, 15, 1), 3.0);
        QCOMPARE(taken(tw, 15, 2), 2.0);
    }

    // After 3 of part 1 were taken (stock 10 → 7), the line changes: what
    // it took follows its quantity down at once, and up at the next
    // deduction; a removed line gives back all it took.
    void lineChangedAfterDeduction_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("stockAfter");
        QTest::addColumn<double>("takenAfter");
        QTest::addColumn<double>("stockAfterDeduction");
        // Raising moves no stock by itself. The next deduction takes only the difference, 5 - 3 =
        // 2, so 7 becomes 5.
        QTest::newRow("raised to 5") << "5" << 7.0 << 3.0 << 5.0;
        QTest::newRow("unchanged") << "3" << 7.0 << 3.0 << 7.0;
        // Lowering gives 3 - 1 = 2 back at once, so 7 becomes 9. The next deduction finds 1 wanted
        // and 1 taken and moves nothing.
        QTest::newRow("lowered to 1") << "1" << 9.0 << 1.0 << 9.0;
        QTest::newRow("lowered to 0") << "0" << 10.0 << 0.0 << 10.0;
        // A refused figure still changes the line: it counts as quantity 0, so all 3 taken go
        // back.
        QTest::newRow("refused figure reads 0") << "-1" << 10.0 << 0.0 << 10.0;
        QTest::newRow("over stock reads 0") << "20" << 10.0 << 0.0 << 10.0;
        QTest::newRow("removed") << "remove" << 10.0 << 0.0 << 10.0;
    }
    void lineChangedAfterDeduction() {
        QFETCH(QString, change);
        QFETCH(double, stockAfter);
        QFETCH(double, takenAfter);
        QFETCH(double, stockAfterDeduction);
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        prepareJob(tw, parts);
        QVERIFY(parts.deduct(15));
        QCOMPARE(stock(tw, 1), 7.0);
        // The edit's outcome is not compared, as some rows hold figures that are refused. Stock
        // and the taken quantity decide.
        if (change == QLatin1String("remove"))
            QCOMPARE(parts.remove(15, 1), JobParts::RemoveResult::Removed);
        else
            parts.editLine(15, 1, change.toDouble(), 2);
        // Checked before the next deduction, so that what the edit gives back is told apart from
        // what the deduction takes.
        QCOMPARE(stock(tw, 1), stockAfter);
        QCOMPARE(taken(tw, 15, 1), takenAfter);
        QVERIFY(parts.deduct(15));
        QCOMPARE(stock(tw, 1), stockAfterDeduction);
        QCOMPARE(stock(tw, 2), 3.0);  // the other line is untouched
    }

    // The deduction says what it took, and nothing the second time.
    void deductionNamesWhatItTook() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        prepareJob(tw, parts);
        const Result<QVector<StockTaken>> first = parts.deduct(15);
        QVERIFY(first);
        QCOMPARE(stockMovesText(*first), QStringLiteral("件1 M×3、件2 M×2"));
        const Result<QVector<StockTaken>> second = parts.deduct(15);
        QVERIFY(second);
        // Nothing left to take is a success with an empty list, not a failure.
        QVERIFY(second->isEmpty());
        // Of the new quantity 4, 2 were taken before, so the next deduction names 2 and leaves
        // part 1 out.
        QCOMPARE(parts.editLine(15, 2, 4, 2).outcome, JobParts::Edit::Outcome::Stored);
        QCOMPARE(stockMovesText(*parts.deduct(15)), QStringLiteral("件2 M×2"));
    }

    // A lowering or removal that fails gives nothing back.
    void aFailedChangeGivesNothingBack() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        prepareJob(tw, parts);
        QVERIFY(parts.deduct(15));
        // The refusals come after the deduction, which itself updates 检修配件 to record what it took
        // and would fail under them.
        QVERIFY(tw.refuse(QStringLiteral("no update"),
                          QStringLiteral("BEFORE UPDATE ON \"检修配件\"")));
        QVERIFY(tw.refuse(QStringLiteral("no delete"),
                          QStringLiteral("BEFORE DELETE ON \"检修配件\"")));
        QCOMPARE(parts.editLine(15, 1, 1, 2).outcome, JobParts::Edit::Outcome::StoreFailed);
        QCOMPARE(parts.remove(15, 1), JobParts::RemoveResult::Failed);
        // Had the stock been given back regardless, it would read 9 after the lowering or 10 after
        // the removal.
        QCOMPARE(stock(tw, 1), 7.0);
        QCOMPARE(taken(tw, 15, 1), 3.0);
    }

    void stockMayGoBelowZeroAndMissingPartsAreSkipped() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        const PartRecord p = addPart(tw, 1, 5);
        const PartRecord gone = addPart(tw, 2, 5);
        // Both jobs may ask for all 5, because storing a line takes nothing from stock yet.
        for (qint64 job : {15, 16}) {
            QCOMPARE(parts.add(job, p), JobParts::AddResult::Added);
            QCOMPARE(parts.editLine(job, 1, 5, 2).outcome, JobParts::Edit::Outcome::Stored);
        }
        QCOMPARE(parts.add(16, gone), JobParts::AddResult::Added);
        QCOMPARE(parts.editLine(16, 2, 1, 2).outcome, JobParts::Edit::Outcome::Stored);
        // Removed only after job 16's line was stored, so the line names a part that no longer
        // exists.
        QVERIFY(PartStore(tw.db()).remove(2));
        QVERIFY(parts.deduct(15));
        QVERIFY(parts.deduct(16));
        // 5 - 5 - 5 = -5: the deduction does not stop at zero, though an edit refuses a quantity
        // over stock.
        QCOMPARE(stock(tw, 1), -5.0);
        QCOMPARE(taken(tw, 16, 2), 0.0);
    }

    void aFailedDeductionChangesNothing() {
        test::TestWorkspace tw;
        JobParts parts(tw.db());
        prepareJob(tw, parts);
        // The second line's bookkeeping fails after stock was lowered for the first.
        QVERIFY(tw.refuse(QStringLiteral("fail"),
                          QStringLiteral("BEFORE UPDATE OF \"已扣数量\" ON \"检修配件\""),
                          QStringLiteral("NEW.\"配件编号\" = 2")));
        // Part 1's stock goes back from 7 to 10, which shows that stock and bookkeeping share one
        // transaction.
        QVERIFY(!parts.deduct(15));
        QCOMPARE(stock(tw, 1), 10.0);
        QCOMPARE(stock(tw, 2), 5.0);
        QCOMPARE(taken(tw, 15, 1), 0.0);
    }

    void aJobWithoutPartsDeductsNothing() {
        test::TestWorkspace tw;
        addPart(tw, 1, 10);
        QVERIFY(JobParts(tw.db()).deduct(15));
        QCOMPARE(stock(tw, 1), 10.0);
    }
};

QTEST_MAIN(DeductTest)
#include "deduct_test.moc"
