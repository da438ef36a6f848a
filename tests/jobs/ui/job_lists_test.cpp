// The job lists read by keys (pages from either end, searches through the
// narrow and trigram indexes, lists read in blocks) show exactly the rows
// and counts that the plain queries give, on a seeded history.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/TextForms.h"
#include "jobs/JobStore.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"

using namespace rs;

namespace {

// Indexed by next() % 10 in seedHistory, so the array must keep ten entries unless the modulus
// there changes too. 王芳 also sits inside 李王芳 and 王芳芳, so a short search has matches at the start,
// the middle and the end of a name. The two ABC entries differ in both width and case, and 刘_强
// holds a LIKE wildcard as plain text.
const char16_t* const kNames[] = {u"王芳", u"王建国",     u"李王芳",  u"张伟",   u"欧阳建国",
                                  u"陈静", u"ＡＢＣ公司", u"abc商行", u"王芳芳", u"刘_强"};
// Indexed by next() % 6. 西湖 and 文三路 each occur in two entries at different positions, and 100%老街
// carries a percent sign that a search must take literally; the address rows of
// searchesMatchLike_data rely on these.
const char16_t* const kAddresses[] = {u"杭州市西湖区文三路12号",  u"杭州市上城区解放路3号",
                                      u"宁波市文三路88号",        u"西湖边",
                                      u"南京市鼓楼区中山路120号", u"100%老街"};

// 1,500 jobs, inserted out of number order with gaps in the numbers; most
// finished, the rest spread over the other states, two of an unknown state.
void seedHistory(test::TestWorkspace& w) {
    // All the inserts share one transaction. A failing QVERIFY returns from this helper alone,
    // before the commit, and the calling test carries on, so a broken seed shows first as a
    // failure reported here.
    Transaction tx(w.db());
    // A fixed seed makes every run build the same rows, so a failure can be repeated.
    quint32 r = 12345;
    // A linear congruential step: the unsigned 32-bit product wraps around, which is well defined
    // for quint32. The shift drops the low bits, which repeat quickly with such a modulus, and the
    // mask leaves a value from 0 to 65535. The comma makes the assignment to r complete before r
    // is read again.
    auto next = [&r] { return r = r * 1103515245u + 12345u, (r >> 8) & 0xffff; };
    QList<qint64> numbers;
    // Counts numbers kept, not numbers tried: 16 of each 17 survive, so 1,500 entries reach up to
    // 1593. The multiples of 17 stay free, and later tests insert 1003, 1020 and 1037 there
    // without hitting a number in use.
    for (qint64 n = 1; numbers.size() < 1500; ++n)
        if (n % 17 != 0) numbers << n;  // cancelled jobs leave gaps
    // A Fisher–Yates shuffle from the end: position i swaps with one from 0 to i. It makes the
    // order of registration differ from the order of the numbers, so a list sorted by the wrong
    // one of the two is noticed.
    for (int i = int(numbers.size()) - 1; i > 0; --i) numbers.swapItemsAt(i, int(next() % (i + 1)));
    for (qint64 n : numbers) {
        const int roll = int(next() % 100);
        // A roll below 65 gives state 4; the rest spread over 0 to 3 by remainder, so 70 gives 70
        // % 4 = 2. Jobs 77 and 78 are forced to 7 and -1 whatever the roll, which keeps them out
        // of any filter on the states 0 to 4.
        const int status = n == 77 ? 7 : n == 78 ? -1 : roll < 65 ? 4 : roll % 4;
        // The elements of a braced list are evaluated from left to right, so the draws for name,
        // phone, address, brand and model come in a fixed order; moving one changes the whole
        // history. The phone is 13 and nine padded digits: the largest product, 65535 × 7919 =
        // 518971665, still fits in nine.
        QVERIFY(w.exec(
            "INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"客户名称\", \"联系电话\", "
            "\"地址\", \"序列号\", \"维修品牌\", \"维修机器\", \"维修型号\", \"接修类型\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '用户送修')",
            {n, status, QString::fromUtf16(kNames[next() % 10]),
             QStringLiteral("13%1").arg(next() * 7919 % 1000000000, 9, 10, QChar('0')),
             QString::fromUtf16(kAddresses[next() % 6]), QStringLiteral("SN%1x").arg(n * 37),
             next() % 2 ? QStringLiteral("海尔") : QStringLiteral("TCL"), QStringLiteral("空调"),
             QStringLiteral("KFR-%1GW").arg(next() % 90)}));
    }
    QVERIFY(tx.commit());
}

// Reads the first column of a plain query as numbers, in the order of the query; the tests take
// their expected lists from here. A query that fails also gives an empty list, because next() is
// then false at once.
QList<qint64> column(Database& db, const QString& sql, const QVariantList& binds = {}) {
    QList<qint64> out;
    QSqlQuery q = db.query(sql, binds);
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

QList<qint64> numbersOf(const QVector<JobGridRecord>& rows) {
    QList<qint64> out;
    for (const auto& r : rows) out << r.number;
    return out;
}

// Reads the whole source in one call and turns its text keys back into job numbers. A null source
// gives an empty list, the same as a source with no rows.
QList<qint64> numbersOf(JobRowSource* rows) {
    QList<qint64> out;
    if (!rows) return out;
    for (const auto& r : rows->read(0, rows->size())) out << r.key.toLongLong();
    return out;
}

}  // namespace

// Each test builds a workspace of its own, so the order in which they run does not matter. The
// pattern is the same throughout: the expected rows come from SQL written out here, the actual
// ones from JobStore or the processing window, and the two lists must agree in content and order.
class JobListsTest : public QObject {
    Q_OBJECT
  private slots:
    void pagesMatchTheOrderedList();
    void pagesFollowChangesBetweenThem();
    void searchesMatchLike_data();
    void searchesMatchLike();
    void searchIndexFollowsChanges();
    void versionTwoFileGetsItsSearchIndex();
    void gridReadsLongResultsInBlocks();
    void searchShowsItsFirstMatchesThenTheRest();
};

// Tries all 32 combinations of the five state filters and compares selected pages with slices of
// the complete list, which is read once per combination.
void JobListsTest::pagesMatchTheOrderedList() {
    test::TestWorkspace w;
    seedHistory(w);
    JobStore store(w.db());
    const int states[] = {0, 1, 2, 3, 4};  // 选待修 选在修 选已派工 选待取 选以完工
    // Bit b of the mask stands for the b-th member of the filter and for states[b], so the three
    // must keep the same order. Mask 0 ticks nothing and means no condition at all: it lists all
    // 1,500 jobs, while mask 31 lists 1,498, without jobs 77 and 78.
    for (int mask = 0; mask < 32; ++mask) {
        const JobStatusFilter filter{bool(mask & 1), bool(mask & 2), bool(mask & 4), bool(mask & 8),
                                     bool(mask & 16)};
        QStringList ticked;
        for (int b = 0; b < 5; ++b)
            if (mask & (1 << b)) ticked << QString::number(states[b]);
        // An empty IN () list would not be portable SQL, so the whole WHERE clause is left out
        // when no state is ticked.
        const QList<qint64> all = column(
            w.db(),
            QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\"%1 ORDER BY \"业务编号\"")
                .arg(ticked.isEmpty()
                         ? QString()
                         : QStringLiteral(" WHERE \"维修状态\" IN (%1)").arg(ticked.join(','))));
        // Rounds up: 1,500 jobs give (1500 + 199) / 200 = 8 pages, and an empty list gives 0.
        const qint64 pages = (all.size() + 199) / 200;
        // The first two pages, the middle, the last two and one past the end. With few pages the
        // values repeat or fall below 1 (one page gives 1, 2, 0, 0, 1, 2), which is why those
        // below 1 are skipped.
        for (qint64 page : {qint64(1), qint64(2), pages / 2, pages - 1, pages, pages + 1}) {
            if (page < 1) continue;
            const Result<JobPage> read = store.page(filter, QString::number(page));
            QVERIFY(read);
            const JobPage& p = *read;
            QCOMPARE(p.window.summary(), QStringLiteral("共有%1页 共有%2条数据 每页显示200条数据")
                                             .arg(pages)
                                             .arg(all.size()));
            // The last 200 of the first page × 200.
            const qsizetype end = std::min<qsizetype>(all.size(), page * 200);
            // The last page is filled up backwards instead of showing a short remainder. With
            // 1,500 jobs page 8 has end 1500 and begin 1300, so it repeats the last 100 rows of
            // page 7; page 9 gives the same rows as page 8. A list shorter than 200 starts at 0.
            const qsizetype begin = std::max<qsizetype>(0, end - 200);
            QCOMPARE(numbersOf(p.rows), all.mid(begin, end - begin));
        }
    }
    // The cells of a page line.
    const JobPage last =
        store.page({false, false, false, false, true}, QStringLiteral("9")).value();
    // Page 9 lies past the end whatever the rolls gave, since 1,500 jobs fill at most 8 pages, so
    // this line comes from the last page. The filter admits state 4 alone, which fixes the text
    // expected in cells[1].
    QVERIFY(!last.rows.isEmpty());
    const JobGridRecord& line = last.rows.last();
    const QStringList cells = line.cells();
    QCOMPARE(cells.size(), 14);
    QCOMPARE(cells[0], QStringLiteral("YW-%1").arg(line.number));
    QCOMPARE(cells[1], QStringLiteral("已完成"));
    QCOMPARE(cells[2], QStringLiteral("用户送修"));
    QCOMPARE(cells[13],
             w.scalar(QStringLiteral("SELECT \"地址\" FROM \"维修业务\" WHERE \"业务编号\" = ?"),
                      {line.number})
                 .toString());
}

