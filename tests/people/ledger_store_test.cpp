// The ledger's rows, filters, totals and hand-kept entries against a fresh
// database.
#include <QtTest>

#include "TestWorkspace.h"
#include "people/LedgerStore.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

// A row as the writers store it; type and amount as given (null when invalid).
void addRow(test::TestWorkspace& tw, const QString& number, const QDate& date, const QVariant& type,
            const QVariant& amount, const QString& kind = {}, const QString& employee = {}) {
    // QVERIFY leaves only the function it stands in, so a failed insert ends this helper and marks
    // the test as failed while the caller goes on. Dates are stored as text with a midnight time.
    QVERIFY(
        tw.exec("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\", "
                "\"收入类型\", \"员工\") VALUES (?, ?, ?, ?, ?, ?)",
                {number, date.toString("yyyy-MM-dd") + " 00:00:00", type, amount, kind, employee}));
}

// Keeps the order of the list, so comparing its output also checks sorting. The result must hold a
// value, because it is read without a check.
QStringList numbers(const Result<QVector<LedgerRow>>& rows) {
    QStringList out;
    for (const LedgerRow& r : *rows) out << r.number;
    return out;
}

// The defaults make an entry the store accepts, an income of 10, so each refusal in
// handKeptEntries comes from the one argument that was changed.
LedgerEntry entry(const QString& number, int type = 0, double amount = 10) {
    return {number, QDate(2011, 2, 7), type, QStringLiteral("张三"), amount, QStringLiteral("备")};
}

}  // namespace

// The same ledger can be read as whole rows with list(), as totals plus rows in blocks with
// listed(), or as sums alone with monthProfit() and totalsBetween(). Several tests fill a fresh
// database and require these ways to agree.
class LedgerStoreTest : public QObject {
    Q_OBJECT
  private slots:
    void titles() {
        QCOMPARE(ledgerTitle(ledgerTotals({})),
                 QStringLiteral("日常收支  收入合计:0元 开支合计:0元 纯利润:0"));
        test::TestWorkspace tw;
        addRow(tw, "a", QDate(2011, 2, 1), 0, 1000.25);
        addRow(tw, "b", QDate(2011, 2, 2), 0, 500.25);
        addRow(tw, "c", QDate(2011, 2, 3), 1, 2000.0);
        LedgerStore store(tw.db());
        // The first date picks the period and the second stands for today. For a month, any day in
        // it will do.
        const Result<QVector<LedgerRow>> rows = store.list(
            {LedgerKind::All, LedgerPeriod::Month, QDate(2011, 2, 17), QDate(2011, 2, 17)});
        // 1000.25 and 500.25 make 1500.5, and less the 2000 spent this leaves -499.5. Trailing
        // zeros are not shown.
        QCOMPARE(ledgerTitle(ledgerTotals((*rows))),
                 QStringLiteral("日常收支  收入合计:1500.5元 开支合计:2000元 纯利润:-499.5"));
    }

    void typeOtherThanIncomeOrExpense() {
        // The test needs a column that keeps a value of another type as it was given, which SQLite
        // allows.
        RS_SQLITE_ONLY("fractions and texts kept in the type column");
        test::TestWorkspace tw;
        addRow(tw, "two", QDate(2011, 2, 1), 2, 7);
        addRow(tw, "none", QDate(2011, 2, 1), QVariant(), 3);
        addRow(tw, "cut", QDate(2011, 2, 1), 0.9, 1);  // cut to 0: income
        LedgerStore store(tw.db());
        const Result<QVector<LedgerRow>> rows = store.list(
            {LedgerKind::All, LedgerPeriod::Month, QDate(2011, 2, 17), QDate(2011, 2, 17)});
        QCOMPARE((*rows).size(), 3);
        // A type that is neither income nor expense has no text, yet its amount is still counted,
        // as the totals below show.
        QCOMPARE((*rows)[0].typeText(), QString());
        QCOMPARE((*rows)[1].typeText(), QString());
        QCOMPARE((*rows)[2].typeText(), QStringLiteral("收入"));
        const LedgerTotals t = ledgerTotals((*rows));
        // Only the row cut to 0 is income. The rows with type 2 and with no type both fall to
        // expense, 7 + 3 = 10, so no amount drops out of the profit: 1 - 10 = -9.
        QCOMPARE(t.income, 1.0);
        QCOMPARE(t.expense, 10.0);
        // The main window's month counts the rows as the ledger window does.
        QCOMPARE(store.monthProfit(QDate(2011, 2, 17)).value(), -9.0);
    }

