#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace rs {

class Database;

// Table name -> column name -> declared type (upper case), of the ordinary
// tables of a database.
using TableLayout = QMap<QString, QMap<QString, QString>>;

// The layout of db's tables, or nothing when the schema cannot be read. On
// PostgreSQL the types are the server's names (BIGINT, DOUBLE PRECISION,
// TEXT) of the connection's schema.
std::optional<TableLayout> tableLayout(Database& db);

// Every table and column of required is in actual with the same declared
// type; actual may hold more.
bool holdsLayout(const TableLayout& actual, const TableLayout& required);

// PRAGMA integrity_check answers "ok" and nothing else. Reads the whole
// file: for archives and snapshots, not for every start. These checks and
// snapshots are SQLite's: on a server they fail (the server keeps its own
// pages whole; its backups are made with its own tools).
bool passesIntegrityCheck(Database& db);
// PRAGMA quick_check: the same without the index cross-checks, fast enough
// to run when the program opens its database.
bool passesQuickCheck(Database& db);

// Writes a consistent copy of the open database to target through SQLite
// itself (VACUUM INTO), so writers on other connections never tear it; the
// copy, whose indexes VACUUM INTO has rebuilt, then passes quick_check.
// target must not exist.
bool snapshotDatabase(Database& db, const QString& target);

}  // namespace rs