// A page next to one seen is read from where that one ended; a change of
// the list between them (the same count, the rows moved) is never missed.
void JobListsTest::pagesFollowChangesBetweenThem() {
    test::TestWorkspace w;
    seedHistory(w);
    // One store serves the whole test. Reads before and after a change have to go through the same
    // object, otherwise nothing it remembers about an earlier page could be put to the test.
    JobStore store(w.db());
    const JobStatusFilter every{true, true, true, true, true};
    const JobStatusFilter finished{false, false, false, false, true};
    // Reads the complete list afresh on each call, so the expected slice contains whatever changed
    // just before. The where text must select the same jobs as the filter. A failed check leaves
    // the lambda only, and the remaining pages are still tried.
    const auto expectPage = [&](const JobStatusFilter& filter, const char* where, qint64 page) {
        const QList<qint64> all = column(
            w.db(), QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\"%1 ORDER BY \"业务编号\"")
                        .arg(QString::fromUtf8(where)));
        const qsizetype end = std::min<qsizetype>(all.size(), page * 200);
        const qsizetype begin = std::max<qsizetype>(0, end - 200);
        const Result<JobPage> read = store.page(filter, QString::number(page));
        QVERIFY(read);
        QCOMPARE(numbersOf(read->rows), all.mid(begin, end - begin));
    };
    const char* const kFinished = " WHERE \"维修状态\" = 4";
    const char* const kEvery = " WHERE \"维修状态\" IN (0, 1, 2, 3, 4)";  // not 77 and 78
    // Forwards and back through the pages, then a jump near a page seen.
    for (qint64 page : {3, 4, 5, 4, 3, 2, 6, 8, 7, 1}) expectPage(every, kEvery, page);
    // The same number of jobs, the rows moved: one gone on page 1, one
    // registered into a gap in the numbers (multiples of 17 are free).
    QVERIFY(w.exec("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 5"));
    // Deleting 5 moves the jobs after it one place forward, and 1003 takes the 942nd place, on
    // page 5. Pages 1 to 4 therefore shift by one row while the total stays at 1,498, so comparing
    // counts alone would not reveal the change.
    QVERIFY(w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") VALUES (1003, 4)"));
    for (qint64 page : {4, 5, 3}) expectPage(every, kEvery, page);

    // The page read last was page 3 of the other list; page 2 of the finished jobs must not be
    // continued from there.
    for (qint64 page : {2, 3, 4}) expectPage(finished, kFinished, page);
    // A finished job back to waiting and a waiting one finished.
    const qint64 wasFinished =
        w.scalar("SELECT min(\"业务编号\") FROM \"维修业务\" WHERE \"维修状态\" = 4").toLongLong();
    // Taking the lowest finished and the highest waiting number makes the finished list lose its
    // first row and gain another further on, with its length unchanged.
    const qint64 wasWaiting =
        w.scalar("SELECT max(\"业务编号\") FROM \"维修业务\" WHERE \"维修状态\" = 0").toLongLong();
    QVERIFY(
        w.exec("UPDATE \"维修业务\" SET \"维修状态\" = 0 WHERE \"业务编号\" = ?", {wasFinished}));
    QVERIFY(
        w.exec("UPDATE \"维修业务\" SET \"维修状态\" = 4 WHERE \"业务编号\" = ?", {wasWaiting}));
    for (qint64 page : {3, 4, 2}) expectPage(finished, kFinished, page);

    // Another counter's commit moves the rows the same way.
    for (qint64 page : {3, 4}) expectPage(every, kEvery, page);
    // A second connection to the same database, so that the following writes do not pass through
    // the connection the store reads with.
    Database other;
    QVERIFY(other.openTarget(w.db().target()));
    QVERIFY(other.exec("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 6"));
    // 1020 is 60 × 17 and therefore free. With 6 gone the total is unchanged once more.
    QVERIFY(other.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") VALUES (1020, 4)"));
    for (qint64 page : {5, 4, 3}) expectPage(every, kEvery, page);
    // A transaction that wrote before the pages were read and commits
    // after: its rows show on the pages read next.
    QVERIFY(other.begin());
    // Not committed yet: the pages read next, and the lists they are compared with, both come over
    // w.db() and still contain job 7.
    QVERIFY(other.exec("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 7"));
    for (qint64 page : {3, 4}) expectPage(every, kEvery, page);
    QVERIFY(other.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") VALUES (1037, 4)"));
    // From here on whatever was remembered of pages 3 and 4 is out of date, although the delete
    // was issued before those pages were read. Noting when a change was written is not enough;
    // what counts is when it becomes visible.
    QVERIFY(other.commit());
    for (qint64 page : {5, 4, 3}) expectPage(every, kEvery, page);
    // One fewer: the count and the last page follow.
    const auto everyCount = [&] {
        return column(w.db(), QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\"%1")
                                  .arg(QString::fromUtf8(kEvery)))
            .size();
    };
    // Asked before the delete as well as after it, so that the second answer would be wrong if the
    // first, 1,498, were simply kept.
    QCOMPARE(store.countInStates(every).optional(), std::optional<qint64>(everyCount()));
    QVERIFY(other.exec("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 1037"));
    QCOMPARE(store.countInStates(every).optional(), std::optional<qint64>(everyCount()));
    // With 1,497 jobs left, page 8 now runs from position 1297 to the end.
    expectPage(every, kEvery, 8);
}