    // Every total adds whole cents, so the window's title, its listing, the
    // main window's month and a range all agree to the cent.
    void totalsAddCents() {
        test::TestWorkspace tw;
        addRow(tw, "a", QDate(2011, 2, 1), 0, 0.1);
        addRow(tw, "b", QDate(2011, 2, 2), 0, 0.2);
        addRow(tw, "c", QDate(2011, 2, 3), 1, 0.3);
        // A tenth has no exact binary form, so adding it again and again as a double drifts. With
        // the first two rows the income is 0.1 + 0.2 + 1.0 = 1.3.
        for (int i = 0; i < 10; ++i) addRow(tw, "d", QDate(2011, 2, 4), 0, 0.1);
        // Lies on the first day after February, so a month that ran one day too far would show 5
        // more income.
        addRow(tw, "next month", QDate(2011, 3, 1), 0, 5);
        LedgerStore store(tw.db());
        const LedgerFilter february{LedgerKind::All, LedgerPeriod::Month, QDate(2011, 2, 17),
                                    QDate(2011, 2, 17)};
        const LedgerTotals listed = store.listed(february).value().totals;
        QCOMPARE(listed.income, 1.3);
        QCOMPARE(listed.expense, 0.3);
        QCOMPARE(listed.net(), 1.0);
        QCOMPARE(ledgerTitle(listed),
                 QStringLiteral("日常收支  收入合计:1.3元 开支合计:0.3元 纯利润:1"));
        QCOMPARE(ledgerTotals(store.list(february).value()).income, listed.income);
        QCOMPARE(store.monthProfit(QDate(2011, 2, 1)).value(), 1.0);
        // The end date is not part of the range: with 1 March included, the income would be 630
        // cents instead of 130.
        const LedgerTotals range =
            store.totalsBetween(QDate(2011, 2, 1), QDate(2011, 3, 1)).value();
        // Whole cents are compared as integers, while QCOMPARE on doubles allows a small
        // difference.
        QCOMPARE(range.incomeSum.cents(), 130);
        QCOMPARE(range.expenseSum.cents(), 30);
    }

