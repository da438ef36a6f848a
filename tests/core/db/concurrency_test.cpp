// Several counters saving at the same moment. In one process, on both
// backends: a number claimed after another connection took the proposed one.
// Across four processes on PostgreSQL: registrations, sales, deductions,
// pickups and the pay settlement all at once, then the books must add up.
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include "Seeds.h"
#include "ServerDatabase.h"
#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "jobs/JobStore.h"
#include "people/CustomerStore.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

Job jobProposing(qint64 number) {
    Job j;
    j.number = number;
    j.customer = QStringLiteral("王建国");
    j.machine = QStringLiteral("冰箱");
    j.technician = QStringLiteral("李工");
    return j;
}

CustomerRecord customer(qint64 number, const QString& name) {
    CustomerRecord c;
    c.number = number;
    c.name = name;
    return c;
}

qint64 markOf(Database& db) {
    return db
        .scalar(QStringLiteral("SELECT \"最大编号\" FROM \"编号水位\" WHERE \"表名\" = '维修业务'"))
        .value_or(QVariant())
        .toLongLong();
}

// `here` is the counter under test, `there` another counter on the same
// database saving in between.
void claimCases(Database& here, Database& there) {
    JobStore store(here);
    JobStore other(there);

    // Both counters show 1; the other saves first.
    QCOMPARE(store.nextJobNumber().optional(), std::optional<qint64>(1));
    QCOMPARE(other.insert(jobProposing(1)).optional(), std::optional<qint64>(1));
    QCOMPARE(store.insert(jobProposing(1)).optional(), std::optional<qint64>(2));

    // The newest job deleted: its number is never given again.
    QVERIFY(there.exec(QStringLiteral("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 2")));
    QCOMPARE(store.insert(jobProposing(2)).optional(), std::optional<qint64>(3));
    QCOMPARE(markOf(here), 3);

    // A proposed number still free is kept as shown, and the mark follows.
    QCOMPARE(store.insert(jobProposing(8)).optional(), std::optional<qint64>(8));
    QCOMPARE(markOf(here), 8);

    // A row the mark does not know (stored before the newest, mark lowered):
    // the unique key refuses the number, the save tries past it.
    for (qint64 n : {11, 10})
        QVERIFY(there.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", "
                                          "\"客户名称\") VALUES (?, 0, '旧')"),
                           {n}));
    QVERIFY(there.exec(
        QStringLiteral("UPDATE \"编号水位\" SET \"最大编号\" = 10 WHERE \"表名\" = '维修业务'")));
    QCOMPARE(store.insert(jobProposing(11)).optional(), std::optional<qint64>(12));
    QCOMPARE(here.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\""))->toLongLong(), 6);

    // The other registers: a proposed number moves on the same way; a number
    // the panel loaded from another record is stored as it is or refused.
    CustomerStore customers(here);
    QCOMPARE(CustomerStore(there).add(customer(1, QStringLiteral("甲"))).optional(),
             std::optional<qint64>(1));
    QCOMPARE(customers.add(customer(1, QStringLiteral("乙")), NumberUse::Proposed).optional(),
             std::optional<qint64>(2));
    QVERIFY(!customers.add(customer(2, QStringLiteral("丙")), NumberUse::Exact));
    QCOMPARE(customers.add(customer(5, QStringLiteral("丁")), NumberUse::Exact).optional(),
             std::optional<qint64>(5));
    QCOMPARE(here.scalar(QStringLiteral("SELECT \"姓名\" FROM \"客户管理\" WHERE "
                                        "\"客户编号\" = 2"))
                 ->toString(),
             QStringLiteral("乙"));

    // Sale documents: a proposed number taken meanwhile moves on to the next
    // free one; a number the clerk typed is refused instead.
    SalesStore sales(here);
    SalesStore otherSales(there);
    const QDateTime at(QDate(2011, 2, 17), QTime(10, 5, 7));
    const QString proposed = *sales.proposeNumber(at);
    QCOMPARE(proposed, QStringLiteral("XS-20112177"));
    SaleDocument doc{proposed, at.date(), QStringLiteral("李工"), QStringLiteral("王建国"),
                     {},       {},        SalePayment::Settled,   true};
    QCOMPARE(otherSales.save(doc, {}, at.date()), SalesStore::SaveResult::Saved);
    QString given;
    QCOMPARE(sales.save(doc, {}, at.date(), &given), SalesStore::SaveResult::Saved);
    QCOMPARE(given, QStringLiteral("XS-20112177-2"));
    QCOMPARE(sales.save(doc, {}, at.date(), &given), SalesStore::SaveResult::Saved);
    QCOMPARE(given, QStringLiteral("XS-20112177-3"));
    doc.numberProposed = false;
    QCOMPARE(sales.save(doc, {}, at.date()), SalesStore::SaveResult::DuplicateNumber);
}

}  // namespace

