// Counter sales against a fresh database: numbers, the all-or-nothing save,
// the delete, and the lists of the lower half.
#include <QtTest>

#include "Books.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

// The selling price is left at 0, since a sale takes its price and its purchase price from the
// lines and not from the inventory.
void addPart(test::TestWorkspace& tw, qint64 number, double stock, double purchasePrice) {
    QVERIFY(test::addPart(tw.db(), test::PartSeed(number).stock(stock).prices(purchasePrice, 0)));
}

double stock(test::TestWorkspace& tw, qint64 number) {
    return tw
        .scalar(QStringLiteral("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = ?"),
                {number})
        .toDouble();
}

// A table name cannot be bound as a parameter, so it is put into the text of the statement; the
// Chinese names arrive as UTF-8 bytes.
qint64 count(test::TestWorkspace& tw, const char* table) {
    return tw.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table)))
        .toLongLong();
}

// The default date is the day before the 17th on which the cases save, so a date taken from the
// wrong one of the two shows up.
SaleDocument doc(const QString& number, const QDate& date = QDate(2011, 2, 16)) {
    return {number,
            date,
            QStringLiteral("王五"),
            QStringLiteral("张三"),
            QStringLiteral("0571-1"),
            QStringLiteral("西湖区"),
            SalePayment::OnCredit};
}

// Two lines: 3 × 25 of part 7 (bought at 20) and 2 × 6.25 of part 8 (at 1.5).
QVector<SaleLine> twoLines() {
    // The figures are quantity, unit price, line total and purchase price. These lines make a
    // profit of 15 + 9.5 = 24.5, the amount the ledger checks below look for.
    return {{7, QStringLiteral("电机"), QStringLiteral("M7"), 3, 25, 75, 20},
            {8, QStringLiteral("电容"), QStringLiteral("M8"), 2, 6.25, 12.5, 1.5}};
}

}  // namespace

// Each case opens its own workspace, so the cases share no rows and can run in any order. A slot
// ending in _data fills the table for the slot of the same name, which Qt Test then runs once for
// each row, again with a fresh workspace.
class SalesStoreTest : public QObject {
    Q_OBJECT
  private slots:
    void documentNumbers() {
        test::TestWorkspace tw;
        SalesStore store(tw.db());
        const QDateTime at(QDate(2011, 2, 17), QTime(10, 5, 7));
        // Year, month, day and second are joined without leading zeros, and the hour and minute
        // are left out: 2011, 2, 17 and 7 give 20112177.
        QCOMPARE(SalesStore::documentNumber(at), QStringLiteral("XS-20112177"));
        QCOMPARE(SalesStore::documentNumber(QDateTime(QDate(2011, 12, 5), QTime(23, 59, 48))),
                 QStringLiteral("XS-201112548"));
        // Nothing is stored yet, so the proposal is the bare number.
        QCOMPARE(store.proposeNumber(at).value_or(QString()), QStringLiteral("XS-20112177"));
        // Another minute, same second: the number is taken, so a suffix follows.
        QCOMPARE(store.save(doc(QStringLiteral("XS-20112177")), twoLines(), QDate(2011, 2, 17)),
                 SalesStore::SaveResult::Saved);
        QCOMPARE(store.proposeNumber(at.addSecs(60)).value_or(QString()),
                 QStringLiteral("XS-20112177-2"));
        // Neither part of these lines is in the inventory here, and the sale is saved all the
        // same.
        QCOMPARE(store.save(doc(QStringLiteral("XS-20112177-2")), twoLines(), QDate(2011, 2, 17)),
                 SalesStore::SaveResult::Saved);
        // The suffix counts on past the numbers taken: the bare one and -2 exist, so -3 is next.
        QCOMPARE(store.proposeNumber(at).value_or(QString()), QStringLiteral("XS-20112177-3"));
    }

