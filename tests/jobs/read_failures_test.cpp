// A read of the jobs stores whose table is gone is a failure, never an empty
// list, a missing job or a count of 0: each read below succeeds on a small
// shop and fails once its table has been renamed away.
#include <QtTest>
#include <functional>
#include <iterator>

#include "LogCapture.h"
#include "ReadOutcome.h"
#include "TestWorkspace.h"
#include "jobs/FollowUpStore.h"
#include "jobs/JobParts.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"

using namespace rs;

namespace {

// Job 15 waiting for pickup with a quote, one part, a follow-up row, one
// employee and one appliance model; job 16 finished.
bool seed(test::TestWorkspace& w) {
    // The rows match the arguments used in kReads: job 15 with its part 7, follow-up 16, appliance
    // 空调, and customers whose names start with 王 and 李. Change a number or name here and the entry
    // that reads it must change too. The && chain stops at the first insert that fails, so later
    // rows are then missing and the caller sees false.
    return w.exec(QStringLiteral(
               "INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"客户名称\", \"预约时间\") "
               "VALUES (15, 3, '王芳', '2011-02-10 09:00:00'), (16, 4, '李四', NULL)")) &&
           w.exec(QStringLiteral(
               "INSERT INTO \"费用\" (\"业务编号\", \"配件费用\", \"维修费\", \"服务费\", "
               "\"合计\") VALUES (15, 10, 20, 5, 35)")) &&
           w.exec(QStringLiteral("INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", \"数量\") "
                                 "VALUES (7, '电容', 3)")) &&
           w.exec(QStringLiteral("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", \"名称\", "
                                 "\"数量\", \"价格\", "
                                 "\"总汇\") VALUES (15, 7, '电容', 1, 10, 10)")) &&
           w.exec(QStringLiteral(
               "INSERT INTO \"回访\" (\"业务编号\", \"回访人\") VALUES (16, '张三')")) &&
           w.exec(QStringLiteral(
               "INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") VALUES (1, '张三')")) &&
           w.exec(QStringLiteral(
               "INSERT INTO \"家电型号\" (\"名称\", \"型号\") VALUES ('空调', 'KFR-35')"));
}

using Outcome = test::ReadOutcome;
using test::outcomeOf;

// One read under test. The function reduces the store's own result type to an Outcome of ok and
// reason, which lets reads returning pages, jobs, lists or counts share a single test body.
struct Read {
    const char* name;
    const char16_t* table;  // renamed away before the second read
    // Each entry builds its store inside the call, so the run after the rename starts with a new
    // store object and cannot answer from one that has already read the table.
    std::function<Outcome(Database&)> run;
};

// One week after the appointment of job 15 on 10 February. Passing a fixed day keeps the reminders
// read independent of the machine's clock.
const QDate kToday(2011, 2, 17);

// The table named is one the read cannot do without, which is not always the one its store
// suggests: the follow-up page and search fail without 维修业务, the single follow-up without 回访. A
// new entry is picked up by the data function without further changes.
const Read kReads[] = {
    {"job page", u"维修业务",
     [](Database& db) { return outcomeOf(JobStore(db).page({}, QStringLiteral("1"))); }},
    {"jobs in the ticked states", u"维修业务",
     [](Database& db) { return outcomeOf(JobStore(db).countInStates({})); }},
    {"job search", u"维修业务",
     [](Database& db) {
         return outcomeOf(JobStore(db).search(JobSearchField::Customer, QStringLiteral("王")));
     }},
    {"requested list", u"维修业务",
     [](Database& db) {
         return outcomeOf(JobStore(db).requested(JobListRequest::awaitingPickup()));
     }},
    {"job", u"维修业务", [](Database& db) { return outcomeOf(JobStore(db).find(15)); }},
    {"reminders", u"维修业务",
     [](Database& db) { return outcomeOf(JobStore(db).reminders(kToday, ReminderDays{})); }},
    {"quote", u"费用", [](Database& db) { return outcomeOf(JobStore(db).findQuote(15)); }},
    {"used parts", u"检修配件", [](Database& db) { return outcomeOf(JobStore(db).usedParts(15)); }},
    {"intake choices", u"员工管理",
     [](Database& db) { return outcomeOf(JobStore(db).intakeChoices()); }},
    {"appliance models", u"家电型号",
     [](Database& db) { return outcomeOf(JobStore(db).modelsOf(QStringLiteral("空调"))); }},
    {"part lines", u"检修配件", [](Database& db) { return outcomeOf(JobParts(db).lines(15)); }},
    {"stock check of an edited line", u"配件管理",
     [](Database& db) {
         // An edit can end in several ways, and here only StoreFailed counts as a failed read. Any
         // other outcome means the stores could be read, whatever was decided about the line.
         const bool ok =
             JobParts(db).editLine(15, 7, 2, 10).outcome != JobParts::Edit::Outcome::StoreFailed;
         // The reason is taken from the database's last error, and only on failure; after a
         // success it stays empty.
         return Outcome{ok, ok ? QString() : db.lastError()};
     }},
    {"job status", u"维修业务",
     [](Database& db) { return outcomeOf(JobSettlement(db).status(15)); }},
    {"follow-up page", u"维修业务",
     [](Database& db) { return outcomeOf(FollowUpStore(db).page(QStringLiteral("1"))); }},
    {"follow-up search", u"维修业务",
     [](Database& db) {
         return outcomeOf(
             FollowUpStore(db).search(FollowUpSearchField::Customer, QStringLiteral("李")));
     }},
    {"follow-up", u"回访", [](Database& db) { return outcomeOf(FollowUpStore(db).find(16)); }},
    {"callers", u"员工管理",
     [](Database& db) { return outcomeOf(FollowUpStore(db).staffNames()); }},
};

}  // namespace

class ReadFailuresTest : public QObject {
    Q_OBJECT
  private slots:
    void aReadWithoutItsTableFails_data() {
        // The row carries only an index into kReads, a plain int that needs no metatype of its
        // own.
        QTest::addColumn<int>("read");
        for (int i = 0; i < int(std::size(kReads)); ++i) QTest::newRow(kReads[i].name) << i;
    }