// The enum travels as an int and is cast back in the test. A trigram index cannot answer a text
// shorter than three characters, so the rows lie on both sides of that length for names, phones,
// numbers and addresses.
void JobListsTest::searchesMatchLike_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    const int number = int(JobSearchField::JobNumber), customer = int(JobSearchField::Customer),
              phone = int(JobSearchField::Phone), address = int(JobSearchField::Address);
    QTest::newRow("name, 2 characters") << customer << QStringLiteral("王芳");
    QTest::newRow("name, 3 characters") << customer << QStringLiteral("王建国");
    QTest::newRow("name, 4 characters") << customer << QStringLiteral("欧阳建国");
    QTest::newRow("name, ASCII letters in another case") << customer << QStringLiteral("ABC");
    QTest::newRow("name, full-width letters are not folded")
        << customer << QStringLiteral("ａｂｃ");
    QTest::newRow("name, an underscore is literal") << customer << QStringLiteral("刘_强");
    QTest::newRow("phone, 1 digit") << phone << QStringLiteral("1");
    QTest::newRow("phone, 3 digits") << phone << QStringLiteral("138");
    QTest::newRow("phone, 5 digits") << phone << QStringLiteral("13512");
    QTest::newRow("number, 2 digits") << number << QStringLiteral("12");
    QTest::newRow("number, 3 digits") << number << QStringLiteral("112");
    QTest::newRow("number, with its prefix") << number << QStringLiteral("yw-120");
    QTest::newRow("number, full width") << number << QStringLiteral("ＹＷ－１２０");
    QTest::newRow("address, 2 characters") << address << QStringLiteral("西湖");
    QTest::newRow("address, 3 characters") << address << QStringLiteral("文三路");
    QTest::newRow("address, a percent sign is literal") << address << QStringLiteral("100%老");
    // A double quote delimits strings in a full-text query, so an unescaped one would break the
    // query. No seeded address contains it, and the expected list is empty.
    QTest::newRow("address, with a quote") << address << QStringLiteral("文三\"路");
    QTest::newRow("serial") << int(JobSearchField::Serial) << QStringLiteral("sn37");
    QTest::newRow("brand") << int(JobSearchField::Brand) << QStringLiteral("tc");
    // Matches in the middle of a word: KFR-1GW as well as KFR-10GW to KFR-19GW.
    QTest::newRow("model") << int(JobSearchField::Model) << QStringLiteral("r-1");
}

