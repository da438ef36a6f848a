#pragma once

#include <QString>
#include <QStringList>

namespace rs {

class Database;

// The files of the data folder: the business database and the two stores.
// Nothing else belongs in data/ or in a backup archive.
enum class DataFile { Business, Accounts, Schemes };

inline const QString kBusinessFileName = QStringLiteral("db.cdb");
inline const QString kAccountsFileName = QStringLiteral("user.cdb");
inline const QString kSchemesFileName = QStringLiteral("QX.cdb");

QString dataFileName(DataFile f);
// db.cdb, user.cdb, QX.cdb.
QStringList dataFileNames();
// The kind of a file name of the data folder, or false when it is none.
bool dataFileOf(const QString& name, DataFile* kind);

// Whether an open file is one the program can use as f: a business database
// of a schema version this program can read (upgraded in place when older
// and upgrade is true; an older one is refused otherwise) holding every
// table and column the program needs with their types; or a store with its
// table. A newer, foreign, empty or unreadable file is refused unchanged.
// How much of the file's pages are read: none (the schema, its version and
// layout only: opening the data at login, whose whole-file check runs in
// the background afterwards), PRAGMA quick_check, or PRAGMA integrity_check
// (archives, which are outside input).
enum class PageCheck { None, Quick, Full };
bool checkDataFile(Database& db, DataFile f, bool upgrade, PageCheck pages);

}  // namespace rs