class ConcurrencyTest : public QObject {
    Q_OBJECT
  private slots:
    void claimOnFile();
    void claimOnServer();
    void fourCounters();
};

void ConcurrencyTest::claimOnFile() {
    test::TestWorkspace w;
    Database there;
    QVERIFY(there.open(w.db().path()));
    claimCases(w.db(), there);
}

void ConcurrencyTest::claimOnServer() {
    RS_REQUIRE_TEST_SERVER();
    test::ServerDatabase server;
    QVERIFY2(server.ok(), qPrintable(server.error()));
    QVERIFY(ensureSchema(server.db));
    Database there;
    QVERIFY(there.openServer(server.settings()));
    claimCases(server.db, there);
}

void ConcurrencyTest::fourCounters() {
    RS_REQUIRE_TEST_SERVER();
    constexpr int kCounters = 4, kJobs = 1000, kContested = 40, kParts = 6;
    constexpr double kStock = 100000;
    test::ServerDatabase server;
    QVERIFY2(server.ok(), qPrintable(server.error()));
    Database& db = server.db;
    QVERIFY(ensureSchema(db));
    QVERIFY(test::addParts(db, kParts, [](qint64 n) { return test::PartSeed(n).stock(kStock); }));
    // The contested jobs wait for pickup, each with two pieces of one part.
    for (qint64 job = 1; job <= kContested; ++job) {
        QVERIFY(test::addJob(db, test::JobSeed(job).status(3).technician(QStringLiteral("李工"))));
        const qint64 part = job % kParts + 1;
        QVERIFY(db.exec(QStringLiteral("INSERT INTO \"检修配件\" (\"业务编号\", \"配件编号\", "
                                       "\"名称\", \"型号\", \"数量\", \"价格\", \"总汇\", "
                                       "\"进货价\") VALUES (?, ?, ?, 'M', 2, 10, 20, 1)"),
                        {job, part, QStringLiteral("件%1").arg(part)}));
    }

    QElapsedTimer clock;
    clock.start();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RS_TEST_PG_DATABASE"), server.settings().database);
    std::vector<std::unique_ptr<QProcess>> counters;
    for (int c = 0; c < kCounters; ++c) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(CONCURRENCY_CHILD),
                 {QString::number(c), QString::number(kJobs), QString::number(kContested),
                  QString::number(kParts)});
        QVERIFY(p->waitForStarted());
        counters.push_back(std::move(p));
    }
    for (auto& p : counters) {
        QVERIFY(p->waitForReadyRead(30000));
        QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
    }
    // All at once: each "go" is sent before any counter is waited for (an
    // unsent write would start the counters one after the other).
    for (auto& p : counters) {
        p->write("go\n");
        QVERIFY(p->waitForBytesWritten());
    }
    int settled = 0, pickedUp = 0, moved = 0;
    for (auto& p : counters) {
        QVERIFY(p->waitForFinished(150000));
        const QByteArray out = p->readAllStandardOutput().trimmed();
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, out.constData());
        const QList<QByteArray> words = out.split('\n').last().split(' ');
        QCOMPARE(words.value(0), QByteArray("done"));
        auto count = [&](const char* key) {
            for (const QByteArray& w : words)
                if (w.startsWith(QByteArray(key) + '=')) return w.mid(qstrlen(key) + 1).toInt();
            return -1;
        };
        settled += count("settled");
        pickedUp += count("pickedUp");
        moved += count("moved");
        // Each counter's deduction of every contested job went through.
        QCOMPARE(count("deducted"), kContested);
        QCOMPARE(count("sold"), kJobs / 10);
    }
    const qint64 ms = clock.elapsed();
    qInfo(
        "%d counters: %d jobs registered (%d under another number than shown), %d sales, "
        "in %lld ms",
        kCounters, kCounters * kJobs, moved, kCounters * kJobs / 10, ms);

    auto number = [&](const char* sql, const QVariantList& binds = {}) {
        return db.scalar(QString::fromUtf8(sql), binds).value_or(QVariant(-1)).toLongLong();
    };
    // Every registration stored, numbers without gaps or repeats.
    QCOMPARE(number("SELECT count(DISTINCT \"业务编号\") FROM \"维修业务\""), 4040);
    QCOMPARE(number("SELECT count(*) FROM \"维修业务\""), 4040);
    QCOMPARE(number("SELECT max(\"业务编号\") FROM \"维修业务\""), 4040);
    QCOMPARE(markOf(db), 4040);

    // Sales: distinct documents, one ledger row each.
    QCOMPARE(number("SELECT count(DISTINCT \"单据编号\") FROM \"销售管理\""), 400);
    QCOMPARE(number("SELECT count(*) FROM \"销售管理\""), 400);
    QCOMPARE(number("SELECT count(*) FROM \"日常收支\" WHERE \"收入类型\" = '销售业务'"), 400);
    // Per counter: 100 first lines of 1, 2, 3, 1, … pieces (199) and 100
    // second lines of one piece.
    QCOMPARE(number("SELECT sum(\"数量\") FROM \"销售配件\""), 4 * 299);

    // Stock: exactly what the sales and the one deduction per job took.
    for (qint64 part = 1; part <= kParts; ++part) {
        const QString name = QStringLiteral("件%1").arg(part);
        const double sold =
            db.scalar(QStringLiteral("SELECT coalesce(sum(\"数量\"), 0) FROM \"销售配件\" WHERE "
                                     "\"名称\" = ?"),
                      {name})
                ->toDouble();
        double deducted = 0;
        for (qint64 job = 1; job <= kContested; ++job)
            if (job % kParts + 1 == part) deducted += 2;
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = ?"),
                      {part})
                ->toDouble(),
            kStock - sold - deducted);
    }
    QCOMPARE(number("SELECT count(*) FROM \"检修配件\" WHERE \"已扣数量\" = \"数量\""), kContested);

    // Each contested job picked up once: finished, one income row, one
    // follow-up row.
    QCOMPARE(pickedUp, kContested);
    QCOMPARE(number("SELECT count(*) FROM \"维修业务\" WHERE \"业务编号\" <= 40 AND "
                    "\"维修状态\" = 4"),
             kContested);
    QCOMPARE(number("SELECT count(*) FROM \"日常收支\" WHERE \"收入类型\" = '维修业务'"),
             kContested);
    QCOMPARE(number("SELECT count(DISTINCT \"收入编号\") FROM \"日常收支\" WHERE "
                    "\"收入类型\" = '维修业务'"),
             kContested);
    QCOMPARE(number("SELECT count(*) FROM \"回访\""), kContested);
    // The profit on the pieces (20 - 2) + repair 30 + service 20 for each job.
    QCOMPARE(number("SELECT sum(\"金额\") FROM \"日常收支\" WHERE \"收入类型\" = '维修业务'"),
             kContested * 68);

    // The day's pay settled by one counter only.
    QCOMPARE(settled, 1);
    QCOMPARE(number("SELECT count(*) FROM \"日常收支\" WHERE \"单据编号\" = ?",
                    {QStringLiteral("RC-2011-2-17工资")}),
             1);
}

QTEST_GUILESS_MAIN(ConcurrencyTest)
#include "concurrency_test.moc"
