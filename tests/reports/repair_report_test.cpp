// The repairs of a period against a seeded shop with figures worked out by
// hand.
#include <QtTest>

#include "TestWorkspace.h"
#include "jobs/JobList.h"
#include "jobs/JobStore.h"
#include "reports/RepairReport.h"

using namespace rs;

namespace {

// Compares the repair report with figures worked out by hand from eight jobs, and with the lists
// JobStore gives for the same dates. The jobs are inserted as plain rows, so dates, states and
// blank fields can be set freely. The two tests that read the report each build a workspace and
// seed it first; the others call storedSeconds and median directly and need no database.
void addJob(test::TestWorkspace& tw, qint64 number, const QString& received, int status,
            const QVariant& finished, const QString& machine, const QString& brand) {
    QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", "
                                   "\"接修日期\", \"维修状态\", \"完成时间\", \"维修机器\", "
                                   "\"维修品牌\") VALUES (?, '客', ?, ?, ?, ?, ?)"),
                    {number, received, status, finished, machine, brand}));
}

// February 2011:
//   1  received 02-01 08:00, picked up 02-03 08:00   → 2 days
//   2  received 02-02 12:00, picked up 02-03 00:00   → 0.5 days
//   3  received 02-05,       picked up 02-15         → 10 days
//   4  received 02-10, awaiting pickup
//   5  received 02-20, waiting, no machine
//   6  received 01-20 (January), picked up 02-01     → 12 days, counted as a February pickup
//   7  received 02-25, picked up 03-02 (March)
//   8  from 2010, of status 9
void seed(test::TestWorkspace& tw) {
    addJob(tw, 1, "2011-02-01 08:00:00", 4, "2011-02-03 08:00:00", "洗衣机", "海尔");
    addJob(tw, 2, "2011-02-02 12:00:00", 4, "2011-02-03 00:00:00", "洗衣机", "美的");
    addJob(tw, 3, "2011-02-05 00:00:00", 4, "2011-02-15 00:00:00", "冰箱", "海尔");
    // Has a finish time in February but state 3, so it must not count as a pickup: the state
    // matters as well as the date.
    addJob(tw, 4, "2011-02-10 00:00:00", 3, "2011-02-12 00:00:00", "电视", "海尔");
    // A null finish time and blank names: counted as received and under state 0, but in no machine
    // group.
    addJob(tw, 5, "2011-02-20 00:00:00", 0, QVariant(), "", "");
    addJob(tw, 6, "2011-01-20 00:00:00", 4, "2011-02-01 00:00:00", "冰箱", "格力");
    addJob(tw, 7, "2011-02-25 00:00:00", 4, "2011-03-02 00:00:00", "洗衣机", "海尔");
    // One of no known status, from before.
    addJob(tw, 8, "2010-05-01 00:00:00", 9, QVariant(), "", "");
}

}  // namespace

class RepairReportTest : public QObject {
    Q_OBJECT
  private slots:
    void february() {
        test::TestWorkspace tw;
        seed(tw);
        const ReportPeriod feb{QDate(2011, 2, 1), QDate(2011, 2, 28)};
        const Result<RepairReport> r = readRepairReport(tw.db(), feb);
        QVERIFY(r.ok());
        QCOMPARE(r->received, 6);
        // Jobs 1, 2, 3 and 6; job 7 left in March.
        QCOMPARE(r->pickedUp, 4);
        // Indexed by state and taken over the whole table, not the period: state 4 holds jobs 1,
        // 2, 3, 6 and 7. Job 8's state 9 has no place in the array and goes to unknownStatus.
        QCOMPARE(r->byStatus, (std::array<qint64, 5>{1, 0, 0, 1, 5}));
        QCOMPARE(r->unknownStatus, 1);
        // 2, 0.5, 10 and 12 days.
        QCOMPARE(*r->averageDays, 24.5 / 4);
        // Sorted 0.5, 2, 10, 12: an even count takes the mean of the middle two, (2 + 10) / 2.
        QCOMPARE(*r->medianDays, 6.0);
        QCOMPARE(r->slowest.size(), 4);
        // Longest first, so job 6 leads and job 2, with half a day, ends the list.
        QCOMPARE(r->slowest[0].number, 6);
        QCOMPARE(r->slowest[0].days, 12.0);
        QCOMPARE(r->slowest[3].number, 2);
        QCOMPARE(r->slowest[3].days, 0.5);
        QCOMPARE(r->machines.size(), 3);
        QCOMPARE(r->machines[0].name, QStringLiteral("洗衣机"));
        QCOMPARE(r->machines[0].count, 3);
        QCOMPARE(r->brands[0].name, QStringLiteral("海尔"));
        QCOMPARE(r->brands[0].count, 4);

        // The lists behind the counts hold exactly the jobs counted.
        JobStore store(tw.db());
        const auto received =
            store.requested(JobListRequest::receivedBetween(feb.first, feb.last)).value();
        QCOMPARE(received->size(), r->received);
        const auto picked =
            store.requested(JobListRequest::pickedUpBetween(feb.first, feb.last)).value();
        QCOMPARE(picked->size(), r->pickedUp);
    }

    void aPeriodWithoutJobs() {
        test::TestWorkspace tw;
        seed(tw);
        const Result<RepairReport> r =
            readRepairReport(tw.db(), {QDate(2012, 1, 1), QDate(2012, 1, 31)});
        QVERIFY(r.ok());
        QCOMPARE(r->received, 0);
        QCOMPARE(r->pickedUp, 0);
        // Without a pickup there is no average or median at all, rather than a zero.
        QVERIFY(!r->averageDays && !r->medianDays);
        QVERIFY(r->slowest.isEmpty() && r->machines.isEmpty());
        QCOMPARE(r->byStatus[4], 5);  // the states are of every job, now
    }

    void storedStamps() {
        const auto a = storedSeconds(QStringLiteral("2011-02-17 15:30:20"));
        const auto b = storedSeconds(QStringLiteral("2011-02-16"));
        QVERIFY(a && b);
        // A date without a time counts from midnight, so the gap is one day plus 15:30:20, or
        // 142220 seconds.
        QCOMPARE(*a - *b, 86400 + 15 * 3600 + 30 * 60 + 20);
        QCOMPARE(*storedSeconds(QStringLiteral("2011-03-01 00:00:00")) -
                     *storedSeconds(QStringLiteral("2011-02-28 00:00:00")),
                 86400);
        // The third has the right shape but names a day that does not exist.
        for (const char* bad : {"", "abc", "2011-02-30 00:00:00", "2011/02/17"})
            QVERIFY2(!storedSeconds(QString::fromUtf8(bad)), bad);
    }

    void medians() {
        QCOMPARE(median({}), std::optional<double>());
        QCOMPARE(median({3}), std::optional<double>(3));
        QCOMPARE(median({4, 1, 3}), std::optional<double>(3));
        QCOMPARE(median({4, 1, 3, 2}), std::optional<double>(2.5));
    }
};

QTEST_MAIN(RepairReportTest)
#include "repair_report_test.moc"
