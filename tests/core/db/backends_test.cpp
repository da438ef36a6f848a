// The business schema and the connection's shared behaviour on both
// backends: the same tables, columns, indexes and triggers, values that read
// back identically, rs_now() under the program's clock, and LIKE searches
// that find the same rows. The PostgreSQL half needs the test cluster.
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "ServerDatabase.h"
#include "core/AccountStore.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCheck.h"
#include "core/db/KeyList.h"
#include "core/db/Log.h"
#include "core/db/Schema.h"
#include "core/db/TextForms.h"
#include "jobs/JobReminders.h"

using namespace rs;

namespace {

QStringList column(Database& db, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q = db.query(sql, binds);
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

// The schema's objects by name, with what only one backend has left out:
// the FTS5 search tables and their shadow tables and triggers in the file,
// the version table, the trigram indexes and the operations record's
// object index for LIKE (the server's collation does not order by code
// point) on the server.
QStringList namesWithout(QStringList names, const QString& prefix) {
    names.removeIf([&](const QString& n) {
        return n.startsWith(prefix) || n.startsWith(QStringLiteral("操作记录检索")) ||
               n == QStringLiteral("操作记录_对象前缀");
    });
    names.sort();
    return names;
}

QStringList fileIndexes(Database& db) {
    return namesWithout(column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                  "'index' AND sql IS NOT NULL")),
                        QStringLiteral("维修业务检索"));
}
QStringList serverIndexes(Database& db) {
    // Unique constraints and primary keys make their own indexes on both
    // sides (SQLite's have no SQL text); only the named ones compare.
    return namesWithout(
        column(db, QStringLiteral("SELECT i.indexname FROM pg_indexes i WHERE i.schemaname = "
                                  "current_schema() AND NOT EXISTS (SELECT 1 FROM pg_constraint c "
                                  "WHERE c.conname = i.indexname)")),
        QStringLiteral("维修业务检索"));
}
QStringList fileTriggers(Database& db) {
    return namesWithout(
        column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")),
        QStringLiteral("维修业务检索"));
}
QStringList serverTriggers(Database& db) {
    QStringList names = column(db, QStringLiteral("SELECT DISTINCT trigger_name FROM "
                                                  "information_schema.triggers WHERE "
                                                  "trigger_schema = current_schema()"));
    names.sort();
    return names;
}

QString serverType(const QString& fileType) {
    if (fileType == QLatin1String("INTEGER")) return QStringLiteral("BIGINT");
    if (fileType == QLatin1String("REAL")) return QStringLiteral("DOUBLE PRECISION");
    if (fileType == QLatin1String("BLOB")) return QStringLiteral("BYTEA");
    return fileType;
}

bool openFile(Database& db) {
    return db.open(QStringLiteral(":memory:"), true) && ensureSchema(db);
}

}  // namespace

class BackendsTest : public QObject {
    Q_OBJECT

    // Each test body runs on a fresh in-memory SQLite database and, with
    // the cluster, on a fresh PostgreSQL database, both with the schema.
    template <class Body>
    void onBoth(Body body) {
        Database file;
        QVERIFY(openFile(file));
        body(file, QStringLiteral("sqlite"));
        if (QTest::currentTestFailed()) return;
        RS_REQUIRE_TEST_SERVER();
        test::ServerDatabase server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QVERIFY2(ensureSchema(server.db), qPrintable(server.db.lastError()));
        body(server.db, QStringLiteral("postgresql"));
    }

