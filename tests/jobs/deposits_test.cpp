// Deposits (定金) through pickup and cancellation: the job's ledger rows add
// up to what a pickup without a deposit books, the pickup's own income row
// (the one commission is credited from) is the same, and a refund or a kept
// deposit at a cancellation is booked as the clerk chose.
#include <QSqlQuery>
#include <QtTest>

#include "Books.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "core/db/Money.h"
#include "jobs/Job.h"
#include "jobs/JobDeposits.h"
#include "jobs/JobSettlement.h"
#include "jobs/RecordRestore.h"
#include "people/LedgerKinds.h"

using namespace rs;

namespace {

const QDate kDay(2011, 2, 17);

// The job's ledger rows as "收入类型 ±amount 备注", in booking order.
QStringList ledgerOf(test::TestWorkspace& w, qint64 job) {
    QSqlQuery q =
        w.db().query(QStringLiteral("SELECT \"收入类型\", \"类型\", \"金额\", \"备注\" FROM "
                                    "\"日常收支\" WHERE \"收入编号\" = ? ORDER BY \"编号\""),
                     {QString::number(job)});
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1 %2%3 %4")
                   .arg(q.value(0).toString(), q.value(1).toInt() == 0 ? "+" : "-",
                        QString::number(q.value(2).toDouble()), q.value(3).toString())
                   .trimmed();
    return out;
}

double netOf(test::TestWorkspace& w, qint64 job) {
    QSqlQuery q = w.db().query(QStringLiteral("SELECT \"类型\", \"金额\" FROM \"日常收支\" "
                                              "WHERE \"收入编号\" = ?"),
                               {QString::number(job)});
    MoneySum sum;
    while (q.next())
        sum.add(q.value(0).toInt() == 0 ? q.value(1).toDouble() : -q.value(1).toDouble());
    return sum.value();
}

}  // namespace

class DepositsTest : public QObject {
    Q_OBJECT
  private slots:
    // Repair fee 80 and service fee 20: the customer is charged 100 and the
    // pickup books 100 of repair income, with or without deposits.
    void throughPickup_data() {
        QTest::addColumn<QVector<double>>("deposits");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("refunded");
        const QString repair = QStringLiteral("维修业务 +100 维修业务");
        QTest::newRow("no deposit") << QVector<double>{} << QStringList{repair} << 100.0 << 0.0;
        QTest::newRow("deposit below the total")
            << QVector<double>{30}
            << QStringList{"维修定金 +30 收取定金", repair, "维修定金 -30 定金抵扣"} << 70.0 << 0.0;
        QTest::newRow("deposit equal to the total")
            << QVector<double>{100}
            << QStringList{"维修定金 +100 收取定金", repair, "维修定金 -100 定金抵扣"} << 0.0
            << 0.0;
        QTest::newRow("deposit above the total")
            << QVector<double>{150}
            << QStringList{"维修定金 +150 收取定金", repair, "维修定金 -100 定金抵扣",
                           "维修定金 -50 退还定金"}
            << 0.0 << 50.0;
        QTest::newRow("two deposits")
            << QVector<double>{30, 20.5}
            << QStringList{"维修定金 +30 收取定金", "维修定金 +20.5 收取定金", repair,
                           "维修定金 -50.5 定金抵扣"}
            << 49.5 << 0.0;
    }
    void throughPickup() {
        QFETCH(QVector<double>, deposits);
        QFETCH(QStringList, rows);
        QFETCH(double, balance);
        QFETCH(double, refunded);
        test::TestWorkspace w;
        QVERIFY(
            test::addJob(w.db(), test::JobSeed(15).status(3).technician(QStringLiteral("李四"))));
        JobDeposits store(w.db());
        for (double d : deposits) QVERIFY(store.take(15, d, kDay, QStringLiteral("admin")));
        const test::Books before = test::books(w);
        DepositSettlement settled;
        QVERIFY(JobSettlement(w.db()).pickup(
            {15, 0, 80, 20}, QDateTime(kDay.addDays(3), QTime(10, 0)), nullptr, &settled));
        QCOMPARE(ledgerOf(w, 15), rows);
        // The job's rows add up to what a pickup without a deposit books.
        QCOMPARE(netOf(w, 15), 100.0);
        QCOMPARE(settled.balance, balance);
        QCOMPARE(settled.refunded, refunded);
        QCOMPARE(store.outstanding(15).value(), 0.0);
        // The row commission is credited from: the technician's, whole.
        QCOMPARE(w.scalar("SELECT \"金额\" FROM \"日常收支\" WHERE \"收入类型\" = '维修业务'")
                     .toDouble(),
                 100.0);
        QCOMPARE(w.scalar("SELECT \"员工\" FROM \"日常收支\" WHERE \"收入类型\" = '维修业务'")
                     .toString(),
                 QStringLiteral("李四"));
        const test::Books after = test::books(w);
        // Without parts the whole charge is income: what the pickup moves in
        // the ledger is what crosses the counter then, the balance paid less
        // what was given back.
        QCOMPARE(after.income - after.expense - (before.income - before.expense),
                 balance - refunded);
    }

