/*
 * Checks how jobs are stored and found: numbering, the intake update, the status filter and its
 * pages, the searches, the request lists, and quotes saved together with repair measures. Tests
 * that need a database open a TestWorkspace of their own, so no rows pass from one to another.
 * They fill 维修业务 by plain SQL or through JobStore, call the method in question, and read back
 * through JobStore or by SQL where the stored form matters. Most list results are reduced to job
 * numbers, so that one comparison covers both content and order.
 */
#include <QtTest>

#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/TextForms.h"
#include "jobs/JobStore.h"

using namespace rs;

namespace {

// Inserts jobs with the given numbers and status; the customer is "客户n".
bool addJobs(test::TestWorkspace& w, const QList<qint64>& numbers, int status = 0) {
    // One commit covers the whole list. A failed insert returns before the commit, and the
    // caller's QVERIFY then stops the test.
    Transaction tx(w.db());
    for (qint64 n : numbers)
        if (!w.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", "
                                   "\"维修状态\", \"地址\") VALUES (?, ?, ?, ?)"),
                    {n, QStringLiteral("客户%1").arg(n), status, QStringLiteral("地址%1").arg(n)}))
            return false;
    return tx.commit();
}

// Keeps the order of the rows, so comparing the numbers also checks the sorting.
QList<qint64> numbersOf(const QVector<JobGridRecord>& rows) {
    QList<qint64> out;
    for (const auto& r : rows) out << r.number;
    return out;
}

// The job numbers of a list read in blocks, every row read.
QList<qint64> numbersOf(JobRowSource& rows) {
    QList<qint64> out;
    // The row's key is text here and is turned back into the job number. A key that is no number
    // would show as 0.
    for (const auto& r : rows.read(0, rows.size())) out << r.key.toLongLong();
    return out;
}

// Both ends are included: range(251, 450) has 200 numbers. It is empty when from is greater than
// to.
QList<qint64> range(qint64 from, qint64 to) {
    QList<qint64> out;
    for (qint64 n = from; n <= to; ++n) out << n;
    return out;
}

// Status, completion time and repair measures are left at their defaults, which the insert and
// intake update checks rely on. The number is a proposal: insert may store the job under another.
Job sampleJob(qint64 number) {
    Job j;
    j.number = number;
    j.customer = QStringLiteral(" 张三 ");
    j.machine = QStringLiteral("空调");
    j.technician = QStringLiteral("李四");
    j.intakeTime = QDateTime(QDate(2011, 2, 17), QTime(9, 5));
    j.appointment = QDateTime(QDate(2011, 2, 18), QTime(14, 0));
    j.purchaseDate = QDate(2010, 5, 1);
    j.warranty = QStringLiteral("待查");
    return j;
}

}  // namespace

// Each slot ending in _data supplies the rows for the slot of the same name, which Qt Test then
// runs once per row.
class JobStoreTest : public QObject {
    Q_OBJECT
  private slots:
    void clockText_data();
    void clockText();
    void insertFindAndUpdate();
    void updateOfMissingJobFails();
    void statusFilter_data();
    void statusFilter();
    void pagesOf450Jobs();
    void searchJobNumber_data();
    void searchJobNumber();
    void searchTakesWildcardsLiterally();
    void searchResultIsWhole();
    void twoCharacterSearchesMatchLike();
    void listRequests();
    void saveRepairRecord();
    void saveRejectsFeesThatAreNotNumbers();
    void saveOfCancelledJobWritesNothing();
    void warranty();
};

void JobStoreTest::clockText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QTime>("time");  // invalid: refused
    QTest::newRow("short") << "9:5" << QTime(9, 5);
    QTest::newRow("blanks") << " 9 : 05 " << QTime(9, 5);
    QTest::newRow("full-width blanks") << QStringLiteral("\u30009\u3000:\u300005") << QTime(9, 5);
    // Midnight is a valid QTime, distinct from the default QTime() that marks a refused text.
    QTest::newRow("midnight") << "0:0" << QTime(0, 0);
    QTest::newRow("last minute") << "23:59" << QTime(23, 59);
    QTest::newRow("hour 24") << "24:00" << QTime();
    QTest::newRow("minute 60") << "9:60" << QTime();
    QTest::newRow("no colon") << "905" << QTime();
    QTest::newRow("letters") << "9:ab" << QTime();
    QTest::newRow("empty") << "" << QTime();
    // A third part is refused, although the text is a proper time of day.
    QTest::newRow("seconds") << "9:05:10" << QTime();
}

