// The profit of each job picked up in a period, against figures worked out
// by hand.
#include <QtTest>

#include "TestWorkspace.h"
#include "reports/JobProfit.h"

using namespace rs;

namespace {

// Seeds jobs, quotes, part lines and ledger rows by plain SQL, runs the two profit reports over
// February 2011 and compares whole rows with figures worked out by hand. One test reads job by
// job, the other adds jobs and credited income up by technician. The seeds include rows just
// outside the period or in another status, so a condition that lets too much through shows up as
// an extra row or a wrong sum. QVERIFY inside a helper leaves the helper, not the test, so a
// failed insert is recorded and the test runs on.
void addJob(test::TestWorkspace& tw, qint64 number, int status, const QString& done,
            const QVariant& total) {
    QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", "
                                   "\"接修日期\", \"维修状态\", \"完成时间\", \"维修机器\") "
                                   "VALUES (?, '客', '2011-01-01 00:00:00', ?, ?, '洗衣机')"),
                    {number, status, done}));
    // An invalid QVariant leaves the job without a 费用 row, which is not the same as a quote of 0.
    if (total.isValid())
        QVERIFY(
            tw.exec(QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"合计\") VALUES (?, ?)"),
                    {number, total}));
}

// The cost is per piece and is multiplied by the quantity in the report. These tests add no part
// record, so it has to come from the line itself.
void addLine(test::TestWorkspace& tw, qint64 job, qint64 part, double quantity, double cost) {
    QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", "
                                   "\"数量\", \"进货价\") VALUES (?, ?, ?, ?)"),
                    {job, part, quantity, cost}));
}

}  // namespace

class JobProfitTest : public QObject {
    Q_OBJECT
  private slots:
    void jobsPickedUpInThePeriod() {
        test::TestWorkspace tw;
        // Charged 150.5 less parts of 20.2 leaves 130.3.
        addJob(tw, 1, 4, "2011-02-03 10:00:00", 150.5);  // parts 2 × 10.1
        addLine(tw, 1, 7, 2, 10.1);
        addJob(tw, 2, 4, "2011-02-04 10:00:00", 9);    // no parts
        // In doubles 0.1 + 0.2 is 0.30000000000000004; the expected cost is 0.3 and the profit
        // 99.7.
        addJob(tw, 3, 4, "2011-02-05 10:00:00", 100);  // parts 0.1 + 0.2
        addLine(tw, 3, 7, 1, 0.1);
        addLine(tw, 3, 8, 1, 0.2);
        addJob(tw, 4, 3, "2011-02-06 10:00:00", 80);          // awaiting pickup: not counted
        addJob(tw, 5, 4, "2011-03-01 10:00:00", 70);          // picked up in March
        // With no quote the job still has to be listed, charged 0, with its 15 of parts as a loss.
        // A plain join on the quotes would drop it.
        addJob(tw, 6, 4, "2011-02-07 10:00:00", QVariant());  // no quote, parts 3 × 5
        addLine(tw, 6, 9, 3, 5);
        const Result<QVector<JobProfit>> r =
            readJobProfits(tw.db(), {QDate(2011, 2, 1), QDate(2011, 2, 28)});
        // Checked before *r is read, since a failed result has no rows to give.
        QVERIFY(r.ok());
        // Collected in the order the report returns them, so the comparison checks the order as
        // well as the figures.
        QVector<QVariantList> rows;
        for (const JobProfit& p : *r)
            rows.push_back({p.number, p.charged.value(), p.partsCost.value(), p.profit()});
        QCOMPARE(rows, (QVector<QVariantList>{{qint64(1), 150.5, 20.2, 130.3},
                                              {qint64(2), 9.0, 0.0, 9.0},
                                              {qint64(3), 100.0, 0.3, 99.7},
                                              {qint64(6), 0.0, 15.0, -15.0}}));
        QCOMPARE((*r)[0].pickedUpDay, QDate(2011, 2, 3));
        // From 1 January 00:00 to 3 February is 31 + 2 = 33 days, and 10:00 adds 10 of 24 hours.
        // Comparing optionals is exact, so the expected value is written as a sum and not as a
        // rounded number.
        QCOMPARE((*r)[0].days, std::optional<double>(33 + 10.0 / 24));  // from 01-01 00:00
        // A period without jobs is a successful read with an empty list, not an error.
        QVERIFY(readJobProfits(tw.db(), {QDate(2012, 1, 1), QDate(2012, 1, 31)})->isEmpty());
    }