    void atCancellation_data() {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("net");
        QTest::newRow("refunded") << true
                                  << QStringList{"维修定金 +30 收取定金", "维修定金 -30 退还定金"}
                                  << 0.0;
        QTest::newRow("kept") << false << QStringList{"维修定金 +30 收取定金"} << 30.0;
    }
    void atCancellation() {
        QFETCH(bool, refund);
        QFETCH(QStringList, rows);
        QFETCH(double, net);
        test::TestWorkspace w;
        QVERIFY(test::addJob(w.db(), test::JobSeed(15)));
        QVERIFY(JobDeposits(w.db()).take(15, 30, kDay, {}));
        const test::Books taken = test::books(w);
        QCOMPARE(JobSettlement(w.db()).cancel(15,
                                              refund ? JobSettlement::DepositOnCancel::Refund
                                                     : JobSettlement::DepositOnCancel::Keep,
                                              kDay.addDays(1)),
                 JobSettlement::CancelResult::Cancelled);
        QCOMPARE(ledgerOf(w, 15), rows);
        QCOMPARE(netOf(w, 15), net);
        // Restoring the cancellation takes a refund back: the ledger is as
        // it was with the deposit taken.
        const qint64 record =
            w.scalar("SELECT max(\"序号\") FROM \"操作记录\" WHERE \"操作\" = '作废'").toLongLong();
        const Result<RestoreOutcome> restored = restoreRecord(w.db(), record);
        QVERIFY(restored && restored->restored);
        QCOMPARE(test::books(w), taken);
        QCOMPARE(JobDeposits(w.db()).outstanding(15).value(), 30.0);
    }

    void badAmountsAreRefused_data() {
        QTest::addColumn<double>("amount");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
        QTest::newRow("below a cent") << 0.004;
        QTest::newRow("beyond the bound") << 1e16;
        QTest::newRow("not a number") << std::nan("");
    }
    void badAmountsAreRefused() {
        QFETCH(double, amount);
        test::TestWorkspace w;
        QVERIFY(test::addJob(w.db(), test::JobSeed(15)));
        const test::Books before = test::books(w);
        const Result<qint64> taken = JobDeposits(w.db()).take(15, amount, kDay, {});
        QCOMPARE(taken.kind(), FailureKind::Refused);
        QCOMPARE(test::books(w), before);
    }

    void onlyJobsNotPickedUp() {
        test::TestWorkspace w;
        QVERIFY(test::addJob(w.db(), test::JobSeed(15).status(kFinished)));
        QCOMPARE(JobDeposits(w.db()).take(15, 10, kDay, {}).kind(), FailureKind::Conflict);
        QCOMPARE(JobDeposits(w.db()).take(16, 10, kDay, {}).kind(), FailureKind::NotFound);
    }
};

QTEST_GUILESS_MAIN(DepositsTest)
#include "deposits_test.moc"
