#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/db/Backend.h"
#include "core/db/Result.h"

struct sqlite3;

namespace rs {

// One connection to an SQLite file or a PostgreSQL database. Every statement
// goes through here with bound parameters; table and column names are fixed
// by the callers. The statements are SQLite's; where the two differ the
// caller asks backend() (the schema) or a helper here (likeOperator()).
class Database {
  public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file. With create = true a missing file is created.
    // An existing file that is not an SQLite database fails the open and is
    // left untouched.
    bool open(const QString& path, bool create = false);
    // Connects to a PostgreSQL database. The password is handed to the
    // driver only; the log names the host, port, database and user.
    bool openServer(const ServerSettings& server);
    void close();
    bool isOpen() const;
    // What a connection is open on: the file, or the server's settings.
    struct Target {
        QString path;
        std::optional<ServerSettings> server;
    };
    Target target() const { return {backend_ == Backend::Sqlite ? path_ : QString(), server_}; }
    // A second connection to the same file or server database (a read on
    // another thread makes its own); on the file with a small page cache of
    // its own.
    bool openTarget(const Target& target);
    // Opens an existing file to be read once through (a check, a long read
    // beside the clerk's): a page cache of 2 MB, not one sized for the
    // file's lists, keeps the program's memory where it was.
    bool openForOneRead(const QString& path);
    // Its statement is being interrupted on purpose (the read was cancelled):
    // what fails from now on is no fault to log. Safe from another thread.
    void markCancelled() { cancelled_ = true; }
    Backend backend() const { return backend_; }
    // The file's path, or for a server "user@host:port/database".
    QString path() const { return path_; }
    // LIKE on SQLite ignores the case of ASCII letters; on PostgreSQL only
    // ILIKE does. Use with likeContains() and ESCAPE '\'.
    QString likeOperator() const;
    // "<expression> LIKE ? ESCAPE '\'" (ILIKE on the server): the test of a
    // search field against a pattern made by likeContains()/likeStartsWith().
    QString likeTest(const QString& expression) const;
    // " INDEXED BY "<index>"" on SQLite, where a few walks over a long
    // history must not be left to the planner's guess; nothing on the server,
    // whose planner has no such clause and chooses by its statistics.
    QString indexedBy(const QString& index) const;
    // The error of the last statement, empty after one that succeeded.
    QString lastError() const { return lastError_; }
    // The last error as the reason of a failed Result.
    Failure lastFailure() const { return fail(lastError_); }
    // Records and logs the failure of a statement run past Qt's driver (the
    // block readers): the same lastError() and log line as run()'s.
    void noteFailure(const QString& error, const QString& sql);
    // Whether the last statement run failed on a unique key (another counter
    // stored the same number meanwhile).
    bool lastFailedOnUniqueKey() const { return uniqueViolation_; }

    QSqlDatabase connection() const;

    // A server connection that the server ended (a restore at another
    // counter put a new database in place and ended every session, or the
    // server restarted) is made again at the next statement or transaction
    // outside a transaction; a read or a transaction's begin then runs on
    // the new one, a write fails once. Inside a transaction the transaction
    // fails as it would. notice is then told
    // whether the database is another one now (a restore elsewhere). Kept
    // across close and open.
    void setReconnectNotice(std::function<void(bool replaced)> notice);
    // The name under which this program's connections show on the server
    // (its application_name): the program, the computer and the process.
    static QString instanceName();

    // The clock behind the SQL function rs_now(), by which the schema's
    // triggers stamp a job's last change. The program's own clock (the
    // application context's), so that tests with a fixed clock see fixed
    // stamps; the system clock until set. Kept across close and open.
    // On PostgreSQL rs_now() is a server function reading the session
    // setting rs.now, which this connection keeps at the clock's second
    // before each statement (one extra round trip when the second changed).
    void setClock(std::function<QDateTime()> clock);
    QDateTime clockNow() const;
    // The account signed in on this connection, which the operations record
    // names as who did what; empty before a login.
    void setAccount(const QString& account) { account_ = account; }
    const QString& account() const { return account_; }
    // Gives back the memory a long list took: the page cache, the mapped
    // pages of the file and the heap's free pages.
    void releaseMemory();