void JobListsTest::searchesMatchLike() {
    QFETCH(int, field);
    QFETCH(QString, text);
    test::TestWorkspace w;
    seedHistory(w);
    JobStore store(w.db());
    const auto f = JobSearchField(field);
    const bool byNumber = f == JobSearchField::JobNumber;
    // Job numbers are stored without the YW- prefix and compared as text, so the column is cast;
    // the typed text goes through jobNumberSearchText for the same reason.
    const QString tested =
        byNumber ? QStringLiteral("CAST(\"业务编号\" AS TEXT)") : ident(JobStore::searchColumn(f));
    // NOT INDEXED makes SQLite scan the table, so the expected rows cannot come from an index that
    // is itself under test. The clause belongs to SQLite and is left out on the server. Sorting by
    // 流水号 also checks that matches come in order of registration, not by number.
    const QList<qint64> expected = column(
        w.db(),
        QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\"%1 WHERE %2 ORDER BY \"流水号\"")
            .arg(test::onServerBackend() ? QString() : QStringLiteral(" NOT INDEXED"),
                 w.db().likeTest(tested)),
        {likeContains(byNumber ? JobStore::jobNumberSearchText(text) : text)});
    const auto found = store.search(f, text);
    QVERIFY(found);
    QCOMPARE(numbersOf(found->get()), expected);
}