    // Each row gets a new workspace, so a renamed table never reaches the next row.
    void aReadWithoutItsTableFails() {
        QFETCH(int, read);
        const Read& r = kReads[read];
        test::TestWorkspace w;
        QVERIFY(seed(w));
        // The read must succeed first. Otherwise a bad seed or a wrong argument could pass for the
        // failure that the rename is meant to cause.
        QVERIFY(r.run(w.db()).ok);
        const QString table = QString::fromUtf16(r.table);
        // A single arg() call replaces both %1 marks, so 费用 becomes 费用_gone.
        QVERIFY(w.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%1_gone\"").arg(table)));
        // The failure carries its own reason, never an earlier one or none,
        // and is logged once.
        QVERIFY(w.exec(QStringLiteral("SELECT 1")));
        // Created only after the rename and the SELECT 1, so the count below covers the failing
        // read alone.
        test::LogCapture log;
        const Outcome failed = r.run(w.db());
        QVERIFY(!failed.ok);
        // The wording depends on the database: SQLite says "no such table", PostgreSQL says "does
        // not exist". The first form looks for the name with its closing quote, as in 费用", which
        // 费用_gone" does not match.
        QVERIFY2(failed.reason.contains(table + QStringLiteral("\"")) ||
                     failed.reason.contains(QStringLiteral("no such table")) ||
                     failed.reason.contains(QStringLiteral("does not exist")),
                 qPrintable(failed.reason));
        QCOMPARE(log.count(QStringLiteral("statement failed:")), 1);
    }

    void emptyAndMissingAreValues() {
        // Nothing found is no failure: an empty list, no job, no quote.
        test::TestWorkspace w;
        JobStore jobs(w.db());
        // The result has two layers: the outer one tells whether the read worked, the inner one
        // whether a row was found. The outer check comes first because QVERIFY leaves the test on
        // failure, before the dereference.
        const auto job = jobs.find(99);
        QVERIFY(job);
        QVERIFY(!*job);
        const auto quote = jobs.findQuote(99);
        QVERIFY(quote);
        QVERIFY(!*quote);
        const auto lines = JobParts(w.db()).lines(99);
        QVERIFY(lines);
        QVERIFY(lines->isEmpty());
        const auto found = jobs.search(JobSearchField::Customer, QStringLiteral("无此人"));
        QVERIFY(found);
        QCOMPARE((*found)->size(), 0);
        const auto page = jobs.page({}, QStringLiteral("1"));
        QVERIFY(page);
        // Page 1 is asked for although there are 0 pages, and the summary still has to be well
        // formed.
        QCOMPARE(page->window.summary(), QStringLiteral("共有0页 共有0条数据 每页显示200条数据"));
        // A missing job must give no status at all, since 0 is itself a status a job can have.
        const auto status = JobSettlement(w.db()).status(99);
        QVERIFY(status);
        QVERIFY(!*status);
        const auto followUp = FollowUpStore(w.db()).find(99);
        QVERIFY(followUp);
        QVERIFY(!*followUp);
    }
};

QTEST_GUILESS_MAIN(ReadFailuresTest)
#include "read_failures_test.moc"