    void saveStoresEverythingAndBooksTheExactProfit() {
        test::TestWorkspace tw;
        addPart(tw, 7, 10, 20);
        addPart(tw, 8, 1, 1.5);  // selling more than is in stock lets it go below zero
        SalesStore store(tw.db());
        // The number is stored trimmed, and the ledger names the sale by it.
        QCOMPARE(store.save(doc(QStringLiteral("　XS-1 ")), twoLines(), QDate(2011, 2, 17)),
                 SalesStore::SaveResult::Saved);
        // 10 − 3 = 7 and 1 − 2 = −1: the save itself does not stop at the stock, which is asked
        // about separately through exceedsStock.
        QCOMPARE(stock(tw, 7), 7.0);
        QCOMPARE(stock(tw, 8), -1.0);
        // The date is the document's own, not the day of the save, and the closing 1 is how
        // SalePayment::OnCredit is stored.
        QCOMPARE(tw.scalar("SELECT \"单据编号\" || '|' || \"单据日期\" || '|' || \"经手人\" || '|' "
                           "|| \"客户\" || '|' || \"电话\" || '|' || \"地址\" || '|' || \"结账\" "
                           "FROM \"销售管理\"")
                     .toString(),
                 QStringLiteral("XS-1|2011-02-16 00:00:00|王五|张三|0571-1|西湖区|1"));
        // The inner select sorts the lines first, so that they are joined in the order they were
        // given.
        QCOMPARE(tw.scalar("SELECT group_concat(\"单据编号\" || '/' || \"名称\" || '/' || "
                           "\"数量\" || '/' || \"单价\" || '/' || \"总价\", ';') FROM "
                           "(SELECT * FROM \"销售配件\" ORDER BY \"编号\") AS t")
                     .toString(),
                 QStringLiteral("XS-1/电机/3.0/25.0/75.0;XS-1/电容/2.0/6.25/12.5"));
        // Profit: 75 − 3 × 20 + 12.5 − 2 × 1.5 = 24.5, dated on the document,
        // numbered by the day of the save.
        QCOMPARE(tw.scalar("SELECT \"单据编号\" || '|' || \"日期\" || '|' || \"类型\" || '|' || "
                           "\"客户\" || '|' || \"金额\" || '|' || \"备注\" || '|' || "
                           "\"收入类型\" || '|' || \"收入编号\" || '|' || \"员工\" || '|' || "
                           "\"是否结算\" FROM \"日常收支\"")
                     .toString(),
                 QStringLiteral("RC-2011-2-17XS|2011-02-16 00:00:00|0|张三|24.5|销售业务|"
                                "销售业务|XS-1|王五|0"));
        // With a purchase price of 0 the profit of each line is its whole total. QCOMPARE allows
        // doubles a small relative difference, so this asks for the right sum and not for the same
        // last bit.
        const QVector<SaleLine> fractions{{7, "a", "", 1, 0.1, 0.1, 0},
                                          {8, "b", "", 1, 0.2, 0.2, 0}};
        QCOMPARE(SalesStore::profit(fractions), 0.1 + 0.2);
    }

