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

// Opens the business database and both stores; false when the business
// database cannot be opened.
bool reopenDataFiles(Workspace& ws);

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
bool prependBackupLog(const QString& logPath, const QDateTime& when, bool success);

// Packs data/ into target with the data files closed and logs the attempt.
// A menu backup also remembers target as the backup location when it
// succeeded; the exit backup does not.
enum class BackupKind { Menu, Exit };
bool backupDataFolder(Workspace& ws, const QString& target, const QDateTime& now, BackupKind kind,
                      const ArchiveProgress& progress = {});

enum class RestoreStatus {
    Ok,
    CannotOpen,     // not a readable ZIP archive
    Corrupt,        // an entry fails its checksum
    UnsafeEntry,    // an entry would leave data/
    NoDatabase,     // no db.cdb in the archive
    NotDatabase,    // db.cdb is not a business database
    NotStore,       // user.cdb or QX.cdb in the archive is not a store
    CannotReplace,  // the files could not be swapped in; data/ is as before
};

// Restores an archive into dataDir all or nothing: the archive is extracted
// and checked in a temporary folder beside dataDir first, then its files are
// swapped in, the old ones kept until every file is in place and put back
// otherwise. Files of dataDir that the archive does not hold stay; journal
// and WAL files of the replaced databases are removed so that nothing old is
// replayed onto the restored data. The databases must be closed.
RestoreStatus restoreIntoFolder(const QString& archive, const QString& dataDir,
                                const ArchiveProgress& progress = {});

// restoreIntoFolder on the workspace's data folder with the data files
// closed meanwhile.
RestoreStatus restoreDataFolder(Workspace& ws, const QString& archive,
                                const ArchiveProgress& progress = {});

}  // namespace rs
