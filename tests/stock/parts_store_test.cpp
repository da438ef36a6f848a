// The inventory store: pages, the low-stock list, the part-number search and
// the (名称, 型号) key on adding and changing.
#include <QtTest>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "stock/PartStore.h"

using namespace rs;

namespace {

// Parts 1..count, part n named 件n with model M-n; stock n % 7, warning 3,
// purchase price 2.5.
void addParts(test::TestWorkspace& tw, int count) {
    // QVERIFY returns from this helper alone: after a failed seed the calling test is marked as
    // failed but runs on.
    QVERIFY(test::addParts(tw.db(), count, [](qint64 n) {
        return test::PartSeed(n)
            .model(QStringLiteral("M-%1").arg(n))
            .warningLine(3)
            .stock(n % 7)
            .prices(2.5, 4)
            .supplier(QStringLiteral("甲"));
    }));
}

// A part well above its warning line, 10 against 2. Tests overwrite just the fields they are
// about; name and model are arguments because the pair must be unique.
PartRecord part(qint64 number, const QString& name, const QString& model) {
    return test::PartSeed(number)
        .name(name)
        .model(model)
        .warningLine(2)
        .stock(10)
        .prices(12.5, 20)
        .supplier(QStringLiteral("华强"));
}

// Keeps the order of the rows, so a comparison with a list checks the sorting as well as the
// selection.
QList<qint64> numbers(const QVector<PartRecord>& parts) {
    QList<qint64> out;
    for (const PartRecord& p : parts) out << p.number;
    return out;
}

}  // namespace

