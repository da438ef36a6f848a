/*
 * Checks a whole SQLite file on a worker thread and reports the first problem found. start()
 * launches checkFile, which lists the tables, checks them one at a time and returns an empty
 * string when all is well; a queued call then joins the worker and emits finished. The destructor
 * can cut this short through stop_ and handle_, the two things both threads share, with
 * handleLock_ guarding the handle.
 */
#include "core/DataCheckRun.h"

#include <sqlite3.h>

#include <QEventLoop>
#include <QFile>
#include <QStringList>

#include "core/db/Log.h"

namespace rs {

namespace {

// The first answer of a pragma, or the error.
QString firstAnswer(sqlite3* db, const QByteArray& sql) {
    // Answer and error come back through the same string, since the caller accepts nothing but
    // "ok". A statement without a row yields an empty string, which therefore counts as a problem
    // too.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    QString answer;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    else if (rc != SQLITE_DONE)
        answer = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return answer;
}

// Straight through SQLite's C interface: the check owns its connection on
// its own thread, read-only, and never registers anything.
QString checkFile(const QString& path, const std::atomic<bool>& stop, std::mutex& handleLock,
                  void*& handle) {
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a connection that holds the message and must be
        // closed; db is null only when memory ran out.
        const QString error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("open");
        sqlite3_close(db);
        return QStringLiteral("cannot open: ") + error;
    }
    {
        const std::lock_guard<std::mutex> lock(handleLock);
        handle = db;
    }
    // Waits for a counter's save rather than failing beside it.
    sqlite3_busy_timeout(db, 10000);
    // A negative size is in KiB, so the page cache is limited to about 2 MiB.
    sqlite3_exec(db, "PRAGMA cache_size=-2048", nullptr, nullptr, nullptr);
    QStringList tables;
    {
        // The names are collected and the statement finalized first, so that no read lock is held
        // from one table's check to the next.
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                               "sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                tables << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    QString problem;
    // Without this an empty list would skip the loop and pass as a whole file.
    if (tables.isEmpty()) problem = QStringLiteral("no tables could be read");
    for (const QString& table : tables) {
        if (stop || !problem.isEmpty()) break;
        QString quoted = table;
        // Doubling the quotes keeps any name a single identifier: a"b becomes "a""b".
        quoted.replace('"', QStringLiteral("\"\""));
        const QString answer =
            firstAnswer(db, QStringLiteral("PRAGMA quick_check(\"%1\")").arg(quoted).toUtf8());
        // Once stop is set, the answer may just be the error of the interrupted statement, so it
        // is not taken as damage.
        if (answer != QLatin1String("ok") && !stop) problem = table + QStringLiteral(": ") + answer;
    }
    {
        // Withdrawn under the lock before closing, so the destructor cannot interrupt a connection
        // that is already freed.
        const std::lock_guard<std::mutex> lock(handleLock);
        handle = nullptr;
    }
    sqlite3_close(db);
    sqlite3_release_memory(INT32_MAX);
    return problem;
}

}  // namespace

DataCheckRun::~DataCheckRun() {
    // The flag goes first: the interrupt ends only statements running now, while the flag keeps
    // the loop from going on to the next table.
    stop_ = true;
    {
        const std::lock_guard<std::mutex> lock(handleLock_);
        if (handle_) sqlite3_interrupt(static_cast<sqlite3*>(handle_));
    }
    if (worker_.joinable()) worker_.join();
}

bool DataCheckRun::start(const QString& path) {
    if (running_) return false;
    // Assigning to a std::thread that is still joinable would end the program.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    stop_ = false;
    worker_ = std::thread([this, path] {
        const QString problem = checkFile(path, stop_, handleLock_, handle_);
        // Only the destructor sets stop_, so there is no one left to report to.
        if (stop_) return;
        QMetaObject::invokeMethod(
            this,
            [this, problem] {
                if (worker_.joinable()) worker_.join();
                running_ = false;
                if (problem.isEmpty())
                    qCInfo(lcData).noquote() << "data file check passed";
                else
                    qCWarning(lcData).noquote() << "data file check failed:" << problem;
                emit finished(problem.isEmpty(), problem);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void DataCheckRun::waitUntilDone() {
    if (!running_) return;
    QEventLoop loop;
    connect(this, &DataCheckRun::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace rs