void JobStoreTest::clockText() {
    QFETCH(QString, typed);
    QFETCH(QTime, time);
    const auto parsed = parseClockText(typed);
    // Checks first that text was accepted or refused as expected; the parsed time is read only if
    // there is one.
    QCOMPARE(parsed.has_value(), time.isValid());
    if (parsed) QCOMPARE(*parsed, time);
    // Inside the class the plain name means the test slot, so the function needs rs::. It writes
    // no leading zeros, and its 9:5 is a form that parseClockText accepts.
    QCOMPARE(rs::clockText(QTime(9, 5)), QStringLiteral("9:5"));
}

void JobStoreTest::insertFindAndUpdate() {
    test::TestWorkspace w;
    JobStore store(w.db());
    // An empty table starts the numbering at 1.
    QCOMPARE(store.nextJobNumber().optional(), std::optional<qint64>(1));
    QCOMPARE(store.insert(sampleJob(1)).optional(), std::optional<qint64>(1));
    QCOMPARE(store.nextJobNumber().optional(), std::optional<qint64>(2));
    // A number stored meanwhile is not given twice: the job gets the next.
    QCOMPARE(store.insert(sampleJob(1)).optional(), std::optional<qint64>(2));
    // Leaves job 1 as the only row, so the queries below can do without a WHERE.
    QVERIFY(w.exec("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 2"));

    QCOMPARE(w.scalar("SELECT \"接修日期\" FROM \"维修业务\"").toString(),
             QStringLiteral("2011-02-17 09:05:00"));
    // A date without a time is stored with midnight added, in the same text form as the full
    // times.
    QCOMPARE(w.scalar("SELECT \"购机时间\" FROM \"维修业务\"").toString(),
             QStringLiteral("2010-05-01 00:00:00"));
    QCOMPARE(w.scalar("SELECT \"维修状态\" FROM \"维修业务\"").toInt(), 0);
    QVERIFY(w.scalar("SELECT \"完成时间\" FROM \"维修业务\"").isNull());

    // The intake update leaves status, completion and repair measures alone.
    QVERIFY(
        w.exec("UPDATE \"维修业务\" SET \"维修状态\" = 2, \"故障原因\" = '换电容', "
               "\"完成时间\" = '2011-02-17 10:00:00'"));
    // This record still has the default status and no measures. If updateIntake wrote the whole
    // record, the values just set by SQL would be lost.
    Job changed = sampleJob(1);
    changed.customer = QStringLiteral("王五");
    // An emptied field has to overwrite the stored 李四, not be passed over as unchanged.
    changed.technician.clear();
    QVERIFY(store.updateIntake(changed));
    const auto job = store.find(1).value();
    QVERIFY(job);
    QCOMPARE(job->customer, QStringLiteral("王五"));
    QCOMPARE(job->technician, QString());
    QCOMPARE(job->status, 2);
    // The repair measures live in the column 故障原因.
    QCOMPARE(job->repairMeasures, QStringLiteral("换电容"));
    QCOMPARE(job->completed, QDateTime(QDate(2011, 2, 17), QTime(10, 0)));
    QCOMPARE(job->intakeTime, QDateTime(QDate(2011, 2, 17), QTime(9, 5)));
}

void JobStoreTest::updateOfMissingJobFails() {
    test::TestWorkspace w;
    JobStore store(w.db());
    // An update that matches no row counts as a failure, so a caller learns that the job is gone.
    QVERIFY(!store.updateIntake(sampleJob(7)));
    QVERIFY(!store.setWarranty(7, QStringLiteral("保外")));
    // A missing job is an empty optional within the result.
    QVERIFY(!store.find(7).value());
}