    void failedLedgerInsertLeavesNothing() {
        test::TestWorkspace tw;
        addPart(tw, 7, 10, 20);
        addPart(tw, 8, 10, 1.5);
        // From here on each insert into the ledger fails, so the sale cannot be completed.
        QVERIFY(
            tw.refuse(QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT ON \"日常收支\"")));
        SalesStore store(tw.db());
        QCOMPARE(store.save(doc(QStringLiteral("XS-1")), twoLines(), QDate(2011, 2, 17)),
                 SalesStore::SaveResult::Failed);
        // Whatever the save had written by the time the ledger refused must be gone again: the
        // document, its lines and the change of stock.
        QCOMPARE(count(tw, "销售管理"), 0);
        QCOMPARE(count(tw, "销售配件"), 0);
        QCOMPARE(count(tw, "日常收支"), 0);
        QCOMPARE(stock(tw, 7), 10.0);
        QCOMPARE(stock(tw, 8), 10.0);
    }

    void refusedDocuments_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("result");
        // The number is trimmed before it is compared, so this meets the XS-1 saved first. A taken
        // number has a result of its own, unlike the other refusals, which are plain Failed.
        QTest::newRow("number taken, also with blanks around it")
            << QStringLiteral(" XS-1 ") << 1.0 << 2.0
            << int(SalesStore::SaveResult::DuplicateNumber);
        // A full-width space and an ordinary one: trimmed, nothing is left to name the document
        // by.
        QTest::newRow("blank number")
            << QStringLiteral("　 ") << 1.0 << 2.0 << int(SalesStore::SaveResult::Failed);
        // This row and those below use the free number XS-2, so that the number cannot be what is
        // refused.
        QTest::newRow("negative quantity")
            << QStringLiteral("XS-2") << -1.0 << 2.0 << int(SalesStore::SaveResult::Failed);
        QTest::newRow("price out of range")
            << QStringLiteral("XS-2") << 1.0 << 1e12 << int(SalesStore::SaveResult::Failed);
        // NaN compares false with every number, so a check such as quantity < 0 would not catch it
        // by itself.
        QTest::newRow("not a number")
            << QStringLiteral("XS-2") << qQNaN() << 2.0 << int(SalesStore::SaveResult::Failed);
        // Parts are sold in whole pieces, here as in the returns.
        QTest::newRow("fractional quantity")
            << QStringLiteral("XS-2") << 1.5 << 2.0 << int(SalesStore::SaveResult::Failed);
    }
    void refusedDocuments() {
        QFETCH(QString, number);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(int, result);
        test::TestWorkspace tw;
        addPart(tw, 7, 10, 1);
        SalesStore store(tw.db());
        // A good sale goes first: it takes the number XS-1, brings the stock from 10 to 9 and
        // books one ledger row.
        QCOMPARE(
            store.save(doc(QStringLiteral("XS-1")), {{7, "a", "", 1, 2, 2, 1}}, QDate(2011, 2, 17)),
            SalesStore::SaveResult::Saved);
        // The total is worked out from the row's own figures, so a total that does not fit cannot
        // be the reason for the refusal.
        const QVector<SaleLine> line{{7, "a", "", quantity, price, quantity * price, 1}};
        QCOMPARE(int(store.save(doc(number), line, QDate(2011, 2, 17))), result);
        // One of each and a stock of 9 are what the first sale left; the refused one must add
        // nothing to them.
        QCOMPARE(count(tw, "销售管理"), 1);
        QCOMPARE(count(tw, "销售配件"), 1);
        QCOMPARE(count(tw, "日常收支"), 1);
        QCOMPARE(stock(tw, 7), 9.0);
    }

    void stockCheck() {
        test::TestWorkspace tw;
        addPart(tw, 7, 5, 1);
        SalesStore store(tw.db());
        // The result holds two answers: ok() says whether the stock could be read, the value
        // whether the quantity is above it. Testing the result alone would take a successful "no"
        // for a "yes".
        const Result<bool> atStock = store.exceedsStock(7, 5);
        QVERIFY(atStock.ok());
        // Selling exactly what is there is not too much; only a quantity above the 5 in stock is.
        QVERIFY(!*atStock);
        QVERIFY(store.exceedsStock(7, 6).value());
        // The quantity is compared as it stands: cut to a whole 5 it would pass.
        QVERIFY(store.exceedsStock(7, 5.5).value());
        QVERIFY(!store.exceedsStock(99, 1000).value());  // not in the inventory: nothing to check
    }

    // Deleting a document undoes its save: the books after the save and
    // the deletion are those before the save, except that income a pay
    // settlement has paid a commission on stays and is reversed by an
    // expense row. Lines stored before they named their part go back to the
    // only part of their name and model; a part gone from the inventory gets
    // nothing back.
    void deleteUndoesTheSale_data() {
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("lines");
        // Two states of settlement by three kinds of lines make six rows, with names such as
        // "settled, part deleted".
        for (bool settled : {false, true})
            for (const char* lines : {"named", "unnamed (older file)", "part deleted"})
                QTest::addRow("%s, %s", settled ? "settled" : "not settled", lines)
                    << settled << QString::fromLatin1(lines);
    }
    void deleteUndoesTheSale() {
        QFETCH(bool, settled);
        QFETCH(QString, lines);
        test::TestWorkspace tw;
        addPart(tw, 7, 10, 20);
        addPart(tw, 8, 10, 1.5);
        // Named as the lines name them, for the lines stored without a part.
        QVERIFY(
            tw.exec(QStringLiteral("UPDATE \"配件管理\" SET \"名称\" = CASE \"配件编号\" WHEN 7 "
                                   "THEN '电机' ELSE '电容' END, "
                                   "\"型号\" = CASE \"配件编号\" WHEN 7 THEN 'M7' ELSE 'M8' END")));
        SalesStore store(tw.db());
        // Taken once the parts are in and renamed but before the first sale, as the starting point
        // for the expected books.
        const test::Books before = test::books(tw);
        QCOMPARE(store.save(doc(QStringLiteral("XS-1")), twoLines(), QDate(2011, 2, 17)),
                 SalesStore::SaveResult::Saved);
        // A second sale of the same parts and amounts, so that a removal reaching beyond XS-1
        // would show in the stock, the ledger or the lines left.
        QCOMPARE(store.save(doc(QStringLiteral("XS-2")), twoLines(), QDate(2011, 2, 17)),
                 SalesStore::SaveResult::Saved);
        // The books with XS-2 alone: one profit of 24.5, 3 of part 7 and 2
        // of part 8 sold.
        test::Books afterOne = before;
        // Worked out by hand instead of read after a save, so the expected books do not rest on
        // the code under test.
        afterOne.income += 24.5;
        afterOne.rows += 1;
        afterOne.stock[7] -= 3;
        afterOne.stock[8] -= 2;
        // Takes the part number from the lines of both sales; the removal then has only the name
        // and model to go by, such as 电机 and M7.
        if (lines == QLatin1String("unnamed (older file)"))
            QVERIFY(tw.exec(QStringLiteral("UPDATE \"销售配件\" SET \"配件编号\" = NULL")));
        // The part goes after both sales, so the stored line still names a number that the
        // inventory no longer has.
        if (lines == QLatin1String("part deleted"))
            QVERIFY(tw.exec(QStringLiteral("DELETE FROM \"配件管理\" WHERE \"配件编号\" = 8")));
        // The save stores 0 in this column; −1 marks the row as settled. The ledger rows of both
        // sales are marked.
        if (settled) QVERIFY(tw.exec(QStringLiteral("UPDATE \"日常收支\" SET \"是否结算\" = -1")));

        // The day of the removal differs from the document's date and from the day of the save, so
        // the reversal below shows which of them it uses.
        const Result<SaleRemoval> removed = store.remove(QStringLiteral("XS-1"), QDate(2011, 3, 1));
        QVERIFY(removed);
        test::Books expected = afterOne;
        if (lines == QLatin1String("part deleted")) {
            // The 3 of part 7 still go back; only the line of part 8 is reported as not returned,
            // and the removal succeeds nevertheless.
            expected.stock.remove(8);
            QCOMPARE(removed->notReturned.size(), 1);
            QCOMPARE(removed->notReturned[0].name, QStringLiteral("电容"));
        }
        if (settled) {
            // Against the books with XS-2 alone there are two more rows, the income that stays and
            // its reversal; income and expense each rise by 24.5, so the balance is the same as if
            // the sale were gone.
            expected.income += 24.5;   // the settled row stays
            expected.expense += 24.5;  // and is reversed
            expected.rows += 2;
            QCOMPARE(removed->incomeReversed, 24.5);
            // Type 1 is the expense, where the sale's own row has 0. The reversal is dated and
            // numbered by the day of the removal, still names XS-1 and its handler, and starts out
            // unsettled.
            QCOMPARE(
                tw
                    .scalar(QStringLiteral(
                        "SELECT \"单据编号\" || '|' || \"日期\" || '|' || \"收入类型\" || '|' || "
                        "\"收入编号\" || '|' || \"员工\" || '|' || \"是否结算\" FROM \"日常收支\" "
                        "WHERE \"类型\" = 1"))
                    .toString(),
                QStringLiteral("RC-2011-3-1XS|2011-03-01 00:00:00|销售业务|XS-1|王五|0"));
        } else {
            // Unsettled income is simply deleted, so no expense row appears and the expected books
            // stay at those of XS-2.
            QCOMPARE(removed->incomeRemoved, 24.5);
        }
        QCOMPARE(test::books(tw), expected);
        QCOMPARE(count(tw, "销售管理"), 1);
        // The lines of XS-1 are gone as well, and only those.
        QCOMPARE(
            tw.scalar("SELECT group_concat(DISTINCT \"单据编号\") FROM \"销售配件\"").toString(),
            QStringLiteral("XS-2"));
        QVERIFY(!store.remove(QStringLiteral("XS-1"), QDate(2011, 3, 1)));  // not there any more
        QCOMPARE(test::books(tw), expected);
    }

    // Each row blocks a different step of the removal, so that a failure at any of the three has
    // to undo the other two.
    void aFailedDeleteChangesNothing_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("document") << "BEFORE DELETE ON \"销售管理\"";
        QTest::newRow("ledger row") << "BEFORE DELETE ON \"日常收支\"";
        QTest::newRow("stock") << "BEFORE UPDATE ON \"配件管理\"";
    }
    void aFailedDeleteChangesNothing() {
        QFETCH(QString, trigger);
        test::TestWorkspace tw;
        addPart(tw, 7, 10, 20);
        addPart(tw, 8, 10, 1.5);
        SalesStore store(tw.db());
        QCOMPARE(store.save(doc(QStringLiteral("XS-1")), twoLines(), QDate(2011, 2, 17)),
                 SalesStore::SaveResult::Saved);
        // Taken after the sale, since a failed removal has to leave the sale standing.
        const test::Books before = test::books(tw);
        // The trigger comes only after the save: the one on stock updates would otherwise stop the
        // sale too, as that changes the stock itself.
        QVERIFY(tw.refuse(QStringLiteral("refuse"), trigger));
        QVERIFY(!store.remove(QStringLiteral("XS-1"), QDate(2011, 2, 17)));
        QCOMPARE(count(tw, "销售配件"), 2);
        QCOMPARE(count(tw, "销售管理"), 1);
        QCOMPARE(test::books(tw), before);
    }

    void listsOfTheLowerHalf() {
        test::TestWorkspace tw;
        SalesStore store(tw.db());
        // A document without lines can be saved; the lists need only its head.
        const QVector<SaleLine> none;
        auto save = [&](const QString& number, const QDate& date, const QString& handler,
                        SalePayment payment) {
            SaleDocument d = doc(number, date);
            d.handler = handler;
            d.payment = payment;
            QCOMPARE(store.save(d, none, QDate(2011, 2, 17)), SalesStore::SaveResult::Saved);
        };
        save(QStringLiteral("XS-a"), QDate(2011, 2, 16), QStringLiteral("王五"),
             SalePayment::Settled);
        // Number and handler are picked for the searches below: the underscore is a wildcard in
        // SQL LIKE, and 王五五 contains 王五 without being it.
        save(QStringLiteral("XS-b_1"), QDate(2011, 2, 17), QStringLiteral("王五五"),
             SalePayment::OnCredit);
        save(QStringLiteral("XS-c"), QDate(2011, 2, 17), QStringLiteral("李四"),
             SalePayment::Settled);
        // A failed read gives a list with a text of its own, so it cannot pass for an empty one.
        auto numbers = [](const Result<SaleList>& l) {
            QStringList out;
            if (!l) return QStringList{QStringLiteral("read failed")};
            for (const SaleListRow& r : l->rows) out << r.number;
            return out;
        };
        QCOMPARE(numbers(store.byPayment(SalePayment::Settled)), (QStringList{"XS-a", "XS-c"}));
        QCOMPARE(numbers(store.byPayment(SalePayment::OnCredit)), QStringList{"XS-b_1"});
        // Read in blocks: the same rows in the same order, found by number,
        // and a row taken out as the grid deletes it.
        for (SalePayment p : {SalePayment::Settled, SalePayment::OnCredit}) {
            // The result holds a pointer to the block list, hence the double step of (*blocks)->
            // here.
            const auto blocks = store.byPaymentBlocks(p);
            QVERIFY(blocks);
            const QVector<SaleListRow> all = store.byPayment(p)->rows;
            QCOMPARE((*blocks)->size(), all.size());
            // Asking for 100 rows where there are fewer gives just those there are.
            const auto read = (*blocks)->read(0, 100);
            QCOMPARE(read.size(), all.size());
            for (qsizetype i = 0; i < all.size(); ++i) {
                QCOMPARE(read[i].key.toString(), all[i].number);
                QCOMPARE(read[i].record.customer, all[i].customer);
                QCOMPARE(read[i].record.date, all[i].date);
                QCOMPARE(read[i].record.paymentText, all[i].paymentText);
            }
        }
        const auto settled = store.byPaymentBlocks(SalePayment::Settled).value();
        // The settled sales are XS-a and XS-c, so one row read from position 1 is XS-c.
        QCOMPARE(settled->read(1, 1).value(0).key.toString(), QStringLiteral("XS-c"));
        QCOMPARE(settled->find(QStringLiteral("XS-c")), 1);
        // The document exists but is on credit; a number outside this list is answered with −1.
        QCOMPARE(settled->find(QStringLiteral("XS-b_1")), -1);
        // Takes XS-a out of this list only, and XS-c moves up to position 0. The document stays in
        // the database, as the three numbers found next show.
        settled->remove(0);
        QCOMPARE(settled->size(), 1);
        QCOMPARE(settled->find(QStringLiteral("XS-c")), 0);
        QCOMPARE(numbers(store.numberContains(QString())).size(), 3);
        // The underscore must stand for itself; as a wildcard it would match all three numbers.
        QCOMPARE(numbers(store.numberContains(QStringLiteral("_"))), QStringList{"XS-b_1"});
        QCOMPARE(numbers(store.handlerContains(QStringLiteral("王五"))),
                 (QStringList{"XS-a", "XS-b_1"}));
        // Unlike handlerContains, this wants the whole name, so 王五五 is left out.
        QCOMPARE(numbers(store.handlerIs(QStringLiteral("王五"))), QStringList{"XS-a"});
        QCOMPARE(numbers(store.onDate(QDate(2011, 2, 17))), (QStringList{"XS-b_1", "XS-c"}));
        // A day without sales is a successful read with no rows, not a failure.
        const Result<SaleList> empty = store.onDate(QDate(2011, 2, 18));
        QVERIFY(empty.ok());
        QVERIFY(empty->rows.isEmpty());
        QCOMPARE(numbers(store.document(QStringLiteral("XS-c"))), QStringList{"XS-c"});
        // The number must match in full; the common beginning XS- finds nothing.
        QVERIFY(store.document(QStringLiteral("XS-"))->rows.isEmpty());
    }

    void pagesOfTwoHundred() {
        test::TestWorkspace tw;
        {
            // One transaction for all the rows spares a commit for each insert; the block ends it
            // before the store reads.
            Transaction tx(tw.db());
            // One row more than a page holds, the smallest number that needs a second page.
            for (int n = 1; n <= 201; ++n)
                QVERIFY(tw.exec("INSERT INTO \"销售管理\" (\"单据编号\", \"结账\") VALUES (?, 0)",
                                {QStringLiteral("XS-%1").arg(n)}));
            QVERIFY(tx.commit());
        }
        SalesStore store(tw.db());
        // The page is asked for as text.
        const Result<SalePage> read = store.page(QStringLiteral("2"));
        QVERIFY(read.ok());
        const SalePage& p2 = *read;
        QCOMPARE(p2.window.summary(), QStringLiteral("共有2页 共有201条数据 每页显示200条数据"));
        // The last page is filled up from the one before it: with 201 rows it starts at the second
        // row and shows XS-2 to XS-201, where skipping 200 rows would leave only XS-201. The two
        // pages therefore overlap.
        QCOMPARE(p2.rows.size(), 200);
        QCOMPARE(p2.rows.first().number, QStringLiteral("XS-2"));
        QCOMPARE(p2.rows.last().number, QStringLiteral("XS-201"));
    }
};

// Runs the cases without a GUI application, so no display is needed. The include after it brings
// in the moc output, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(SalesStoreTest)
#include "sales_store_test.moc"