void JobListsTest::searchIndexFollowsChanges() {
    RS_SQLITE_ONLY("the full-text index's own integrity check");
    test::TestWorkspace w;
    JobStore store(w.db());
    Job job;
    job.number = 5;
    job.customer = QStringLiteral("王建国");
    job.phone = QStringLiteral("13812345678");
    job.address = QStringLiteral("文三路5号");
    QVERIFY(store.insert(job));
    QCOMPARE(numbersOf(store.search(JobSearchField::Customer, QStringLiteral("王建国"))->get()),
             QList<qint64>{5});
    job.customer = QStringLiteral("李建军");
    // The new name shares no run of three characters with the old one. The index must therefore
    // drop the old entry as well as add the new one, and the next two searches check one half
    // each.
    QVERIFY(store.updateIntake(job));
    QVERIFY(numbersOf(store.search(JobSearchField::Customer, QStringLiteral("王建国"))->get())
                .isEmpty());
    QCOMPARE(numbersOf(store.search(JobSearchField::Customer, QStringLiteral("李建军"))->get()),
             QList<qint64>{5});
    // A status change leaves the search index alone; a deleted job leaves it.
    QVERIFY(w.exec("UPDATE \"维修业务\" SET \"维修状态\" = 3"));
    QCOMPARE(numbersOf(store.search(JobSearchField::Phone, QStringLiteral("12345"))->get()),
             QList<qint64>{5});
    QVERIFY(w.exec("DELETE FROM \"维修业务\""));
    QVERIFY(
        numbersOf(store.search(JobSearchField::Phone, QStringLiteral("12345"))->get()).isEmpty());
    // A full-text table takes commands as values written to the column that bears its own name.
    // This one compares the index with itself and makes the statement fail on a mismatch, which
    // catches damage the searches above did not touch.
    QVERIFY(w.exec("INSERT INTO \"维修业务检索\" (\"维修业务检索\") VALUES ('integrity-check')"));
}

