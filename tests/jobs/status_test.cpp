// The status box: states 0 to 3 in any order, never a finished job.
#include <QtTest>

#include "TestWorkspace.h"
#include "jobs/JobSettlement.h"

using namespace rs;

class StatusTest : public QObject {
    Q_OBJECT
  private slots:
    // The sequence jumps from 0 to 3, goes back and ends by setting 0 twice, so storing the value
    // a job already has must also report Changed. None of the moves may touch the completion time.
    void statesMoveFreelyAndLeaveTheCompletionTime() {
        test::TestWorkspace tw;
        QVERIFY(
            tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", "
                                   "\"完成时间\") VALUES (15, 0, '2011-02-16 10:00:00')")));
        JobSettlement settlement(tw.db());
        for (int status : {3, 1, 2, 0, 0}) {
            QCOMPARE(settlement.setStatus(15, status), JobSettlement::StatusResult::Changed);
            QCOMPARE(settlement.status(15).value(), std::optional<int>(status));
        }
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"完成时间\" FROM \"维修业务\"")).toString(),
                 QStringLiteral("2011-02-16 10:00:00"));
    }

    // A job at 4 answers Finished whichever open state is wanted. Asking for 4, asking for -1 or
    // naming a missing job answers Failed. Results travel as int because a plain int column needs
    // no metatype registration for the enum.
    void refusals_data() {
        QTest::addColumn<int>("current");  // -1: no such job
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("result");
        const int finished = int(JobSettlement::StatusResult::Finished);
        const int failed = int(JobSettlement::StatusResult::Failed);
        QTest::newRow("finished job, back to waiting") << 4 << 0 << finished;
        QTest::newRow("finished job, awaiting pickup") << 4 << 3 << finished;
        QTest::newRow("已完成 only through pickup") << 2 << 4 << failed;
        QTest::newRow("no such status") << 2 << -1 << failed;
        QTest::newRow("no such job") << -1 << 1 << failed;
    }
    void refusals() {
        QFETCH(int, current);
        QFETCH(int, wanted);
        QFETCH(int, result);
        test::TestWorkspace tw;
        if (current >= 0)
            QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") "
                                           "VALUES (15, ?)"),
                            {current}));
        JobSettlement settlement(tw.db());
        QCOMPARE(int(settlement.setStatus(15, wanted)), result);
        // A refusal must leave the stored state as it was. For the missing job, status() succeeds
        // with an empty optional, which also shows that setStatus() created no row.
        QCOMPARE(settlement.status(15).value(),
                 current >= 0 ? std::optional<int>(current) : std::optional<int>());
    }
};

QTEST_MAIN(StatusTest)
#include "status_test.moc"
