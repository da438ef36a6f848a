#include "core/DailyBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/Backup.h"

namespace rs {

QString dailyArchivePath(const AppPaths& paths, const QDate& day) {
    return paths.backupDir() + '/' + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".bfd");
}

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
    for (qsizetype i = 0; i + std::max(kept, 0) < dated.size(); ++i)
        if (QFile::remove(dir.filePath(dated[i]))) removed << dated[i];
    return removed;
}

DailyBackupResult makeDailyBackup(const AppPaths& paths, const QDateTime& now, int kept,
                                  const ArchiveProgress& progress) {
    using Status = DailyBackupResult::Status;
    DailyBackupResult r;
    if (kept <= 0) return r;
    r.archive = dailyArchivePath(paths, now.date());
    if (QFileInfo::exists(r.archive)) {
        r.status = Status::NotDue;
        return r;
    }
    bool ok = ensureBackupFolder(paths) && writeBackupArchive(paths, r.archive, progress);
    r.status = ok ? Status::Made : Status::Failed;
    if (ok && checkArchive(r.archive, paths, progress) != RestoreStatus::Ok) {
        QFile::remove(r.archive);
        r.status = Status::Damaged;
        ok = false;
    }
    prependBackupLog(paths.backupLogFile(), now, ok);
    if (ok) r.pruned = pruneDailyBackups(paths, kept);
    return r;
}

}  // namespace rs