void JobStoreTest::statusFilter_data() {
    QTest::addColumn<QList<bool>>("ticked");  // 待修 在修 已派工 待取 以完工
    QTest::addColumn<QList<qint64>>("listed");
    QTest::newRow("initial") << QList<bool>{true, true, true, false, false}
                             << QList<qint64>{10, 11, 12};
    QTest::newRow("pickup and finished")
        << QList<bool>{false, false, false, true, true} << QList<qint64>{13, 14};
    // With nothing ticked the filter is off. Only then does job 15 appear, as its status 7 belongs
    // to none of the five ticks.
    QTest::newRow("none ticked lists every job")
        << QList<bool>{false, false, false, false, false} << QList<qint64>{10, 11, 12, 13, 14, 15};
}

void JobStoreTest::statusFilter() {
    QFETCH(QList<bool>, ticked);
    QFETCH(QList<qint64>, listed);
    test::TestWorkspace w;
    // Inserted out of number order: the page is ordered by job number.
    for (int s : {4, 3, 2, 1, 0}) QVERIFY(addJobs(w, {10 + s}, s));
    QVERIFY(addJobs(w, {15}, 7));  // an unknown status
    JobStore store(w.db());
    // The ticks stand in status order, 0 to 4, and the page number is passed as text.
    const Result<JobPage> read =
        store.page({ticked[0], ticked[1], ticked[2], ticked[3], ticked[4]}, QStringLiteral("1"));
    QVERIFY(read);
    const JobPage& page = *read;
    QCOMPARE(numbersOf(page.rows), listed);
    for (const auto& r : page.rows) {
        QCOMPARE(r.cells().size(), 14);
        QCOMPARE(r.cells()[0], QStringLiteral("YW-%1").arg(r.number));
        const QStringList statusTexts{"等待处理", "正在处理", "已派工", "等待取机", "已完成", ""};
        // Jobs 10 to 14 have status number - 10, which picks their text. Job 15 picks the sixth
        // entry: an unknown status shows as an empty cell.
        QCOMPARE(r.cells()[1], statusTexts.value(int(r.number - 10)));
        QCOMPARE(r.cells()[3], QStringLiteral("客户%1").arg(r.number));
        QCOMPARE(r.cells()[13], QStringLiteral("地址%1").arg(r.number));
    }
}

void JobStoreTest::pagesOf450Jobs() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, range(1, 450)));
    JobStore store(w.db());
    const JobPage p3 = store.page({}, QStringLiteral("3")).value();
    // 450 jobs at 200 a page make 2.25 pages, rounded up to 3.
    QCOMPARE(p3.window.pageCount, 3);
    QCOMPARE(p3.window.summary(), QStringLiteral("共有3页 共有450条数据 每页显示200条数据"));
    // The last page is filled up to 200 rows instead of showing just 401 to 450: it starts at 450
    // - 200 + 1 = 251. Jobs 251 to 400 therefore appear on page 2 as well.
    QCOMPARE(numbersOf(p3.rows), range(251, 450));
    QCOMPARE(numbersOf(store.page({}, QStringLiteral("2"))->rows), range(201, 400));
}

// All three spellings must come down to the digits 12: the prefix is dropped whatever its case,
// and full-width characters count as their plain forms.
void JobStoreTest::searchJobNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("yw-12") << "yw-12";
    QTest::newRow("12") << "12";
    QTest::newRow("full-width") << QStringLiteral("ＹＷ－１２");
}

void JobStoreTest::searchJobNumber() {
    QFETCH(QString, typed);
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {1, 2, 12, 21, 112, 120, 1012, 3}));
    JobStore store(w.db());
    const auto rows = store.search(JobSearchField::JobNumber, typed);
    QVERIFY(rows);
    // The digits may stand anywhere in the number, so 112, 120 and 1012 match, while 21 has them
    // in the wrong order. The first * opens the Result, the second the row source it holds.
    QCOMPARE(numbersOf(**rows), (QList<qint64>{12, 112, 120, 1012}));
}

