// Warranties: the end a pickup gives, the match of a machine brought back
// within it (by phone and machine, or by serial number), the link a warranty
// return keeps with the end it inherited, and the customer's history and
// record at intake.
#include <QSqlQuery>
#include <QtTest>

#include "Books.h"
#include "TestWorkspace.h"
#include "jobs/CustomerHistory.h"
#include "jobs/Job.h"
#include "jobs/JobDeposits.h"
#include "jobs/JobList.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"
#include "jobs/JobWarranty.h"
#include "jobs/RecordRestore.h"
#include "people/CustomerStore.h"

using namespace rs;

namespace {

// Day the tests count from: the default intake day in machine() and the usual pickup day. A
// warranty of 90 days from it ends on 31 January 2027.
const QDate kDay(2026, 11, 2);

// The customer's name and the brand are the same for each job built here, so tests tell jobs apart
// by number, phones, kind and serial number. customerHistory relies on the shared name when it
// searches by name alone.
Job machine(qint64 number, const QString& phone, const QString& mobile, const QString& kind,
            const QString& serial, const QDate& day = kDay) {
    Job j;
    j.number = number;
    j.customer = QStringLiteral("王芳");
    j.phone = phone;
    j.mobile = mobile;
    j.machine = kind;
    j.brand = QStringLiteral("海尔");
    j.serial = serial;
    // Intake is at 9:00 and pickedUp() settles at 16:00, so a job taken in and picked up on one
    // day keeps its times in order.
    j.intakeTime = QDateTime(day, QTime(9, 0));
    j.appointment = j.intakeTime;
    return j;
}

// Registered, then picked up on `day` with a warranty to `ends`.
bool pickedUp(test::TestWorkspace& w, const Job& job, const QDate& day, const QDate& ends) {
    // The store must keep the number the job asked for, because the pickup below and the expected
    // values in the tests address the job by it.
    const Result<qint64> n = JobStore(w.db()).insert(job);
    if (!n || *n != job.number) return false;
    // A null `ends` registers a pickup without a warranty.
    return bool(
        JobSettlement(w.db()).pickup({job.number, 0, 50, 0, ends}, QDateTime(day, QTime(16, 0))));
}

}  // namespace

// Tests that need data open their own TestWorkspace, so they can reuse job numbers such as 15 and
// 16. QtTest pairs a slot with the one of the same name ending in _data and runs it once per row,
// each time with a new workspace.
class WarrantyTest : public QObject {
    Q_OBJECT
  private slots:
    // Keys are given as phone, mobile, kind and serial number, and are tried against job 15, whose
    // warranty runs 90 days from kDay. The last column is the job expected back.
    void machineBroughtBackIsMatched_data() {
        QTest::addColumn<MachineKey>("key");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<qint64>("matched");  // 0: none
        const QDate within = kDay.addDays(30);
        QTest::newRow("phone and machine")
            << MachineKey{"021-5555", "", "洗衣机", ""} << within << qint64(15);
        // Job 15 holds this number in its phone column, so the match must compare each typed
        // number with both columns.
        QTest::newRow("the phone given as the mobile")
            << MachineKey{"", "021-5555", "洗衣机", ""} << within << qint64(15);
        QTest::newRow("the mobile in either box")
            << MachineKey{"13900001111", "", "洗衣机", ""} << within << qint64(15);
        QTest::newRow("serial number alone")
            << MachineKey{"", "", "", "SN-77"} << within << qint64(15);
        // A serial number decides by itself: neither the phone nor the kind typed here fits job
        // 15.
        QTest::newRow("serial number, another phone")
            << MachineKey{"010-1", "", "冰箱", "SN-77"} << within << qint64(15);
        // Jobs 16 and 17 do have this phone and this kind, but 16 was not picked up and 17 has no
        // warranty, so the answer is still none.
        QTest::newRow("same phone, another machine")
            << MachineKey{"021-5555", "", "冰箱", ""} << within << qint64(0);
        QTest::newRow("phone without a machine")
            << MachineKey{"021-5555", "", "", ""} << within << qint64(0);
        // The end date itself is covered: day 90 matches, and day 91 in the next row does not,
        // although phone, kind and serial number all fit there.
        QTest::newRow("the last day of the warranty")
            << MachineKey{"021-5555", "", "洗衣机", ""} << kDay.addDays(90) << qint64(15);
        QTest::newRow("expired") << MachineKey{"021-5555", "", "洗衣机", "SN-77"}
                                 << kDay.addDays(91) << qint64(0);
        QTest::newRow("nothing typed") << MachineKey{} << within << qint64(0);
    }
    void machineBroughtBackIsMatched() {
        QFETCH(MachineKey, key);
        QFETCH(QDate, day);
        QFETCH(qint64, matched);
        test::TestWorkspace w;
        QVERIFY(pickedUp(w, machine(15, "021-5555", "13900001111", "洗衣机", "SN-77"), kDay,
                         kDay.addDays(90)));
        // A job not picked up, and one picked up without a warranty, are
        // never matched.
        QVERIFY(JobStore(w.db()).insert(machine(16, "021-5555", "", "冰箱", "SN-88")));
        QVERIFY(pickedUp(w, machine(17, "021-5555", "", "冰箱", "SN-99"), kDay, QDate()));
        const auto found = JobWarranty(w.db()).match(key, day);
        QVERIFY(found);
        // The outer Result tells whether the query worked, the inner optional whether a job was
        // found. A missing match is read as 0 to fit the table.
        QCOMPARE(found->has_value() ? (*found)->job : 0, matched);
        // The optional can be read here: a missing match would have failed the comparison above,
        // which leaves the function.
        if (matched) QCOMPARE((*found)->ends, kDay.addDays(90));
        // Both serial numbers are asked for on kDay itself, so no expiry can explain the empty
        // answer.
        QVERIFY(!JobWarranty(w.db()).match({"", "", "", "SN-88"}, kDay)->has_value());
        QVERIFY(!JobWarranty(w.db()).match({"", "", "", "SN-99"}, kDay)->has_value());
    }

