// Cancelling a job: the job, its costs and its parts go together; ledger and
// follow-up rows stay.
#include <QtTest>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "jobs/JobSettlement.h"

using namespace rs;

namespace {

// Jobs 15 and 16, each with a cost row and a part row.
void addJobs(test::TestWorkspace& tw) {
    for (qint64 job : {15, 16}) {
        QVERIFY(test::addJob(tw.db(), test::JobSeed(job).status(3)));
        QVERIFY(tw.exec(
            QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"维修费\") VALUES (?, 50)"),
            {job}));
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", "
                                       "\"数量\") VALUES (?, 7, 1)"),
                        {job}));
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
    void cancelRemovesTheJobWithItsCostsAndParts() {
        test::TestWorkspace tw;
        addJobs(tw);
        QVERIFY(JobSettlement(tw.db()).cancel(15));
        for (const char16_t* table : {u"维修业务", u"费用", u"检修配件"})
            QCOMPARE(jobsIn(tw, QString::fromUtf16(table)), QList<qint64>{16});
    }

    void cancellingAFinishedJobKeepsItsLedgerAndFollowUpRows() {
        test::TestWorkspace tw;
        addJobs(tw);
        JobSettlement settlement(tw.db());
        PickupRequest r;
        r.jobNumber = 15;
        r.repairFee = 50;
        QVERIFY(settlement.pickup(r, QDateTime(QDate(2011, 2, 17), QTime(15, 30))));
        QVERIFY(settlement.cancel(15));
        QCOMPARE(jobsIn(tw, QStringLiteral("维修业务")), QList<qint64>{16});
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"单据编号\" FROM \"日常收支\"")).toString(),
                 QStringLiteral("RC-2011-2-17YW-15"));
        QCOMPARE(jobsIn(tw, QStringLiteral("回访")), QList<qint64>{15});
    }

    void aFailureDeletesNothing() {
        test::TestWorkspace tw;
        addJobs(tw);
        QVERIFY(tw.refuse(QStringLiteral("fail"), QStringLiteral("BEFORE DELETE ON \"检修配件\"")));
        QVERIFY(!JobSettlement(tw.db()).cancel(15));
        for (const char16_t* table : {u"维修业务", u"费用", u"检修配件"})
            QCOMPARE(jobsIn(tw, QString::fromUtf16(table)), (QList<qint64>{15, 16}));
    }

    void anUnknownJobIsAFailure() {
        test::TestWorkspace tw;
        addJobs(tw);
        QVERIFY(!JobSettlement(tw.db()).cancel(99));
        QCOMPARE(jobsIn(tw, QStringLiteral("费用")), (QList<qint64>{15, 16}));
    }
};

QTEST_MAIN(CancelTest)
#include "cancel_test.moc"
