// 恢复此记录: a deletion put back from its record leaves every table as it
// was before the deletion (stock, ledger and day sums included), and a
// restore that cannot be exact is refused with its reason, changing nothing.
#include <QJsonDocument>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "core/OperationLog.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "jobs/JobParts.h"
#include "jobs/JobSettlement.h"
#include "jobs/RecordRestore.h"
#include "people/CustomerStore.h"
#include "people/LedgerStore.h"
#include "people/Payroll.h"
#include "people/StaffStore.h"
#include "stock/PartStore.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

// Sales are dated on this day and the first settlement is made on its afternoon, so no result
// depends on when the test runs.
const QDate kDay(2011, 2, 17);
const QDateTime kNow(kDay, QTime(15, 30, 20));

// Every row a deletion or a restore can touch, each table's rows in a
// stable order: equal snapshots are equal tables.
QString snapshot(test::TestWorkspace& tw) {
    QStringList out;
    // 操作记录 is left out of the list because a deletion and a restore each add a record there. With
    // it, the state after a restore could never equal the one before the deletion.
    for (const char* table : {"维修业务", "费用", "检修配件", "销售管理", "销售配件", "日常收支",
                              "收支日汇总", "取机日汇总", "配件管理", "客户管理", "员工管理"}) {
        const QString t = QString::fromUtf8(table);
        const Result<QVariantList> rows = rowsOf(tw.db(), t, QStringLiteral("1 = 1"), {});
        if (!rows) return QStringLiteral("read failed: ") + t;
        QStringList lines;
        for (const QVariant& row : *rows)
            lines << QString::fromUtf8(
                QJsonDocument::fromVariant(row).toJson(QJsonDocument::Compact));
        // A restored row is inserted again and may be read back at another position, so the lines
        // are sorted before they are joined.
        std::sort(lines.begin(), lines.end());
        out << t + QStringLiteral(": ") + lines.join(u'\n');
    }
    return out.join(u'\n');
}

// Gives a deletion's own record only when called straight after it, before anything else writes a
// record. An empty table gives NULL, which becomes 0.
qint64 newestRecord(test::TestWorkspace& tw) {
    return tw.scalar(QStringLiteral("SELECT max(\"序号\") FROM \"操作记录\"")).toLongLong();
}

// A deleted part reads as 0, the value the "part" row of roundTrips expects.
double stockOf(test::TestWorkspace& tw, qint64 part) {
    return tw
        .scalar(
            QStringLiteral("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = %1").arg(part))
        .toDouble();
}

// Needs the part and employee of seedShop, and takes 2 of part 7 from stock. A failed QCOMPARE
// returns from this helper only; the calling test is marked as failed but goes on.
void addSale(test::TestWorkspace& tw, const QString& number) {
    const SaleDocument doc{number, kDay, QStringLiteral("王五"), QStringLiteral("客"),
                           {},     {},   SalePayment::Settled,   false};
    QCOMPARE(SalesStore(tw.db()).save(doc, {test::saleLineOf(7, 2, 5, 1)}, kDay),
             SalesStore::SaveResult::Saved);
}

// Settles the pay of 王五, the employee named on the sale, so that the sale's income is already
// settled when the sale is deleted. Anything but Settled gives false, so callers wrap it in
// QVERIFY.
bool settleWang(test::TestWorkspace& tw, const QDateTime& at) {
    Payroll payroll(tw.db(), tw.session->pay, tw.session->paths().settingsFile());
    return payroll.settle({{QStringLiteral("王五"), {}}}, {}, at).outcome ==
           Payroll::Outcome::Settled;
}

// A shop with part 7 (10 in stock), employee 王五 and a job 2 under repair
// that has taken one of part 7 from stock and has a quote.
void seedShop(test::TestWorkspace& tw) {
    QVERIFY(test::addPart(tw.db(), test::PartSeed(7).stock(10)));
    QVERIFY(tw.exec(
        QStringLiteral("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") VALUES (3, '王五')")));
    QVERIFY(tw.exec(QStringLiteral(
        "INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\", \"电话\") VALUES (5, '客', '')")));
    QVERIFY(test::addJob(tw.db(), test::JobSeed(2).status(3)));
    // Adding the part only puts a line on the job. The stock stays at 10 until deduct() below.
    QCOMPARE(JobParts(tw.db()).add(2, test::PartSeed(7).stock(10)), JobParts::AddResult::Added);
    // Sets the quantity on the line, so it has to come after add() and before deduct(). The stock
    // then goes from 10 to 9, and the sale of 2 added by the tests brings it to 7.
    QVERIFY(tw.exec(QStringLiteral(
        "UPDATE \"检修配件\" SET \"数量\" = 1, \"总汇\" = 2 WHERE \"业务编号\" = 2")));
    QVERIFY(JobParts(tw.db()).deduct(2));
    QVERIFY(
        tw.exec(QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"配件费用\", \"合计\") "
                               "VALUES (2, 2, 32.5)")));
}

// Deletes one thing of the seeded shop as its window does.
bool deleteOne(test::TestWorkspace& tw, const QString& kind) {
    if (kind == QStringLiteral("job"))
        return JobSettlement(tw.db()).cancel(2) == JobSettlement::CancelResult::Cancelled;
    // Covers both "sale" and "sale settled". The deletion is the same call; the difference is that
    // the test settles the pay beforehand.
    if (kind.startsWith(QStringLiteral("sale")))
        return SalesStore(tw.db()).remove(QStringLiteral("XS-1"), kDay).ok();
    if (kind == QStringLiteral("ledger")) {
        // The row's number is given by the table, so the highest one is looked up. This finds the
        // right row only if the test added it after all other ledger rows.
        const qint64 id =
            tw.scalar(QStringLiteral("SELECT max(\"编号\") FROM \"日常收支\"")).toLongLong();
        return LedgerStore(tw.db()).remove(id).ok();
    }
    if (kind == QStringLiteral("part")) return PartStore(tw.db()).remove(7).ok();
    if (kind == QStringLiteral("customer")) return CustomerStore(tw.db()).remove(5).ok();
    // Any kind not matched above ends here and deletes the employee, so a new kind needs its own
    // branch.
    return StaffStore(tw.db()).remove(3).ok();
}

}  // namespace