    // A return inherits the earlier end; picked up, it keeps it whatever the
    // pickup asks, and a return of the return keeps the first end still.
    void chainOfReturnsKeepsTheFirstEnd() {
        test::TestWorkspace w;
        const QDate ends = kDay.addDays(90);
        QVERIFY(pickedUp(w, machine(15, "021-5555", "", "洗衣机", ""), kDay, ends));
        JobWarranty warranty(w.db());
        QDate day = kDay.addDays(20);
        // Job 16 comes in on 22 November and is picked up on the 24th; job 17 follows on 22
        // December and the 24th. Both days lie before the first end, 31 January 2027.
        for (qint64 n : {16, 17}) {
            const auto match = warranty.match({"021-5555", "", "洗衣机", ""}, day);
            QVERIFY(match && *match);
            // The newest job under warranty is the one linked: 16 for 17.
            QCOMPARE((*match)->job, n - 1);
            QCOMPARE((*match)->ends, ends);
            const Job job = machine(n, "021-5555", "", "洗衣机", "", day);
            // The link is written from the callback, which receives the number of the job being
            // inserted and reports through its bool whether the link was stored.
            QVERIFY(JobStore(w.db()).insert(job, [&](qint64 number) {
                return bool(warranty.linkReturn(number, **match, day));
            }));
            QDate stored;
            // The pickup asks for an end 90 days after the return's intake, 20 February 2027 for
            // job 16. `stored` receives the end really kept, which must still be 31 January.
            QVERIFY(JobSettlement(w.db()).pickup({n, 0, 0, 0, day.addDays(90)},
                                                 QDateTime(day.addDays(2), QTime(10, 0)), nullptr,
                                                 nullptr, &stored));
            QCOMPARE(stored, ends);
            const auto info = warranty.find(n);
            QVERIFY(info && *info);
            QCOMPARE((*info)->ends, ends);
            // A return points to the job just before it, not to the start of the chain: 17 names
            // 16, and 16 names 15. Only the end date is carried through.
            QCOMPARE((*info)->returnOf, std::optional<qint64>(n - 1));
            day = day.addDays(30);
        }
        // Both returns counted in their months, through the list they open.
        QCOMPARE(warranty.returnsBetween(QDate(2026, 11, 1), QDate(2026, 11, 30)).value(), 1);
        QCOMPARE(warranty.returnsBetween(QDate(2026, 12, 1), QDate(2026, 12, 31)).value(), 1);
        const ListQuery list =
            JobListRequest::warrantyReturnsBetween(QDate(2026, 11, 1), QDate(2026, 12, 31))
                .query(w.db());
        // The list request supplies table, condition and bound values, so the count and the list
        // it opens are checked against each other. ORDER BY 1 makes the comparison independent of
        // the order in which the database returns rows.
        QSqlQuery q = w.db().query(QStringLiteral("SELECT \"业务编号\" FROM %1 WHERE %2 ORDER BY 1")
                                       .arg(list.table, list.where),
                                   list.binds);
        QList<qint64> listed;
        while (q.next()) listed << q.value(0).toLongLong();
        QCOMPARE(listed, (QList<qint64>{16, 17}));
    }

