#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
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

// The objects of an SQLite file's schema but SQLite's own (sqlite_…): "table
// 名", "index 名", "trigger 名", "view 名" -> its statement with the spaces
// that do not change its meaning taken out (so that one typed on several
// lines equals the same typed on one). Nothing when the schema cannot be read.
using SchemaObjects = QMap<QString, QString>;
std::optional<SchemaObjects> schemaObjects(Database& db);
// The same of the connection's schema on a PostgreSQL server, with the
// schema's name taken out of the definitions: tables, indexes, triggers,
// views, rules and functions (but an extension's own).
std::optional<SchemaObjects> serverSchemaObjects(Database& db);

// What makes actual's schema differ from required's, one line each ("extra
// trigger \"x\"", "missing index \"y\"", "changed view \"z\""), empty when it
// is the same. Ordinary tables are compared by name only (their columns are
// the layout's, and older files spell the same table in older words);
// virtual tables, indexes, triggers and views by name and statement, since
// they act on every later write or read.
QStringList schemaDifferences(const SchemaObjects& actual, const SchemaObjects& required);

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
