/*
 * Makes one archive per day in the backup folder and thins out the older ones. makeDailyBackup
 * packs the data itself, while finishDailyBackup packs copies made beforehand; both write under
 * the hidden name and pass the outcome to checkLogAndPrune, which alone gives the archive its
 * dated name. That name also marks the day as done, so it must not appear before checkArchive has
 * had its turn.
 */
#include "core/DailyBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/Backup.h"
#include "core/DataFiles.h"
#include "core/FileModes.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCheck.h"
#include "core/db/Log.h"

namespace rs {

QString dailyArchivePath(const AppPaths& paths, const QDate& day) {
    return paths.backupDir() + '/' + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".bfd");
}

QString uncheckedArchivePath(const QString& archive) {
    const QFileInfo fi(archive);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".unchecked");
}

// The pattern tests only the shape; QDate then rejects impossible days, so 2026-02-30.bfd gives an
// invalid date and is left alone by pruning.
QDate dailyArchiveDay(const QString& fileName) {
    static const QRegularExpression dated(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.bfd$"));
    const auto m = dated.match(fileName);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QStringList pruneDailyBackups(const AppPaths& paths, int kept) {
    QStringList dated;
    const QDir dir(paths.backupDir());
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::NoSymLinks))
        if (dailyArchiveDay(fi.fileName()).isValid()) dated << fi.fileName();
    // yyyy-MM-dd sorts by date.
    std::sort(dated.begin(), dated.end());
    QStringList removed;
    // With 5 names and kept 3 the loop removes i = 0 and 1 and stops at 2 + 3. A negative kept
    // counts as 0 and takes them all. A file that cannot be removed is not reported and is a
    // candidate again next time.
    for (qsizetype i = 0; i + std::max(kept, 0) < dated.size(); ++i)
        if (QFile::remove(dir.filePath(dated[i]))) removed << dated[i];
    return removed;
}

namespace {

// Checks the archive written under its hidden name as a restore would, and
// only then gives it its name; logs and prunes.
void checkLogAndPrune(const AppPaths& paths, const QDateTime& now, int kept, bool written,
                      const ArchiveProgress& checking, const QString& headNote,
                      DailyBackupResult& r) {
    using Status = DailyBackupResult::Status;
    const QString unchecked = uncheckedArchivePath(r.archive);
    bool ok = written;
    r.status = ok ? Status::Made : Status::Failed;
    if (ok) {
        const RestoreStatus check = checkArchive(unchecked, paths, checking);
        if (check == RestoreStatus::CannotReplace) {
            // No room to unpack it: the archive itself may well be good and
            // is kept; the clerk is told the check could not be made.
            r.status = Status::Unchecked;
            qCWarning(lcData).noquote()
                << "daily backup kept unchecked, no room to check it:" << r.archive;
        } else if (check != RestoreStatus::Ok) {
            r.status = Status::Damaged;
            ok = false;
        }
    }
    // Until this rename succeeds the day has no archive, so a later attempt finds it still due.
    if (ok && !renamePath(unchecked, r.archive)) {
        r.status = Status::Failed;
        ok = false;
    }
    if (!ok) QFile::remove(unchecked);
    prependBackupLog(paths.backupLogFile(), now, ok, ok ? headNote : QString());
    if (ok)
        qCInfo(lcData).noquote() << "daily backup written:" << r.archive;
    else
        qCWarning(lcData).noquote() << "daily backup failed:" << r.archive;
    // Only a kept archive may push out older ones: a run of failed days leaves the existing
    // archives alone.
    if (ok) r.pruned = pruneDailyBackups(paths, kept);
}

}  // namespace

// Expects kept above 0 and no archive of the day yet, which DailyBackupRun::start tests; with kept
// 0 the final pruning would remove the new archive too.
DailyBackupResult finishDailyBackup(const AppPaths& paths, const QString& snapshots,
                                    const QDateTime& now, int kept, const ArchiveProgress& packing,
                                    const ArchiveProgress& checking, const QString& headNote) {
    DailyBackupResult r;
    r.archive = dailyArchivePath(paths, now.date());
    bool ok = QFileInfo(snapshots + '/' + kBusinessFileName).isFile();
    // A page copy carries the pages as they are: each must come out whole.
    for (const QString& name : dataFileNames()) {
        const QString copy = snapshots + '/' + name;
        // Only the business copy is required; a missing account or scheme copy is passed over.
        // After the first bad copy the rest are not opened.
        if (!ok || !QFileInfo::exists(copy)) continue;
        Database db;
        ok = db.openForOneRead(copy) && passesQuickCheck(db);
        db.close();
        setOwnerOnlyFile(copy);
    }
    // A bad copy stops here before anything is packed, but checkLogAndPrune still runs, so the
    // failure is logged.
    ok = ok && ensureBackupFolder(paths) &&
         packSnapshots(paths, snapshots, uncheckedArchivePath(r.archive), packing);
    checkLogAndPrune(paths, now, kept, ok, checking, headNote, r);
    return r;
}

DailyBackupResult makeDailyBackup(const AppPaths& paths, const QDateTime& now, int kept,
                                  const ArchiveProgress& progress, const QString& headNote) {
    using Status = DailyBackupResult::Status;
    DailyBackupResult r;
    if (kept <= 0) return r;
    r.archive = dailyArchivePath(paths, now.date());
    if (QFileInfo::exists(r.archive)) {
        r.status = Status::NotDue;
        return r;
    }
    const bool ok = ensureBackupFolder(paths) &&
                    writeBackupArchive(paths, uncheckedArchivePath(r.archive), progress);
    checkLogAndPrune(paths, now, kept, ok, progress, headNote, r);
    return r;
}

}  // namespace rs