    // A cancelled return takes its link with it; restoring the cancellation
    // brings it back.
    void cancelledReturnTakesItsLink() {
        test::TestWorkspace w;
        // Without phone numbers, the serial number is the only thing these two jobs could be
        // matched by.
        QVERIFY(pickedUp(w, machine(15, "", "", "洗衣机", "SN-1"), kDay, kDay.addDays(90)));
        // Built by hand instead of through match(), so this test depends on the link alone.
        const WarrantyMatch earlier{15, kDay.addDays(90)};
        QVERIFY(JobStore(w.db()).insert(machine(16, "", "", "洗衣机", "SN-1"), [&](qint64 n) {
            return bool(JobWarranty(w.db()).linkReturn(n, earlier, kDay.addDays(5)));
        }));
        QCOMPARE(JobSettlement(w.db()).cancel(16), JobSettlement::CancelResult::Cancelled);
        // A job without a link is an empty optional inside a successful result, not an error.
        QVERIFY(!JobWarranty(w.db()).find(16)->has_value());
        QCOMPARE(JobWarranty(w.db()).returnsBetween(kDay, kDay.addDays(30)).value(), 0);
        // Cancelling leaves a '作废' row in the operation log. The highest number is the newest such
        // row, and restoreRecord takes that number.
        const qint64 record =
            w.scalar("SELECT max(\"序号\") FROM \"操作记录\" WHERE \"操作\" = '作废'").toLongLong();
        const Result<RestoreOutcome> restored = restoreRecord(w.db(), record);
        // Two separate answers: the call ran without error, and the record was really put back.
        QVERIFY(restored && restored->restored);
        const auto info = JobWarranty(w.db()).find(16);
        QVERIFY(info && *info);
        QCOMPARE((*info)->returnOf, std::optional<qint64>(15));
        QCOMPARE(JobWarranty(w.db()).returnsBetween(kDay, kDay.addDays(30)).value(), 1);
    }

    // Counted from 2 November, 28 days reach the end of November, 59 the end of December and 90
    // the 31st of January. Zero days or a missing start give a null date, the same value that
    // stands for no warranty at pickup.
    void warrantyEndByDays() {
        QCOMPARE(warrantyEndFor(kDay, 90), QDate(2027, 1, 31));
        QCOMPARE(warrantyEndFor(kDay, 0), QDate());
        QCOMPARE(warrantyEndFor(QDate(), 90), QDate());
    }

