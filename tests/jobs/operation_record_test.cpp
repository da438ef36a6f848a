// The operations record: one record for each operation, in the operation's
// transaction, chained by hashes so that a record changed, removed or put in
// outside the program is found.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "core/OperationLog.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "jobs/JobParts.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"
#include "people/CustomerStore.h"
#include "people/LedgerStore.h"
#include "people/Payroll.h"
#include "people/StaffStore.h"
#include "stock/CatalogueStore.h"
#include "stock/PartStore.h"
#include "stock/PresetStore.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

// Fixed day and time, so that what is made from them, such as the payroll number RC-2011-2-17工资,
// comes out the same in each run.
const QDate kDay(2011, 2, 17);
const QDateTime kNow(kDay, QTime(15, 30, 20));

// Most tests take this count just before an operation and again after it, so rows left by the
// setup don't matter, only the difference does.
qint64 records(test::TestWorkspace& tw) {
    return tw.scalar(QStringLiteral("SELECT count(*) FROM \"操作记录\"")).toLongLong();
}

// The newest record: "account|window|action|object" and its content.
std::pair<QString, QJsonObject> newest(test::TestWorkspace& tw) {
    // Picked by the record number and not by the time: operations made with the same kNow would
    // tie on time.
    QSqlQuery q = tw.db().query(QStringLiteral(
        "SELECT \"账号\", \"窗口\", \"操作\", \"对象\", \"内容\" FROM \"操作记录\" ORDER BY "
        "\"序号\" DESC LIMIT 1"));
    // With no records yet the result is an empty pair, so a comparison with an expected line fails
    // plainly instead of reading from a query without a row.
    if (!q.next()) return {};
    // Content that is not a JSON object would come back as an empty object, and the value lookups
    // of the tests would then fail.
    return {QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString()}
                .join(u'|'),
            QJsonDocument::fromJson(q.value(4).toString().toUtf8()).object()};
}

// Saves a settled sale of two of part 7. The figures 2, 5 and 1 give the amounts the tests expect
// later: a total of 2 × 5 = 10 and an income of 2 × (5 − 1) = 8. The tests that call this have
// added part 7 before.
void addSale(test::TestWorkspace& tw, const QString& number) {
    const SaleLine line = test::saleLineOf(7, 2, 5, 1);
    const SaleDocument doc{number, kDay, QStringLiteral("王五"), QStringLiteral("客"),
                           {},     {},   SalePayment::Settled,   false};
    QCOMPARE(SalesStore(tw.db()).save(doc, {line}, kDay), SalesStore::SaveResult::Saved);
}

// Takes the guards off the record, as someone with the database's own
// tools could.
void dropGuards(test::TestWorkspace& tw) {
    // PostgreSQL wants the table named when a trigger is dropped; SQLite takes the trigger's name
    // alone.
    const QString on = test::onServerBackend() ? QStringLiteral(" ON \"操作记录\"") : QString();
    // Two triggers stand guard, one against changes and one against deletions. Both must go before
    // a test can rewrite the table with plain SQL.
    for (const char* guard : {"操作记录_不改", "操作记录_不删"})
        QVERIFY(tw.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString::fromUtf8(guard)) + on));
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data gives the rows for the slot
// of the same name. Each test opens its own workspace, so numbers and counts start afresh. The
// first tests run store operations and check three things: how many records were added, the line
// made from the newest one, and its content as JSON. In that content a field holds a pair, before
// and after, with null for a side that does not exist. The others work on the records themselves:
// paging and searching, the guards, and the hash chain.
class OperationRecordTest : public QObject {
    Q_OBJECT
  private slots:
    // Each operation leaves exactly one record, naming who did what to
    // which object, and what it changed.
    void eachOperationIsRecordedOnce() {
        test::TestWorkspace tw;
        // The account belongs to the connection, and the records take it from there: each expected
        // line below begins with this name although no store call passes it.
        tw.db().setAccount(QStringLiteral("张三"));
        QVERIFY(test::addPart(tw.db(), test::PartSeed(7).stock(10)));
        // Both jobs begin at status 3; the pickup below moves job 1 from 3 to 4, while job 2 is
        // kept for the cancellation.
        for (qint64 n : {1, 2})
            QVERIFY(test::addJob(tw.db(),
                                 test::JobSeed(n).status(3).technician(QStringLiteral("李四"))));
        // This line stays on job 2, so that the cancellation has a part to keep in its record. The
        // one added to job 1 next is taken off again.
        QCOMPARE(JobParts(tw.db()).add(2, test::PartSeed(7).stock(10)), JobParts::AddResult::Added);
        // A part taken off a job: its line as it was.
        QCOMPARE(JobParts(tw.db()).add(1, test::PartSeed(7).stock(10)), JobParts::AddResult::Added);
        // Counted after both additions, so that just the removal is measured.
        const qint64 beforePart = records(tw);
        QCOMPARE(JobParts(tw.db()).remove(1, 7), JobParts::RemoveResult::Removed);
        QCOMPARE(records(tw), beforePart + 1);
        {
            const auto [line, removed] = newest(tw);
            QCOMPARE(line, QStringLiteral("张三|维修处理|删除配件|YW-1"));
            // Index 0 is the side before the change: a list of rows, here the one line that was
            // removed.
            QCOMPARE(removed.value(QStringLiteral("检修配件")).toArray()[0].toArray().size(), 1);
        }
        // The quote is put in with plain SQL, which gives job 2 an amount to look for in the
        // cancellation's record. The count is taken after it.
        QVERIFY(tw.exec(
            QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"合计\") VALUES (2, 88.5)")));
        const qint64 before = records(tw);

