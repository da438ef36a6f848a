// The pages of the long lists (customers, sales documents, finished jobs,
// parts) read their keys from the nearer end of the list: the rows, their
// order and the counts must be those of plain LIMIT/OFFSET paging.
#include <QTest>

#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "jobs/FollowUpStore.h"
#include "people/CustomerStore.h"
#include "stock/PartStore.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

// Both ends are included; the list is empty when from is greater than to.
QList<qint64> range(qint64 from, qint64 to) {
    QList<qint64> r;
    for (qint64 n = from; n <= to; ++n) r << n;
    return r;
}

// 1 … 450 without 10 and 300, in list order: 448 rows, three pages.
QList<qint64> seeded() {
    // The gaps make position and number drift apart: at index i stands i + 1 up to number 9, i + 2
    // from 11 to 299 and i + 3 from 301. A page computed from the numbers instead of from the rows
    // would therefore be off.
    QList<qint64> r = range(1, 450);
    r.removeAll(10);
    r.removeAll(300);
    return r;
}

}  // namespace

// Each test fills its table inside one transaction, then compares the store's pages with slices of
// a list worked out here. Page numbers are passed as text, the form in which the stores take them.
class ListPagesTest : public QObject {
    Q_OBJECT

  private slots:
    void customerPages();
    void customerPagesOfOneSex();
    void salesDocumentPages();
    void finishedJobPages();
    void partPages();
};

// Pages 1 to 3 show positions 1–200, 201–400 and 249–448; a page past the
// end shows the last one.
void ListPagesTest::customerPages() {
    test::TestWorkspace w;
    {
        // One transaction for all rows spares SQLite a commit for each insert. The block ends
        // before the store reads, and leaving it without commit() would roll the rows back.
        Transaction tx(w.db());
        for (qint64 n : range(1, 450))
            QVERIFY(w.exec(QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\", "
                                          "\"性别\") VALUES (?, ?, ?)"),
                           {n, QStringLiteral("客户%1").arg(n), int(n % 2)}));
        QVERIFY(w.exec(QStringLiteral("DELETE FROM \"客户管理\" WHERE \"客户编号\" IN (10, 300)")));
        QVERIFY(tx.commit());
    }
    CustomerStore store(w.db());
    // Reduces a page to its customer numbers, so that rows and order are compared in one step.
    const auto numbers = [](const CustomerPage& p) {
        QList<qint64> r;
        for (const CustomerRecord& c : p.customers) r << c.number;
        return r;
    };
    const QList<qint64> all = seeded();
    const CustomerPage first = store.page(CustomerFilter::All, QStringLiteral("1"));
    QVERIFY(first.ok);
    // 448 rows at 200 a page give two full pages and a rest of 48, hence three pages.
    QCOMPARE(first.window.summary(), QStringLiteral("共有3页 共有448条数据 每页显示200条数据"));
    QCOMPARE(numbers(first), all.mid(0, 200));
    QCOMPARE(first.customers[0].name, QStringLiteral("客户1"));
    // Index 200 holds number 202, so this page runs from 202 to 402 without 300.
    QCOMPARE(numbers(store.page(CustomerFilter::All, QStringLiteral("2"))), all.mid(200, 200));
    const CustomerPage last = store.page(CustomerFilter::All, QStringLiteral("3"));
    // The last page is moved back to stay full: it starts at 448 - 200 = 248 and so repeats rows
    // 249 to 400 of page two.
    QCOMPARE(numbers(last), all.mid(248, 200));
    // Index 248 lies between the two gaps, hence 248 + 2 = 250.
    QCOMPARE(last.customers.first().number, 250);
    QCOMPARE(last.customers.last().name, QStringLiteral("客户450"));
    // A number past the end is brought back to the last page instead of giving an empty list.
    QCOMPARE(numbers(store.page(CustomerFilter::All, QStringLiteral("9"))), all.mid(248, 200));
}

// The filter's bound value comes before the page's: 女 is the even numbers.
void ListPagesTest::customerPagesOfOneSex() {
    test::TestWorkspace w;
    {
        Transaction tx(w.db());
        // 900 rows, so that the half passing the filter still fills more than two pages.
        for (qint64 n : range(1, 900))
            QVERIFY(w.exec(QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"性别\") "
                                          "VALUES (?, ?)"),
                           {n, int(n % 2)}));
        QVERIFY(tx.commit());
    }
    CustomerStore store(w.db());
    QList<qint64> even;
    for (qint64 n = 2; n <= 900; n += 2) even << n;
    // Of the 450 matching rows the last page starts at 450 - 200 = 250, which is number 502.
    for (const auto& [page, from] : {std::pair{"1", 0}, std::pair{"2", 200}, std::pair{"3", 250}}) {
        const CustomerPage p = store.page(CustomerFilter::Female, QString::fromUtf8(page));
        QVERIFY(p.ok);
        // The count is that of the filtered rows, not of the 900 in the table.
        QCOMPARE(p.window.recordCount, 450);
        QList<qint64> shown;
        for (const CustomerRecord& c : p.customers) shown << c.number;
        QCOMPARE(shown, even.mid(from, 200));
    }
}