void JobStoreTest::searchTakesWildcardsLiterally() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {1, 2, 3, 4}));
    QVERIFY(w.exec("UPDATE \"维修业务\" SET \"客户名称\" = '打折50%客户' WHERE \"业务编号\" = 2"));
    QVERIFY(w.exec("UPDATE \"维修业务\" SET \"客户名称\" = 'a_b' WHERE \"业务编号\" = 3"));
    QVERIFY(w.exec("UPDATE \"维修业务\" SET \"客户名称\" = 'axb' WHERE \"业务编号\" = 4"));
    JobStore store(w.db());
    // Taken as a wildcard, % would list all four jobs.
    QCOMPARE(numbersOf(**store.search(JobSearchField::Customer, "%")), QList<qint64>{2});
    // Taken as a wildcard, _ would also match the axb of job 4.
    QCOMPARE(numbersOf(**store.search(JobSearchField::Customer, "a_b")), QList<qint64>{3});
    QCOMPARE(numbersOf(**store.search(JobSearchField::Address, QStringLiteral("地址4"))),
             QList<qint64>{4});
    // No match is a successful search with an empty row source.
    QVERIFY((*store.search(JobSearchField::Serial, "x"))->isEmpty());
}

void JobStoreTest::searchResultIsWhole() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, range(1, 450)));
    JobStore store(w.db());
    // "客户" is in every name; a search is not paged.
    QCOMPARE((*store.search(JobSearchField::Customer, QStringLiteral("客户")))->size(), 450);
}

// Two characters of a name or an address are answered by the pairs' index;
// the answer is LIKE's, in the same order, through registrations,
// corrections and deletions, and when the file's index is made again.
void JobStoreTest::twoCharacterSearchesMatchLike() {
    test::TestWorkspace w;
    struct Row {
        qint64 number;
        const char* name;
        const char* address;
    };
    // Job 3's name has the pair reversed. Job 7 has 南 in one column and 京 in the other, which must
    // not join into a match. Job 8 repeats the pair but may be listed only once. Job 5 brings
    // digits, a blank and a literal %.
    const Row rows[] = {{1, "南京", "江苏南京市鼓楼区"},
                        {2, "王南京", "北京路12号"},
                        {3, "京南", "在南京"},
                        {4, "李四", "南京"},
                        {5, "A-南", "1-2 号 100%"},
                        {6, "", ""},
                        {7, "南", "京"},
                        {8, "南京南京", "南京南京南京"}};
    for (const Row& r : rows)
        QVERIFY(w.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", "
                                      "\"地址\") VALUES (?, ?, ?)"),
                       {r.number, QString::fromUtf8(r.name), QString::fromUtf8(r.address)}));
    QVERIFY(w.exec("INSERT INTO \"维修业务\" (\"业务编号\") VALUES (9)"));  // both NULL
    JobStore store(w.db());
    // The reference answer: a LIKE on the column itself, without JobStore, ordered by 流水号.
    const auto likeAnswer = [&](const char* column, const QString& text) {
        QList<qint64> out;
        QSqlQuery q = w.db().query(
            QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\" WHERE %1 ORDER BY \"流水号\"")
                .arg(w.db().likeTest(ident(QString::fromUtf8(column)))),
            {likeContains(text)});
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    };
    const auto compareAll = [&](const char* when) {
        // Besides pairs, one text of a single character and one of three are tried, so searches of
        // other lengths are held to the same answer. "0%" has to find the 100% of job 5 literally.
        for (const char* typed : {"南京", "京南", "北京", "1-", "0%", "2 ", "南", "京市鼓"}) {
            const QString text = QString::fromUtf8(typed);
            for (const auto& [field, column] : {std::pair{JobSearchField::Customer, "客户名称"},
                                                std::pair{JobSearchField::Address, "地址"}}) {
                const auto found = store.search(field, text);
                QVERIFY2(found, when);
                QCOMPARE(numbersOf(**found), likeAnswer(column, text));
            }
        }
    };
    // Written out by hand, so that the search and the reference cannot be wrong together
    // unnoticed.
    QCOMPARE(numbersOf(**store.search(JobSearchField::Address, QStringLiteral("南京"))),
             (QList<qint64>{1, 3, 4, 8}));
    QCOMPARE(numbersOf(**store.search(JobSearchField::Customer, QStringLiteral("南京"))),
             (QList<qint64>{1, 2, 8}));
    compareAll("as registered");
    // The three changes cover a pair that disappears from a row (job 4), a NULL that becomes a
    // name (job 9) and a deleted row (job 8). Each must reach the index, or the search would list
    // stale jobs or miss new ones.
    QVERIFY(
        w.exec(QStringLiteral("UPDATE \"维修业务\" SET \"地址\" = '北京' WHERE \"业务编号\" = 4")));
    QVERIFY(w.exec(
        QStringLiteral("UPDATE \"维修业务\" SET \"客户名称\" = '南京' WHERE \"业务编号\" = 9")));
    QVERIFY(w.exec("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 8"));
    compareAll("after changes");
    QCOMPARE(numbersOf(**store.search(JobSearchField::Address, QStringLiteral("南京"))),
             (QList<qint64>{1, 3}));
    // Making the index again must not alter any answer, so the same comparisons run once more.
    QVERIFY(rebuildSearchIndex(w.db()));
    compareAll("rebuilt");
}

