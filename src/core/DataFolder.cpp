/*
 * Creates data/ on a first start, replaces it as a whole, and settles what a crash left half done.
 * New contents are built in a work folder beside data/, flushed to the disk and only then renamed
 * into place. A swap takes two renames, so it first writes a journal that recoverDataFolder()
 * reads at the next start. Recovery has to run before prepareDataFolder(), which creates nothing
 * while data/ is missing and a journal stands. Archives being written are listed in a separate
 * pending file, which recovery uses to find their partial files.
 */
#include "core/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/AccountStore.h"
#include "core/DataFiles.h"
#include "core/FaultPoints.h"
#include "core/FileModes.h"
#include "core/db/Database.h"
#include "core/db/Log.h"
#include "core/db/Schema.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

constexpr int kKeptFolders = 3;

// QFileInfo::exists() follows links and is false for a dangling one, so the link test makes such a
// name count as taken too.
bool exists(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

bool buildFreshDataFolder(const QString& dir) {
    const QString db = dir + '/' + kBusinessFileName;
    {
        // The inner block ends the Database object before the stores are made and before the
        // caller flushes and renames the folder.
        Database business;
        if (!business.open(db, true)) return false;
        setOwnerOnlyFile(db);
        if (!ensureSchema(business)) return false;
    }
    return AccountStore::create(dir + '/' + kAccountsFileName, kInitialUser, kInitialPassword,
                                kInitialScheme) &&
           SchemeStore::create(dir + '/' + kSchemesFileName, kInitialScheme);
}

// The journal names the two folders relative to the program directory; a
// name that is not one this program writes is never acted on.
struct SwapJournal {
    QString fresh;  // ".restore-XXXXXX/new"
    QString kept;   // "data-恢复前-…"

    QByteArray text() const { return (fresh + '\n' + kept + '\n').toUtf8(); }

    // Accepts just what text() writes, for example ".restore-AbC123/new" and
    // "data-恢复前-20240105-093000" on two lines. The names are later joined to the program directory
    // and renamed, so each is held to one known shape. out is filled only after all checks have
    // passed.
    static bool parse(const QByteArray& raw, SwapJournal* out) {
        // The final line break would give an empty third piece; skipping empty parts leaves
        // exactly two, and a journal cut off after its first line is refused.
        const QStringList lines = QString::fromUtf8(raw).split('\n', Qt::SkipEmptyParts);
        if (lines.size() != 2) return false;
        const QStringList freshParts = lines[0].split('/');
        if (freshParts.size() != 2 || !freshParts[0].startsWith(kRestoreWorkPrefix) ||
            freshParts[1] != QStringLiteral("new"))
            return false;
        if (!lines[1].startsWith(kKeptDataPrefix) || lines[1].contains('/')) return false;
        for (const QString& part : freshParts + QStringList{lines[1]})
            if (part.contains(QStringLiteral(".."))) return false;
        out->fresh = lines[0];
        out->kept = lines[1];
        return true;
    }
};

bool removeJournal(const AppPaths& paths) {
    // A journal that was not there counts as removed; false means it is still in place.
    if (!QFile::remove(paths.swapJournalFile()) && exists(paths.swapJournalFile())) return false;
    syncDir(paths.programDir());
    return true;
}

QString keptFolderName(const AppPaths& paths, const QDateTime& now) {
    const QString base = kKeptDataPrefix + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    // Two swaps within one second would get the same name, so the second becomes "…-093000-2" and
    // the next "…-093000-3".
    for (int n = 2; exists(paths.programDir() + '/' + name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

// Keeps the newest kept folders; their names sort by date.
void pruneKeptFolders(const AppPaths& paths) {
    QDir dir(paths.programDir());
    // Sorted by name, the oldest comes first: of five folders the first two go. Each name leaves
    // the list whether or not its removal works, so the loop ends.
    QStringList kept =
        dir.entryList({kKeptDataPrefix + '*'}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    while (kept.size() > kKeptFolders) removeTree(dir.filePath(kept.takeFirst()));
}

void removeWorkFolders(const AppPaths& paths) {
    QDir dir(paths.programDir());
    // The prefixes start with a dot, so without QDir::Hidden nothing would be found.
    const QStringList work =
        dir.entryList({kRestoreWorkPrefix + '*', kBackupWorkPrefix + '*', kNewDataWorkPrefix + '*'},
                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : work) removeTree(dir.filePath(name));
}

QStringList pendingArchives(const AppPaths& paths) {
    QFile pending(paths.pendingArchiveFile());
    // No pending file simply means that no archive is listed.
    if (!pending.open(QIODevice::ReadOnly)) return {};
    QStringList targets;
    for (const QString& line : QString::fromUtf8(pending.readAll()).split('\n'))
        if (!line.trimmed().isEmpty()) targets << line.trimmed();
    return targets;
}

bool writePendingArchives(const AppPaths& paths, const QStringList& targets) {
    // An empty list is stored as no file at all, and it is a success when there was none to
    // remove.
    if (targets.isEmpty())
        return QFile::remove(paths.pendingArchiveFile()) || !exists(paths.pendingArchiveFile());
    return writeOwnerOnlyFile(paths.pendingArchiveFile(), (targets.join('\n') + '\n').toUtf8());
}

// A backup killed while writing leaves its temporary archive beside the
// target. One on a drive that is not there now is removed at a later start.
void removePartialArchives(const AppPaths& paths) {
    QStringList absent;
    for (const QString& target : pendingArchives(paths)) {
        const QFileInfo ti(target);
        QDir dir(ti.absolutePath());
        if (!dir.exists()) {
            absent << target;
            continue;
        }
        // For the target /media/usb/shop.bfd this matches /media/usb/.shop.bfd.partial-* in the
        // same folder.
        const QString pattern = '.' + ti.fileName() + QStringLiteral(".partial-*");
        for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
    }
    // Targets whose folder was reachable are dropped from the list here, the absent ones are
    // written back.
    writePendingArchives(paths, absent);
}

// A dated archive is written under a hidden name and takes its own only
// after its check: one left by a killed check was never checked.
void removeUncheckedArchives(const AppPaths& paths) {
    const QDir backups(paths.backupDir());
    for (const QString& name :
         backups.entryList({QStringLiteral(".*.bfd.unchecked")}, QDir::Files | QDir::Hidden))
        QFile::remove(backups.filePath(name));
}

}  // namespace

bool prepareDataFolder(const AppPaths& paths) {
    // Something named data that is not a folder, a dangling link included, makes the start fail
    // instead of being replaced.
    if (exists(paths.dataDir())) return QFileInfo(paths.dataDir()).isDir();
    // data/ is missing because a swap was cut short and its journal could not
    // be read: that is no first start.
    if (exists(paths.swapJournalFile())) return false;
    // Until the rename succeeds, each early return lets this object delete the half-built folder.
    QTemporaryDir work(paths.programDir() + '/' + kNewDataWorkPrefix + QStringLiteral("XXXXXX"));
    if (!work.isValid()) return false;
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Flushed before the rename, so that after a power cut the name data/ cannot stand for files
    // whose contents never reached the disk.
    if (!buildFreshDataFolder(work.path()) || !syncTree(work.path())) return false;
    if (!renamePath(work.path(), paths.dataDir())) return false;
    // The folder is data/ now and no longer temporary, so the object must not try to remove it.
    work.setAutoRemove(false);
    syncDir(paths.programDir());
    return true;
}

bool dataFolderMovedToServer(const QString& dataDir) {
    return QFileInfo::exists(dataDir + '/' + kMovedMarkerName);
}

bool notePendingArchive(const AppPaths& paths, const QString& target) {
    QStringList targets = pendingArchives(paths);
    // A target is listed once, however often it is noted, and settlePendingArchive() takes out all
    // equal entries.
    if (!targets.contains(target)) targets << target;
    return writePendingArchives(paths, targets);
}

void settlePendingArchive(const AppPaths& paths, const QString& target) {
    QStringList targets = pendingArchives(paths);
    targets.removeAll(target);
    writePendingArchives(paths, targets);
}

QString dataFolderAccessProblem(const AppPaths& paths, bool withData) {
    const QString advice = QStringLiteral(
        "\r\n请让当前用户可以写入它（或把程序连同 data 文件夹复制到可写的位置）后再启动。");
    const QFileInfo program(paths.programDir());
    // Checks run from the outside in and the first problem found is returned, so the clerk sees
    // one message at a time.
    if (program.isDir() && !program.isWritable())
        return QStringLiteral("程序文件夹 %1 是只读的，程序不能在这里保存数据！")
                   .arg(paths.programDir()) +
               advice;
    const QFileInfo data(paths.dataDir());
    // A missing data/ is no problem here, since a first start still has to create it; missing
    // files in it are passed over below as well.
    if (!withData || !data.exists()) return {};
    if (data.isDir() && !data.isWritable())
        return QStringLiteral("数据文件夹 %1 是只读的，程序不能保存数据！").arg(paths.dataDir()) +
               advice;
    for (const QString& name : dataFileNames()) {
        const QFileInfo file(paths.dataDir() + '/' + name);
        if (file.exists() && !file.isWritable())
            return QStringLiteral("数据文件 %1 是只读的，程序不能保存数据！").arg(file.filePath()) +
                   advice;
    }
    return {};
}

bool markDataFolderMoved(const QString& dataDir, const QString& where, const QDateTime& when) {
    // Both texts go in through one arg() call, so a percent sign in where cannot be taken for a
    // placeholder.
    const QString text = QStringLiteral(
                             "本文件夹的数据已于%1迁移到数据库服务器 %2，不再是店铺的数据。\r\n"
                             "程序不会再打开本文件夹；如果安装设置 install.ini 丢失或被清空，"
                             "请恢复其中的 [database] 一节。\r\n")
                             .arg(dateTimeText(when), where);
    return writeOwnerOnlyFile(dataDir + '/' + kMovedMarkerName, text.toUtf8());
}

bool openBusinessDatabase(Database& db, const AppPaths& paths) {
    if (!db.open(paths.databaseFile())) return false;
    // On a failed check the database is closed again, so the caller gets either a usable open
    // database or a closed one.
    if (!checkDataFile(db, DataFile::Business, true, PageCheck::None)) {
        db.close();
        return false;
    }
    return true;
}

bool openServerBusinessDatabase(Database& db, const ServerSettings& server) {
    if (!db.openServer(server)) return false;
    if (!checkDataFile(db, DataFile::Business, true, PageCheck::None)) {
        qCWarning(lcDb).noquote() << "not a business database of this program:" << db.path();
        db.close();
        return false;
    }
    return true;
}

bool swapDataFolder(const AppPaths& paths, const QString& fresh, const QDateTime& now,
                    QString* keptAs) {
    const QDir program(paths.programDir());
    const QString data = paths.dataDir();
    SwapJournal journal;
    journal.fresh = program.relativeFilePath(fresh);
    journal.kept = keptFolderName(paths, now);
    SwapJournal check;
    // The journal is parsed back before anything is touched, so what gets written is sure to be
    // accepted by recovery. A fresh folder outside the program directory has a relative path
    // starting with "../" and is refused here.
    if (!SwapJournal::parse(journal.text(), &check) || !QFileInfo(fresh).isDir() ||
        !QFileInfo(data).isDir())
        return false;
    const QString kept = program.filePath(journal.kept);

    // The new folder must be on the disk before the journal exists, because recovery takes a
    // journal as proof that fresh is complete.
    if (!syncTree(fresh) || faultAt(FaultPoint::SwapPrepared)) return false;
    if (!writeOwnerOnlyFile(paths.swapJournalFile(), journal.text())) {
        // data/ has not moved yet, so dropping the journal is all the undoing needed.
        removeJournal(paths);
        return false;
    }
    // The journal's directory entry has to reach the disk before the first rename; otherwise a
    // power cut could leave data/ missing with nothing to say why.
    syncDir(paths.programDir());
    if (faultAt(FaultPoint::SwapJournalWritten)) {
        removeJournal(paths);
        return false;
    }
    // From this rename until the next one there is no data/, and the journal alone tells recovery
    // where both folders are.
    if (!renamePath(data, kept)) {
        removeJournal(paths);
        return false;
    }
    syncDir(paths.programDir());
    // Each failure from here on puts the old folder back before the journal
    // goes; a crash instead leaves the journal for the next start.
    auto putBack = [&] {
        // Applies when the second rename was already done: the new folder returns to its work
        // place first, which frees the name data/ for the old one.
        if (exists(data) && !exists(fresh)) renamePath(data, fresh);
        // The journal goes only once the old folder is back. If that rename fails, it stays for
        // recoverDataFolder().
        if (!exists(data) && renamePath(kept, data)) {
            syncDir(paths.programDir());
            removeJournal(paths);
        }
        return false;
    };
    if (faultAt(FaultPoint::SwapOldMoved) || !renamePath(fresh, data)) return putBack();
    syncDir(paths.programDir());
    if (faultAt(FaultPoint::SwapNewMoved)) return putBack();
    // Its result is not needed: with data/ in place, a journal left over is just deleted at the
    // next start.
    removeJournal(paths);
    // The result is ignored because the swap is complete and can no longer be reported as failed.
    faultAt(FaultPoint::SwapDone);
    if (keptAs) *keptAs = kept;
    // Runs last, when the folder kept just now already counts among the newest.
    pruneKeptFolders(paths);
    return true;
}

void recoverDataFolder(const AppPaths& paths) {
    if (exists(paths.swapJournalFile())) {
        QFile f(paths.swapJournalFile());
        SwapJournal journal;
        const bool readable =
            f.open(QIODevice::ReadOnly) && SwapJournal::parse(f.readAll(), &journal);
        f.close();
        const QString data = paths.dataDir();
        if (readable) {
            const QString fresh = paths.programDir() + '/' + journal.fresh;
            const QString kept = paths.programDir() + '/' + journal.kept;
            // If data/ exists, the crash came before the first rename or after the second, and
            // data/ is the whole old or the whole new folder.
            if (!exists(data)) {
                // Killed between the two renames: the new folder was complete
                // and on the disk before the journal was written, so the swap
                // is finished; without it the old folder goes back.
                if (QFileInfo(fresh).isDir())
                    renamePath(fresh, data);
                else if (QFileInfo(kept).isDir())
                    renamePath(kept, data);
                // The rename must be on the disk before the journal that describes it is removed.
                syncDir(paths.programDir());
            }
        }
        // With data/ in place the journal has nothing left to do. A journal
        // that cannot be read while data/ is missing stays for a person to
        // look at: nothing is created over it.
        if (exists(data)) removeJournal(paths);
    }
    // Must follow the swap recovery: the new folder named by the journal lies inside a .restore-
    // folder and would be deleted with it.
    removeWorkFolders(paths);
    removePartialArchives(paths);
    removeUncheckedArchives(paths);
}

}  // namespace rs
