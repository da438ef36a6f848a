// The stock stores' reads: a read that cannot run is a failure, never an
// empty list, an empty answer or a count of 0; the same read on an empty
// table is an empty value.
#include <QtTest>
#include <functional>

#include "LogCapture.h"
#include "ReadOutcome.h"
#include "TestWorkspace.h"
#include "stock/CatalogueStore.h"
#include "stock/PartStore.h"
#include "stock/PresetStore.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

// One read together with the table whose loss must make it fail. The test loop needs nothing else,
// so a further store read is covered by adding a row to cases().
struct ReadCase {
    const char* name;
    const char* table;  // the table the read cannot do without
    // Takes the database as an argument instead of capturing one, because a case runs twice on a
    // workspace made for it: before and after its table is dropped.
    std::function<test::ReadOutcome(Database&)> read;
};

// A fixed moment, so that the proposed sale number and the sales of a date do not depend on the
// day of the run.
const QDateTime kAt(QDate(2011, 2, 17), QTime(10, 5, 7));

// The reads return counts, pages, lists and single records; outcomeOf reduces them to one type,
// which lets a single loop check them. Keys such as part 1 or "XS-1" have no row in the fresh
// tables, so finding nothing must count as an answer.
QList<ReadCase> cases() {
    using DB = Database&;
    return {
        {"low-stock count", "配件管理",
         [](DB db) { return test::outcomeOf(PartStore(db).lowStockCount()); }},
        {"parts page", "配件管理", [](DB db) { return test::outcomeOf(PartStore(db).page("1")); }},
        {"low-stock list", "配件管理",
         [](DB db) { return test::outcomeOf(PartStore(db).list(PartListRequest::lowStock())); }},
        {"parts search", "配件管理",
         [](DB db) { return test::outcomeOf(PartStore(db).search(PartSearchField::Name, "电")); }},
        {"part by number", "配件管理",
         [](DB db) { return test::outcomeOf(PartStore(db).find(1)); }},
        {"part names", "配件", [](DB db) { return test::outcomeOf(PartStore(db).partNames()); }},
        {"models of a part name", "型号",
         [](DB db) { return test::outcomeOf(PartStore(db).modelsOf("电容")); }},
        {"suppliers", "进货商", [](DB db) { return test::outcomeOf(PartStore(db).suppliers()); }},
        {"proposed sale number", "销售管理",
         [](DB db) { return test::outcomeOf(SalesStore(db).proposeNumber(kAt)); }},
        {"stock check", "配件管理",
         [](DB db) { return test::outcomeOf(SalesStore(db).exceedsStock(1, 2)); }},
        {"sales page", "销售管理", [](DB db) { return test::outcomeOf(SalesStore(db).page("1")); }},
        {"sales by payment", "销售管理",
         [](DB db) { return test::outcomeOf(SalesStore(db).byPayment(SalePayment::OnCredit)); }},
        {"sales number search", "销售管理",
         [](DB db) { return test::outcomeOf(SalesStore(db).numberContains("XS")); }},
        {"sales of a date", "销售管理",
         [](DB db) { return test::outcomeOf(SalesStore(db).onDate(kAt.date())); }},
        {"sale document", "销售管理",
         [](DB db) { return test::outcomeOf(SalesStore(db).document("XS-1")); }},
        {"sold lines", "销售配件",
         [](DB db) { return test::outcomeOf(SalesStore(db).lines("XS-1")); }},
        {"handler names", "员工管理",
         [](DB db) { return test::outcomeOf(SalesStore(db).handlerNames()); }},
        {"brands", "品牌",
         [](DB db) { return test::outcomeOf(PresetStore(db).entries(PresetCategory::Brand)); }},
        {"job titles", "职务",
         [](DB db) { return test::outcomeOf(PresetStore(db).entries(PresetCategory::JobTitle)); }},
        {"fault causes", "故障",
         [](DB db) {
             return test::outcomeOf(PresetStore(db).entries(PresetCategory::FaultCause));
         }},
        {"part catalogue names", "配件",
         [](DB db) { return test::outcomeOf(CatalogueStore(db, CatalogueKind::Parts).names()); }},
        {"appliance models", "家电型号",
         [](DB db) {
             return test::outcomeOf(CatalogueStore(db, CatalogueKind::Appliances).models("电视"));
         }},
    };
}

}  // namespace

class FailedReadsTest : public QObject {
    Q_OBJECT
  private slots:
    void readWithoutItsTableFails() {
        for (const ReadCase& c : cases()) {
            // A new workspace per case, since the drop below cannot be undone and several cases
            // share a table.
            test::TestWorkspace tw;
            // On the fresh, empty tables the read answers.
            QVERIFY2(c.read(tw.db()).ok, c.name);
            // The drop itself is checked: if it did not happen, the read would still answer and
            // the store would be blamed for it.
            QVERIFY(tw.exec(QStringLiteral("DROP TABLE ") + ident(QString::fromUtf8(c.table))));
            // Failed with its own reason, logged once.
            test::LogCapture log;
            // The log capture starts after the drop, so it counts just what this second read
            // writes.
            const test::ReadOutcome failed = c.read(tw.db());
            QVERIFY2(!failed.ok, c.name);
            QVERIFY2(!failed.reason.isEmpty(), c.name);
            // Exactly one line: 0 would be a silent failure, 2 would mean that the failure was
            // reported twice or that another statement failed after it.
            QCOMPARE(log.count(QStringLiteral("statement failed:")), 1);
        }
    }

    // A table renamed away fails the read with the database's reason, where
    // the same table empty gave an empty list.
    void renamedTableFailsWithAReason() {
        test::TestWorkspace tw;
        const Result<PartRows> low = PartStore(tw.db()).list(PartListRequest::lowStock());
        QVERIFY(low.ok());
        QVERIFY(low->parts.isEmpty());
        QVERIFY(tw.exec(QStringLiteral("ALTER TABLE \"配件管理\" RENAME TO \"配件旧表\"")));
        // The rows still exist under the new name, but the name the store asks for is gone, so
        // this must not look like the empty list above.
        const Result<PartRows> gone = PartStore(tw.db()).list(PartListRequest::lowStock());
        QVERIFY(!gone.ok());
        QVERIFY(!gone.error().isEmpty());
    }
};

// No GUI application is created, so the store reads must work without widgets or a display.
QTEST_GUILESS_MAIN(FailedReadsTest)
#include "failed_reads_test.moc"
