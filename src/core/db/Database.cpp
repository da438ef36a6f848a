#include "core/db/Database.h"

#include <sqlite3.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSysInfo>
#include <algorithm>

#include "core/db/Log.h"
#include "core/db/TextForms.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace rs {

namespace {
QAtomicInt connectionCounter;

// rs_now(): the connection's clock as stored date-time text.
void sqlNow(sqlite3_context* context, int, sqlite3_value**) {
    const auto* db = static_cast<const Database*>(sqlite3_user_data(context));
    const QByteArray text = toDbDateTime(db->clockNow()).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}
// A server's error for the log without the values it may quote: the
// SQLSTATE and the first line of the message (the DETAIL lines repeat the
// row's values, "Key (电话)=(…) already exists"), and for the class of data
// errors (22: "invalid input syntax for type bigint: "…"") only up to the
// colon that precedes the value.
QString serverErrorText(const QSqlError& error) {
    QString message = error.databaseText().section('\n', 0, 0).trimmed();
    if (message.startsWith(QLatin1String("ERROR:"))) message = message.mid(6).trimmed();
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("22"))) message = message.section(':', 0, 0);
    if (message.isEmpty()) message = error.driverText();
    return state.isEmpty() ? message : QStringLiteral("%1 (SQLSTATE %2)").arg(message, state);
}
}  // namespace