class PartsStoreTest : public QObject {
    Q_OBJECT
  private slots:
    void pagesOf450Parts_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::newRow("page 1") << "1" << qint64(1) << qint64(200);
        QTest::newRow("page 2") << "2" << qint64(201) << qint64(400);
        // The last page is filled back to 200 rows instead of holding the remaining 50: 450 - 200
        // + 1 = 251. Pages 2 and 3 therefore share parts 251 to 400.
        QTest::newRow("page 3 is the last 200") << "3" << qint64(251) << qint64(450);
    }
    void pagesOf450Parts() {
        QFETCH(QString, page);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        test::TestWorkspace tw;
        addParts(tw, 450);
        PartStore store(tw.db());
        const Result<PartPage> read = store.page(page);
        QVERIFY(read.ok());
        const PartPage& p = *read;
        QCOMPARE(p.window.summary(), QStringLiteral("共有3页 共有450条数据 每页显示200条数据"));
        QCOMPARE(p.parts.size(), 200);
        QCOMPARE(p.parts.first().number, first);
        QCOMPARE(p.parts.last().number, last);
        double value = 0;
        // The value covers the rows of the page, not the whole inventory. Page 1 has 28 full
        // rounds of 21 pieces plus 1 + 2 + 3 + 4, which is 598 pieces or 1495.
        for (qint64 n = first; n <= last; ++n) value += (n % 7) * 2.5;
        QCOMPARE(p.purchaseValue, value);
    }

    void emptyInventory() {
        test::TestWorkspace tw;
        PartStore store(tw.db());
        // With 0 pages none of these numbers names a real page; they must still give an empty page
        // and not a failed read.
        for (const QString& page :
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")}) {
            const Result<PartPage> read = store.page(page);
            QVERIFY(read.ok());
            const PartPage& p = *read;
            QCOMPARE(p.window.summary(), QStringLiteral("共有0页 共有0条数据 每页显示200条数据"));
            QCOMPARE(p.window.pageCount, qint64(0));
            QVERIFY(p.parts.isEmpty());
            QCOMPARE(p.purchaseValue, 0.0);
        }
        QCOMPARE(store.nextNumber().optional(), std::optional<qint64>(1));
    }

    // The comparison is strict: part 1 with 5 against 5 stays off the list, part 2 with 4 against
    // 5 is on it. A line of 0 still catches the negative stock of part 3.
    void lowStockListsOnlyPartsBelowTheirWarningLine() {
        test::TestWorkspace tw;
        PartStore store(tw.db());
        struct {
            qint64 number;
            double warning, quantity;
        } rows[] = {{1, 5, 5}, {2, 5, 4}, {3, 0, -2}, {4, 3, 10}, {5, 1, 0}};
        for (const auto& r : rows) {
            // The model is the same throughout, so the name has to carry the number; otherwise the
            // second add would be refused as a duplicate pair.
            PartRecord p =
                part(r.number, QStringLiteral("件%1").arg(r.number), QStringLiteral("M"));
            p.warningLine = r.warning;
            p.quantity = r.quantity;
            QCOMPARE(store.add(p), PartStore::SaveResult::Saved);
        }
        const Result<PartRows> read = store.list(PartListRequest::lowStock());
        QVERIFY(read.ok());
        const PartRows& low = *read;
        QCOMPARE(numbers(low.parts), (QList<qint64>{2, 3, 5}));
        // Negative stock lowers the total: 4 - 2 + 0 leaves 2 pieces at 12.5, which is 25.
        QCOMPARE(low.purchaseValue, (4 - 2 + 0) * 12.5);
    }

    void searchByPartNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("found");
        // The digits are looked for anywhere in the number, so 112, 120 and 212 match as well.
        // Part 21 has the same digits in the wrong order and stays out.
        const QList<qint64> with12{12, 112, 120, 212};
        QTest::newRow("pj-12") << "pj-12" << with12;
        QTest::newRow("full-width ＰＪ－１２") << "ＰＪ－１２" << with12;
        QTest::newRow("bare 12") << "12" << with12;
        // Without "PJ-" in the text nothing is cut off, and no number contains "X-12".
        QTest::newRow("X-12 is literal text") << "X-12" << QList<qint64>{};
        // The text contains "PJ-", so its first three characters "aPJ" go and "-12" is left, which
        // no number contains.
        QTest::newRow("PJ- anywhere drops the first three characters")
            << "aPJ-12" << QList<qint64>{};
        // As a wildcard this would find 12, 112, 120 and 212; taken literally it finds nothing.
        QTest::newRow("a typed % is not a wildcard") << "1%2" << QList<qint64>{};
    }
    void searchByPartNumber() {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, found);
        test::TestWorkspace tw;
        PartStore store(tw.db());
        for (qint64 n : {1, 2, 12, 21, 112, 120, 212})
            QCOMPARE(store.add(part(n, QStringLiteral("件%1").arg(n), QStringLiteral("M"))),
                     PartStore::SaveResult::Saved);
        const Result<PartRows> read = store.search(PartSearchField::Number, text);
        QVERIFY(read.ok());
        const PartRows& rows = *read;
        QCOMPARE(numbers(rows.parts), found);
    }

    void searchByNameAndModelContains() {
        test::TestWorkspace tw;
        PartStore store(tw.db());
        QCOMPARE(store.add(part(1, QStringLiteral("电容"), QStringLiteral("10uF_50V"))),
                 PartStore::SaveResult::Saved);
        QCOMPARE(store.add(part(2, QStringLiteral("电解电容"), QStringLiteral("100uF"))),
                 PartStore::SaveResult::Saved);
        QCOMPARE(store.add(part(3, QStringLiteral("电阻"), QStringLiteral("10uFx50V"))),
                 PartStore::SaveResult::Saved);
        QCOMPARE(numbers(store.search(PartSearchField::Name, QStringLiteral("电容"))->parts),
                 (QList<qint64>{1, 2}));
        // The underscore must match itself. As a single-character wildcard it would also find part
        // 3, whose model has an x in that place.
        QCOMPARE(numbers(store.search(PartSearchField::Model, QStringLiteral("uF_"))->parts),
                 (QList<qint64>{1}));
    }

    void duplicatePairIsRefusedOnAddAndChange() {
        test::TestWorkspace tw;
        PartStore store(tw.db());
        QCOMPARE(store.add(part(1, QStringLiteral("电容"), QStringLiteral("10uF"))),
                 PartStore::SaveResult::Saved);
        QCOMPARE(store.add(part(2, QStringLiteral("电阻"), QStringLiteral("1K"))),
                 PartStore::SaveResult::Saved);

        // Adding: the pair decides, whatever the other fields hold.
        PartRecord again = part(3, QStringLiteral("电容"), QStringLiteral("10uF"));
        again.supplier = QStringLiteral("别家");
        again.quantity = 99;
        // Number 3 is free and supplier and quantity differ from part 1, so the pair alone can
        // cause the refusal.
        QCOMPARE(store.add(again), PartStore::SaveResult::Duplicate);
        // Counted in the table itself, so a row written in spite of the returned Duplicate would
        // show up.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"配件管理\"")).toInt(), 2);

        // Changing part 2 into part 1's pair is refused, and part 2 keeps its data.
        PartRecord changed = part(2, QStringLiteral("电容"), QStringLiteral("10uF"));
        // The number tells which part is changed; the new pair is then compared with the other
        // parts.
        QCOMPARE(store.change(changed), PartStore::SaveResult::Duplicate);
        // There are two layers here: value() opens the result of the read, the arrow opens the
        // optional that is empty when no such part exists.
        QCOMPARE(store.find(2).value()->name, QStringLiteral("电阻"));

        // A part may keep its own pair while its other fields change.
        PartRecord own = part(1, QStringLiteral("电容"), QStringLiteral("10uF"));
        own.quantity = 3;
        // The duplicate check has to leave out the part's own row, or no part could be saved with
        // its name and model unchanged.
        QCOMPARE(store.change(own), PartStore::SaveResult::Saved);
        QCOMPARE(store.find(1).value()->quantity, 3.0);

        // A part that is not there is not changed.
        QCOMPARE(store.change(part(9, QStringLiteral("新"), QStringLiteral("新"))),
                 PartStore::SaveResult::Failed);
    }

    // The second argument of change is the quantity the editor loaded. Saving 10 after loading 10
    // means the clerk left it alone, so the stored 7 stays; saving 20 after loading 10 is a
    // deliberate entry and is written.
    void changeKeepsStockTakenMeanwhile() {
        test::TestWorkspace tw;
        PartStore store(tw.db());
        PartRecord p = part(1, QStringLiteral("电容"), QStringLiteral("10uF"));
        p.quantity = 10;
        QCOMPARE(store.add(p), PartStore::SaveResult::Saved);
        // The editor loaded 10; a sale at another counter takes 3.
        {
            Transaction tx(tw.db(), "test sale");
            // value_or(false) lets a failed statement and a refused withdrawal both fail the
            // check. The block ends the transaction before change runs.
            QVERIFY(store.take(1, 3).value_or(false));
            QVERIFY(tx.commit());
        }
        // Only the price changed: the stock stays what the sale left.
        p.salePrice = 9;
        QCOMPARE(store.change(p, 10.0), PartStore::SaveResult::Saved);
        QCOMPARE(store.find(1).value()->quantity, 7.0);
        QCOMPARE(store.find(1).value()->salePrice, 9.0);
        // A quantity the clerk typed is stored as typed.
        p.quantity = 20;
        QCOMPARE(store.change(p, 10.0), PartStore::SaveResult::Saved);
        // The typed 20 is stored as it is and not reduced by the 3 sold meanwhile, which would
        // give 17.
        QCOMPARE(store.find(1).value()->quantity, 20.0);
    }

    // After part 2 is gone the highest number left is 1, yet the next one must be 3. Counting on
    // from the remaining rows would give 2 again.
    void removeAndNextNumber() {
        test::TestWorkspace tw;
        PartStore store(tw.db());
        QCOMPARE(store.add(part(1, QStringLiteral("a"), QStringLiteral("b"))),
                 PartStore::SaveResult::Saved);
        QCOMPARE(store.add(part(2, QStringLiteral("c"), QStringLiteral("d"))),
                 PartStore::SaveResult::Saved);
        QVERIFY(store.remove(2));
        // The read succeeds and its optional is empty; a missing part is not an error.
        QVERIFY(!store.find(2).value());
        QVERIFY(!store.remove(2));
        // The number of a deleted part is not handed out again.
        QCOMPARE(store.nextNumber().optional(), std::optional<qint64>(3));
    }

    // Three characters are cut off whatever they are, and the whole rest must be a number: "XY-7"
    // gives 7, while "1a" gives none and not 1.
    void shownNumbers_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("number");  // -1: none
        QTest::newRow("PJ-12") << "PJ-12" << qint64(12);
        QTest::newRow("any first three characters") << "XY-7" << qint64(7);
        QTest::newRow("no digits") << "PJ-" << qint64(-1);
        QTest::newRow("not a number") << "PJ-1a" << qint64(-1);
    }
    void shownNumbers() {
        QFETCH(QString, shown);
        QFETCH(qint64, number);
        const auto n = PartStore::numberFromShown(shown);
        // No number is folded onto -1, the marker used in the data rows.
        QCOMPARE(n.value_or(-1), number);
    }
};

QTEST_MAIN(PartsStoreTest)
#include "parts_store_test.moc"
