// The stock stores' reads: a read that cannot run is a failure, never an
// empty list, an empty answer or a count of 0; the same read on an empty
// table is an empty value.
#include <QtTest>
#include <functional>

#include "TestWorkspace.h"
#include "stock/CatalogueStore.h"
#include "stock/PartStore.h"
#include "stock/PresetStore.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

struct ReadCase {
    const char* name;
    const char* table;  // the table the read cannot do without
    std::function<bool(Database&)> readOk;
};

const QDateTime kAt(QDate(2011, 2, 17), QTime(10, 5, 7));

QList<ReadCase> cases() {
    using DB = Database&;
    return {
        {"low-stock count", "配件管理", [](DB db) { return PartStore(db).lowStockCount().ok(); }},
        {"parts page", "配件管理", [](DB db) { return PartStore(db).page("1").ok(); }},
        {"low-stock list", "配件管理",
         [](DB db) { return PartStore(db).list(PartListRequest::lowStock()).ok(); }},
        {"parts search", "配件管理",
         [](DB db) { return PartStore(db).search(PartSearchField::Name, "电").ok(); }},
        {"part by number", "配件管理", [](DB db) { return PartStore(db).find(1).ok(); }},
        {"part names", "配件", [](DB db) { return PartStore(db).partNames().ok(); }},
        {"models of a part name", "型号",
         [](DB db) { return PartStore(db).modelsOf("电容").ok(); }},
        {"suppliers", "进货商", [](DB db) { return PartStore(db).suppliers().ok(); }},
        {"proposed sale number", "销售管理",
         [](DB db) { return SalesStore(db).proposeNumber(kAt).ok(); }},
        {"stock check", "配件管理", [](DB db) { return SalesStore(db).exceedsStock(1, 2).ok(); }},
        {"sales page", "销售管理", [](DB db) { return SalesStore(db).page("1").ok(); }},
        {"sales by payment", "销售管理",
         [](DB db) { return SalesStore(db).byPayment(SalePayment::OnCredit).ok(); }},
        {"sales number search", "销售管理",
         [](DB db) { return SalesStore(db).numberContains("XS").ok(); }},
        {"sales of a date", "销售管理",
         [](DB db) { return SalesStore(db).onDate(kAt.date()).ok(); }},
        {"sale document", "销售管理", [](DB db) { return SalesStore(db).document("XS-1").ok(); }},
        {"sold lines", "销售配件", [](DB db) { return SalesStore(db).lines("XS-1").ok(); }},
        {"handler names", "员工管理", [](DB db) { return SalesStore(db).handlerNames().ok(); }},
        {"brands", "品牌",
         [](DB db) { return PresetStore(db).entries(PresetCategory::Brand).ok(); }},
        {"job titles", "职务",
         [](DB db) { return PresetStore(db).entries(PresetCategory::JobTitle).ok(); }},
        {"fault causes", "故障",
         [](DB db) { return PresetStore(db).entries(PresetCategory::FaultCause).ok(); }},
        {"part catalogue names", "配件",
         [](DB db) { return CatalogueStore(db, CatalogueKind::Parts).names().ok(); }},
        {"appliance models", "家电型号",
         [](DB db) { return CatalogueStore(db, CatalogueKind::Appliances).models("电视").ok(); }},
    };
}

}  // namespace

class FailedReadsTest : public QObject {
    Q_OBJECT
  private slots:
    void readWithoutItsTableFails() {
        for (const ReadCase& c : cases()) {
            test::TestWorkspace tw;
            // On the fresh, empty tables the read answers.
            QVERIFY2(c.readOk(tw.db()), c.name);
            QVERIFY(tw.exec(QStringLiteral("DROP TABLE ") + ident(QString::fromUtf8(c.table))));
            QVERIFY2(!c.readOk(tw.db()), c.name);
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
        const Result<PartRows> gone = PartStore(tw.db()).list(PartListRequest::lowStock());
        QVERIFY(!gone.ok());
        QVERIFY(!gone.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(FailedReadsTest)
#include "failed_reads_test.moc"