  private slots:
    void serverSchemaMatchesTheFile() {
        Database file;
        QVERIFY(openFile(file));
        RS_REQUIRE_TEST_SERVER();
        test::ServerDatabase server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QCOMPARE(server.db.backend(), Backend::Postgres);
        QCOMPARE(schemaVersion(server.db), 0);
        QVERIFY2(ensureSchema(server.db), qPrintable(server.db.lastError()));
        QCOMPARE(schemaVersion(server.db), kSchemaVersion);
        QCOMPARE(schemaVersion(file), kSchemaVersion);
        // A second start finds the current version and changes nothing.
        QVERIFY(ensureSchema(server.db));
        QCOMPARE(server.db.scalar(QStringLiteral("SELECT count(*) FROM \"版本\""))->toInt(), 1);

        const auto fileLayout = tableLayout(file);
        auto serverLayout = tableLayout(server.db);
        QVERIFY(fileLayout && serverLayout);
        QCOMPARE(serverLayout->take(QStringLiteral("版本")).value(QStringLiteral("version")),
                 QStringLiteral("INTEGER"));
        // Every server table has SQLite's implicit rowid as a column.
        for (auto t = serverLayout->begin(); t != serverLayout->end(); ++t)
            QVERIFY2(t->take(QStringLiteral("rowid")) == QStringLiteral("BIGINT"),
                     qPrintable(t.key()));
        TableLayout expected;
        for (auto t = fileLayout->cbegin(); t != fileLayout->cend(); ++t) {
            if (isFileSearchTable(t.key())) continue;
            for (auto c = t->cbegin(); c != t->cend(); ++c)
                expected[t.key()].insert(c.key(), serverType(c.value()));
        }
        QCOMPARE(serverLayout->keys(), expected.keys());
        for (auto t = expected.cbegin(); t != expected.cend(); ++t)
            QCOMPARE(serverLayout->value(t.key()), t.value());
        QCOMPARE(serverLayout->value(QStringLiteral("维修业务")).value(QStringLiteral("业务编号")),
                 QStringLiteral("BIGINT"));
        QCOMPARE(serverLayout->value(QStringLiteral("费用")).value(QStringLiteral("合计")),
                 QStringLiteral("DOUBLE PRECISION"));

        QCOMPARE(serverIndexes(server.db), fileIndexes(file));
        QVERIFY(fileIndexes(file).contains(QStringLiteral("配件管理_低库存")));
        QCOMPARE(serverTriggers(server.db), fileTriggers(file));
        QVERIFY(fileTriggers(file).contains(QStringLiteral("业务变更_配件_DELETE")));
        // The job search's trigram and pair indexes stand for the file's FTS5 tables.
        QCOMPARE(
            column(server.db, QStringLiteral("SELECT indexname FROM pg_indexes WHERE "
                                             "indexname LIKE '维修业务检索%' ORDER BY 1")),
            (QStringList{
                QStringLiteral("维修业务检索_业务编号"), QStringLiteral("维修业务检索_地址"),
                QStringLiteral("维修业务检索_客户名称"), QStringLiteral("维修业务检索_联系电话"),
                QStringLiteral("维修业务检索二字_地址"),
                QStringLiteral("维修业务检索二字_客户名称")}));
        QStringList recordIndexes = column(
            server.db,
            QStringLiteral("SELECT indexname FROM pg_indexes WHERE indexname LIKE '操作记录%'"));
        recordIndexes.sort();
        QCOMPARE(
            recordIndexes,
            (QStringList{QStringLiteral("操作记录_pkey"), QStringLiteral("操作记录_对象"),
                         QStringLiteral("操作记录_对象前缀"), QStringLiteral("操作记录_操作"),
                         QStringLiteral("操作记录_时间"), QStringLiteral("操作记录_账号"),
                         QStringLiteral("操作记录检索_内容"), QStringLiteral("操作记录链_pkey")}));
    }