        // The first figure is the job number and the 30 is what is taken in; it comes back below
        // as the after side of 入账.
        QVERIFY(JobSettlement(tw.db()).pickup({1, 0, 30, 0}, kNow));
        QCOMPARE(records(tw), before + 1);
        // Not const, as std::tie assigns the later records to the same two names.
        auto [what, content] = newest(tw);
        QCOMPARE(what, QStringLiteral("张三|维修处理|取机|YW-1"));
        QCOMPARE(content.value(QStringLiteral("维修状态")).toArray(), (QJsonArray{3, 4}));
        // Nothing was booked for this job before, so the before side is null and not 0.
        QCOMPARE(content.value(QStringLiteral("入账")).toArray(),
                 (QJsonArray{QJsonValue::Null, 30}));

        QCOMPARE(JobSettlement(tw.db()).cancel(2), JobSettlement::CancelResult::Cancelled);
        // Two more than before the pickup: one record for the pickup, one for the cancellation,
        // although the latter covers rows of three tables.
        QCOMPARE(records(tw), before + 2);
        std::tie(what, content) = newest(tw);
        QCOMPARE(what, QStringLiteral("张三|维修处理|作废|YW-2"));
        // The job, its quote and its part as they were.
        const QJsonArray job = content.value(QStringLiteral("维修业务")).toArray()[0].toArray();
        QCOMPARE(job.size(), 1);
        // The path is table name, before side, first row, column. JSON numbers are doubles, hence
        // the comparison with 2.0.
        QCOMPARE(job.at(0).toObject().value(QStringLiteral("业务编号")).toDouble(), 2.0);
        QCOMPARE(content.value(QStringLiteral("费用"))
                     .toArray()[0]
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("合计"))
                     .toDouble(),
                 88.5);
        QCOMPARE(content.value(QStringLiteral("检修配件")).toArray()[0].toArray().size(), 1);

        addSale(tw, QStringLiteral("XS-1"));
        // Saving the sale leaves a record of its own, so the count for the deletion starts here.
        const qint64 afterSale = records(tw);
        QVERIFY(SalesStore(tw.db()).remove(QStringLiteral("XS-1"), kDay).ok());
        QCOMPARE(records(tw), afterSale + 1);
        std::tie(what, content) = newest(tw);
        QCOMPARE(what, QStringLiteral("张三|销售管理|删除|XS-1"));
        QCOMPARE(content.value(QStringLiteral("销售配件")).toArray()[0].toArray().size(), 1);
        // The income of 8 that the sale brought in is taken back with it: 8 before, nothing after.
        QCOMPARE(content.value(QStringLiteral("收入删除")).toArray(),
                 (QJsonArray{8, QJsonValue::Null}));

        Payroll payroll(tw.db(), tw.session->pay, tw.session->paths().settingsFile());
        QCOMPARE(payroll.settle({{QStringLiteral("李四"), {}}}, {}, kNow).outcome,
                 Payroll::Outcome::Settled);
        // The object's name is built from the day in kNow, with month and day not padded with
        // zeros.
        std::tie(what, content) = newest(tw);
        QCOMPARE(what, QStringLiteral("张三|员工管理|结算|RC-2011-2-17工资"));
        // Index 1 is the after side: a settlement creates its total and has no earlier one.
        QCOMPARE(content.value(QStringLiteral("工资合计")).toArray().at(1).toDouble(), 3.0);

        // The check must have gone through as many records as the table holds, and an empty
        // brokenAfter means that no break was found. This covers the chain as real operations
        // build it, with contents of different shapes.
        const ChainCheck chain = checkOperationChain(tw.db()).value();
        QCOMPARE(chain.records, records(tw));
        QVERIFY(!chain.brokenAfter);
    }

    // A ledger row changed by hand keeps its fields before and after; a
    // deleted one the whole row.
    void ledgerRowsChangedAndDeleted() {
        test::TestWorkspace tw;
        tw.db().setAccount(QStringLiteral("张三"));
        LedgerStore ledger(tw.db());
        QCOMPARE(ledger.add({QStringLiteral("手1"), kDay, 0, QStringLiteral("客"), 100,
                             QStringLiteral("备")}),
                 LedgerStore::AddResult::Added);
        // The record names a ledger row by the number the database gave it, which add does not
        // return here. The row just added has the highest one.
        const qint64 id =
            tw.scalar(QStringLiteral("SELECT max(\"编号\") FROM \"日常收支\"")).toLongLong();
        const qint64 before = records(tw);
        // The whole row is passed again, with 90.5 in place of 100 as the one difference. The
        // store has to compare with the row as stored to keep the other fields out of the record.
        QVERIFY(ledger.change(id, {QStringLiteral("手1"), kDay, 0, QStringLiteral("客"), 90.5,
                                   QStringLiteral("备")}));
        auto [what, content] = newest(tw);
        QCOMPARE(what, QStringLiteral("张三|收支管理|修改|收支#%1").arg(id));
        // Only the amount changed.
        QCOMPARE(content.keys(), QStringList{QStringLiteral("金额")});
        QCOMPARE(content.value(QStringLiteral("金额")).toArray(), (QJsonArray{100, 90.5}));
        QVERIFY(ledger.remove(id));
        std::tie(what, content) = newest(tw);
        QCOMPARE(what, QStringLiteral("张三|收支管理|删除|收支#%1").arg(id));
        // The deleted row is kept as it stood at the deletion, so its amount is the changed 90.5
        // and not the 100 first entered.
        QCOMPARE(content.value(QStringLiteral("日常收支"))
                     .toArray()[0]
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("金额"))
                     .toDouble(),
                 90.5);
        // One change and one deletion; the row was added before the count was taken.
        QCOMPARE(records(tw), before + 2);
        // No row to change or delete: nothing recorded.
        QVERIFY(!ledger.remove(id));
        // The values differ from those of the deleted row, so it is the missing row and not an
        // unchanged save that makes this return false.
        QVERIFY(!ledger.change(id, {QStringLiteral("手1"), kDay, 0, {}, 1, {}}));
        QCOMPARE(records(tw), before + 2);
    }

    // A part, a customer and an employee deleted: one record each, naming
    // it by its shown number and keeping its row.
    void registersDeleted_data() {
        // The table name does three jobs in the test: it picks the key column, picks the store,
        // and is the field of the record under which the deleted row is kept.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("object");
        QTest::newRow("part") << QStringLiteral("配件管理") << QStringLiteral("PJ-7");
        QTest::newRow("customer") << QStringLiteral("客户管理") << QStringLiteral("KH-7");
        QTest::newRow("employee") << QStringLiteral("员工管理") << QStringLiteral("YG-7");
    }
    void registersDeleted() {
        QFETCH(QString, table);
        QFETCH(QString, object);
        test::TestWorkspace tw;
        // A table that is neither of the first two counts as the employees' one, here and in the
        // lambda below; a new data row for another table needs a branch in both.
        const QString key = table == QStringLiteral("配件管理")   ? QStringLiteral("配件编号")
                            : table == QStringLiteral("客户管理") ? QStringLiteral("客户编号")
                                                                  : QStringLiteral("员工编号");
        // Just the key is filled in, by plain SQL, so that no store's own adding rules or records
        // come into this test.
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (7)").arg(table, key)));
        const qint64 before = records(tw);
        // The three stores return results of their own types; ok() brings them down to one bool.
        const auto remove = [&](qint64 n) {
            if (table == QStringLiteral("配件管理")) return PartStore(tw.db()).remove(n).ok();
            if (table == QStringLiteral("客户管理")) return CustomerStore(tw.db()).remove(n).ok();
            return StaffStore(tw.db()).remove(n).ok();
        };
        QVERIFY(remove(7));
        QCOMPARE(records(tw), before + 1);
        const auto [what, content] = newest(tw);
        // Just the end is compared: no account is set in this test, and the window is not among
        // the data columns.
        QVERIFY2(what.endsWith(QStringLiteral("|删除|") + object), qPrintable(what));
        QCOMPARE(content.value(table).toArray()[0].toArray().at(0).toObject().value(key).toDouble(),
                 7.0);
        // The record alone does not prove the deletion, so the table must be empty too.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong(),
                 0);
        // Nothing left to delete: refused, nothing recorded.
        QVERIFY(!remove(7));
        QCOMPARE(records(tw), before + 1);
    }

    // Amounts and quantities saved by hand: one record with the fields that
    // changed; a save that changes nothing leaves none.
    void amountsChangedByHand() {
        // The steps below run in order in this one workspace and build on each other: the price
        // can be changed because the part was added, and the second quote shows changes against
        // the first.
        test::TestWorkspace tw;
        tw.db().setAccount(QStringLiteral("张三"));
        QVERIFY(test::addJob(tw.db(), test::JobSeed(2).status(2)));
        PresetStore presets(tw.db());
        // The wage the last step starts from: 1200 → 1500.
        QVERIFY(presets.add(PresetCategory::JobTitle, QStringLiteral("学徒"), 1200));
        // Reads the newest record anew at each call and turns it into the lines compared below.
        // They follow the order of the JSON keys, which QJsonObject sorts by character code, so 合计
        // comes before 服务费.
        const auto content = [&] {
            return changesText(
                QString::fromUtf8(QJsonDocument(newest(tw).second).toJson(QJsonDocument::Compact)));
        };
        // Here record is compared as a beginning, after the account. That lets the ledger step end
        // in 收支# without knowing the row's number.
        struct Step {
            const char* what;
            std::function<bool()> run;
            const char* record;   // "" when nothing is recorded
            const char* changes;  // the record's changes, a line a field
        };
        PartStore parts(tw.db());
        const PartRecord part = test::PartSeed(7).stock(10);
        // A copy that differs in the sale price alone, so the record may show just 2 → 3.5. Saving
        // the same copy a second time then changes nothing and must leave no record.
        PartRecord repriced = part;
        repriced.salePrice = 3.5;
        const Step steps[] = {
            {"a part added with its stock", [&] { return test::addPart(tw.db(), part); },
             "配件管理|新增|PJ-7", "数量：（无） → 10\n进货价：（无） → 1\n销售价：（无） → 2"},
            {"its sale price typed",
             [&] { return parts.change(repriced) == PartStore::SaveResult::Saved; },
             "配件管理|修改|PJ-7", "销售价：2 → 3.5"},
            {"saved again unchanged",
             [&] { return parts.change(repriced) == PartStore::SaveResult::Saved; }, "", ""},
            {"the quote saved",
             [&] {
                 // No parts, 30 for the repair and 5 for the service make 35. The parts fee of 0
                 // is recorded as well: a quote that did not exist differs from one that says 0.
                 return JobStore(tw.db())
                     .saveRepairRecord(2, {0.0, 30.0, 5.0, 35.0, QString()}, {}, kNow)
                     .quoteSaved;
             },
             "维修处理|修改|YW-2",
             "合计：（无） → 35\n服务费：（无） → 5\n维修费：（无） → 30\n配件费用：（无） → 0"},
            {"its repair fee changed",
             [&] {
                 // The repair fee goes to 40 and the total with it, 40 + 5 = 45. The service fee
                 // and the parts fee stay the same and are absent from the record.
                 return JobStore(tw.db())
                     .saveRepairRecord(2, {0.0, 40.0, 5.0, 45.0, QString()}, {}, kNow)
                     .quoteSaved;
             },
             "维修处理|修改|YW-2", "合计：35 → 45\n维修费：30 → 40"},
            {"a part line's quantity",
             [&] {
                 // Two calls, yet one record is expected, and it is the edit's: adding the line
                 // leaves none by itself. The line starts with quantity 0 and the part's sale
                 // price 2, which are the before values.
                 return JobParts(tw.db()).add(2, part) == JobParts::AddResult::Added &&
                        JobParts(tw.db()).editLine(2, 7, 2, 3.5).outcome ==
                            JobParts::Edit::Outcome::Stored;
             },
             "维修处理|修改配件|YW-2", "PJ-7 价格：2 → 3.5\nPJ-7 数量：0 → 2"},
            {"a sale",
             [&] {
                 // The helper returns nothing, so the step reports true; a failed check inside the
                 // helper still marks the test as failed.
                 addSale(tw, QStringLiteral("XS-1"));
                 return true;
             },
             "销售管理|新增|XS-1", "入账：（无） → 8\n合计：（无） → 10\n配件：（无） → 件7 M×2"},
            {"a ledger row by hand",
             [&] {
                 // The number, the day and the empty customer are not among the expected changes;
                 // the note, the type and the amount are.
                 return LedgerStore(tw.db()).add(
                            {QStringLiteral("手1"), kDay, 1, {}, 66.6, QStringLiteral("房租")}) ==
                        LedgerStore::AddResult::Added;
             },
             "收支管理|新增|收支#", "备注：（无） → 房租\n类型：（无） → 1\n金额：（无） → 66.6"},
            {"a job title's wage",
             [&] {
                 // Renaming an entry to the name it already has is how its wage is changed, so the
                 // record shows the wage and no new name.
                 return presets
                     .rename(PresetCategory::JobTitle, QStringLiteral("学徒"),
                             QStringLiteral("学徒"), 1500)
                     .ok();
             },
             "基本信息|修改|职务预置：学徒", "工资：1200 → 1500"},
        };
        for (const Step& step : steps) {
            // Counted anew for each step, so a record too many or too few is reported at the step
            // that caused it.
            const qint64 before = records(tw);
            QVERIFY2(step.run(), step.what);
            const QString expected = QString::fromUtf8(step.record);
            QCOMPARE(records(tw), before + (expected.isEmpty() ? 0 : 1));
            // Without a new record the newest one is still that of an earlier step, so there is
            // nothing to compare.
            if (expected.isEmpty()) continue;
            QVERIFY2(newest(tw).first.startsWith(QStringLiteral("张三|") + expected),
                     qPrintable(QString::fromUtf8(step.what) + u' ' + newest(tw).first));
            QVERIFY2(content() == QString::fromUtf8(step.changes),
                     qPrintable(QString::fromUtf8(step.what) + u' ' + content()));
        }
    }

    // The window's pages are read by key, newest first; the filters and the
    // search (by trigrams for three characters or more) pick the same
    // records a plain reading would.
    void pagesAndSearches() {
        test::TestWorkspace tw;
        {
            // All 250 records go into one transaction, which spares a commit for each of them.
            Transaction tx(tw.db(), "seed records");
            // The loop number doubles as the record number, as the table starts empty. The
            // expected lists below rest on this.
            for (int i = 1; i <= 250; ++i) {
                // Odd numbers go to 张三 and even ones to 李四. The account must be set before the
                // call, since the record takes it from the connection.
                tw.db().setAccount(i % 2 ? QStringLiteral("张三") : QStringLiteral("李四"));
                // Every third record is 作废, the others 取机. The day is i / 50 in whole numbers: 1
                // to 49 fall on kDay, 50 to 99 on the next, and 250 alone on the fifth day after.
                // All have the same hour, so within a day the number alone gives the order.
                QVERIFY(recordOperation(
                    tw.db(),
                    {QStringLiteral("维修处理"),
                     i % 3 ? QStringLiteral("取机") : QStringLiteral("作废"),
                     QStringLiteral("YW-%1").arg(i),
                     {{QStringLiteral("客户"), {}, QStringLiteral("客户%1号").arg(i)}}},
                    QDateTime(kDay.addDays(i / 50), QTime(9, 0))));
            }
            QVERIFY(tx.commit());
        }
        // Walks through the pages as the window would, each starting after the last record of the
        // one before. The limit of 100 rounds ends the loop should the paging never say it is
        // done.
        const auto numbersOf = [&](OperationFilter f) {
            QList<qint64> out;
            PageKey after;
            for (int guard = 0; guard < 100; ++guard) {
                const OperationPage page = operationPage(tw.db(), f, after, 100).value();
                for (const OperationRecord& r : page.records) out << r.number;
                // Must come before the next key is taken: the last page may be empty, and last()
                // needs a record.
                if (!page.more) break;
                // Time and number together make the key. Time alone would skip or repeat records,
                // as up to 50 share one.
                after = {page.records.last().time, page.records.last().number};
            }
            return out;
        };
        // The plain reading to compare with: counts down from 250, newest first, and keeps the
        // numbers the condition picks.
        const auto expected = [](const std::function<bool(int)>& picked) {
            QList<qint64> out;
            for (int i = 250; i >= 1; --i)
                if (picked(i)) out << i;
            return out;
        };
        // The fields are first day, last day, account, action, object and text; an empty one does
        // not filter. Ten days reach well past the last record.
        OperationFilter all{kDay, kDay.addDays(10), {}, {}, {}, {}};
        QCOMPARE(numbersOf(all), expected([](int) { return true; }));
        const OperationPage first = operationPage(tw.db(), all, {}, 100).value();
        QCOMPARE(first.records.size(), 100);
        QVERIFY(first.more);
        // Asking from record 51 on tests the key where it is tight. Record 50 has the same day and
        // hour and must still come, while 51 itself must not; that leaves 50 down to 1, fewer than
        // a page, so there is no further one.
        const OperationRecord r51 = readOperation(tw.db(), 51).value().value();
        QCOMPARE(operationPage(tw.db(), all, {r51.time, 51}, 100)->records.size(), 50);
        QVERIFY(!operationPage(tw.db(), all, {r51.time, 51}, 100)->more);
        QCOMPARE(countOperations(tw.db(), all, 1000).value(), 250);
        // Counting stops one past the limit: 101 says that there are more than 100 without
        // counting all 250.
        QCOMPARE(countOperations(tw.db(), all, 100).value(), 101);  // more than counted

        // Each condition restates its filter in terms of i. The period includes both end days. 12号
        // finds 12, 112 and 212, while 客户7号 finds 7 but not 17, since 户 must stand right before
        // the 7. 9号 and 户1 are too short for trigrams and go the other way. In %_号 the signs must
        // be searched as they are; taken as wildcards they would match every record.
        const struct {
            const char* what;
            OperationFilter filter;
            std::function<bool(int)> picked;
        } cases[] = {
            {"a period",
             {kDay.addDays(1), kDay.addDays(2), {}, {}, {}, {}},
             [](int i) { return i / 50 == 1 || i / 50 == 2; }},
            {"an account",
             {kDay, kDay.addDays(10), QStringLiteral("李四"), {}, {}, {}},
             [](int i) { return i % 2 == 0; }},
            {"an action and an account",
             {kDay, kDay.addDays(10), QStringLiteral("张三"), QStringLiteral("作废"), {}, {}},
             [](int i) { return i % 2 == 1 && i % 3 == 0; }},
            {"an object's beginning, typed small",
             {kDay, kDay.addDays(10), {}, {}, QStringLiteral("yw-2"), {}},
             [](int i) { return QString::number(i).startsWith(u'2'); }},
            {"a text by its trigrams",
             {kDay, kDay.addDays(10), {}, {}, {}, QStringLiteral("12号")},
             [](int i) { return QString::number(i).endsWith(QStringLiteral("12")); }},
            {"a whole text",
             {kDay, kDay.addDays(10), {}, {}, {}, QStringLiteral("客户7号")},
             [](int i) { return i == 7; }},
            {"a short text",
             {kDay, kDay.addDays(10), {}, {}, {}, QStringLiteral("9号")},
             [](int i) { return i % 10 == 9; }},
            {"a text and an account",
             {kDay, kDay.addDays(10), QStringLiteral("张三"), {}, {}, QStringLiteral("户1")},
             [](int i) { return i % 2 == 1 && QString::number(i).startsWith(u'1'); }},
            {"a pattern's characters are text",
             {kDay, kDay.addDays(10), {}, {}, {}, QStringLiteral("%_号")},
             [](int) { return false; }},
        };
        for (const auto& c : cases) {
            QVERIFY2(numbersOf(c.filter) == expected(c.picked), c.what);
            // The limit of 1000 lies above the 250 records, so the count is exact and must agree
            // with the paged list.
            QVERIFY2(countOperations(tw.db(), c.filter, 1000).value() == expected(c.picked).size(),
                     c.what);
        }
        // A record appended after a search is found by the next one.
        QVERIFY(recordOperation(tw.db(),
                                {QStringLiteral("维修处理"),
                                 QStringLiteral("取机"),
                                 QStringLiteral("YW-251"),
                                 {{QStringLiteral("客户"), {}, QStringLiteral("客户7号")}}},
                                QDateTime(kDay, QTime(10, 0))));
        QCOMPARE(numbersOf({kDay, kDay.addDays(10), {}, {}, {}, QStringLiteral("客户7号")}),
                 (QList<qint64>{251, 7}));
    }

    // A preset entry and a catalogue name or model deleted: one record each
    // with what went; nothing to delete, nothing recorded.
    void presetsAndCatalogueDeleted() {
        test::TestWorkspace tw;
        tw.db().setAccount(QStringLiteral("张三"));
        PresetStore presets(tw.db());
        // A job title carries a wage, a fault below just its name, so the two deletions cover both
        // kinds of entry.
        QVERIFY(presets.add(PresetCategory::JobTitle, QStringLiteral("学徒"), 1200));
        QVERIFY(presets.add(PresetCategory::Fault, QStringLiteral("不制冷")));
        CatalogueStore catalogue(tw.db(), CatalogueKind::Appliances);
        QVERIFY(catalogue.addName(QStringLiteral("冰箱")));
        // Two models, so that one is left to go with the name after the other has been removed by
        // itself.
        for (const char* model : {"BCD-1", "BCD-2"})
            QVERIFY(catalogue.addModel(QStringLiteral("冰箱"), QString::fromUtf8(model)));
        const qint64 before = records(tw);

        QVERIFY(presets.remove(PresetCategory::JobTitle, QStringLiteral("学徒")));
        auto [what, content] = newest(tw);
        QCOMPARE(what, QStringLiteral("张三|基本信息|删除|职务预置：学徒"));
        // A list of rows is shown as the field's name, then an indented line for the row with its
        // columns, and （无） for what is left. The JSON is indented here and compact in the test of
        // amounts; changesText takes both.
        QCOMPARE(changesText(QString::fromUtf8(QJsonDocument(content).toJson())),
                 QStringLiteral("职务：\n  工资=1200，职务=学徒 → （无）"));
        QVERIFY(presets.remove(PresetCategory::Fault, QStringLiteral("不制冷")));
        QCOMPARE(newest(tw).first, QStringLiteral("张三|基本信息|删除|机器故障：不制冷"));
        QVERIFY(catalogue.removeModel(QStringLiteral("冰箱"), QStringLiteral("BCD-1")));
        std::tie(what, content) = newest(tw);
        // The object is the appliance's name; which model went is told by the content alone.
        QCOMPARE(what, QStringLiteral("张三|家电信息|删除|冰箱"));
        QCOMPARE(content.value(QStringLiteral("型号")).toArray(),
                 (QJsonArray{QStringLiteral("BCD-1"), QJsonValue::Null}));
        QVERIFY(catalogue.removeName(QStringLiteral("冰箱")));
        std::tie(what, content) = newest(tw);
        // Deleting the name takes its remaining models along, kept as a list. BCD-1 is not in it,
        // having gone before.
        QCOMPARE(content.value(QStringLiteral("型号")).toArray().at(0).toArray(),
                 (QJsonArray{QStringLiteral("BCD-2")}));
        // Two presets, one model and one name with its model: four operations, four records.
        QCOMPARE(records(tw), before + 4);

        // The first two were deleted above, and the model never existed. Each must return false
        // and add nothing.
        QVERIFY(!presets.remove(PresetCategory::Fault, QStringLiteral("不制冷")));
        QVERIFY(!presets.remove(PresetCategory::JobTitle, QStringLiteral("学徒")));
        QVERIFY(!catalogue.removeModel(QStringLiteral("冰箱"), QStringLiteral("BCD-9")));
        QCOMPARE(records(tw), before + 4);
    }

    // What is refused or fails leaves no record, and a record never stays
    // without its change.
    void nothingWithoutItsChange() {
        test::TestWorkspace tw;
        QVERIFY(test::addPart(tw.db(), test::PartSeed(7).stock(10)));
        QVERIFY(test::addJob(tw.db(), test::JobSeed(1).status(3)));
        // Brings job 1 to the state in which a cancellation is refused; the count is taken after
        // this pickup's own record.
        QVERIFY(JobSettlement(tw.db()).pickup({1, 0, 30, 0}, kNow));
        const qint64 before = records(tw);
        // A picked-up job is not cancelled; a job that is not there is not
        // picked up.
        QCOMPARE(JobSettlement(tw.db()).cancel(1), JobSettlement::CancelResult::Finished);
        QVERIFY(!JobSettlement(tw.db()).pickup({99, 0, 1, 0}, kNow));
        QCOMPARE(records(tw), before);
        // A deletion the database refuses half way rolls back with its record.
        addSale(tw, QStringLiteral("XS-1"));
        const qint64 withSale = records(tw);
        // Makes deletions from the sales table fail, so that the removal breaks off inside its
        // transaction. PostgreSQL needs a function for the trigger to call, while SQLite can raise
        // the error in the trigger itself.
        if (test::onServerBackend()) {
            QVERIFY(tw.exec(QStringLiteral(
                "CREATE FUNCTION \"拒绝\"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                "EXCEPTION 'refused'; END $$")));
            QVERIFY(
                tw.exec(QStringLiteral("CREATE TRIGGER \"拒绝删除\" BEFORE DELETE ON "
                                       "\"销售管理\" FOR EACH ROW EXECUTE FUNCTION \"拒绝\"()")));
        } else {
            QVERIFY(
                tw.exec(QStringLiteral("CREATE TRIGGER \"拒绝删除\" BEFORE DELETE ON "
                                       "\"销售管理\" BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        QVERIFY(!SalesStore(tw.db()).remove(QStringLiteral("XS-1"), kDay).ok());
        // The sale's own record is still counted, and none for the failed deletion is added.
        QCOMPARE(records(tw), withSale);
        // The sale's part line is there as well, so no half of the deletion has remained.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"销售配件\"")).toLongLong(), 1);
        // The chain's stored head has to go back with the record. If it had moved on alone, the
        // check would report a break after the newest record.
        QVERIFY(!checkOperationChain(tw.db()).value().brokenAfter);
    }

    // The program's own connection cannot change or delete a record.
    void recordsAreAppendedOnly() {
        test::TestWorkspace tw;
        // A record with no changes at all is accepted too.
        QVERIFY(recordOperation(
            tw.db(), {QStringLiteral("测试"), QStringLiteral("新增"), QStringLiteral("甲"), {}}));
        // The triggers that dropGuards takes off refuse both statements here, while appending
        // stays allowed.
        QVERIFY(!tw.db().exec(QStringLiteral("UPDATE \"操作记录\" SET \"对象\" = '乙'")));
        QVERIFY(!tw.db().exec(QStringLiteral("DELETE FROM \"操作记录\"")));
        // One record, so the deletion took nothing and a new workspace starts with none.
        QCOMPARE(records(tw), 1);
    }

    // A record changed, removed or put in past the guards is found at its
    // place: the chain is sound up to the record before it.
    void tamperingIsFound_data() {
        // The change is SQL, with several statements parted by a semicolon and a space. The other
        // column is the number of the last record still sound, with 0 when the first one is
        // already broken. The numbers refer to the four records the test writes.
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("soundUpTo");
        // The record's content no longer fits the hash stored with it, so the chain is sound up to
        // 2.
        QTest::newRow("content changed")
            << QStringLiteral(
                   "UPDATE \"操作记录\" SET \"内容\" = '{\"合计\":[100,1]}' WHERE "
                   "\"序号\" = 3")
            << qint64(2);
        QTest::newRow("account changed")
            << QStringLiteral("UPDATE \"操作记录\" SET \"账号\" = '李四' WHERE \"序号\" = 1")
            << qint64(0);
        // Record 3 still carries the hash of the removed record 2 as its predecessor's, which does
        // not fit record 1.
        QTest::newRow("a record removed")
            << QStringLiteral("DELETE FROM \"操作记录\" WHERE \"序号\" = 2") << qint64(1);
        // Records 1 to 3 still link up perfectly among themselves. The loss shows just against the
        // head kept in a table of its own.
        QTest::newRow("the newest removed")
            << QStringLiteral("DELETE FROM \"操作记录\" WHERE \"序号\" = 4") << qint64(3);
        // The new record links correctly to record 4 by taking its hash as the previous one; its
        // own hash is what gives it away.
        QTest::newRow("a record put in")
            << QStringLiteral(
                   "INSERT INTO \"操作记录\" (\"序号\", \"时间\", \"账号\", \"窗口\", "
                   "\"操作\", \"对象\", \"内容\", \"前哈希\", \"哈希\") SELECT 5, \"时间\", "
                   "\"账号\", \"窗口\", \"操作\", \"对象\", \"内容\", \"哈希\", 'x' FROM "
                   "\"操作记录\" WHERE \"序号\" = 4")
            << qint64(4);
        // Closes the gap in the numbers: 3 becomes 2, then 4 becomes 3, in this order so that each
        // number is free when it is taken. The links still tell, as the new record 2 names the
        // hash of the removed one.
        QTest::newRow("renumbered after a removal")
            << QStringLiteral(
                   "DELETE FROM \"操作记录\" WHERE \"序号\" = 2; UPDATE \"操作记录\" "
                   "SET \"序号\" = 2 WHERE \"序号\" = 3; UPDATE \"操作记录\" SET "
                   "\"序号\" = 3 WHERE \"序号\" = 4")
            << qint64(1);
    }
    // A chain rewritten from its start, every hash made anew, passes its own
    // check; the head an older backup noted catches it.
    void aRewrittenChainIsCaughtByAnOlderHead() {
        test::TestWorkspace tw;
        for (const char* object : {"YW-1", "YW-2", "XS-1"})
            QVERIFY(recordOperation(tw.db(), {QStringLiteral("测试"),
                                              QStringLiteral("删除"),
                                              QString::fromUtf8(object),
                                              {{QStringLiteral("合计"), 100, {}}}}));
        // A log of two lines, one successful backup with the head noted in it and one failed
        // without. Reading it must give exactly one head.
        const QString log = QStringLiteral("2011年2月17日15时30分20秒备份成功 ") +
                            chainHeadNote(chainHead(tw.db()).value()) +
                            QStringLiteral("\r\n2011年2月16日9时0分0秒备份失败\r\n");
        const QVector<ChainHead> heads = notedChainHeads(log);
        QCOMPARE(heads.size(), 1);
        QCOMPARE(heads[0].records, 3);
        // An empty inner value means that each noted head is still found in the chain.
        QVERIFY(!firstHeadLost(tw.db(), heads).value());
        QTemporaryDir dir;
        const QString logPath = dir.filePath(QStringLiteral("备份日志.txt"));
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(log.toUtf8());
        // Closed before the check opens the same path, so that the whole text is on disk by then.
        file.close();
        QCOMPARE(checkOperationRecord(tw.db(), logPath),
                 QStringLiteral("操作记录完好：共3条，与备份日志记下的1个链头相符。"));

        // Record 2 says 50 now, and every hash from it on is made anew.
        dropGuards(tw);
        // Read fully into memory and in number order, because each new hash depends on the one
        // before. The two hash fields stay empty until the loop below fills them.
        QVector<OperationRecord> chain;
        QSqlQuery q = tw.db().query(QStringLiteral(
            "SELECT \"序号\", \"时间\", \"账号\", \"窗口\", \"操作\", \"对象\", \"内容\" FROM "
            "\"操作记录\" ORDER BY \"序号\""));
        while (q.next())
            chain.push_back({q.value(0).toLongLong(),
                             q.value(1).toString(),
                             q.value(2).toString(),
                             q.value(3).toString(),
                             q.value(4).toString(),
                             q.value(5).toString(),
                             q.value(6).toString(),
                             {},
                             {}});
        // Ends the reading before the same table is written to.
        q.finish();
        // Index 1 is record 2. Its amount goes from 100 to 50, which changes its hash and through
        // it that of record 3.
        chain[1].content = QStringLiteral("{\"合计\":[50,null]}");
        QString previous = QStringLiteral("");
        for (OperationRecord& r : chain) {
            // The link is set before the hash is taken, so operationHash works on the record with
            // its new predecessor. Record 1 comes out as it was.
            r.previousHash = previous;
            r.hash = operationHash(r);
            previous = r.hash;
            QVERIFY(tw.exec(QStringLiteral("UPDATE \"操作记录\" SET \"内容\" = ?, \"前哈希\" = ?, "
                                           "\"哈希\" = ? WHERE \"序号\" = ?"),
                            {r.content, r.previousHash, r.hash, r.number}));
        }
        // The stored head must follow the new last hash, or the chain's own check would still
        // notice the rewriting.
        QVERIFY(tw.exec(QStringLiteral("UPDATE \"操作记录链\" SET \"哈希\" = ?"), {previous}));
        QVERIFY(!checkOperationChain(tw.db()).value().brokenAfter);
        // The backup log noted the hash of record 3 as it was, and the rewritten record 3 has
        // another. That note lies outside the database, so the rewriting did not reach it.
        const std::optional<ChainHead> lost = firstHeadLost(tw.db(), heads).value();
        QVERIFY(lost);
        QCOMPARE(lost->records, 3);
        QCOMPARE(checkOperationRecord(tw.db(), logPath),
                 QStringLiteral("操作记录第3条与备份日志记下的不符，记录被改写过！"));
    }

    void tamperingIsFound() {
        QFETCH(QString, change);
        QFETCH(qint64, soundUpTo);
        test::TestWorkspace tw;
        // These become records 1 to 4, the numbers used in the SQL of the data rows.
        for (const char* object : {"YW-1", "YW-2", "XS-1", "PJ-4"})
            QVERIFY(recordOperation(tw.db(), {QStringLiteral("测试"),
                                              QStringLiteral("删除"),
                                              QString::fromUtf8(object),
                                              {{QStringLiteral("合计"), 100, {}}}}));
        // Sound before the change, so a break found afterwards comes from the change alone.
        QVERIFY(!checkOperationChain(tw.db()).value().brokenAfter);
        dropGuards(tw);
        // Run one by one, as SQLite's driver in Qt does not take several statements in one call.
        for (const QString& statement : change.split(QStringLiteral("; ")))
            QVERIFY(tw.exec(statement));
        const ChainCheck check = checkOperationChain(tw.db()).value();
        // Compared as an optional, so that a break before the first record, 0, is not mistaken for
        // no break at all.
        QCOMPARE(check.brokenAfter, std::optional<qint64>(soundUpTo));
        QCOMPARE(brokenChainText(*check.brokenAfter),
                 QStringLiteral("操作记录第%1条之后的记录被改动过！").arg(soundUpTo));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the code moc makes for it is included
// below, where the class is known.
QTEST_MAIN(OperationRecordTest)
#include "operation_record_test.moc"
