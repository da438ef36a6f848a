#pragma once

#include <QString>

namespace rs {

class Database;

// Table that remembers the highest number each numbered table ever held.
inline constexpr const char16_t* kNumberMarkTable = u"编号水位";

// Current version of the business schema (PRAGMA user_version in an SQLite
// file, the one row of the table "版本" on PostgreSQL).
constexpr int kSchemaVersion = 15;

// A file's full-text index or one of its shadow tables (the jobs' search,
// the operations record's search): derived from other tables, and on a
// server replaced by indexes of those tables.
bool isFileSearchTable(const QString& name);

// Creates the schema in an empty database, or upgrades an older one, in one
// transaction. Returns false (and changes nothing) on failure or when the
// file was written by a newer program.
bool ensureSchema(Database& db);
int schemaVersion(Database& db);

// Refills the trigram search index of the jobs from the jobs table.
bool rebuildSearchIndex(Database& db);
// Refills each job's last change (业务变更) from the jobs' own dates.
bool rebuildChangeMarks(Database& db);
// Refills the ledger's sums by day (收支日汇总) from the ledger's rows.
bool rebuildLedgerDays(Database& db);
// Refills the pickups' sums by day (取机日汇总) from the jobs picked up.
bool rebuildPickupDays(Database& db);
// Rebuilds what the schema derives from the business rows (after a bulk load
// made with the triggers off) and refreshes the planner's statistics.
bool rebuildDerivedData(Database& db);
// Refreshes the statistics by which SQLite chooses among the indexes.
void updatePlannerStatistics(Database& db);
// Refreshes them when they no longer describe the jobs table (none yet, or
// it has grown or shrunk more than twofold since), as after a restore of an
// older file or years of new jobs. Cheap when they are current.
void refreshStaleStatistics(Database& db);

}  // namespace rs