    void valuesReadBackAlike() {
        const QString text = QStringLiteral("他说\"好\"，'单引号' \\ 50%_off;--");
        const qlonglong big = 9007199254740993LL;  // not exact as a double
        const double amount = 0.1 + 0.2;
        const QString when = QStringLiteral("2011-02-17 15:30:00");
        onBoth([&](Database& db, const QString& name) {
            QVERIFY2(db.exec(QStringLiteral("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", "
                                            "\"类型\", \"金额\", \"备注\", \"是否结算\") VALUES "
                                            "(?, ?, ?, ?, ?, ?)"),
                             {text, when, big, amount, QVariant(), true}),
                     qPrintable(name + ": " + db.lastError()));
            const QString select = QStringLiteral(
                "SELECT \"编号\", \"单据编号\", \"日期\", \"类型\", \"金额\", \"备注\", "
                "\"是否结算\" FROM \"日常收支\"");
            QSqlQuery q = db.query(select);
            QVERIFY2(q.next(), qPrintable(name));
            QCOMPARE(q.value(0).toLongLong(), 1);
            QCOMPARE(q.value(1).toString(), text);
            QCOMPARE(q.value(2).toString(), when);
            // Qt's PostgreSQL driver hands a BIGINT that is not negative
            // as qulonglong; the number is the same.
            const int wholeType =
                name == QLatin1String("postgresql") ? QMetaType::ULongLong : QMetaType::LongLong;
            QVERIFY2(q.value(3).typeId() == wholeType,
                     qPrintable(name + ": " + q.value(3).typeName()));
            QCOMPARE(q.value(3).toLongLong(), big);
            QVERIFY2(q.value(4).typeId() == QMetaType::Double,
                     qPrintable(name + ": " + q.value(4).typeName()));
            QCOMPARE(q.value(4).toDouble(), 0.30000000000000004);
            QVERIFY2(q.value(5).isNull(), qPrintable(name));
            QCOMPARE(q.value(6).toLongLong(), 1);

            // The key reader hands the same values on both backends.
            QVariantList row;
            const auto keys = readKeys(db, select, {}, [&](const QVariantList& r) { row = r; });
            QVERIFY2(keys, qPrintable(name));
            QCOMPARE(*keys, QVector<qint64>{1});
            QCOMPARE(row.size(), 6);
            QCOMPARE(row[0], QVariant(text));
            // The key reader hands every whole number on as qlonglong.
            QCOMPARE(row[2].typeId(), QMetaType::LongLong);
            QCOMPARE(row[2], QVariant(big));
            QCOMPARE(row[5].typeId(), QMetaType::LongLong);
            QCOMPARE(row[3], QVariant(amount));
            QVERIFY(row[4].isNull());
            QCOMPARE(row[5], QVariant(qlonglong(1)));
        });
    }

