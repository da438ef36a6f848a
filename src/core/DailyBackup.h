#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/AppPaths.h"
#include "core/BackupArchive.h"

namespace rs {

// beifen/2026-12-14.bfd: the dated archive of that day.
QString dailyArchivePath(const AppPaths& paths, const QDate& day);
// beifen/.2026-12-14.bfd.unchecked: where it is written and checked before
// it takes its name (a start removes one that a crash left).
QString uncheckedArchivePath(const QString& archive);

// The day of a dated archive's file name, or an invalid date for any other
// name (only those names are ever pruned).
QDate dailyArchiveDay(const QString& fileName);

struct DailyBackupResult {
    enum class Status {
        Off,      // no dated archives are kept
        NotDue,   // today's archive exists already
        Made,     // written, checked and kept
        Failed,   // could not be written
        Damaged,  // written but failed the restore's checks; removed
        // Written and kept, but there was no room to unpack it for its check.
        Unchecked,
        // Given up because the data was closed meanwhile (a restore, a
        // backup, signing off); the next start of the day tries again.
        Interrupted,
    };
    Status status = Status::Off;
    QString archive;
    QStringList pruned;  // older dated archives removed
};

// The first start of a day packs data/ (its files must not be open) into
// today's dated archive, checks it as a restore would, logs the attempt in
// the backup log and keeps the newest `kept` dated archives, removing older
// ones; nothing else in beifen/ is touched. An archive that fails the check
// is removed, so a damaged copy is never kept as if it were good. A good
// archive's log line carries `headNote`, the operations record's head as
// the archive holds it (chainHeadNote), when there is one.
DailyBackupResult makeDailyBackup(const AppPaths& paths, const QDateTime& now, int kept,
                                  const ArchiveProgress& progress = {},
                                  const QString& headNote = {});

// The rest of a dated backup whose databases were copied into `snapshots`
// already (while the program went on working): each copy must pass
// quick_check, then the same packing, check, log and pruning as
// makeDailyBackup. Runs on any thread: it touches only files.
DailyBackupResult finishDailyBackup(const AppPaths& paths, const QString& snapshots,
                                    const QDateTime& now, int kept,
                                    const ArchiveProgress& packing = {},
                                    const ArchiveProgress& checking = {},
                                    const QString& headNote = {});

// Removes all but the newest `kept` dated archives; the names removed.
QStringList pruneDailyBackups(const AppPaths& paths, int kept);

}  // namespace rs
