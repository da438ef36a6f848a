/*
 * Checks the storage layer against real SQL tables: paging of lists, proposed next numbers, unique
 * keys, schema versions and transactions. A list test fills the parts table through seedParts,
 * describes the list with allParts, fetches one page and turns its rows into plain integers with
 * numbers. The other tests send SQL straight to the database and read back counts or single
 * values. Every test slot builds its own workspace, so none depends on rows or damage left by
 * another.
 */
#include <QSqlQuery>
#include <QTest>

#include "TestWorkspace.h"
#include "core/db/Numbers.h"
#include "core/db/Paging.h"
#include "core/db/Schema.h"

using namespace rs;
using rs::test::TestWorkspace;

namespace {
// n parts numbered 1..n in insertion order.
void seedParts(TestWorkspace& tw, int n) {
    // The rows become visible as one unit at the commit below. Leaving this function without that
    // commit would undo them all, as the last test of the class shows.
    Transaction tx(tw.db());
    for (int i = 1; i <= n; ++i)
        tw.exec(QStringLiteral("INSERT INTO \"配件管理\" (\"配件编号\", \"名称\") VALUES (?, ?)"),
                {i, QStringLiteral("件%1").arg(i)});
    // QVERIFY returns only from this helper. A failed commit marks the running test as failed, but
    // the calling test still goes on to its next line.
    QVERIFY(tx.commit());
}

// The table and column names carry their own double quotes because they go into the list query as
// SQL text. The list is sorted by 编号 while it reads 配件编号. With parts seeded in the order 1..n, a
// value read back is therefore also the row's position in the list, which the page tests rely on.
ListQuery allParts() {
    ListQuery q;
    q.table = QStringLiteral("\"配件管理\"");
    q.columns = QStringLiteral("\"配件编号\"");
    q.orderBy = QStringLiteral("\"编号\"");
    return q;
}

// Reads the first column of the rows still ahead and leaves the query past its end. A second call
// on the same query would give an empty list, so callers keep the result if they need it more than
// once.
QList<int> numbers(QSqlQuery& q) {
    QList<int> out;
    while (q.next()) out << q.value(0).toInt();
    return out;
}
}  // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data fills a table first,
// and the slot of the same name without the ending then runs once for each of its rows.
class DataTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyList() {
        TestWorkspace tw;
        auto r = fetchPage(tw.db(), allParts(), QStringLiteral("1"));
        QVERIFY(r.ok());
        // An empty list has 0 pages, not one empty page, yet asking for page 1 still succeeds.
        QCOMPARE(r->window.summary(), QStringLiteral("共有0页 共有0条数据 每页显示200条数据"));
        QCOMPARE(numbers(r->rows).size(), 0);
    }

    void pages_data() {
        QTest::addColumn<int>("rows");
        // Qt Test turns the plain literals below into QString, so the column must have exactly
        // that type or the fetch in pages() would fail.
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("200 rows, one page") << 200 << "1" << 1 << 1 << 200;
        QTest::newRow("201 rows, page 1") << 201 << "1" << 2 << 1 << 200;
        // The last page is filled backwards to a full 200 rows instead of showing the remainder.
        // With 201 rows page 2 starts at 201 - 200 + 1 = 2, so rows 2 to 200 appear on both pages.
        QTest::newRow("201 rows, page 2 overlaps") << 201 << "2" << 2 << 2 << 201;
        // 450 rows need 3 pages, and the last one starts at 450 - 200 + 1 = 251. Page 2 is not the
        // last and keeps its plain place, 201 to 400.
        QTest::newRow("450 rows, page 3") << 450 << "3" << 3 << 251 << 450;
        QTest::newRow("450 rows, page 2") << 450 << "2" << 3 << 201 << 400;
        // A page number that is too high gives the last page, so 9 shows the same rows as 3.
        QTest::newRow("page beyond the last") << 450 << "9" << 3 << 251 << 450;
        QTest::newRow("page text 0 reads as 1") << 450 << "0" << 3 << 1 << 200;
        QTest::newRow("page text abc reads as 1") << 450 << "abc" << 3 << 1 << 200;
        QTest::newRow("page text -1 reads as 1") << 450 << "-1" << 3 << 1 << 200;
        QTest::newRow("page text 2.5 reads as 1") << 450 << "2.5" << 3 << 1 << 200;
        // A full-width digit counts as a number, so this reads as page 2 and does not fall back to
        // page 1 like the texts above.
        QTest::newRow("full-width page text") << 450 << "２" << 3 << 201 << 400;
        QTest::newRow("fewer than a page") << 7 << "1" << 1 << 1 << 7;
    }
    void pages() {
        QFETCH(int, rows);
        QFETCH(QString, pageText);
        QFETCH(int, pages);
        QFETCH(int, first);
        QFETCH(int, last);
        TestWorkspace tw;
        seedParts(tw, rows);
        auto r = fetchPage(tw.db(), allParts(), pageText);
        QVERIFY(r.ok());
        // QCOMPARE needs the same type on both sides, hence the casts of the int columns.
        QCOMPARE(r->window.pageCount, qint64(pages));
        QCOMPARE(r->window.recordCount, qint64(rows));
        const QList<int> got = numbers(r->rows);
        // The size is compared before first() and last() are called, because those must not be
        // used on an empty list. For rows 251 to 450 it is 450 - 251 + 1 = 200.
        QCOMPARE(got.size(), last - first + 1);
        QCOMPARE(got.first(), first);
        QCOMPARE(got.last(), last);
        QCOMPARE(r->window.summary(),
                 QStringLiteral("共有%1页 共有%2条数据 每页显示200条数据").arg(pages).arg(rows));
    }

    void conditionAndBindsApply() {
        TestWorkspace tw;
        seedParts(tw, 30);
        ListQuery q = allParts();
        q.where = QStringLiteral("\"配件编号\" > ?");
        q.binds = {25};
        auto r = fetchPage(tw.db(), q, 1);
        // The count covers the rows that meet the condition, not the whole table: 30 parts less
        // the 25 ruled out leaves 5.
        QCOMPARE(r->window.recordCount, qint64(5));
        QCOMPARE(numbers(r->rows), (QList<int>{26, 27, 28, 29, 30}));
    }

    void nextNumbers() {
        TestWorkspace tw;
        // Comparing with a filled optional checks two things at once, that a number was proposed
        // and that it is 1 for a table never used.
        QCOMPARE(nextNumber(tw.db(), NumberSeries::Job), std::optional<qint64>(1));
        QCOMPARE(nextNumber(tw.db(), NumberSeries::Part), std::optional<qint64>(1));
        for (int n : {1, 2, 3})
            tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\") VALUES (?)"), {n});
        QCOMPARE(nextNumber(tw.db(), NumberSeries::Job), std::optional<qint64>(4));
        // Cancelling the newest job must not hand its number out again.
        QVERIFY(deleteRows(tw.db(), QStringLiteral("维修业务"), QStringLiteral("\"业务编号\" = ?"),
                           {3}));
        QCOMPARE(nextNumber(tw.db(), NumberSeries::Job), std::optional<qint64>(4));
        // Every job gone: still no reuse.
        QVERIFY(deleteRows(tw.db(), QStringLiteral("维修业务"), {}, {}));
        QCOMPARE(nextNumber(tw.db(), NumberSeries::Job), std::optional<qint64>(4));
        // The same holds for parts, customers and staff.
        tw.exec(QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\") VALUES (9)"));
        tw.exec(QStringLiteral("DELETE FROM \"客户管理\""));
        // The one customer, number 9, is already deleted, so 10 can't come from the rows present.
        // Staff still starts at 1, since each series counts for itself.
        QCOMPARE(nextNumber(tw.db(), NumberSeries::Customer), std::optional<qint64>(10));
        QCOMPARE(nextNumber(tw.db(), NumberSeries::Staff), std::optional<qint64>(1));
    }

    void nextNumberFollowsTheNewestRow() {
        // The number comes from the newest row, not the largest number.
        TestWorkspace tw;
        tw.exec(QStringLiteral("INSERT INTO \"员工管理\" (\"员工编号\") VALUES (5)"));
        tw.exec(QStringLiteral("INSERT INTO \"员工管理\" (\"员工编号\") VALUES (2)"));
        // 5 goes in before 2, and the number expected is 6, one above the highest used so far.
        // Counting on from the row inserted last would give 3.
        QCOMPARE(nextNumber(tw.db(), NumberSeries::Staff), std::optional<qint64>(6));
    }

    void failedQueryProposesNothing() {
        TestWorkspace tw;
        tw.db().close();
        // A failed read must give no number at all. Answering 1, as for an empty table, would
        // propose a number that may already be taken.
        QVERIFY(!nextNumber(tw.db(), NumberSeries::Job).has_value());
        QVERIFY(!fetchPage(tw.db(), allParts(), 1).ok());

        // A mark of handed-out numbers that cannot be read must not let the
        // cancelled job's number 7 come back as 1.
        TestWorkspace damaged;
        QVERIFY(damaged.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\") VALUES (7)")));
        QVERIFY(damaged.exec(QStringLiteral("DELETE FROM \"维修业务\"")));
        QVERIFY(damaged.exec(QStringLiteral("DROP TRIGGER \"维修业务_水位\"")));
        QVERIFY(damaged.exec(QStringLiteral("DROP TABLE \"编号水位\"")));
        // The connection is open here and the jobs table can be read but is empty. Only the
        // missing 编号水位 table tells this case from a shop without any jobs, where 1 is the right
        // answer.
        QVERIFY(!nextNumber(damaged.db(), NumberSeries::Job).has_value());
    }

    void uniqueKeys_data() {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QVariantList>("first");
        QTest::addColumn<QVariantList>("duplicate");
        QTest::addColumn<QVariantList>("distinct");
        // Builds the insert for a key of one column. The table and column names are put in as
        // text, since SQL can't bind identifiers, and only the value stays a placeholder.
        auto one = [](const char16_t* t, const char16_t* c) {
            return QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (?)")
                .arg(QString::fromUtf16(t), QString::fromUtf16(c));
        };
        QTest::newRow("品牌") << one(u"品牌", u"品牌") << QVariantList{"海尔"}
                              << QVariantList{"海尔"} << QVariantList{"美的"};
        QTest::newRow("外观") << one(u"外观", u"外观") << QVariantList{"完好"}
                              << QVariantList{"完好"} << QVariantList{"划痕"};
        QTest::newRow("附件") << one(u"附件", u"附件") << QVariantList{"遥控器"}
                              << QVariantList{"遥控器"} << QVariantList{"电源线"};
        QTest::newRow("职务") << one(u"职务", u"职务") << QVariantList{"技师"}
                              << QVariantList{"技师"} << QVariantList{"前台"};
        QTest::newRow("进货商") << one(u"进货商", u"进货商") << QVariantList{"甲"}
                                << QVariantList{"甲"} << QVariantList{"乙"};
        QTest::newRow("配件") << one(u"配件", u"名称") << QVariantList{"电容"}
                              << QVariantList{"电容"} << QVariantList{"电阻"};
        QTest::newRow("家电") << one(u"家电", u"名称") << QVariantList{"冰箱"}
                              << QVariantList{"冰箱"} << QVariantList{"空调"};
        // For keys of two columns, the distinct row repeats one of the two values. That it is
        // accepted shows the pair is unique and not the repeated column alone.
        const QString pair = QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"%3\") VALUES (?, ?)");
        QTest::newRow("故障") << pair.arg("故障", "类型", "名称") << QVariantList{"故障", "不制冷"}
                              << QVariantList{"故障", "不制冷"} << QVariantList{"原因", "不制冷"};
        QTest::newRow("型号") << pair.arg("型号", "名称", "型号") << QVariantList{"电容", "10uF"}
                              << QVariantList{"电容", "10uF"} << QVariantList{"电阻", "10uF"};
        QTest::newRow("家电型号") << pair.arg("家电型号", "名称", "型号")
                                  << QVariantList{"冰箱", "A1"} << QVariantList{"冰箱", "A1"}
                                  << QVariantList{"冰箱", "A2"};
        QTest::newRow("维修业务") << one(u"维修业务", u"业务编号") << QVariantList{1}
                                  << QVariantList{1} << QVariantList{2};
        QTest::newRow("配件管理") << one(u"配件管理", u"配件编号") << QVariantList{1}
                                  << QVariantList{1} << QVariantList{2};
        // Job 1 may hold parts 1 and 2 but not part 1 twice, so a part appears on a job in one
        // line.
        QTest::newRow("检修配件") << pair.arg("检修配件", "业务编号", "配件编号")
                                  << QVariantList{1, 1} << QVariantList{1, 1} << QVariantList{1, 2};
        QTest::newRow("销售管理") << one(u"销售管理", u"单据编号") << QVariantList{"XS-1"}
                                  << QVariantList{"XS-1"} << QVariantList{"XS-2"};
        QTest::newRow("客户管理") << one(u"客户管理", u"客户编号") << QVariantList{1}
                                  << QVariantList{1} << QVariantList{2};
        QTest::newRow("员工管理") << one(u"员工管理", u"员工编号") << QVariantList{1}
                                  << QVariantList{1} << QVariantList{2};
    }
    void uniqueKeys() {
        QFETCH(QString, insert);
        QFETCH(QVariantList, first);
        QFETCH(QVariantList, duplicate);
        QFETCH(QVariantList, distinct);
        TestWorkspace tw;
        // This insert has to succeed first. Otherwise the refusal on the next line could come from
        // a wrong table or column name and not from the key.
        QVERIFY(tw.db().exec(insert, first));
        QVERIFY(!tw.db().exec(insert, duplicate));
        // A table that takes a second, different row after the refusal shows that the duplicate
        // alone was turned away.
        QVERIFY(tw.db().exec(insert, distinct));
    }

    void ledgerAllowsSharedNumbersAndDefaultsUnsettled() {
        TestWorkspace tw;
        const QString ins =
            QStringLiteral("INSERT INTO \"日常收支\" (\"单据编号\", \"金额\") VALUES (?, ?)");
        QVERIFY(tw.db().exec(ins, {"RC-2011-2-17", 10}));
        // The same document number is accepted twice, unlike in 销售管理, where it is unique.
        QVERIFY(tw.db().exec(ins, {"RC-2011-2-17", 20}));
        QCOMPARE(
            tw.scalar(QStringLiteral("SELECT count(*) FROM \"日常收支\" WHERE \"是否结算\" = 0"))
                .toInt(),
            2);
        // NULL is refused because a row holding it would match neither = 0 nor = 1 and would drop
        // out of both the settled and the unsettled entries.
        QVERIFY(!tw.db().exec(QStringLiteral("UPDATE \"日常收支\" SET \"是否结算\" = NULL")));
    }

    void schemaUpgradeAndVersions() {
        TestWorkspace tw;
        QCOMPARE(schemaVersion(tw.db()), kSchemaVersion);
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('检修配件') "
                                          "WHERE name = '已扣数量'"))
                     .toInt(),
                 1);
        // A file written by a newer program is not touched.
        QVERIFY(tw.db().exec(QStringLiteral("PRAGMA user_version = 99")));
        // 99 stands for a version above kSchemaVersion and has to stay above it for this test to
        // mean anything. ensureSchema must fail and leave the stored number as it was.
        QVERIFY(!ensureSchema(tw.db()));
        QCOMPARE(schemaVersion(tw.db()), 99);
    }

    void versionOneFileIsUpgradedKeepingItsRows() {
        TestWorkspace tw;
        // The workspace only lends its temporary folder here. The old file is built by hand beside
        // the workspace's own data.
        const QString path = tw.dir.filePath(QStringLiteral("old.cdb"));
        {
            // The inner block ends this object's life before the same file is opened again below
            // for the upgrade.
            Database old;
            QVERIFY(old.open(path, true));
            QVERIFY(old.exec(QStringLiteral(
                "CREATE TABLE \"检修配件\" (\"业务编号\" INTEGER, \"配件编号\" INTEGER, \"名称\" "
                "TEXT, "
                "\"型号\" TEXT, \"数量\" REAL, \"价格\" REAL, \"总汇\" REAL, \"进货价\" REAL)")));
            // The values go in by position, so they must follow the column order above: quantity 3
            // at price 4 makes the total 12.
            QVERIFY(old.exec(
                QStringLiteral("INSERT INTO \"检修配件\" VALUES (1, 2, 'a', 'b', 3, 4, 12, 1)")));
            // Every version-1 file has the jobs table, which later versions index.
            QVERIFY(old.exec(QStringLiteral(
                "CREATE TABLE \"维修业务\" (\"流水号\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                "\"业务编号\" INTEGER NOT NULL UNIQUE, \"接修类型\" TEXT, \"接修日期\" TEXT, "
                "\"预约时间\" TEXT, \"客户名称\" TEXT, \"联系电话\" TEXT, \"手机\" TEXT, "
                "\"电子邮件\" TEXT, \"地址\" TEXT, \"维修品牌\" TEXT, \"维修机器\" TEXT, "
                "\"维修型号\" TEXT, \"机器外观\" TEXT, \"随机附件\" TEXT, \"报修故障\" TEXT, "
                "\"保修类型\" TEXT, \"维修人员\" TEXT, \"序列号\" TEXT, "
                "\"维修状态\" INTEGER NOT NULL DEFAULT 0, \"购机时间\" TEXT, \"厂家单号\" TEXT, "
                "\"完成时间\" TEXT, \"故障原因\" TEXT)")));
            // And the customers, which later versions index by sex.
            QVERIFY(old.exec(QStringLiteral(
                "CREATE TABLE \"客户管理\" (\"流水号\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                "\"客户编号\" INTEGER NOT NULL UNIQUE, \"姓名\" TEXT, \"性别\" INTEGER, "
                "\"电话\" TEXT, \"手机\" TEXT, \"电子邮件\" TEXT, \"地址\" TEXT, \"备注\" TEXT)")));
            // And the sales documents, which later versions index by phone.
            QVERIFY(old.exec(QStringLiteral(
                "CREATE TABLE \"销售管理\" (\"编号\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                "\"单据编号\" TEXT NOT NULL UNIQUE, \"单据日期\" TEXT, \"经手人\" TEXT, "
                "\"客户\" TEXT, \"电话\" TEXT, \"地址\" TEXT, \"结账\" INTEGER)")));
            // And the sales lines, which later versions tie to their parts.
            QVERIFY(old.exec(QStringLiteral(
                "CREATE TABLE \"销售配件\" (\"编号\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                "\"单据编号\" TEXT, \"名称\" TEXT, \"型号\" TEXT, \"数量\" REAL, \"单价\" REAL, "
                "\"总价\" REAL)")));
            // And the quotes, whose changes later versions mark on the job.
            QVERIFY(old.exec(QStringLiteral(
                "CREATE TABLE \"费用\" (\"业务编号\" INTEGER NOT NULL UNIQUE, \"配件费用\" REAL, "
                "\"维修费\" REAL, \"服务费\" REAL, \"合计\" REAL, \"费用说明\" TEXT)")));
            // And the ledger, whose sums by day later versions keep.
            QVERIFY(old.exec(QStringLiteral(
                "CREATE TABLE \"日常收支\" (\"编号\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                "\"单据编号\" TEXT, \"日期\" TEXT, \"类型\" INTEGER, \"客户\" TEXT, \"金额\" REAL, "
                "\"备注\" TEXT, \"收入类型\" TEXT, \"收入编号\" TEXT, \"员工\" TEXT, "
                "\"是否结算\" INTEGER NOT NULL DEFAULT 0)")));
            // Two entries of one day at different times, so the upgrade has to group them by date
            // alone.
            QVERIFY(old.exec(QStringLiteral(
                "INSERT INTO \"日常收支\" (\"日期\", \"类型\", \"金额\") VALUES "
                "('2011-02-17 00:00:00', 0, 0.1), ('2011-02-17 10:00:00', 0, 0.2)")));
            // A new SQLite file has user_version 0. Setting 1 is what makes ensureSchema treat
            // these tables as a version 1 file.
            QVERIFY(old.exec(QStringLiteral("PRAGMA user_version = 1")));
        }
        Database db;
        QVERIFY(db.open(path));
        QVERIFY(ensureSchema(db));
        QCOMPARE(schemaVersion(db), kSchemaVersion);
        // The row was stored before this column existed and reads as 0 after the upgrade.
        QCOMPARE(db.scalar(QStringLiteral("SELECT \"已扣数量\" FROM \"检修配件\""))->toInt(), 0);
        // The ledger's rows are summed by day at the upgrade.
        QCOMPARE(db.scalar(QStringLiteral("SELECT \"日期\" || ':' || \"分\" || ':' || \"行数\" "
                                          "FROM \"收支日汇总\""))
                     ->toString(),
                 QStringLiteral("2011-02-17:30:2"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                          "WHERE name = '维修业务_状态编号'"))
                     ->toInt(),
                 1);
    }

    void transactionRollsBackUnlessCommitted() {
        TestWorkspace tw;
        {
            // The block ends without a commit, so the transaction object undoes the insert when it
            // goes out of scope.
            Transaction tx(tw.db());
            tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')"));
        }
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"品牌\"")).toInt(), 0);
        {
            Transaction tx(tw.db());
            // The same brand goes in again. Brands are unique, so this also needs the first insert
            // to be truly gone.
            tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')"));
            QVERIFY(tx.commit());
        }
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"品牌\"")).toInt(), 1);
    }
};

// These tests need no windows, so the guiless main is enough and they can run without a display.
// The moc file is included below because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_GUILESS_MAIN(DataTest)
#include "data_test.moc"
