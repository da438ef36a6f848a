#pragma once

#include <QDateTime>
#include <QString>

#include "core/AppPaths.h"
#include "core/db/Backend.h"

namespace rs {

class Database;

inline const QString kInitialUser = QStringLiteral("admin");
inline const QString kInitialPassword = QStringLiteral("731");
inline const QString kInitialScheme = QStringLiteral("管理员");

// On the very first start (no data/ folder at all) creates data/ with an
// empty business database, the account store holding admin / 731 and the
// scheme store holding 管理员. The folder is built under a temporary name and
// renamed into place only when complete, so a failure (a full disk) leaves
// no half-made data/ and the next start tries again. An existing folder is
// left alone, even when files in it are missing or broken: the user is
// told, nothing is replaced. False when data/ is missing afterwards.
bool prepareDataFolder(const AppPaths& paths);

// A data folder moved into a PostgreSQL database keeps this file: it is the
// shop's data no more, and the program refuses to open it as such (a server
// installation whose install.ini was emptied or deleted would otherwise work
// on the stale folder without a word).
inline const QString kMovedMarkerName = QStringLiteral("已迁移到数据库服务器.txt");
bool dataFolderMovedToServer(const QString& dataDir);

// Why the program cannot keep its data in the folders of paths, as the
// clerk's message, or empty when it can: the program folder (its lock,
// settings and the data folder's swaps), data/ or one of its files cannot
// be written. SQLite would open a read-only file without a word, and every
// save would then fail. Root may write whatever the modes say. Only the
// program folder when withData is false (a server install, whose data/ is
// at most the archive a move left).
QString dataFolderAccessProblem(const AppPaths& paths, bool withData = true);
// Marks the folder moved, naming where to (never a password).
bool markDataFolderMoved(const QString& dataDir, const QString& where, const QDateTime& when);

// Opens data/db.cdb (never creating it), upgrades an older version of this
// program's schema, and checks that it is a business database this program
// can use. An empty, foreign, newer or damaged file fails unchanged.
bool openBusinessDatabase(Database& db, const AppPaths& paths);
// Connects to the business database on a server, upgrades an older version
// of the schema and checks its tables as for the file. A database without
// the program's schema (not set up), or of a newer program, is refused.
bool openServerBusinessDatabase(Database& db, const ServerSettings& server);

// Replaces data/ by the complete folder fresh, which must lie in the program
// directory, by two renames recorded in a journal, so that a crash at any
// point leaves the complete old or the complete new folder for
// recoverDataFolder(). The old folder is kept beside data/ under a dated
// name (keptAs); only the three newest kept folders stay. The data files
// must be closed. On failure data/ is as before.
bool swapDataFolder(const AppPaths& paths, const QString& fresh, const QDateTime& now,
                    QString* keptAs = nullptr);

// Prefix of the folders that hold the data replaced by a restore.
inline const QString kKeptDataPrefix = QStringLiteral("data-恢复前-");

// Run at start, while holding the instance lock and before anything opens
// data/: finishes or undoes a swap that a crash interrupted, then removes
// what killed backups, restores and first starts left behind (work folders,
// partial archives).
void recoverDataFolder(const AppPaths& paths);

// The archives being written, one target a line in backup.pending, so that a
// start after a crash finds the partial archive beside each target. A target
// whose folder is absent at that start (a drive taken out) stays listed
// until a later start finds it back.
bool notePendingArchive(const AppPaths& paths, const QString& target);
void settlePendingArchive(const AppPaths& paths, const QString& target);

// Work folders live in the program directory beside data/, so that moving
// them into place is a rename on the same file system; their names start
// with these prefixes so that a later start can find and remove them.
inline const QString kRestoreWorkPrefix = QStringLiteral(".restore-");
inline const QString kBackupWorkPrefix = QStringLiteral(".backup-");
inline const QString kNewDataWorkPrefix = QStringLiteral(".new-data-");

}  // namespace rs
