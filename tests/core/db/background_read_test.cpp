// A long read on a connection and a thread of its own: the keys arrive on
// the caller's thread while it goes on, a cancelled or replaced read
// delivers nothing, and a statement under way is stopped, on the file and on
// the server.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

#include "ServerDatabase.h"
#include "core/db/BackgroundRead.h"
#include "core/db/Database.h"
#include "core/db/KeyList.h"

using namespace rs;

namespace {

// Waits (at most ten seconds) until flag is set by the other thread.
bool waitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 1000 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}

}  // namespace

class BackgroundReadTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void readsBesideTheCaller_data() { backends(); }
    void readsBesideTheCaller();
    void cancelStopsTheStatement_data() { backends(); }
    void cancelStopsTheStatement();

  private:
    void backends();
    // The connection of the row's backend with a table of 1,000 keys.
    Database& open();

    QTemporaryDir dir_;
    Database file_;
    std::unique_ptr<test::ServerDatabase> server_;
};

void BackgroundReadTest::backends() {
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void BackgroundReadTest::init() {
    file_.close();
    server_.reset();
}

Database& BackgroundReadTest::open() {
    QFETCH(bool, onServer);
    Database* db = &file_;
    if (onServer) {
        server_ = std::make_unique<test::ServerDatabase>();
        db = &server_->db;
    } else {
        file_.open(dir_.filePath(QStringLiteral("keys.db")), true);
        file_.exec(QStringLiteral("DROP TABLE IF EXISTS t"));
    }
    db->exec(QStringLiteral("CREATE TABLE t (k BIGINT PRIMARY KEY)"));
    db->exec(
        QStringLiteral("INSERT INTO t (k) SELECT i * 3 FROM (WITH RECURSIVE n(i) AS (SELECT 1 "
                       "UNION ALL SELECT i + 1 FROM n WHERE i < 1000) SELECT i FROM n) s"));
    return *db;
}

void BackgroundReadTest::readsBesideTheCaller() {
    QFETCH(bool, onServer);
    if (onServer) RS_REQUIRE_TEST_SERVER();
    Database& db = open();
    QVERIFY(db.isOpen());

    BackgroundRead reader;
    std::atomic<bool> callerWent{false};
    std::atomic<bool> ownConnection{false};
    std::thread::id readThread;
    int calls = 0;
    bool onCallerThread = false;
    std::optional<QVector<qint64>> delivered;
    QVERIFY(reader.start(
        db,
        [&](Database& mine) -> std::optional<QVector<qint64>> {
            readThread = std::this_thread::get_id();
            ownConnection = &mine != &db && mine.isOpen();
            // The caller goes on while this waits: start() did not read.
            if (!waitFor(callerWent)) return QVector<qint64>{-1};
            return readKeys(mine, QStringLiteral("SELECT k FROM t WHERE k > ? ORDER BY k"),
                            {QVariant(2997)});
        },
        [&](std::optional<QVector<qint64>> keys) {
            ++calls;
            onCallerThread = QThread::currentThread() == qApp->thread();
            delivered = std::move(keys);
        }));
    QVERIFY(reader.isRunning());
    QCOMPARE(calls, 0);
    callerWent = true;
    QTRY_COMPARE(calls, 1);
    QVERIFY(!reader.isRunning());
    QVERIFY(ownConnection);
    QVERIFY(onCallerThread);
    QVERIFY(readThread != std::this_thread::get_id());
    QCOMPARE(delivered, std::optional<QVector<qint64>>(QVector<qint64>{3000}));

    // A failing read delivers nothing for the caller to read again itself.
    QVERIFY(reader.start(
        db, [](Database& mine) { return readKeys(mine, QStringLiteral("SELECT k FROM missing")); },
        [&](std::optional<QVector<qint64>> keys) {
            ++calls;
            delivered = std::move(keys);
        }));
    QTRY_COMPARE(calls, 2);
    QVERIFY(!delivered);

    // Nothing to connect to again.
    db.close();
    QVERIFY(!reader.start(
        db, [](Database&) { return QVector<qint64>{}; },
        [&](std::optional<QVector<qint64>>) { ++calls; }));
    QTest::qWait(30);
    QCOMPARE(calls, 2);
}

void BackgroundReadTest::cancelStopsTheStatement() {
    QFETCH(bool, onServer);
    if (onServer) RS_REQUIRE_TEST_SERVER();
    Database& db = open();
    QVERIFY(db.isOpen());
    // Endless without an interruption: counting a recursion without end,
    // or a minute's sleep on the server.
    const QString endless =
        onServer ? QStringLiteral("SELECT pg_sleep(60)")
                 : QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                       "n) SELECT count(*) FROM n");
    // A read stopped on purpose is no failure of the program's.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("interrupted|canceling statement")));
    BackgroundRead reader;
    std::atomic<bool> started{false};
    std::atomic<bool> stopped{false};
    int calls = 0;
    std::optional<QVector<qint64>> delivered;
    auto done = [&](std::optional<QVector<qint64>> keys) {
        ++calls;
        delivered = std::move(keys);
    };
    QVERIFY(reader.start(
        db,
        [&](Database& mine) -> std::optional<QVector<qint64>> {
            started = true;
            // Fails when interrupted, or never returns.
            stopped = !mine.scalar(endless);
            return QVector<qint64>{};
        },
        done));
    QVERIFY(waitFor(started));
    reader.cancel();  // returns only once the read's thread ended
    QVERIFY(stopped);
    QVERIFY(!reader.isRunning());

    // Replaced by another read before it ended: only the second one's keys.
    started = false;
    QVERIFY(reader.start(
        db,
        [&](Database& mine) -> std::optional<QVector<qint64>> {
            started = true;
            mine.scalar(endless);
            return QVector<qint64>{1};
        },
        done));
    QVERIFY(waitFor(started));
    QVERIFY(reader.start(
        db,
        [](Database& mine) {
            return readKeys(mine, QStringLiteral("SELECT k FROM t WHERE k = 3"));
        },
        done));
    QTRY_COMPARE(calls, 1);
    QTest::qWait(50);
    QCOMPARE(calls, 1);
    QCOMPARE(delivered, std::optional<QVector<qint64>>(QVector<qint64>{3}));
    // The connection the statement was cancelled through is still usable.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t")).value_or(QVariant()).toInt(),
             1000);
}

QTEST_MAIN(BackgroundReadTest)
#include "background_read_test.moc"
