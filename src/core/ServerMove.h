#pragma once

#include <QString>
#include <QVector>

namespace rs {

class Database;

// Rows of one table before and after a move.
struct TableCount {
    QString file;  // db.cdb, user.cdb or QX.cdb
    QString table;
    qint64 source = 0;
    qint64 copied = 0;
};

struct MoveResult {
    bool ok = false;
    // Why the move failed, for the person running it (names tables and
    // columns, never values).
    QString error;
    QVector<TableCount> tables;
};

// Moves an SQLite data folder (db.cdb, user.cdb, QX.cdb) into target, a
// PostgreSQL database that holds nothing of this program yet: creates the
// business schema and the account and scheme tables, then copies every row
// of every table of the three files in one transaction, keys and row order
// (rowid) kept, the numbers' high-water marks and each job's last change
// as they were, and moves every identity counter past the copied keys (and
// past the keys SQLite handed out to rows deleted since). Each file is read
// from a snapshot, checked and, when of an older schema, upgraded there: the
// data folder itself is never changed. A table whose row count differs
// after the copy fails the move. On failure the copy is rolled back, but the
// empty schema stays: the caller drops the database it made.
MoveResult moveDataFolder(const QString& dataDir, Database& target);

}  // namespace rs
