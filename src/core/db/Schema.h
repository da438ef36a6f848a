#pragma once

#include <QString>

namespace rs {

class Database;

// Table that remembers the highest number each numbered table ever held.
inline constexpr const char16_t* kNumberMarkTable = u"编号水位";

// Current version of the business schema (PRAGMA user_version).
constexpr int kSchemaVersion = 3;

// Creates the schema in an empty database, or upgrades an older one, in one
// transaction. Returns false (and changes nothing) on failure or when the
// file was written by a newer program.
bool ensureSchema(Database& db);
int schemaVersion(Database& db);

}  // namespace rs