    // The history: jobs by either phone in either column or by name, the
    // sales and the customer records, newest first, with warranty and
    // deposits; blank keys find nothing.
    void customerHistory() {
        test::TestWorkspace w;
        QVERIFY(pickedUp(w, machine(15, "021-5555", "", "洗衣机", ""), kDay, kDay.addDays(90)));
        // The same number as job 15's, but in the mobile column, so a search by phone has to look
        // in both.
        QVERIFY(JobStore(w.db()).insert(machine(16, "", "021-5555", "冰箱", "")));
        QVERIFY(JobDeposits(w.db()).take(16, 40, kDay, {}));
        Job other = machine(17, "010-1", "", "空调", "");
        other.customer = QStringLiteral("李雷");
        QVERIFY(JobStore(w.db()).insert(other));
        // The sale carries another name and shares only the phone, so the search by phone finds it
        // and the search by name does not.
        QVERIFY(
            w.db().exec(QStringLiteral("INSERT INTO \"销售管理\" (\"单据编号\", \"单据日期\", "
                                       "\"客户\", \"电话\", \"结账\") VALUES "
                                       "('XS-1', '2026-11-03 00:00:00', '某人', '021-5555', 1)")));
        // Two lines of 12.5 and 7.5 make the total of 20 expected in the sale's summary, which
        // shows no decimals.
        QVERIFY(
            w.db().exec(QStringLiteral("INSERT INTO \"销售配件\" (\"单据编号\", \"总价\") "
                                       "VALUES ('XS-1', 12.5), ('XS-1', 7.5)")));
        CustomerHistory history(w.db());
        QVERIFY(history.addIfUnknown(QStringLiteral("王芳"), "021-5555", "", "", "中山路1号"));

        const auto found = history.find(QString(), "021-5555", QString(), kDay.addDays(1));
        QVERIFY(found);
        QStringList shown;
        for (const HistoryEntry& e : *found) shown << e.number + QLatin1Char(' ') + e.state;
        // Jobs come first, then sales, then customer records: the sale of 3 November stands below
        // jobs of 2 November. The two jobs share an intake time, and the higher number leads.
        // Dates in the state text have no leading zeros.
        QCOMPARE(shown, (QStringList{"YW-16 等待处理 · 定金40", "YW-15 已完成 · 保修至2027-1-31",
                                     "XS-1 已结账", "KH-1 客户资料"}));
        QCOMPARE(found->at(2).summary, QStringLiteral("合计20"));
        // By name only: 王芳's jobs and record, not 李雷's.
        const auto byName = history.find(QStringLiteral(" 王芳 "), {}, {}, kDay);
        QVERIFY(byName);
        // The three are YW-16, YW-15 and KH-1. The spaces around the name typed are ignored.
        QCOMPARE(byName->size(), 3);
        // After the warranty: said so.
        QVERIFY(history.find({}, "021-5555", {}, kDay.addDays(100))
                    ->at(1)
                    .state.endsWith(QStringLiteral("保修已过")));
        // Both jobs of 王芳 have an empty phone or mobile column, so blank keys must be left out of
        // the search instead of being compared with it.
        QVERIFY(history.find({}, {}, {}, kDay)->isEmpty());
    }

    // A registration adds its customer unless 客户管理 has the same name with
    // one of the numbers given (or the name, when no number is given).
    void customerAddedOnce_data() {
        // Each row is a second registration after 王芳 was stored with phone 021-5555 and mobile
        // 13900001111.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("added");
        QTest::newRow("known by name and phone") << "王芳"
                                                 << "021-5555"
                                                 << "" << false;
        QTest::newRow("known, the mobile in the phone box") << "王芳"
                                                            << "13900001111"
                                                            << "" << false;
        QTest::newRow("known by name, no number given") << "王芳"
                                                        << ""
                                                        << "" << false;
        // The name alone is not enough once a number is given: an unknown number makes this a
        // second customer called 王芳.
        QTest::newRow("same name, another number") << "王芳"
                                                   << "010-9"
                                                   << "" << true;
        QTest::newRow("another name, same number") << "王方"
                                                   << "021-5555"
                                                   << "" << true;
        // A name of spaces counts as empty and adds nobody, even though the phone is already
        // known.
        QTest::newRow("no name") << "  "
                                 << "021-5555"
                                 << "" << false;
    }
    void customerAddedOnce() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, mobile);
        QFETCH(bool, added);
        test::TestWorkspace w;
        CustomerHistory history(w.db());
        // The first customer in an empty table gets number 1.
        QCOMPARE(
            history.addIfUnknown(QStringLiteral("王芳"), "021-5555", "13900001111", "", "").value(),
            1);
        const Result<qint64> n = history.addIfUnknown(name, phone, mobile, "a@b", "路");
        QVERIFY(n);
        // A customer who is not added is no error: the result succeeds and its value is not above
        // zero.
        QCOMPARE(*n > 0, added);
        QCOMPARE(w.scalar("SELECT count(*) FROM \"客户管理\"").toInt(), added ? 2 : 1);
        if (added) {
            const auto c = CustomerStore(w.db()).find(*n);
            QVERIFY(c && *c);
            // The name is stored without surrounding spaces.
            QCOMPARE((*c)->name, name.trimmed());
            QCOMPARE((*c)->phone, phone);
            QCOMPARE((*c)->email, QStringLiteral("a@b"));
        }
    }
};

QTEST_GUILESS_MAIN(WarrantyTest)
#include "warranty_test.moc"