    // By technician: the jobs picked up that each repaired, and what the
    // ledger credits to them in the period.
    void technicians() {
        test::TestWorkspace tw;
        // Each job gets status 4 and a quote. Both times are given, because the average duration
        // is worked out from them.
        const auto job = [&](qint64 n, const char* who, const char* received, const char* done,
                             double total) {
            QVERIFY(tw.exec(
                QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修人员\", "
                               "\"接修日期\", \"维修状态\", \"完成时间\") VALUES (?, ?, ?, 4, ?)"),
                {n, QString::fromUtf8(who), QString::fromUtf8(received), QString::fromUtf8(done)}));
            QVERIFY(tw.exec(
                QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"合计\") VALUES (?, ?)"),
                {n, total}));
        };
        // 李四's two jobs took 2 and 4 days, on average 3. They charge 100 + 50.5 = 150.5, and 20.25
        // of parts leaves 130.25.
        job(1, "李四", "2011-02-01 00:00:00", "2011-02-03 00:00:00", 100);
        job(2, "李四", "2011-02-01 00:00:00", "2011-02-05 00:00:00", 50.5);
        addLine(tw, 2, 7, 1, 20.25);
        // A job without a technician is not lost: it makes a row with an empty name, which comes
        // first. Twelve hours count as 0.5 days.
        job(3, "", "2011-02-02 00:00:00", "2011-02-02 12:00:00", 30);
        job(4, "李四", "2011-01-10 00:00:00", "2011-01-20 00:00:00", 10);  // January
        // Every row falls on 10 February, inside the period. Type 0 is income and 1 expense.
        const auto ledger = [&](const char* who, const QString& kind, int type, double amount) {
            QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", "
                                           "\"类型\", \"金额\", \"收入类型\", \"员工\") VALUES "
                                           "('R', '2011-02-10 00:00:00', ?, ?, ?, ?)"),
                            {type, amount, kind, QString::fromUtf8(who)}));
        };
        ledger("李四", QStringLiteral("维修业务"), 0, 80.1);
        ledger("李四", QStringLiteral("维修业务"), 0, 0.2);
        ledger("李四", QStringLiteral("工资支出"), 1, 1500);
        // Wages alone don't bring a technician into the report, nor does the sale in the next
        // line, so 王五 is missing from the expected rows.
        ledger("王五", QStringLiteral("工资支出"), 1, 1200);  // no jobs this month
        ledger("王五", QStringLiteral("销售业务"), 0, 9);     // not a repair
        ledger("李四", QStringLiteral("维修业务"), 1, 10);    // a pickup booked back
        // Credited income is enough for a row even with no job: 12.5 at 10% gives 钱七 a commission
        // of 1.25.
        ledger("钱七", QStringLiteral("维修业务"), 0, 12.5);  // credited, nothing finished
        // Finished by the day the repair was recorded: 赵六's machine
        // waits for pickup since February, 李四's since January (not this
        // period); an open job counts nothing.
        QVERIFY(tw.exec(QStringLiteral(
            "INSERT INTO \"维修业务\" (\"业务编号\", \"维修人员\", \"维修状态\", \"完成时间\") "
            "VALUES (7, '赵六', 3, '2011-02-20 09:00:00'), (8, '李四', 3, '2011-01-30 09:00:00'), "
            "(9, '赵六', 1, '2011-02-21 09:00:00')")));
        // Used for both reads below, so they differ in the comparison period alone.
        const ReportPeriod feb{QDate(2011, 2, 1), QDate(2011, 2, 28)};
        // The first rate, 0.1, is the one behind the commissions expected below. The 0.05 leaves
        // no trace in them.
        const Result<QVector<TechnicianFigures>> r =
            readTechnicianFigures(tw.db(), feb, {0.1, 0.05});
        QVERIFY(r.ok());
        QVector<QVariantList> rows;
        // Without a job picked up there is no average. -1 stands in for it, as no real duration
        // here is negative.
        for (const TechnicianFigures& t : *r)
            rows.push_back({t.name, t.finished, t.jobs, t.charged.value(), t.partsCost.value(),
                            t.profit(), t.averageDays.value_or(-1), t.repairIncome.income.value(),
                            t.commission});
        // 李四: 80.1 + 0.2 − 10 = 70.3 credited, 10% of it 7.03.
        QCOMPARE(
            rows,
            (QVector<QVariantList>{
                {QString(), qint64(1), qint64(1), 30.0, 0.0, 30.0, 0.5, 0.0, 0.0},
                {QStringLiteral("李四"), qint64(2), qint64(2), 150.5, 20.25, 130.25, 3.0, 70.3,
                 7.03},
                {QStringLiteral("赵六"), qint64(1), qint64(0), 0.0, 0.0, 0.0, -1.0, 0.0, 0.0},
                {QStringLiteral("钱七"), qint64(0), qint64(0), 0.0, 0.0, 0.0, -1.0, 12.5, 1.25}}));
        // Beside January: 李四 picked one up then.
        const QVector<TechnicianFigures> beside =
            readTechnicianFigures(tw.db(), feb, {0.1, 0.05},
                                  {QDate(2011, 1, 1), QDate(2011, 1, 31)})
                .value();
        // The comparison period fills jobsBefore but adds no technician: the same four rows come
        // back, and job 4, picked up on 20 January, counts for 李四.
        QVector<qint64> before;
        for (const TechnicianFigures& t : beside) before << t.jobsBefore;
        QCOMPARE(before, (QVector<qint64>{0, 1, 0, 0}));
    }
};

QTEST_MAIN(JobProfitTest)
#include "job_profit_test.moc"