class RecordRestoreTest : public QObject {
    Q_OBJECT
  private slots:
    void roundTrips_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("object");
        QTest::addColumn<double>("stockWhileDeleted");
        // The last column starts from the 7 left after seeding and the sale. Cancelling the job
        // returns 1, giving 8; removing the sale returns 2, giving 9. Deleting the part itself
        // leaves nothing to read, giving 0, and the other kinds leave the stock at 7.
        QTest::newRow("cancelled job: its part back in stock") << "job"
                                                               << "YW-2" << 8.0;
        QTest::newRow("sale, income not yet settled") << "sale"
                                                      << "XS-1" << 9.0;
        QTest::newRow("sale, income settled and reversed") << "sale settled"
                                                           << "XS-1" << 9.0;
        QTest::newRow("ledger row") << "ledger"
                                    << "收支#" << 7.0;
        QTest::newRow("part") << "part"
                              << "PJ-7" << 0.0;
        QTest::newRow("customer") << "customer"
                                  << "KH-5" << 7.0;
        QTest::newRow("employee") << "employee"
                                  << "YG-3" << 7.0;
    }
    // Deleted, then restored: every table as before the deletion, and the
    // restore is one record naming the record it undid.
    void roundTrips() {
        QFETCH(QString, kind);
        QFETCH(QString, object);
        QFETCH(double, stockWhileDeleted);
        test::TestWorkspace tw;
        tw.db().setAccount(QStringLiteral("店长"));
        seedShop(tw);
        addSale(tw, QStringLiteral("XS-1"));  // 2 of part 7: 7 left
        if (kind == QStringLiteral("sale settled")) QVERIFY(settleWang(tw, kNow));
        if (kind == QStringLiteral("ledger"))
            QCOMPARE(LedgerStore(tw.db()).add({QStringLiteral("手1"), kDay, 1, QStringLiteral("客"),
                                               12.25, QStringLiteral("房租")}),
                     LedgerStore::AddResult::Added);
        // Taken after the settlement and the extra ledger row, because the restore must lead back
        // to that state and not to the bare seeded shop.
        const QString before = snapshot(tw);
        QCOMPARE(stockOf(tw, 7), 7.0);

        QVERIFY(deleteOne(tw, kind));
        const qint64 deletion = newestRecord(tw);
        // Without this check a deletion that did nothing would make the comparison after the
        // restore pass.
        QVERIFY(snapshot(tw) != before);
        QCOMPARE(stockOf(tw, 7), stockWhileDeleted);

        const Result<RestoreOutcome> restored = restoreRecord(tw.db(), deletion);
        // A restore can fall short in two ways: the Result holds an error when the stores failed,
        // or it holds an outcome with restored false and a message when it was refused. The text
        // printed is picked accordingly.
        QVERIFY2(restored && restored->restored,
                 qPrintable(restored ? restored->message : restored.error()));
        QCOMPARE(snapshot(tw), before);
        QCOMPARE(newestRecord(tw), deletion + 1);
        // The first value() unwraps the read, the second the record, which is absent when the
        // number does not exist.
        const OperationRecord record = readOperation(tw.db(), deletion + 1).value().value();
        QCOMPARE(record.action, QStringLiteral("恢复"));
        QCOMPARE(record.account, QStringLiteral("店长"));
        // Only the start is compared, because the ledger row's number after 收支# is not fixed by
        // the test.
        QVERIFY2(record.object.startsWith(object), qPrintable(record.object));
        QCOMPARE(changesText(record.content),
                 QStringLiteral("恢复记录：（无） → %1").arg(deletion));
        // The restore's own record must also fit into the chain of records, so no break may be
        // reported.
        QVERIFY(!checkOperationChain(tw.db()).value().brokenAfter);

        // Restored once: the same record cannot put it back twice, even
        // when it is deleted again; the newer deletion can.
        QVERIFY(deleteOne(tw, kind));
        // If the first deletion is record n, its restore is n + 1. Trying n again must be refused
        // with a message that points to n + 1, although the thing is deleted at this moment.
        const Result<RestoreOutcome> again = restoreRecord(tw.db(), deletion);
        QVERIFY(again && !again->restored);
        QCOMPARE(again->message,
                 QStringLiteral("这条记录已在操作记录第%1条恢复过！").arg(deletion + 1));
        // The refused attempt must not have left a record, as the newest one has to be the second
        // deletion for this to succeed.
        QVERIFY(restoreRecord(tw.db(), newestRecord(tw)).value().restored);
        QCOMPARE(snapshot(tw), before);
    }

    void refusals_data() {
        QTest::addColumn<QString>("kind");
        // Holds the SQL run between the deletion and the restore, except for the word "settle",
        // which stands for a second settlement.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("reason");
        QTest::newRow("job number taken again")
            << "job"
            << "INSERT INTO \"维修业务\" (\"业务编号\") VALUES (2)"
            << "业务编号YW-2已被占用，不能恢复！";
        QTest::newRow("customer number taken again")
            << "customer"
            << "INSERT INTO \"客户管理\" (\"客户编号\") VALUES (5)"
            << "KH-5已被占用，不能恢复！";
        // The new row has the free number 8, so only its name and model clash with the deleted
        // part 7.
        QTest::newRow("a part with its name and model added again")
            << "part"
            << "INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", \"型号\") VALUES (8, '件7', 'M')"
            << "已有同名同型号的配件，不能恢复！";
        // Cancelling the job put its 1 back; with the stock then set to 0, the restore cannot take
        // that 1 out again.
        QTest::newRow("the part the job took from is short")
            << "job"
            << "UPDATE \"配件管理\" SET \"数量\" = 0"
            << "配件PJ-7的库存只有0，恢复要扣回1！";
        QTest::newRow("the part the sale took from is gone") << "sale"
                                                             << "DELETE FROM \"配件管理\""
                                                             << "配件PJ-7已被删除，不能扣回库存！";
        // The first settlement paid for the sale, and its deletion reversed that income. Once a
        // settlement on the next day has included the reversal, the sale cannot come back.
        QTest::newRow("the sale's reversal paid out since") << "sale settled"
                                                            << "settle"
                                                            << "已经结算过工资，不能恢复！";
    }
    // What stands in the way is named, and nothing changes.
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, meanwhile);
        QFETCH(QString, reason);
        test::TestWorkspace tw;
        seedShop(tw);
        addSale(tw, QStringLiteral("XS-1"));
        if (kind == QStringLiteral("sale settled")) QVERIFY(settleWang(tw, kNow));
        QVERIFY(deleteOne(tw, kind));
        // Read before the step in between, so that a record left by that step is not mistaken for
        // the deletion.
        const qint64 deletion = newestRecord(tw);
        if (meanwhile == QStringLiteral("settle"))
            QVERIFY(settleWang(tw, kNow.addDays(1)));
        else
            QVERIFY(tw.exec(meanwhile));
        // Taken after the obstacle is in place, so the comparison also proves that the refused
        // restore left the obstacle alone.
        const QString before = snapshot(tw);
        const qint64 records = newestRecord(tw);

        const Result<RestoreOutcome> outcome = restoreRecord(tw.db(), deletion);
        // A refusal is a successful Result whose outcome says no; an error here would mean that
        // the stores failed.
        QVERIFY2(outcome, qPrintable(outcome.error()));
        QVERIFY(!outcome->restored);
        QVERIFY2(outcome->message.endsWith(reason), qPrintable(outcome->message));
        QCOMPARE(snapshot(tw), before);
        // A refused restore leaves no trace in the operation records either.
        QCOMPARE(newestRecord(tw), records);
    }

    // Only deletions are put back.
    void otherRecordsAreNotRestored() {
        test::TestWorkspace tw;
        seedShop(tw);
        QVERIFY(JobSettlement(tw.db()).pickup({2, 2, 30, 0}, kNow));
        const OperationRecord pickup = readOperation(tw.db(), newestRecord(tw)).value().value();
        QVERIFY(!isRestorable(pickup));
        QCOMPARE(restoreRecord(tw.db(), pickup.number).value().message,
                 QStringLiteral("这条记录不能恢复！"));
        // A number that has no record gets the same refusal as a record of the wrong kind, not an
        // error.
        QCOMPARE(restoreRecord(tw.db(), 999).value().message, QStringLiteral("这条记录不能恢复！"));
    }
};

QTEST_GUILESS_MAIN(RecordRestoreTest)
#include "record_restore_test.moc"