    // Kind and period travel as int and are cast back to their enums in the test. The rows listed
    // are those added at the start of kindsAndPeriods.
    void kindsAndPeriods_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QStringList>("listed");
        const QDate feb(2011, 2, 3);
        // The expected order is that of insertion, not of date: 手2 is dated 28 February but stands
        // before 修 of the 17th.
        QTest::newRow("all, this month") << int(LedgerKind::All) << int(LedgerPeriod::Month) << feb
                                         << QStringList{"手1", "手2", "修", "销", "工资"};
        QTest::newRow("income") << int(LedgerKind::Income) << int(LedgerPeriod::Month) << feb
                                << QStringList{"手1", "修", "销"};
        QTest::newRow("expense") << int(LedgerKind::Expense) << int(LedgerPeriod::Month) << feb
                                 << QStringList{"手2", "工资"};
        // The year is 2011, so the repair of 31 December 2010 is left out although its kind fits.
        QTest::newRow("repairs") << int(LedgerKind::RepairIncome) << int(LedgerPeriod::Year) << feb
                                 << QStringList{"修"};
        QTest::newRow("sales") << int(LedgerKind::SaleIncome) << int(LedgerPeriod::Month) << feb
                               << QStringList{"销"};
        // Today is 17 February 2011: the 17th of January and of last
        // February are other days.
        QTest::newRow("today means today") << int(LedgerKind::All) << int(LedgerPeriod::Today)
                                           << QDate(2010, 5, 5) << QStringList{"修", "工资"};
        // The reference date alone chooses the year here. Today stays in 2011 and has no
        // influence.
        QTest::newRow("a year") << int(LedgerKind::All) << int(LedgerPeriod::Year)
                                << QDate(2010, 1, 1) << QStringList{"去年2月17日", "修去年12月"};
        QTest::newRow("a month of another year")
            << int(LedgerKind::Expense) << int(LedgerPeriod::Month) << QDate(2010, 2, 1)
            << QStringList{"去年2月17日"};
    }
    void kindsAndPeriods() {
        QFETCH(int, kind);
        QFETCH(int, period);
        QFETCH(QDate, reference);
        QFETCH(QStringList, listed);
        test::TestWorkspace tw;
        // This row and the next lie on the first and the last day of February, so both edges of
        // the month are tested.
        addRow(tw, "手1", QDate(2011, 2, 1), 0, 1);
        addRow(tw, "手2", QDate(2011, 2, 28), 1, 1);
        addRow(tw, "修", QDate(2011, 2, 17), 0, 1, "维修业务", "李四");
        addRow(tw, "销", QDate(2011, 2, 16), 0, 1, "销售业务", "王五");
        addRow(tw, "工资", QDate(2011, 2, 17), 1, 1, "工资支出");
        addRow(tw, "一月17日", QDate(2011, 1, 17), 0, 1);
        addRow(tw, "去年2月17日", QDate(2010, 2, 17), 1, 1);
        addRow(tw, "修去年12月", QDate(2010, 12, 31), 0, 1, "维修业务", "李四");
        LedgerStore store(tw.db());
        // Today is passed in instead of taken from the clock, so the expected rows don't depend on
        // when the test runs.
        const Result<QVector<LedgerRow>> rows =
            store.list({LedgerKind(kind), LedgerPeriod(period), reference, QDate(2011, 2, 17)});
        QVERIFY(rows.ok());
        QCOMPARE(numbers(rows), listed);
    }

    // The 0 before the count is a fixed character, not padding to two digits: 5 gives 05, but 12
    // gives 012 and 0 gives 00. Month and day are written without leading zeros.
    void proposedNumbers() {
        QCOMPARE(LedgerStore::proposedNumber(QDate(2011, 2, 7), 5),
                 QStringLiteral("RC2011-2-7-05"));
        QCOMPARE(LedgerStore::proposedNumber(QDate(2011, 2, 7), 12),
                 QStringLiteral("RC2011-2-7-012"));
        QCOMPARE(LedgerStore::proposedNumber(QDate(2011, 12, 25), 0),
                 QStringLiteral("RC2011-12-25-00"));
        test::TestWorkspace tw;
        LedgerStore store(tw.db());
        // A failed count becomes -1 and can't pass for an empty table.
        QCOMPARE(store.rowCount().value_or(-1), 0);
        addRow(tw, "a", QDate(2011, 2, 1), 0, 1);
        QCOMPARE(store.rowCount().value_or(-1), 1);
    }

    void handKeptEntries() {
        test::TestWorkspace tw;
        addRow(tw, "RC-2011-2-7XS", QDate(2011, 2, 7), 0, 1, "销售业务", "王五");
        LedgerStore store(tw.db());
        // The number has a plain space before it and a full-width one after it. Both must be gone
        // from the stored row.
        QCOMPARE(store.add(entry(QStringLiteral(" RC2011-2-7-01　"), 1, 12.5)),
                 LedgerStore::AddResult::Added);
        // The new entry is row 2, after the sale added above. In SQL, joining text with a null
        // gives null, so the income kind and the employee, which a hand-kept entry leaves null,
        // are shown as '-'.
        QCOMPARE(tw.scalar("SELECT \"单据编号\" || '|' || \"日期\" || '|' || \"类型\" || '|' || "
                           "\"客户\" || '|' || \"金额\" || '|' || \"备注\" || '|' || "
                           "coalesce(\"收入类型\", '-') || '|' || coalesce(\"员工\", '-') || "
                           "'|' || \"是否结算\" FROM \"日常收支\" WHERE \"编号\" = 2")
                     .toString(),
                 QStringLiteral("RC2011-2-7-01|2011-02-07 00:00:00|1|张三|12.5|备|-|-|0"));
        // A number any row carries is refused, a sale's shared one too.
        QCOMPARE(store.add(entry(QStringLiteral("RC2011-2-7-01"))),
                 LedgerStore::AddResult::Duplicate);
        QCOMPARE(store.add(entry(QStringLiteral("RC-2011-2-7XS"))),
                 LedgerStore::AddResult::Duplicate);
        // A blank number, a type other than 0 or 1 and an amount of 1e12 are refused as Failed,
        // not as Duplicate, so the caller can tell a bad entry from a number in use.
        QCOMPARE(store.add(entry(QStringLiteral(" "))), LedgerStore::AddResult::Failed);
        QCOMPARE(store.add(entry(QStringLiteral("RC-x"), 2)), LedgerStore::AddResult::Failed);
        QCOMPARE(store.add(entry(QStringLiteral("RC-x"), 0, 1e12)), LedgerStore::AddResult::Failed);
        // Only the sale's row and the first entry remain, so none of the refused calls left
        // anything behind.
        QCOMPARE(store.rowCount().value_or(-1), 2);
    }

    void rowsSharingANumberAreChangedAndDeletedOneByOne() {
        test::TestWorkspace tw;
        QVERIFY(
            tw.exec("INSERT INTO \"配件管理\" (\"配件编号\", \"数量\", \"进货价\") "
                    "VALUES (7, 10, 1)"));
        SalesStore sales(tw.db());
        // Two settled sales on one day each write a ledger row, and both rows get the same number.
        // Only the id and the sale's own number tell them apart.
        for (const char* n : {"XS-1", "XS-2"}) {
            const SaleDocument d{QString::fromUtf8(n), QDate(2011, 2, 17), "王五", "张三", "", "",
                                 SalePayment::Settled};
            QCOMPARE(sales.save(d, {{7, "a", "", 1, 3, 3, 1}}, QDate(2011, 2, 17)),
                     SalesStore::SaveResult::Saved);
        }
        LedgerStore store(tw.db());
        const Result<QVector<LedgerRow>> rows = store.list(
            {LedgerKind::SaleIncome, LedgerPeriod::Today, QDate(2011, 2, 17), QDate(2011, 2, 17)});
        QCOMPARE(numbers(rows), (QStringList{"RC-2011-2-17XS", "RC-2011-2-17XS"}));
        QCOMPARE((*rows)[1].incomeNumber, QStringLiteral("XS-2"));

        // change() finds the row by id and leaves its number alone, so the number given here must
        // not appear in the table afterwards.
        LedgerEntry changed = entry(QStringLiteral("ignored"), 0, 9);
        QVERIFY(store.change((*rows)[1].id, changed));
        // The inner query sorts by id so that the joined text has a fixed order. The first row
        // must still show 2.0: a change made by number would have hit both.
        QCOMPARE(tw.scalar("SELECT group_concat(\"单据编号\" || ':' || \"金额\", ';') FROM "
                           "(SELECT * FROM \"日常收支\" ORDER BY \"编号\") AS t")
                     .toString(),
                 QStringLiteral("RC-2011-2-17XS:2.0;RC-2011-2-17XS:9.0"));

        QVERIFY(store.remove((*rows)[0].id));
        QCOMPARE(numbers(store.list(
                     {LedgerKind::All, LedgerPeriod::Year, QDate(2011, 1, 1), QDate(2011, 2, 17)})),
                 QStringList{"RC-2011-2-17XS"});
        // The row left is the changed one, and it still names its sale, although the entry passed
        // to change() carried no such number.
        QCOMPARE(store.find((*rows)[1].id).value()->incomeNumber, QStringLiteral("XS-2"));
        // The row is gone: nothing to change or delete.
        QVERIFY(!store.remove((*rows)[0].id));
        // An id that no longer exists is reported as false rather than accepted as a change of
        // nothing.
        QVERIFY(!store.change((*rows)[0].id, changed));
    }

    void anEmployeesRows() {
        test::TestWorkspace tw;
        // An employee's rows have no period limit, so this row from 2009 must be listed beside
        // those of 2011.
        addRow(tw, "a", QDate(2009, 1, 1), 0, 1, "维修业务", "李四");
        addRow(tw, "b", QDate(2011, 2, 1), 0, 1, "销售业务", "王五");
        addRow(tw, "c", QDate(2011, 2, 2), 0, 1, "销售业务", "李四");
        // The flag is stored as -1 here and must still read as settled, so the reader can't test
        // for 1 alone.
        QVERIFY(tw.exec("UPDATE \"日常收支\" SET \"是否结算\" = -1 WHERE \"单据编号\" = 'c'"));
        LedgerStore store(tw.db());
        const Result<QVector<LedgerRow>> rows =
            store.list(LedgerListRequest::employeeRows(QStringLiteral("李四")));
        QCOMPARE(numbers(rows), (QStringList{"a", "c"}));
        QVERIFY((*rows)[1].settled);
    }

    // The window's list reads keys and totals at once and the rows in
    // blocks: the same rows in the same order, the same cells and exactly
    // the same totals as the rows read whole. Types and amounts include
    // what a damaged or foreign file may hold.
    void listingInBlocksMatchesTheWholeList() {
        RS_SQLITE_ONLY("texts kept in the type and amount columns");
        test::TestWorkspace tw;
        {
            Transaction tx(tw.db());
            // This row and the one dated 1 March border on February. They must stay out of the 300
            // rows and have no employee, so the employee's list leaves them out too.
            addRow(tw, "before", QDate(2011, 1, 31), 0, 5);
            for (int i = 0; i < 300; ++i) {
                // The first test that fits wins: row 85 divides by 5 and by 17 and becomes an
                // expense, not a null. Row 17 has no type, row 19 has the text and row 29 has 0.9.
                const QVariant type = i % 5 == 0    ? QVariant(1)
                                      : i % 17 == 0 ? QVariant()
                                      : i % 19 == 0 ? QVariant("abc")
                                      : i % 29 == 0 ? QVariant(0.9)
                                                    : QVariant(0);
                // Row 0 divides by 23 as well, so the very first row already has a text as its
                // amount.
                const QVariant amount = i % 23 == 0 ? QVariant("12.5元") : QVariant(i * 1.1);
                // The day runs from 1 to 28, so each of these rows stays inside February 2011.
                addRow(tw, QStringLiteral("R%1").arg(i), QDate(2011, 2, 1 + i % 28), type, amount,
                       "维修业务", "李四");
            }
            addRow(tw, "after", QDate(2011, 3, 1), 0, 5);
            QVERIFY(tx.commit());
        }
        LedgerStore store(tw.db());
        const LedgerFilter february{LedgerKind::All, LedgerPeriod::Month, QDate(2011, 2, 17),
                                    QDate(2011, 2, 17)};
        const Result<QVector<LedgerRow>> whole = store.list(february);
        const Result<LedgerListing> listing = store.listed(february);
        QVERIFY(listing.ok());
        QCOMPARE(listing->rows->size(), 300);
        QCOMPARE((*whole).size(), 300);
        // Exact, not fuzzy: the sums run over the same values in the same order.
        QVERIFY(listing->totals.income == ledgerTotals((*whole)).income);
        QVERIFY(listing->totals.expense == ledgerTotals((*whole)).expense);
        // Amounts such as "12.5元" count as zero: without the 14 such rows the row numbers add up
        // to 42757, and times 1.1 that is 47032.7, the sum of both totals. Rows with a null or a
        // text as type are among the expenses.
        QCOMPARE(listing->totals.income, 33496.1);
        QCOMPARE(listing->totals.expense, 13536.6);
        // Blocks of 128 and a read across their boundary.
        QVector<KeyedRecord<LedgerRow>> shown = listing->rows->read(0, 128);
        shown += listing->rows->read(128, 100);
        // Starts inside the second block, crosses into the third at row 256 and asks for more than
        // is left. Only 72 rows remain, so the three reads give 128 + 100 + 72 = 300.
        shown += listing->rows->read(228, 128);
        QCOMPARE(shown.size(), 300);
        for (int i = 0; i < 300; ++i) {
            const LedgerRow& w = (*whole)[i];
            QCOMPARE(shown[i].key, QVariant(w.id));
            const LedgerRow& r = shown[i].record;
            // The amount is compared as the text shown in the cell, so a value that is not a
            // number must also come through a block unchanged.
            QCOMPARE((QVariantList{r.id, r.number, r.date, r.typeText(), r.customer, r.amountText,
                                   r.remark, r.incomeKind, r.employee, r.incomeNumber}),
                     (QVariantList{w.id, w.number, w.date, w.typeText(), w.customer, w.amountText,
                                   w.remark, w.incomeKind, w.employee, w.incomeNumber}));
        }
        const LedgerRow& first = shown[0].record;
        QCOMPARE((QStringList{first.number, first.typeText(), first.amountText, first.incomeKind,
                              first.employee}),
                 (QStringList{"R0", "支出", "12.5元", "维修业务", "李四"}));
        // Row 19 has the text "abc" as its type and shows none. Row 29 has 0.9, which is cut to 0
        // and shows as income.
        QCOMPARE(shown[19].record.typeText(), QString());
        QCOMPARE(shown[29].record.typeText(), QStringLiteral("收入"));
        QCOMPARE(shown[23].record.amountText, QStringLiteral("12.5元"));
        // Finds a row's position by its key, which is the row's id.
        QCOMPARE(listing->rows->find((*whole)[200].id), 200);

        // An employee's rows, as the staff window asks for them.
        const Result<LedgerListing> employee =
            store.listed(LedgerListRequest::employeeRows(QStringLiteral("李四")));
        QVERIFY(employee.ok());
        QCOMPARE(employee->rows->size(), 300);
        // Exact equality can be asked for because the employee's list adds the same 300 rows in
        // the same order.
        QVERIFY(employee->totals.income == listing->totals.income);
    }
};

QTEST_GUILESS_MAIN(LedgerStoreTest)
#include "ledger_store_test.moc"