void JobStoreTest::listRequests() {
    test::TestWorkspace w;
    const QDate today(2011, 2, 17);
    struct Row {
        qint64 number;
        int status;
        const char* appointment;
    };
    // The appointments sit on the day's edges: job 1 a minute before today begins, job 3 at its
    // first moment, job 5 at the first moment of tomorrow. Jobs 2 and 4 are finished ones, overdue
    // and due today. Job 6 has no appointment, which is bound as a NULL of string type.
    const Row rows[] = {{1, 0, "2011-02-16 23:59:00"}, {2, 4, "2011-02-10 08:00:00"},
                        {3, 1, "2011-02-17 00:00:00"}, {4, 4, "2011-02-17 15:30:00"},
                        {5, 3, "2011-02-18 00:00:00"}, {6, 0, nullptr}};
    for (const Row& r : rows)
        QVERIFY(
            w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"预约时间\") "
                   "VALUES (?, ?, ?)",
                   {r.number, r.status,
                    r.appointment ? QVariant(QString::fromLatin1(r.appointment))
                                  : QVariant(QMetaType::fromType<QString>())}));
    JobStore store(w.db());
    // Waiting goes by status 0 alone, so job 6 is listed without an appointment.
    QCOMPARE(numbersOf(**store.requested(JobListRequest::waiting())), (QList<qint64>{1, 6}));
    // The appointment lists leave out finished jobs, as their counters do.
    QCOMPARE(numbersOf(**store.requested(JobListRequest::overdue(today))), (QList<qint64>{1}));
    // Today runs from midnight, included, to the next midnight, left out: job 3 is in and job 5 is
    // not.
    QCOMPARE(numbersOf(**store.requested(JobListRequest::dueToday(today))), (QList<qint64>{3}));
    QCOMPARE(numbersOf(**store.requested(JobListRequest::awaitingPickup())), QList<qint64>{5});
    // Asking for one job ignores its status: job 4 is finished and is still found.
    QCOMPARE(numbersOf(**store.requested(JobListRequest::job(4))), QList<qint64>{4});
}