    // Runs a statement that returns no rows. rowsAffected receives the
    // number of rows changed when given.
    bool exec(const QString& sql, const QVariantList& binds = {}, int* rowsAffected = nullptr);
    // Runs a query; returns an active query positioned before the first row,
    // or an inactive one on failure (check isActive()).
    QSqlQuery query(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row, or nothing when the query fails or
    // yields no row.
    std::optional<QVariant> scalar(const QString& sql, const QVariantList& binds = {});

    bool begin();
    bool commit();
    bool rollback();
    // Whether a transaction is open on this connection.
    bool inTransaction() const { return inTransaction_; }
    // For an operation that must run inside its caller's transaction (a
    // ledger booking, a stock move, a number claim): nothing when one is
    // open, else a failure, logged with the operation's name, so that a
    // caller that forgot its transaction is caught the first time it runs.
    std::optional<Failure> requireTransaction(const char* operation);

    // The SQLite connection itself, for what Qt's driver does not offer (a
    // page-by-page copy); null on the server or when closed.
    sqlite3* sqliteHandle() const;
    // A mark that differs whenever the data may have changed since it was
    // taken. On the file: a commit of another connection or a row this one
    // wrote. On the server: any writing transaction that ended since (the
    // transaction snapshot), in any table, at any counter; nothing inside
    // a transaction of this connection's. Nothing when closed.
    std::optional<QString> changeMark();
    // Called at the start of close(), before the connection goes: something
    // working on the handle (a copy in progress) lets go of it. The id
    // removes the call again.
    int onClose(std::function<void()> call);
    void removeOnClose(int id);

  private:
    // Prepares, binds and runs; a failure is kept in lastError_ and logged.
    bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds);
    void sizeCachesFor(qint64 fileBytes);
    bool registerFunctions();
    // A connection of this driver under name_, replacing one of the other.
    QSqlDatabase connectionFor(const QString& driver);
    // Sets rs.now on the server when the clock's second moved on.
    void pushClock();
    void logFailure(const QString& sql) const;
    // Prepares, binds and runs once.
    bool attempt(QSqlQuery& q, const QString& sql, const QVariantList& binds);
    // After a failure on the server, outside a transaction: when the
    // connection is gone, connects again. True when a new one is open.
    bool reconnectAfterLoss(const QSqlError& error);

    QString name_;
    QString path_;
    QString account_;
    Backend backend_ = Backend::Sqlite;
    // The rs.now last set on the server; empty when unknown (a rollback
    // undoes a setting made in its transaction).
    QString pushedNow_;
    QString lastError_;
    bool uniqueViolation_ = false;
    std::atomic<bool> cancelled_{false};
    // The server's settings and its database's identity (oid) at connect,
    // to connect again and to tell a replaced database.
    std::optional<ServerSettings> server_;
    qint64 databaseOid_ = 0;
    std::function<void(bool)> reconnectNotice_;
    bool inTransaction_ = false;
    // A joined transaction ended without committing: the outer one may not.
    bool rollbackOnly_ = false;
    std::function<QDateTime()> clock_;
    std::vector<std::pair<int, std::function<void()>>> closeCalls_;
    int nextCloseCall_ = 0;
    // The operation a failing statement belongs to (the innermost named
    // transaction), for the log.
    const char* operation_ = nullptr;
    friend class Transaction;
};

// Begins a transaction; rolls back on destruction unless commit() succeeded.
// The operation names it in the log: a failing statement inside it says which
// operation it belonged to, and a rollback is logged with the last error.
// Made while another is open on the connection, it joins that one: its
// commit leaves the commit to the outer one, and its end without a commit
// makes the outer one roll back instead of committing half the work.
class Transaction {
  public:
    explicit Transaction(Database& db, const char* operation = "change");
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return active_; }
    bool commit();

  private:
    Database& db_;
    bool active_ = false;
    bool joined_ = false;
    const char* operation_;
    const char* outerOperation_;
};

// Quotes an identifier for SQL text ("配件管理"). Only for the program's own
// fixed names, never for user input.
QString ident(const QString& name);

}  // namespace rs