    void rowidKeepsInsertionOrder() {
        onBoth([](Database& db, const QString& name) {
            for (const char* brand : {"美的", "海尔", "格力"})
                QVERIFY(db.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES (?)"),
                                {QString::fromUtf8(brand)}));
            QCOMPARE(column(db, QStringLiteral("SELECT \"品牌\" FROM \"品牌\" ORDER BY rowid")),
                     (QStringList{"美的", "海尔", "格力"}));
            // Where the table has an INTEGER PRIMARY KEY, rowid is that key.
            QVERIFY(
                db.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"流水号\", \"业务编号\") "
                                       "VALUES (41, 5)")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\") VALUES (6)")));
            QCOMPARE(column(db, QStringLiteral("SELECT rowid FROM \"维修业务\" WHERE \"业务编号\" "
                                               "= 5")),
                     QStringList{"41"});
            const auto after =
                db.scalar(QStringLiteral("SELECT rowid FROM \"维修业务\" WHERE \"业务编号\" = 6"));
            QVERIFY2(after && after->toLongLong() > 0, qPrintable(name));
        });
    }

    void rsNowFollowsTheProgramClock() {
        onBoth([](Database& db, const QString& name) {
            QDateTime now(QDate(2011, 2, 17), QTime(15, 30));
            db.setClock([&] { return now; });
            QCOMPARE(db.scalar(QStringLiteral("SELECT rs_now()"))->toString(),
                     QStringLiteral("2011-02-17 15:30:00"));
            // A job's registration keeps its last change (the trigger; a
            // file's with SQLite's own time, so that other tools can write)
            // and the store stamps it with the clock; it raises the number's
            // high-water mark.
            QVERIFY2(db.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") "
                                            "VALUES (?, ?)"),
                             {7, 0}),
                     qPrintable(name + ": " + db.lastError()));
            QVERIFY(
                fromDbDateTime(*db.scalar(QStringLiteral(
                                   "SELECT \"最后变更\" FROM \"业务变更\" WHERE \"业务编号\" = 7")))
                    .isValid());
            QVERIFY(markJobChanged(db, 7));
            QCOMPARE(db.scalar(QStringLiteral("SELECT \"最后变更\" FROM \"业务变更\" WHERE "
                                              "\"业务编号\" = 7"))
                         ->toString(),
                     QStringLiteral("2011-02-17 15:30:00"));
            QCOMPARE(db.scalar(QStringLiteral("SELECT \"最大编号\" FROM \"编号水位\" WHERE "
                                              "\"表名\" = '维修业务'"))
                         ->toLongLong(),
                     7);

            // A clock moved inside a transaction that is rolled back: the
            // server forgets the setting, the next statement sets it again.
            {
                Transaction tx(db, "test");
                QVERIFY(tx.active());
                now = QDateTime(QDate(2012, 3, 4), QTime(5, 6, 7));
                QCOMPARE(db.scalar(QStringLiteral("SELECT rs_now()"))->toString(),
                         QStringLiteral("2012-03-04 05:06:07"));
            }
            QCOMPARE(db.scalar(QStringLiteral("SELECT rs_now()"))->toString(),
                     QStringLiteral("2012-03-04 05:06:07"));
            // A quote marks its job changed at the clock's time.
            QVERIFY(db.exec(
                QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"合计\") VALUES (7, 10)")));
            QVERIFY(markJobChanged(db, 7));
            QCOMPARE(db.scalar(QStringLiteral("SELECT \"最后变更\" FROM \"业务变更\" WHERE "
                                              "\"业务编号\" = 7"))
                         ->toString(),
                     QStringLiteral("2012-03-04 05:06:07"));
            QVERIFY(db.exec(QStringLiteral("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 7")));
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM \"业务变更\""))->toInt(), 0);
        });
    }

    void likeFindsTheSameRows_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("percent") << "%" << QStringList{"100%纯铜"};
        QTest::newRow("underscore") << "_" << QStringList{"a_b"};
        QTest::newRow("backslash") << "\\" << QStringList{"C:\\盘"};
        QTest::newRow("letters in either case") << "abc" << QStringList{"Abc", "abc"};
        QTest::newRow("chinese") << "纯" << QStringList{"100%纯铜"};
        QTest::newRow("nothing") << "zz" << QStringList{};
    }
    void likeFindsTheSameRows() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        onBoth([&](Database& db, const QString& name) {
            const QStringList names{"100%纯铜", "100元", "a_b", "axb", "C:\\盘", "Abc", "abc"};
            for (int i = 0; i < names.size(); ++i)
                QVERIFY(db.exec(QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\") "
                                               "VALUES (?, ?)"),
                                {i + 1, names[i]}));
            const QStringList rows =
                column(db,
                       QStringLiteral("SELECT \"姓名\" FROM \"客户管理\" WHERE \"姓名\" %1 ? "
                                      "ESCAPE '\\' ORDER BY \"客户编号\"")
                           .arg(db.likeOperator()),
                       {likeContains(typed)});
            QVERIFY2(rows == found, qPrintable(name + ": " + rows.join('|')));
        });
    }

    void failedStatementFailsTheServerTransaction() {
        // After a failed statement the server refuses the rest of the
        // transaction: the commit must report the failure and keep nothing.
        RS_REQUIRE_TEST_SERVER();
        test::ServerDatabase server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QVERIFY(ensureSchema(server.db));
        Database& db = server.db;
        {
            Transaction tx(db, "test");
            QVERIFY(db.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
            QVERIFY(!db.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
            QVERIFY(!tx.commit());
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM \"品牌\""))->toInt(), 0);
        // The connection is usable again after the rollback.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
        int changed = -1;
        QVERIFY(db.exec(QStringLiteral("UPDATE \"品牌\" SET \"品牌\" = ? WHERE \"品牌\" = ?"),
                        {QStringLiteral("美的"), QStringLiteral("海尔")}, &changed));
        QCOMPARE(changed, 1);
    }

    void serverErrorsReachTheLogWithoutValues() {
        RS_REQUIRE_TEST_SERVER();
        QTemporaryDir dir;
        const QString logDir = dir.filePath(QStringLiteral("log"));
        QVERIFY(installFileLog(logDir));
        {
            test::ServerDatabase server;
            QVERIFY2(server.ok(), qPrintable(server.error()));
            QVERIFY(ensureSchema(server.db));
            Database& db = server.db;
            const QString insert =
                QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"电话\") VALUES (?, ?)");
            QVERIFY(db.exec(insert, {1, QStringLiteral("13800138000")}));
            // A duplicate key (the server's detail line names the row's
            // values) and a text where a number belongs.
            QVERIFY(!db.exec(insert, {1, QStringLiteral("13800138000")}));
            QVERIFY(db.lastError().contains(QStringLiteral("SQLSTATE 23505")));
            QVERIFY(!db.exec(insert, {QStringLiteral("号码13911112222"), QString()}));
            QVERIFY(db.lastError().contains(QStringLiteral("SQLSTATE 22P02")));
        }
        removeFileLog();
        QFile f(logDir + QStringLiteral("/repairshop.log"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.contains("statement failed: duplicate key value violates unique constraint"),
                 text);
        QVERIFY2(text.contains("invalid input syntax for type bigint (SQLSTATE 22P02)"), text);
        QVERIFY2(!text.contains("13800138000") && !text.contains("13911112222"), text);
    }

    // The program opens the server's database only once it holds the
    // program's schema and stores, and through the install settings alone.
    void workspaceOpensTheServerNamedByTheSettings() {
        RS_REQUIRE_TEST_SERVER();
        test::ServerDatabase server;
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QTemporaryDir dir;
        Workspace ws{AppPaths(dir.path())};
        ws.install.databaseDriver = QStringLiteral("postgresql");
        ws.install.server = server.settings();
        // An empty database is not a shop's: nothing opens, nothing is made.
        QVERIFY(!openBusinessData(ws));
        QVERIFY(!openAccountStores(ws));
        QVERIFY(!ws.accounts.isOpen() && !ws.schemes.isOpen());
        QCOMPARE(server.db
                     .scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                            "schemaname = 'public'"))
                     ->toLongLong(),
                 0);

        QVERIFY(ensureSchema(server.db));
        QVERIFY(createServerStores(server.db, QStringLiteral("admin"), QStringLiteral("731"),
                                   QStringLiteral("管理员")));
        QVERIFY(openBusinessData(ws));
        QVERIFY(openAccountStores(ws));
        QCOMPARE(ws.db.backend(), Backend::Postgres);
        const auto admin = ws.accounts.findFirst(QStringLiteral("admin"));
        QVERIFY(admin && admin->has_value());
        QCOMPARE((*admin)->scheme, QStringLiteral("管理员"));
        // Neither the data folder's files were needed nor made.
        QVERIFY(!QFile::exists(ws.paths.databaseFile()));

        // A driver the program does not know opens nothing at all.
        Workspace unknown{AppPaths(dir.path())};
        unknown.install.databaseDriver = QStringLiteral("oracle");
        unknown.install.server = server.settings();
        QVERIFY(!openBusinessData(unknown));
        QVERIFY(!openAccountStores(unknown));
    }

    void oneDatabaseObjectMovesBetweenBackends() {
        Database db;
        QVERIFY(openFile(db));
        QCOMPARE(db.backend(), Backend::Sqlite);
        QCOMPARE(db.likeOperator(), QStringLiteral("LIKE"));
        RS_REQUIRE_TEST_SERVER();
        QVERIFY2(db.openServer(*test::testServer()), qPrintable(db.lastError()));
        QCOMPARE(db.backend(), Backend::Postgres);
        QCOMPARE(db.likeOperator(), QStringLiteral("ILIKE"));
        QVERIFY(db.scalar(QStringLiteral("SELECT version()"))
                    ->toString()
                    .startsWith(QStringLiteral("PostgreSQL")));
        QVERIFY(db.open(QStringLiteral(":memory:"), true));
        QCOMPARE(db.backend(), Backend::Sqlite);
        QCOMPARE(db.scalar(QStringLiteral("SELECT sqlite_version() IS NOT NULL"))->toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(BackendsTest)
#include "backends_test.moc"