void JobListsTest::versionTwoFileGetsItsSearchIndex() {
    RS_SQLITE_ONLY("the upgrade of a version 2 file");
    test::TestWorkspace w;
    seedHistory(w);
    // Back to what a version-2 program left: no objects of versions 3 to 5.
    QStringList drops;
    // AND binds tighter than OR here, so the type test applies to the two LIKE patterns, and the
    // names in the IN list are taken as they are. The type column then supplies the keyword of
    // each DROP statement.
    QSqlQuery q = w.db().query(QStringLiteral(
        "SELECT type, name FROM sqlite_master WHERE name LIKE '维修业务检索%' AND type IN "
        "('trigger', 'table') OR name IN ('维修业务_状态编号', '维修业务_编号状态', "
        "'维修业务_电话', '维修业务_序列号', '维修业务_品牌', '维修业务_机器', '维修业务_型号', "
        "'维修业务_地址') OR (name LIKE '业务变更%' AND type IN ('trigger', 'table'))"));
    // The tables ending in _data, _idx, _docsize and _config are the full-text table's own
    // storage. They go when that table is dropped, so a DROP of their own would fail or come too
    // late.
    while (q.next())
        if (!q.value(1).toString().contains(QStringLiteral("_data")) &&
            !q.value(1).toString().endsWith(QStringLiteral("_idx")) &&
            !q.value(1).toString().endsWith(QStringLiteral("_docsize")) &&
            !q.value(1).toString().endsWith(QStringLiteral("_config")))
            drops << QStringLiteral("DROP %1 %2")
                         .arg(q.value(0).toString(), ident(q.value(1).toString()));
    // The names are collected first and the query closed before anything is dropped, because
    // SQLite refuses to drop a table while a statement is still reading.
    q.finish();
    for (const QString& d : drops) QVERIFY(w.exec(d));
    QVERIFY(w.dropVersionsFrom8());
    QVERIFY(w.exec("ALTER TABLE \"销售配件\" DROP COLUMN \"配件编号\""));
    QVERIFY(w.exec("PRAGMA user_version = 2"));
    // The jobs are already there when the search index is created, so no insert brings them into
    // it; the search below succeeds only if the upgrade also indexes existing rows.
    QVERIFY(ensureSchema(w.db()));
    QCOMPARE(schemaVersion(w.db()), kSchemaVersion);
    JobStore store(w.db());
    const QList<qint64> expected =
        column(w.db(), QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\" WHERE \"客户名称\" "
                                      "LIKE '%王建国%' ORDER BY \"流水号\""));
    // Guards the comparison that follows: two empty lists would agree and prove nothing.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(numbersOf(store.search(JobSearchField::Customer, QStringLiteral("王建国"))->get()),
             expected);
    // The planner got its statistics.
    QVERIFY(w.scalar("SELECT count(*) FROM sqlite_stat1").toInt() > 0);
}

