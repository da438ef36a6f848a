#pragma once

#include <QDateTime>
#include <QString>

#include "core/AppPaths.h"
#include "core/BackupArchive.h"

namespace rs {

struct Workspace;

// Closes the business database and both stores for as long as it lives and
// opens them again when it goes, on every path, so that an archive is read or
// written while no connection holds the files.
class DataFilesClosed {
  public:
    explicit DataFilesClosed(Workspace& ws);
    ~DataFilesClosed();
    DataFilesClosed(const DataFilesClosed&) = delete;
    DataFilesClosed& operator=(const DataFilesClosed&) = delete;

  private:
    Workspace& ws_;
};

// Opens the business database and both stores; false when any of them
// cannot be opened (then none is left open).
bool reopenDataFiles(Workspace& ws);
// All three are open.
bool dataFilesOpen(const Workspace& ws);

// beifen.ini [dizhi] mulu: the archive of the last menu backup, or empty.
QString storedBackupLocation(const AppPaths& paths);
bool storeBackupLocation(const AppPaths& paths, const QString& archive);
// Start folder of the backup and restore file dialogs.
QString backupDialogStart(const AppPaths& paths);
// The archive the exit dialog offers: the stored location or beifen/BACK.bak.
QString exitBackupPath(const AppPaths& paths);
// Creates the beifen folder when it is missing.
bool ensureBackupFolder(const AppPaths& paths);

// Puts "<date-time text>备份成功" (or 备份失败) and CR LF in front of the log
// and writes it again. A log that exists but cannot be read is left as it is
// (false), so that its history is never replaced by one line.
// `note` follows the outcome on the entry's line (the operations record's
// head at the backup).
bool prependBackupLog(const QString& logPath, const QDateTime& when, bool success,
                      const QString& note = {});
// "<date-time text>恢复成功 <archive> <note>": a restore in the same log. The
// heads noted before it belong to data the restore replaced.
bool prependRestoreLog(const QString& logPath, const QDateTime& when, const QString& archive,
                       const QString& note);

// On an installation whose settings name a PostgreSQL server (install.ini
// in paths), the archive functions below work on the server's database
// instead of data/ (ServerBackup.h): an archive holds a pg_dump of it, and
// a restore goes through a new database.

// Backs data/ up into target with the data files closed, and logs the
// attempt. Each database goes in as a consistent snapshot taken through
// SQLite (never a byte copy of a live file) that passed its integrity check;
// only the data files travel (db.cdb, user.cdb, QX.cdb). A menu backup also
// remembers target as the backup location when it succeeded; the exit
// backup does not. locationStored (when given) tells whether remembering it
// worked.
enum class BackupKind { Menu, Exit };
// Packs a folder of database snapshots into the archive at target, with
// the crash marker (backup.pending) naming it meanwhile.
bool packSnapshots(const AppPaths& paths, const QString& folder, const QString& target,
                   const ArchiveProgress& progress = {});
// The archive itself, with the data files already closed (or not yet
// opened); no log entry.
bool writeBackupArchive(const AppPaths& paths, const QString& target,
                        const ArchiveProgress& progress = {});
bool backupDataFolder(Workspace& ws, const QString& target, const QDateTime& now, BackupKind kind,
                      const ArchiveProgress& progress = {}, bool* locationStored = nullptr);

// What is known of a failed backup's places, read after it failed.
struct BackupPlaces {
    bool dataPresent = true;         // data/db.cdb is there (always on a server)
    bool targetFolderExists = true;  // the folder the archive was to go into
    bool targetFolderWritable = true;
    qint64 targetFree = -1;   // bytes free on the target's disk, -1 unknown
    qint64 programFree = -1;  // on the program folder's, where the copies are made
    qint64 needed = 0;        // the data files' size, at most what the archive takes
};
BackupPlaces backupPlaces(const AppPaths& paths, const QString& target, bool server);
// The clerk's message for a failed backup, naming its cause: the data
// missing, the target's folder absent (a drive taken out) or read-only, a
// disk without room, or else a write error the log describes.
QString backupFailureText(const BackupPlaces& places, const QString& target);

enum class RestoreStatus {
    Ok,
    CannotOpen,     // not a readable ZIP archive
    Corrupt,        // an entry fails its checksum
    UnsafeEntry,    // an entry would leave data/
    NoDatabase,     // no db.cdb in the archive
    NotDatabase,    // db.cdb is damaged, foreign, of a newer version or lacks tables or columns
    NotStore,       // user.cdb or QX.cdb in the archive is damaged or not a store
    BadArchive,     // unknown or duplicate entries, too many, or too large to unpack
    CannotReplace,  // the folder could not be swapped in; data/ is as before
    OtherBackend,   // an archive of a SQLite install on a server install, or the reverse
    // No account could log in and administer users, schemes and restores:
    // the shop would be locked out of its own data.
    NoAdministrator,
    // A photo or signature larger than the program stores, or too many photos
    // of one job.
    PicturesTooLarge,
};

// What a restore tells of an archive that could not be unpacked.
RestoreStatus restoreStatusOf(ExtractStatus s);

// Restores an archive into the program directory's data/ all or nothing.
// Nothing touches data/ until the archive has passed every check: its
// directory (entry count, duplicates, names the program knows, sizes against
// a bound and the free space), and each database unpacked beside data/
// (integrity check, version, tables and columns; an older version is
// upgraded there). The new folder is then completed with what data/ holds
// that the archive does not, and swapped in by swapDataFolder(), which keeps
// the replaced data as a dated folder. The data files must be closed.
RestoreStatus restoreIntoFolder(const QString& archive, const AppPaths& paths, const QDateTime& now,
                                const ArchiveProgress& progress = {});

// Every check a restore makes of the archive (directory, entries, each
// database unpacked into a work folder beside data/), without restoring:
// Ok when its files would be accepted. data/ is not touched. Whether its
// accounts leave someone able to administer the shop is the restore's
// question alone, so that the dated copy of a shop's own data is kept.
RestoreStatus checkArchive(const QString& archive, const AppPaths& paths,
                           const ArchiveProgress& progress = {});

// restoreIntoFolder on the workspace with the data files closed meanwhile.
RestoreStatus restoreDataFolder(Workspace& ws, const QString& archive, const QDateTime& now,
                                const ArchiveProgress& progress = {});

}  // namespace rs