void JobStoreTest::saveRepairRecord() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {5}));
    JobStore store(w.db());
    const QDateTime now(QDate(2011, 2, 17), QTime(15, 30, 20));

    // First save creates the quote row.
    RepairRecordResult r = store.saveRepairRecord(5, {75, 50, 10, 135, QStringLiteral("含税")},
                                                  QStringLiteral("更换压缩机"), now);
    // hadQuote tells whether a quote row existed before this call, so it is false here and true
    // for the later save.
    QVERIFY(r.jobFound && !r.hadQuote && r.quoteSaved && r.measuresSaved);
    // The completion time is stored to the minute: the 20 seconds of now are dropped.
    QCOMPARE(w.scalar("SELECT \"完成时间\" FROM \"维修业务\"").toString(),
             QStringLiteral("2011-02-17 15:30:00"));
    QCOMPARE(w.scalar("SELECT \"故障原因\" FROM \"维修业务\"").toString(),
             QStringLiteral("更换压缩机"));
    auto quote = store.findQuote(5).value();
    QVERIFY(quote);
    QCOMPARE(quote->repairFee.toDouble(), 50.0);
    QCOMPARE(quote->serviceFee.toDouble(), 10.0);
    // The total is the sum of the figures before it: 75 + 50 + 10 = 135.
    QCOMPARE(quote->total.toDouble(), 135.0);
    QCOMPARE(quote->note, QStringLiteral("含税"));

    // A later save updates the one row.
    r = store.saveRepairRecord(5, {0, 60.5, 0, 60.5, {}}, QStringLiteral("清洗"), now);
    QVERIFY(r.hadQuote && r.quoteSaved && r.measuresSaved);
    // Counted over the whole table: a second insert in place of the update would make it 2.
    QCOMPARE(w.scalar("SELECT count(*) FROM \"费用\"").toInt(), 1);
    QCOMPARE(store.findQuote(5).value()->repairFee.toDouble(), 60.5);
}

void JobStoreTest::saveRejectsFeesThatAreNotNumbers() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {5, 6}));
    JobStore store(w.db());
    const QDateTime now(QDate(2011, 2, 17), QTime(15, 30, 20));
    // No quote row yet: a service fee that read as no number fails the insert.
    RepairRecordResult r =
        store.saveRepairRecord(5, {0, 50, std::nullopt, 50, {}}, QStringLiteral("措施A"), now);
    // Quote and measures succeed or fail separately: the refused quote does not hold back the
    // measures, so a caller has to look at both flags.
    QVERIFY(r.jobFound && !r.hadQuote && !r.quoteSaved && r.measuresSaved);
    QVERIFY(!store.findQuote(5).value());
    QCOMPARE(w.scalar("SELECT \"故障原因\" FROM \"维修业务\" WHERE \"业务编号\" = 5").toString(),
             QStringLiteral("措施A"));

    // With a quote row: a fee that is no number, or one a shop cannot charge,
    // fails the update, and the row keeps its values.
    QVERIFY(store.saveRepairRecord(6, {0, 50, 5, 55, {}}, "", now).quoteSaved);
    // One fee is missing, one negative and one far too large. After each, the stored 50 must still
    // be there, not a 0 or a partly written row.
    for (const QuoteFigures& refused :
         {QuoteFigures{0, std::nullopt, 5, 55, {}}, QuoteFigures{0, -5, 5, 0, {}},
          QuoteFigures{0, 1e13, 5, 1e13, {}}}) {
        r = store.saveRepairRecord(6, refused, QStringLiteral("措施B"), now);
        QVERIFY(r.hadQuote && !r.quoteSaved && r.measuresSaved);
        QCOMPARE(store.findQuote(6).value()->repairFee.toDouble(), 50.0);
    }
}

void JobStoreTest::saveOfCancelledJobWritesNothing() {
    test::TestWorkspace w;
    JobStore store(w.db());
    // Job 9 is not in the table. The save must notice this before it writes the quote, or 费用 would
    // keep a row that belongs to no job.
    const RepairRecordResult r = store.saveRepairRecord(
        9, {0, 1, 1, 2, {}}, "x", QDateTime(QDate(2011, 2, 17), QTime(15, 30)));
    QVERIFY(!r.jobFound && !r.quoteSaved && !r.measuresSaved);
    QCOMPARE(w.scalar("SELECT count(*) FROM \"费用\"").toInt(), 0);
}

void JobStoreTest::warranty() {
    test::TestWorkspace w;
    QVERIFY(addJobs(w, {3}));
    JobStore store(w.db());
    // addJobs leaves the warranty unset, so the text read back can only come from this call.
    QVERIFY(store.setWarranty(3, QStringLiteral("保外")));
    QCOMPARE(store.find(3).value()->warranty, QStringLiteral("保外"));
}

QTEST_MAIN(JobStoreTest)
#include "job_store_test.moc"