void JobListsTest::gridReadsLongResultsInBlocks() {
    test::TestWorkspace w;
    seedHistory(w);
    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    const QList<qint64> expected = column(
        w.db(), QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\" WHERE \"联系电话\" LIKE "
                               "'%1%' ORDER BY \"流水号\""));
    // More than three blocks are needed so that the rows picked below, up to 2 × kBlockRows + 5
    // and the last one, exist and lie in different blocks.
    QVERIFY(expected.size() > 3 * JobGridModel::kBlockRows);
    // The job shown before the search has to be among the matches, otherwise the later check that
    // the cursor stayed on it would have no row to look for.
    const std::optional<qint64> before = win.currentJob();
    QVERIFY(before && expected.contains(*before));
    test::edit(win, u"编_业务查找")->setText(QStringLiteral("1"));
    test::child<QComboBox>(win, u"组_业务查找")->setCurrentIndex(3);  // 联系电话
    test::child<QPushButton>(win, u"按_业务查找")->click();
    QCOMPARE(test::child<QLabel>(win, u"业务_页数")->text(),
             QStringLiteral("共搜索到%1条记录").arg(expected.size()));
    JobGridModel* model = win.jobModel();
    QVERIFY(model->isBlockRead());
    QCOMPARE(model->rowCount(), int(expected.size()));
    // Read from the far end first, then across a block boundary.
    for (int r : {int(expected.size()) - 1, 0, JobGridModel::kBlockRows - 1,
                  JobGridModel::kBlockRows, 2 * JobGridModel::kBlockRows + 5}) {
        QCOMPARE(model->rowKey(r).toLongLong(), expected[r]);
        QCOMPARE(model->cellText(r, 0), QStringLiteral("YW-%1").arg(expected[r]));
        // The states 7 and -1 of jobs 77 and 78 have no text, so exactly these two may show an
        // empty status cell.
        QCOMPARE(model->data(model->index(r, JobGridModel::kStatusColumn), Qt::DisplayRole)
                     .toString()
                     .isEmpty(),
                 expected[r] == 77 || expected[r] == 78);
    }
    QCOMPARE(model->findKey(expected[300]), 300);
    // The cursor stays on the job the panes show; a removed row closes the gap.
    QCOMPARE(win.currentJob(), before);
    QCOMPARE(win.jobGrid()->currentIndex().row(), int(expected.indexOf(*before)));
    // Removes the first row of the second block. What stood at kBlockRows + 1 must move up to
    // kBlockRows, the last row goes from size - 1 to size - 2, and the removed key is no longer
    // found.
    win.removeJobRow(expected[JobGridModel::kBlockRows]);
    QCOMPARE(model->rowCount(), int(expected.size()) - 1);
    QCOMPARE(model->rowKey(JobGridModel::kBlockRows).toLongLong(),
             expected[JobGridModel::kBlockRows + 1]);
    QCOMPARE(model->findKey(expected.last()), int(expected.size()) - 2);
    QCOMPARE(model->findKey(expected[JobGridModel::kBlockRows]), -1);
}