Database::Database()
    : name_(QStringLiteral("rs-db-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

Database::~Database() {
    close();
    QSqlDatabase::removeDatabase(name_);
}

bool Database::open(const QString& path, bool create) {
    close();
    lastError_.clear();
    if (!create && !QFile::exists(path)) {
        lastError_ = QStringLiteral("missing file");
        return false;
    }
    QSqlDatabase db = connectionFor(QStringLiteral("QSQLITE"));
    backend_ = Backend::Sqlite;
    db.setDatabaseName(path);
    // Never let the driver create or rewrite a file that exists but is not ours.
    db.setConnectOptions(create ? QString() : QStringLiteral("QSQLITE_OPEN_READWRITE"));
    if (!db.open()) {
        lastError_ = db.lastError().text();
        qCWarning(lcDb).noquote() << "cannot open" << path << ":" << lastError_;
        return false;
    }
    path_ = path;
    // A file that is not a database only shows itself on the first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        lastError_ = probe.lastError().text();
        qCWarning(lcDb).noquote() << "not a readable database:" << path << ":" << lastError_;
        probe.finish();
        db.close();
        path_.clear();
        return false;
    }
    probe.finish();
    // The triggers that stamp a job's last change call rs_now(); without it
    // every status, quote or parts change would fail.
    if (!registerFunctions()) {
        lastError_ = QStringLiteral("cannot register rs_now()");
        db.close();
        path_.clear();
        return false;
    }
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    // Rollback journal, so that a closed database is a single file that a
    // backup can copy whole.
    exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    sizeCachesFor(QFileInfo(path).size());
    return true;
}

bool Database::openTarget(const Target& target) {
    if (target.server) return openServer(*target.server);
    return !target.path.isEmpty() && openForOneRead(target.path);
}

bool Database::openForOneRead(const QString& path) {
    return open(path) && exec(QStringLiteral("PRAGMA cache_size=-2048"));
}

QSqlDatabase Database::connectionFor(const QString& driver) {
    if (QSqlDatabase::contains(name_)) {
        if (QSqlDatabase::database(name_, false).driverName() == driver)
            return QSqlDatabase::database(name_, false);
        QSqlDatabase::removeDatabase(name_);
    }
    return QSqlDatabase::addDatabase(driver, name_);
}

bool Database::openServer(const ServerSettings& server) {
    close();
    lastError_.clear();
    const QString where = QStringLiteral("%1@%2:%3/%4")
                              .arg(server.user, server.host)
                              .arg(server.port)
                              .arg(server.database);
    if (server.port < 1 || server.port > 65535 || server.database.isEmpty()) {
        lastError_ = QStringLiteral("incomplete server settings");
        qCWarning(lcDb).noquote() << "cannot open" << where << ":" << lastError_;
        return false;
    }
    QSqlDatabase db = connectionFor(QStringLiteral("QPSQL"));
    backend_ = Backend::Postgres;
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    db.setPassword(server.password);
    db.setConnectOptions(
        QStringLiteral("connect_timeout=10;application_name='%1'").arg(instanceName()));
    const bool opened = db.open();
    // The driver keeps what it was given; the password is not needed again.
    db.setPassword(QString());
    if (!opened) {
        // libpq's messages name the user and the server, never the password.
        lastError_ = db.lastError().text();
        qCWarning(lcDb).noquote() << "cannot open" << where << ":" << lastError_;
        return false;
    }
    path_ = where;
    pushedNow_.clear();
    // Dates and texts as the SQLite file keeps them: UTF-8, and no
    // server-side conversion of the ISO date-time texts.
    if (!exec(QStringLiteral("SET client_encoding = 'UTF8'"))) {
        db.close();
        path_.clear();
        return false;
    }
    server_ = server;
    const auto oid = scalar(
        QStringLiteral("SELECT oid::bigint FROM pg_database WHERE datname = current_database()"));
    databaseOid_ = oid ? oid->toLongLong() : 0;
    return true;
}

QString Database::instanceName() {
    // Letters, digits, '-' and '.' only: it goes into the connection string.
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")), QStringLiteral("-"));
    return QStringLiteral("repairshop %1 %2").arg(host).arg(QCoreApplication::applicationPid());
}

void Database::setReconnectNotice(std::function<void(bool replaced)> notice) {
    reconnectNotice_ = std::move(notice);
}

bool Database::reconnectAfterLoss(const QSqlError& error) {
    if (backend_ != Backend::Postgres || inTransaction_ || !server_) return false;
    // A statement the server refused names its SQLSTATE; only a connection
    // failure (08…), an ended session (57P0…) or no state at all may mean
    // that the connection is gone, which a probe then settles.
    const QString state = error.nativeErrorCode();
    if (!state.isEmpty() && !state.startsWith(QLatin1String("08")) &&
        !state.startsWith(QLatin1String("57P")))
        return false;
    {
        QSqlQuery probe(connection());
        if (probe.exec(QStringLiteral("SELECT 1"))) return false;
    }
    const qint64 oldOid = databaseOid_;
    const ServerSettings settings = *server_;
    qCWarning(lcDb).noquote() << "connection to" << path_
                              << "ended by the server:" << serverErrorText(error)
                              << "; connecting again";
    if (!openServer(settings)) return false;
    const bool replaced = databaseOid_ != oldOid;
    if (replaced)
        qCWarning(lcDb).noquote() << "the database" << path_
                                  << "is another one now (restored at another counter)";
    if (reconnectNotice_) reconnectNotice_(replaced);
    return true;
}

QString Database::likeOperator() const {
    return backend_ == Backend::Postgres ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

QString Database::likeTest(const QString& expression) const {
    return expression + ' ' + likeOperator() + QStringLiteral(" ? ESCAPE '\\'");
}

QString Database::indexedBy(const QString& index) const {
    return backend_ == Backend::Postgres ? QString()
                                         : QStringLiteral(" INDEXED BY ") + ident(index);
}

void Database::pushClock() {
    const QString now = toDbDateTime(clockNow());
    if (now == pushedNow_) return;
    QSqlQuery q(connection());
    // Not a session-only SET: a value set in a transaction that is rolled
    // back is undone, which rollback() accounts for.
    if (q.prepare(QStringLiteral("SELECT set_config('rs.now', ?, false)"))) {
        q.addBindValue(now);
        if (q.exec()) pushedNow_ = now;
    }
}

sqlite3* Database::sqliteHandle() const {
    if (backend_ != Backend::Sqlite || !isOpen()) return nullptr;
    const QVariant h = connection().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

std::optional<QString> Database::changeMark() {
    if (!isOpen()) return std::nullopt;
    if (backend_ == Backend::Postgres) {
        // Inside its own transaction this connection's writes end nothing.
        if (inTransaction_) return std::nullopt;
        // xmin:xmax:the ids in progress below xmax. xmax is one past the
        // newest transaction ended, so any writing transaction that commits
        // or rolls back changes it or leaves the list (reads take no id).
        // txid_current_snapshot: also on servers before 13.
        const auto snapshot = scalar(QStringLiteral("SELECT txid_current_snapshot()::text"));
        if (!snapshot) return std::nullopt;
        return snapshot->toString();
    }
    sqlite3* handle = sqliteHandle();
    if (!handle) return std::nullopt;
    const auto others = scalar(QStringLiteral("PRAGMA data_version"));
    if (!others) return std::nullopt;
    return QStringLiteral("%1:%2").arg(others->toLongLong()).arg(sqlite3_total_changes64(handle));
}

int Database::onClose(std::function<void()> call) {
    closeCalls_.emplace_back(++nextCloseCall_, std::move(call));
    return nextCloseCall_;
}

void Database::removeOnClose(int id) {
    std::erase_if(closeCalls_, [id](const auto& c) { return c.first == id; });
}

bool Database::registerFunctions() {
    const QVariant h = connection().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return false;
    sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
    return handle && sqlite3_create_function(handle, "rs_now", 0, SQLITE_UTF8, this, &sqlNow,
                                             nullptr, nullptr) == SQLITE_OK;
}

void Database::setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

QDateTime Database::clockNow() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

void Database::sizeCachesFor(qint64 fileBytes) {
    // A page cache of an eighth of the file, 2 to 48 MB: the indexes a long
    // list or search reads stay in it. The file is not memory-mapped: the
    // system maps whole large pages of its file cache around every page
    // read through a mapping, so scattered reads of a big history would
    // count hundreds of MB against the program.
    const qint64 cacheKib = std::clamp<qint64>(fileBytes / 8 / 1024, 2048, 49152);
    exec(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKib));
    exec(QStringLiteral("PRAGMA mmap_size=0"));
}

void Database::releaseMemory() {
    if (!isOpen()) return;
    if (backend_ == Backend::Sqlite) exec(QStringLiteral("PRAGMA shrink_memory"));
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void Database::close() {
    // Each call may remove itself.
    const auto calls = closeCalls_;
    for (const auto& c : calls) c.second();
    if (QSqlDatabase::contains(name_)) {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) db.close();
    }
    path_.clear();
    pushedNow_.clear();
    server_.reset();
    inTransaction_ = false;
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

bool Database::attempt(QSqlQuery& q, const QString& sql, const QVariantList& binds) {
    bool ok = false;
    if (backend_ == Backend::Postgres) {
        pushClock();
        if (binds.isEmpty()) {
            // The driver prepares with PREPARE, which takes no DDL.
            ok = q.exec(sql);
        } else if ((ok = q.prepare(sql))) {
            // SQLite stores a flag as 0 or 1; the server would refuse TRUE
            // for an integer column.
            for (const QVariant& v : binds)
                q.addBindValue(
                    v.typeId() == QMetaType::Bool && !v.isNull() ? QVariant(int(v.toBool())) : v);
            ok = q.exec();
        }
    } else if ((ok = q.prepare(sql))) {
        for (const QVariant& v : binds) q.addBindValue(v);
        ok = q.exec();
    }
    return ok;
}

bool Database::run(QSqlQuery& q, const QString& sql, const QVariantList& binds) {
    uniqueViolation_ = false;
    // A later failure must never be told by an earlier one's reason.
    lastError_.clear();
    bool ok = attempt(q, sql, binds);
    // After the connection was made again a read runs on the new one. A
    // write is not run again (its reply, not the write, may be what was
    // lost): it fails, and the clerk's next save goes through.
    if (!ok && reconnectAfterLoss(q.lastError()) &&
        sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
        const bool forwardOnly = q.isForwardOnly();
        q = QSqlQuery(connection());
        q.setForwardOnly(forwardOnly);
        ok = attempt(q, sql, binds);
    }
    if (!ok) {
        lastError_ =
            backend_ == Backend::Postgres ? serverErrorText(q.lastError()) : q.lastError().text();
        uniqueViolation_ = backend_ == Backend::Postgres
                               ? q.lastError().nativeErrorCode() == QLatin1String("23505")
                               : lastError_.contains(QLatin1String("UNIQUE constraint failed"));
        logFailure(sql);
    }
    return ok;
}

void Database::logFailure(const QString& sql) const {
    if (cancelled_) return;
    // The statement's text only: bound values may be a customer's details.
    qCWarning(lcDb).noquote() << "statement failed:" << lastError_ << "|"
                              << sql.simplified().left(300) << "|"
                              << QFileInfo(path_).fileName() +
                                     (operation_
                                          ? QStringLiteral(" | in ") + QLatin1String(operation_)
                                          : QString());
}

void Database::noteFailure(const QString& error, const QString& sql) {
    lastError_ = error.isEmpty() ? QStringLiteral("unknown error") : error;
    uniqueViolation_ = false;
    logFailure(sql);
}

QSqlDatabase Database::connection() const { return QSqlDatabase::database(name_, false); }

bool Database::exec(const QString& sql, const QVariantList& binds, int* rowsAffected) {
    if (rowsAffected) *rowsAffected = 0;
    if (!isOpen()) return false;
    QSqlQuery q(connection());
    if (!run(q, sql, binds)) return false;
    if (rowsAffected) *rowsAffected = q.numRowsAffected();
    return true;
}

QSqlQuery Database::query(const QString& sql, const QVariantList& binds) {
    QSqlQuery q(connection());
    if (!isOpen()) return q;
    q.setForwardOnly(true);
    run(q, sql, binds);
    return q;
}

std::optional<QVariant> Database::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = query(sql, binds);
    if (!q.isActive() || !q.next()) return std::nullopt;
    return q.value(0);
}

bool Database::begin() {
    if (!isOpen()) return false;
    if (inTransaction_) return connection().transaction();
    rollbackOnly_ = false;
    inTransaction_ = connection().transaction() ||
                     (reconnectAfterLoss(connection().lastError()) && connection().transaction());
    return inTransaction_;
}
bool Database::commit() {
    if (!isOpen()) return false;
    QSqlDatabase db = connection();
    inTransaction_ = false;
    if (db.commit()) return true;
    lastError_ =
        backend_ == Backend::Postgres ? serverErrorText(db.lastError()) : db.lastError().text();
    qCWarning(lcDb).noquote() << "commit failed:" << lastError_ << "|"
                              << QFileInfo(path_).fileName();
    return false;
}
bool Database::rollback() {
    pushedNow_.clear();
    inTransaction_ = false;
    return isOpen() && connection().rollback();
}

std::optional<Failure> Database::requireTransaction(const char* operation) {
    if (inTransaction_) return std::nullopt;
    lastError_ = QStringLiteral("%1 outside a transaction").arg(QLatin1String(operation));
    qCCritical(lcDb).noquote() << lastError_ << "|" << QFileInfo(path_).fileName();
    return fail(FailureKind::Database, lastError_);
}

Transaction::Transaction(Database& db, const char* operation)
    : db_(db), operation_(operation), outerOperation_(db.operation_) {
    db_.operation_ = operation;
    joined_ = db_.inTransaction_;
    active_ = joined_ || db_.begin();
}

Transaction::~Transaction() {
    if (active_) {
        qCWarning(lcData).noquote() << operation_ << "rolled back:" << db_.lastError();
        if (joined_)
            db_.rollbackOnly_ = true;
        else
            db_.rollback();
    }
    db_.operation_ = outerOperation_;
}

bool Transaction::commit() {
    if (!active_) return false;
    active_ = false;
    if (joined_) return !db_.rollbackOnly_;
    if (db_.rollbackOnly_) {
        qCWarning(lcData).noquote()
            << operation_ << "rolled back: a part of it ended without committing";
        db_.rollback();
        return false;
    }
    if (db_.commit()) return true;
    db_.rollback();
    return false;
}

QString ident(const QString& name) {
    QString n = name;
    n.replace('"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

}  // namespace rs