void ListPagesTest::salesDocumentPages() {
    test::TestWorkspace w;
    {
        Transaction tx(w.db());
        // The document numbers are text, and by text XS-100 would come before XS-2. The expected
        // order is that of the numeric part, which is also the order of insertion.
        for (qint64 n : range(1, 450))
            QVERIFY(w.exec(QStringLiteral("INSERT INTO \"销售管理\" (\"单据编号\", \"结账\") "
                                          "VALUES (?, 0)"),
                           {QStringLiteral("XS-%1").arg(n)}));
        QVERIFY(w.exec(
            QStringLiteral("DELETE FROM \"销售管理\" WHERE \"单据编号\" IN ('XS-10', 'XS-300')")));
        QVERIFY(tx.commit());
    }
    SalesStore store(w.db());
    const QList<qint64> all = seeded();
    for (const auto& [page, from] : {std::pair{"1", 0}, std::pair{"2", 200}, std::pair{"3", 248}}) {
        const Result<SalePage> read = store.page(QString::fromUtf8(page));
        QVERIFY(read.ok());
        // Refers into the result, so it may be used after ok() has been checked and while read
        // exists.
        const SalePage& p = *read;
        QCOMPARE(p.window.pageCount, 3);
        QCOMPARE(p.window.recordCount, 448);
        QStringList shown, wanted;
        for (const SaleListRow& r : p.rows) shown << r.number;
        for (qint64 n : all.mid(from, 200)) wanted << QStringLiteral("XS-%1").arg(n);
        QCOMPARE(shown, wanted);
    }
}

// Finished jobs only, by job number (inserted out of that order), counted
// without the other states and the unknown ones.
void ListPagesTest::finishedJobPages() {
    test::TestWorkspace w;
    QList<qint64> finished;
    {
        Transaction tx(w.db());
        // Numbers 1 … 600 inserted from the top down; every third one is
        // open (state 1), number 7 has a state the program does not know.
        for (qint64 n = 600; n >= 1; --n) {
            // 7 is tested first and gets state 9; multiples of three get 1 and the rest 4. So 6 is
            // open, 7 unknown and 8 finished.
            const int status = n == 7 ? 9 : n % 3 == 0 ? 1 : 4;
            QVERIFY(w.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", "
                                          "\"维修状态\") VALUES (?, ?, ?)"),
                           {n, QStringLiteral("客户%1").arg(n), status}));
            // The loop counts down, so prepending leaves the list in ascending order.
            if (status == 4) finished.prepend(n);
        }
        QVERIFY(tx.commit());
    }
    // 600 less the 200 multiples of three less number 7.
    QCOMPARE(finished.size(), 399);
    FollowUpStore store(w.db());
    // The last page starts at 399 - 200 = 199 and shares one row with the first. An empty page
    // text gives the first page.
    for (const auto& [page, from] : {std::pair{"1", 0}, std::pair{"2", 199}, std::pair{"", 0}}) {
        const FollowUpPage p = store.page(QString::fromUtf8(page));
        QVERIFY(p.ok);
        QCOMPARE(p.window.summary(), QStringLiteral("共有2页 共有399条数据 每页显示200条数据"));
        QList<qint64> shown;
        for (const FollowUpListRow& r : p.rows) shown << r.number;
        QCOMPARE(shown, finished.mid(from, 200));
    }
    const FollowUpPage last = store.page(QStringLiteral("2"));
    // Up to 301 there are 100 multiples of three and the 7, so 301 is the 200th finished job, at
    // index 199.
    QCOMPARE(last.rows.first().number, 301);
    // The first cell shows the job number with the prefix YW-, while the row's number field stays
    // the bare integer.
    QCOMPARE(last.rows.last().cells[0], QStringLiteral("YW-599"));
    QCOMPARE(last.rows.last().cells[3], QStringLiteral("客户599"));
}

void ListPagesTest::partPages() {
    test::TestWorkspace w;
    {
        Transaction tx(w.db());
        for (qint64 n : range(1, 450))
            QVERIFY(w.exec(QStringLiteral("INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", "
                                          "\"数量\", \"进货价\") VALUES (?, ?, 1, 2)"),
                           {n, QStringLiteral("配件%1").arg(n)}));
        QVERIFY(w.exec(QStringLiteral("DELETE FROM \"配件管理\" WHERE \"配件编号\" IN (10, 300)")));
        QVERIFY(tx.commit());
    }
    PartStore store(w.db());
    const QList<qint64> all = seeded();
    for (const auto& [page, from] : {std::pair{"1", 0}, std::pair{"2", 200}, std::pair{"3", 248}}) {
        const Result<PartPage> read = store.page(QString::fromUtf8(page));
        QVERIFY(read.ok());
        const PartPage& p = *read;
        QCOMPARE(p.window.recordCount, 448);
        // The value covers the page shown: 200 parts, each one piece at 2, make 400, whereas all
        // 448 would make 896. The last page is full too, so the sum is the same on all three.
        QCOMPARE(p.purchaseValue, 400.0);
        QList<qint64> shown;
        for (const PartRecord& r : p.parts) shown << r.number;
        QCOMPARE(shown, all.mid(from, 200));
    }
}

// No widgets are used here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(ListPagesTest)
#include "list_pages_test.moc"