// A search no index answers shows the matches among the oldest jobs first
// and adds the rest under them; the whole list is the plain query's.
void JobListsTest::searchShowsItsFirstMatchesThenTheRest() {
    test::TestWorkspace w;
    // More jobs than a head reads; numbers against the registration order,
    // every third phone without a 1.
    QVERIFY(
        w.exec(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", \"联系电话\", \"地址\") "
                   "SELECT 90000 - i, 4, CASE WHEN i % 3 = 0 THEN '0000' ELSE '13' || i END, "
                   "'南京' FROM n")
                   .arg(JobStore::kSearchHeadJobs + 700)));
    // The text between the quotes is a literal percent sign, the placeholder %1 and another
    // percent sign; %2 takes an optional further condition.
    const QString listed = QStringLiteral(
        "SELECT \"业务编号\" FROM \"维修业务\" WHERE \"联系电话\" LIKE '%%1%'%2 ORDER BY "
        "\"流水号\"");
    // Both values go into one arg() call, which replaces them together. Chained calls would go
    // wrong: after inserting 1 the pattern reads '%1%' again, and the second call would replace
    // that instead of %2.
    const QList<qint64> all = column(w.db(), listed.arg(QStringLiteral("1"), QString()));
    // The offset kSearchHeadJobs - 1 finds the 流水号 of the last job inside the head, so the
    // condition admits exactly the kSearchHeadJobs oldest jobs.
    const QList<qint64> first = column(
        w.db(), listed.arg(QStringLiteral("1"),
                           QStringLiteral(" AND \"流水号\" <= (SELECT \"流水号\" FROM \"维修业务\" "
                                          "ORDER BY \"流水号\" LIMIT 1 OFFSET %1)")
                               .arg(JobStore::kSearchHeadJobs - 1)));
    // Both conditions carry the test: there must be enough matches in the head to fill 128 places,
    // and more matches beyond it, so that something remains to be added.
    QVERIFY(first.size() > 128 && first.size() < all.size());

    JobStore store(w.db());
    const auto head = store.searchHead(JobSearchField::Phone, QStringLiteral("1"), 128);
    QVERIFY(head);
    QCOMPARE(head->size(), 128);
    // The head must be the beginning of the full result, row for row; otherwise rows already on
    // screen would change when the rest arrives.
    QCOMPARE(
        (*store.search(JobSearchField::Phone, QStringLiteral("1")))->rowIds().mid(0, head->size()),
        *head);
    // Too few among the oldest, or (in the file) answered by an index:
    // searched whole.
    QVERIFY(!store.searchHead(JobSearchField::Phone, QStringLiteral("1"), first.size() + 1));
    // One check for both back ends: a head is required on the server and must be absent in the
    // file.
    QCOMPARE(bool(store.searchHead(JobSearchField::Phone, QStringLiteral("0000"), 128)),
             test::onServerBackend());
    QCOMPARE(bool(store.searchHead(JobSearchField::Address, QStringLiteral("南京"), 128)),
             test::onServerBackend());

    test::FakeContext ctx;
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    auto* summary = test::child<QLabel>(win, u"业务_页数");
    test::child<QComboBox>(win, u"组_业务查找")->setCurrentIndex(3);  // 联系电话
    test::edit(win, u"编_业务查找")->setText(QStringLiteral("1"));
    test::child<QPushButton>(win, u"按_业务查找")->click();
    JobGridModel* model = win.jobModel();
    // Checked right after click(), before the event loop runs again, so the window is still in its
    // first stage. Anything that processes events in between could let the rest arrive and spoil
    // the next checks.
    QCOMPARE(summary->text(), QStringLiteral("正在搜索…"));
    QCOMPARE(model->rowCount(), int(JobProcessingWindow::kFirstShownJobs));
    QList<qint64> shownFirst;
    for (int r = 0; r < model->rowCount(); ++r) shownFirst << model->rowKey(r).toLongLong();
    QCOMPARE(shownFirst, first.mid(0, JobProcessingWindow::kFirstShownJobs));
    // The cursor is moved while the list is still short, so the later checks show that adding the
    // rest disturbs neither the row nor the job.
    win.jobGrid()->setCurrentIndex(model->index(5, 0));
    QTRY_COMPARE(summary->text(), QStringLiteral("共搜索到%1条记录").arg(all.size()));
    QCOMPARE(model->rowCount(), int(all.size()));
    QList<qint64> shown;
    for (int r = 0; r < model->rowCount(); ++r) shown << model->rowKey(r).toLongLong();
    QCOMPARE(shown, all);
    QCOMPARE(win.jobGrid()->currentIndex().row(), 5);  // the cursor stayed
    QCOMPARE(win.currentJob(), std::optional<qint64>(all[5]));

    // Another search before the rest was read: only the new one is shown.
    test::child<QPushButton>(win, u"按_业务查找")->click();
    QCOMPARE(summary->text(), QStringLiteral("正在搜索…"));
    // The event loop has not run since the last click, so the rest of that search is still
    // outstanding when the new one starts.
    test::edit(win, u"编_业务查找")->setText(QStringLiteral("0000"));
    test::child<QPushButton>(win, u"按_业务查找")->click();
    const qsizetype zeroCount =
        column(w.db(), listed.arg(QStringLiteral("0000"), QString())).size();
    const QString zeros = QStringLiteral("共搜索到%1条记录").arg(zeroCount);
    // (on the server this one too shows its first matches first)
    QTRY_COMPARE(summary->text(), zeros);
    // Gives a late result of the replaced search time to arrive; the text is then compared again
    // to show that it did not overwrite the new count.
    QTest::qWait(50);
    QCOMPARE(summary->text(), zeros);
    QCOMPARE(model->rowCount(), int(zeroCount));
    QCOMPARE(model->rowKey(int(zeroCount) - 1).toLongLong(),
             column(w.db(), listed.arg(QStringLiteral("0000"), QString())).last());
}

// Creates the QApplication that the widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(JobListsTest)
#include "job_lists_test.moc"
