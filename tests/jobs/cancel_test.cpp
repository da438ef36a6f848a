// Cancelling a job: the job, its costs and its parts go together and what its
// parts took from stock goes back; a picked-up job cannot be cancelled.
#include <QtTest>

#include "Books.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "jobs/JobSettlement.h"
#include "stock/PartStore.h"

using namespace rs;

namespace {

// Jobs 15 and 16 in the given state, each with a cost row and a line of two
// of part 7 (10 in stock) of which `deducted` were taken from stock.
void addJobs(test::TestWorkspace& tw, int status = 3, double deducted = 0) {
    QVERIFY(test::addPart(tw.db(), test::PartSeed(7).stock(10)));
    for (qint64 job : {15, 16}) {
        QVERIFY(test::addJob(tw.db(), test::JobSeed(job).status(status)));
        QVERIFY(tw.exec(
            QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"维修费\") VALUES (?, 50)"),
            {job}));
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", "
                                       "\"数量\", \"价格\", \"总汇\", \"已扣数量\") "
                                       "VALUES (?, 7, 2, 5, 10, ?)"),
                        {job, deducted}));
        Transaction tx(tw.db(), "test deduction");
        QVERIFY(PartStore(tw.db()).take(7, deducted).value_or(false));
        QVERIFY(tx.commit());
    }
}

QList<qint64> jobsIn(test::TestWorkspace& tw, const QString& table) {
    QList<qint64> out;
    QSqlQuery q = tw.db().query(
        QStringLiteral("SELECT \"业务编号\" FROM \"%1\" ORDER BY \"业务编号\"").arg(table));
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

}  // namespace

class CancelTest : public QObject {
    Q_OBJECT
  private slots:
    // Every state, with none, part or all of the line taken from stock: an
    // open job goes with its rows and gives back what it took; a picked-up
    // one stays whole and the books do not move.
    void cancelByStatusAndDeduction_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("deducted");
        for (int status = 0; status <= 4; ++status)
            for (double deducted : {0.0, 1.0, 2.0})
                QTest::addRow("status %d, %g taken", status, deducted) << status << deducted;
    }
    void cancelByStatusAndDeduction() {
        QFETCH(int, status);
        QFETCH(double, deducted);
        test::TestWorkspace tw;
        addJobs(tw, status, deducted);
        if (status == 4)  // picked up and paid
            QVERIFY(tw.exec(QStringLiteral(
                "INSERT INTO \"日常收支\" (\"单据编号\", \"类型\", \"金额\", \"收入类型\", "
                "\"收入编号\") VALUES ('RC-2011-2-17YW-15', 0, 60, '维修业务', '15')")));
        const test::Books before = test::books(tw);
        QCOMPARE(before.stock.value(7), 10 - 2 * deducted);

        const JobSettlement::CancelResult r = JobSettlement(tw.db()).cancel(15);
        const test::Books after = test::books(tw);
        if (status == 4) {
            QCOMPARE(r, JobSettlement::CancelResult::Finished);
            QCOMPARE(after, before);
            for (const char16_t* table : {u"维修业务", u"费用", u"检修配件"})
                QCOMPARE(jobsIn(tw, QString::fromUtf16(table)), (QList<qint64>{15, 16}));
            return;
        }
        QCOMPARE(r, JobSettlement::CancelResult::Cancelled);
        for (const char16_t* table : {u"维修业务", u"费用", u"检修配件"})
            QCOMPARE(jobsIn(tw, QString::fromUtf16(table)), QList<qint64>{16});
        test::Books expected = before;
        expected.stock[7] += deducted;  // job 16 keeps what it took
        QCOMPARE(after, expected);
    }

    void aFailureChangesNothing() {
        test::TestWorkspace tw;
        addJobs(tw, 2, 2);
        const test::Books before = test::books(tw);
        QVERIFY(tw.refuse(QStringLiteral("fail"), QStringLiteral("BEFORE DELETE ON \"检修配件\"")));
        QCOMPARE(JobSettlement(tw.db()).cancel(15), JobSettlement::CancelResult::Failed);
        for (const char16_t* table : {u"维修业务", u"费用", u"检修配件"})
            QCOMPARE(jobsIn(tw, QString::fromUtf16(table)), (QList<qint64>{15, 16}));
        QCOMPARE(test::books(tw), before);
        QCOMPARE(tw.scalar(QStringLiteral(
                               "SELECT \"已扣数量\" FROM \"检修配件\" WHERE \"业务编号\" = 15"))
                     .toDouble(),
                 2.0);
    }

    void anUnknownJobIsAFailure() {
        test::TestWorkspace tw;
        addJobs(tw);
        QCOMPARE(JobSettlement(tw.db()).cancel(99), JobSettlement::CancelResult::Failed);
        QCOMPARE(jobsIn(tw, QStringLiteral("费用")), (QList<qint64>{15, 16}));
    }
};

QTEST_MAIN(CancelTest)
#include "cancel_test.moc"
