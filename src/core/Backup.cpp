#include "core/Backup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QVector>

#include "core/AccountAdmin.h"
#include "core/AccountStore.h"
#include "core/DataFiles.h"
#include "core/DataFolder.h"
#include "core/FaultPoints.h"
#include "core/FileModes.h"
#include "core/IniFile.h"
#include "core/InstallSettings.h"
#include "core/OperationLog.h"
#include "core/ServerBackup.h"
#include "core/Session.h"
#include "core/db/DatabaseCheck.h"
#include "core/db/Log.h"
#include "core/db/PictureBounds.h"
#include "core/db/Schema.h"
#include "core/db/TextForms.h"

namespace rs {

RestoreStatus restoreStatusOf(ExtractStatus s) {
    switch (s) {
        case ExtractStatus::Ok:
            return RestoreStatus::Ok;
        case ExtractStatus::CannotOpen:
            return RestoreStatus::CannotOpen;
        case ExtractStatus::Corrupt:
            return RestoreStatus::Corrupt;
        case ExtractStatus::UnsafeEntry:
            return RestoreStatus::UnsafeEntry;
        case ExtractStatus::TooManyEntries:
        case ExtractStatus::DuplicateEntry:
        case ExtractStatus::UnknownEntry:
        case ExtractStatus::TooLarge:
            return RestoreStatus::BadArchive;
        case ExtractStatus::WriteFailed:
            break;
    }
    return RestoreStatus::CannotReplace;
}

namespace {
const QString kLocationSection = QStringLiteral("dizhi");
const QString kLocationKey = QStringLiteral("mulu");
// SQLite's side files; a stale one would be replayed onto restored data.
const QStringList kSideSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                   QStringLiteral("-shm")};

bool isSideFileOfData(const QString& rel) {
    for (const QString& s : kSideSuffixes)
        if (rel.endsWith(s) && dataFileOf(rel.chopped(s.size()), nullptr)) return true;
    return false;
}

bool pathExists(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Copies one database through SQLite into target, checked.
bool snapshotFile(const QString& source, const QString& target) {
    Database db;
    return db.open(source) && snapshotDatabase(db, target);
}

// The snapshots of data/'s databases in dir; db.cdb must be there.
bool snapshotDataFiles(const QString& dataDir, const QString& dir) {
    if (!QFileInfo(dataDir + '/' + kBusinessFileName).isFile()) return false;
    for (const QString& name : dataFileNames()) {
        const QString source = dataDir + '/' + name;
        if (!pathExists(source)) continue;
        if (!snapshotFile(source, dir + '/' + name)) return false;
        setOwnerOnlyFile(dir + '/' + name);
    }
    return true;
}

// Whether the account and scheme stores of a folder leave someone able to
// log in and administer users, schemes and restores.
bool administrable(const QString& folder) {
    AccountStore accounts;
    SchemeStore schemes;
    if (!accounts.open(folder + '/' + kAccountsFileName) ||
        !schemes.open(folder + '/' + kSchemesFileName))
        return false;
    const auto a = accounts.accounts();
    const auto s = schemes.schemes();
    return a && s && canBeAdministered(*a, *s);
}

// Checks an unpacked database and brings an older business schema up to
// date in place. The checks read the file once (the full check takes as
// long with a cache of 2 MB as with 400 MB).
bool usableDataFile(const QString& path, DataFile kind) {
    Database db;
    return db.openForOneRead(path) && checkDataFile(db, kind, true, PageCheck::Full);
}

bool picturesWithinBounds(const QString& path) {
    Database db;
    return db.openForOneRead(path) && storedPicturesWithinBounds(db);
}

// What data/ holds that the archive does not is carried into the new
// folder: a store missing from an old archive, and files of the user's own.
// Databases go through SQLite, so a hot journal is never carried along.
bool carryOver(const QString& data, const QString& fresh) {
    QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(data);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const QString target = fresh + '/' + rel;
        if (pathExists(target) || isSideFileOfData(rel)) continue;
        if (!makeOwnerOnlyDir(QFileInfo(target).absolutePath())) return false;
        if (dataFileOf(rel, nullptr)) {
            if (!snapshotFile(path, target)) return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
        setOwnerOnlyFile(target);
    }
    return true;
}

// Unpacks the archive's data files into fresh (an empty folder) and checks
// each as a restore must before it may replace data/; an older business
// schema is upgraded there.
RestoreStatus unpackChecked(const QString& archive, const QString& fresh,
                            const ArchiveProgress& progress, bool requireAdministrator) {
    // Only the data files are unpacked; their journal and WAL files are
    // passed over (the program's archives hold closed databases, and a
    // stray one would be replayed onto the restored file); anything else
    // refuses the archive.
    bool serverArchive = false;
    const EntryFilter filter = [&](const QString& rel) {
        if (dataFileOf(rel, nullptr)) return EntryUse::Extract;
        if (rel == kServerDumpFileName) serverArchive = true;
        return isSideFileOfData(rel) ? EntryUse::Skip : EntryUse::Refuse;
    };
    QStringList files;
    const ExtractStatus extracted =
        extractArchive(archive, fresh, &files, nullptr, progress, ArchiveLimits{}, filter);
    if (extracted == ExtractStatus::UnknownEntry && serverArchive)
        return RestoreStatus::OtherBackend;
    if (const RestoreStatus s = restoreStatusOf(extracted); s != RestoreStatus::Ok) return s;

    if (!files.contains(kBusinessFileName)) return RestoreStatus::NoDatabase;
    for (const QString& name : files) {
        DataFile kind = DataFile::Business;
        dataFileOf(name, &kind);
        if (!usableDataFile(fresh + '/' + name, kind))
            return kind == DataFile::Business ? RestoreStatus::NotDatabase
                                              : RestoreStatus::NotStore;
    }
    if (!picturesWithinBounds(fresh + '/' + kBusinessFileName))
        return RestoreStatus::PicturesTooLarge;
    // Stores that would lock the shop out are refused (a store missing from
    // an old archive is checked once the folder holds the one it keeps).
    if (requireAdministrator && files.contains(kAccountsFileName) &&
        files.contains(kSchemesFileName) && !administrable(fresh)) {
        qCWarning(lcData).noquote() << "archive refused: no account could administer the shop";
        return RestoreStatus::NoAdministrator;
    }
    return RestoreStatus::Ok;
}

}  // namespace

RestoreStatus checkArchive(const QString& archive, const AppPaths& paths,
                           const ArchiveProgress& progress) {
    if (installedServer(paths)) return checkServerArchive(archive, paths, progress);
    if (faultAt(FaultPoint::CheckFolder)) return RestoreStatus::CannotReplace;
    QTemporaryDir work(paths.programDir() + '/' + kRestoreWorkPrefix + QStringLiteral("XXXXXX"));
    if (!work.isValid()) return RestoreStatus::CannotReplace;
    const QString fresh = work.filePath(QStringLiteral("check"));
    if (!makeOwnerOnlyDir(fresh)) return RestoreStatus::CannotReplace;
    // A dated copy of the shop's own data is kept whatever its accounts say;
    // whether someone could administer it is the restore's question.
    return unpackChecked(archive, fresh, progress, false);
}

namespace {
bool usesServer(const Workspace& ws) { return ws.install.backend() == Backend::Postgres; }
}  // namespace

DataFilesClosed::DataFilesClosed(Workspace& ws) : ws_(ws) {
    ws_.accounts.close();
    ws_.schemes.close();
    ws_.db.close();
}

DataFilesClosed::~DataFilesClosed() { reopenDataFiles(ws_); }

bool reopenDataFiles(Workspace& ws) {
    const bool ok =
        !faultAt(FaultPoint::ReopenData) && openAccountStores(ws) && openBusinessData(ws);
    if (!ok) {
        ws.accounts.close();
        ws.schemes.close();
        ws.db.close();
    }
    return ok;
}

bool dataFilesOpen(const Workspace& ws) {
    return ws.db.isOpen() && ws.accounts.isOpen() && ws.schemes.isOpen();
}

QString storedBackupLocation(const AppPaths& paths) {
    IniFile ini(paths.backupLocationFile());
    if (!ini.load()) return {};
    return ini.value(kLocationSection, kLocationKey, QString());
}

bool storeBackupLocation(const AppPaths& paths, const QString& archive) {
    IniFile ini(paths.backupLocationFile());
    if (!ini.load()) return false;
    ini.setValue(kLocationSection, kLocationKey, archive);
    return ini.save();
}

QString backupDialogStart(const AppPaths& paths) {
    const QString stored = storedBackupLocation(paths);
    return stored.isEmpty() ? paths.backupDir() + '/' : stored;
}

QString exitBackupPath(const AppPaths& paths) {
    const QString stored = storedBackupLocation(paths);
    return stored.isEmpty() ? paths.backupDir() + QStringLiteral("/BACK.bak") : stored;
}

bool ensureBackupFolder(const AppPaths& paths) {
    return QFileInfo(paths.backupDir()).isDir() || makeOwnerOnlyDir(paths.backupDir());
}

namespace {

bool prependLogLine(const QString& logPath, const QString& entry) {
    QByteArray existing;
    if (pathExists(logPath)) {
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly)) return false;
        existing = f.readAll();
        if (f.error() != QFileDevice::NoError) return false;
    }
    // The old lines are kept byte for byte, whatever code page wrote them.
    return writeOwnerOnlyFile(logPath, entry.toUtf8() + QByteArrayLiteral("\r\n") + existing);
}

}  // namespace

bool prependBackupLog(const QString& logPath, const QDateTime& when, bool success,
                      const QString& note) {
    return prependLogLine(logPath,
                          dateTimeText(when) +
                              (success ? QStringLiteral("备份成功") : QStringLiteral("备份失败")) +
                              (note.isEmpty() ? QString() : QStringLiteral(" ") + note));
}

bool prependRestoreLog(const QString& logPath, const QDateTime& when, const QString& archive,
                       const QString& note) {
    return prependLogLine(logPath, dateTimeText(when) + QStringLiteral("恢复成功 ") + archive +
                                       (note.isEmpty() ? QString() : QStringLiteral(" ") + note));
}

bool packSnapshots(const AppPaths& paths, const QString& folder, const QString& target,
                   const ArchiveProgress& progress) {
    // Named first, so that a start after a crash finds the partial archive
    // beside the target and removes it.
    if (!notePendingArchive(paths, target)) return false;
    const bool ok = !faultAt(FaultPoint::Snapshot) && packFolder(folder, target, progress);
    // Only a place to stop at: the archive is complete.
    faultAt(FaultPoint::ArchiveWritten);
    settlePendingArchive(paths, target);
    return ok;
}

namespace {
// The archive of data/'s files.
bool writeFolderArchive(const AppPaths& paths, const QString& target,
                        const ArchiveProgress& progress) {
    QTemporaryDir work(paths.programDir() + '/' + kBackupWorkPrefix + QStringLiteral("XXXXXX"));
    return work.isValid() && snapshotDataFiles(paths.dataDir(), work.path()) &&
           packSnapshots(paths, work.path(), target, progress);
}
}  // namespace

bool writeBackupArchive(const AppPaths& paths, const QString& target,
                        const ArchiveProgress& progress) {
    if (const auto server = installedServer(paths))
        return writeServerBackupArchive(*server, paths, target, progress);
    return writeFolderArchive(paths, target, progress);
}

BackupPlaces backupPlaces(const AppPaths& paths, const QString& target, bool server) {
    BackupPlaces p;
    const QFileInfo folder(QFileInfo(target).absolutePath());
    p.targetFolderExists = folder.exists();
    p.targetFolderWritable = folder.isDir() && folder.isWritable();
    const auto freeOn = [](const QString& path) {
        const QStorageInfo disk(path);
        return disk.isValid() ? disk.bytesAvailable() : qint64(-1);
    };
    if (p.targetFolderWritable) p.targetFree = freeOn(folder.absoluteFilePath());
    if (server) return p;
    p.dataPresent = QFileInfo(paths.databaseFile()).isFile();
    p.programFree = freeOn(paths.programDir());
    for (const QString& name : dataFileNames())
        p.needed += QFileInfo(paths.dataDir() + '/' + name).size();
    return p;
}

QString backupFailureText(const BackupPlaces& p, const QString& target) {
    const QString folder = QFileInfo(target).absolutePath();
    const auto megabytes = [](qint64 bytes) {
        return QString::number((bytes + 1048575) / 1048576);
    };
    if (!p.dataPresent) return QStringLiteral("备份失败,!请检查[data]目录下的数据是否存在");
    if (!p.targetFolderExists)
        return QStringLiteral("备份失败！备份位置 %1 不存在，移动硬盘或U盘是否已拔出？")
            .arg(folder);
    if (!p.targetFolderWritable)
        return QStringLiteral("备份失败！备份位置 %1 不能写入。").arg(folder);
    if (p.targetFree >= 0 && p.targetFree < p.needed)
        return QStringLiteral(
                   "备份失败！备份位置 %1 所在的磁盘空间不足（剩余 %2 MB，数据有 %3 MB）。")
            .arg(folder, megabytes(p.targetFree), megabytes(p.needed));
    if (p.programFree >= 0 && p.programFree < p.needed)
        return QStringLiteral(
                   "备份失败！程序目录所在的磁盘空间不足（剩余 %1 MB，备份时需要先复制 %2 MB "
                   "数据）。")
            .arg(megabytes(p.programFree), megabytes(p.needed));
    return QStringLiteral("备份失败！写入备份文件 %1 时出错，详见程序日志。").arg(target);
}

bool backupDataFolder(Workspace& ws, const QString& target, const QDateTime& now, BackupKind kind,
                      const ArchiveProgress& progress, bool* locationStored) {
    const AppPaths& paths = ws.paths;
    bool ok = false;
    // The operations record's head as the archive holds it: a record
    // rewritten later is caught against it.
    const Result<ChainHead> head = chainHead(ws.db);
    if (usesServer(ws)) {
        // The dump is a consistent snapshot while the counters go on working.
        ok = writeServerBackupArchive(ws.install.server, paths, target, progress);
    } else {
        DataFilesClosed closed(ws);
        ok = writeFolderArchive(paths, target, progress);
    }
    prependBackupLog(paths.backupLogFile(), now, ok,
                     ok && head && head->records > 0 ? chainHeadNote(*head) : QString());
    recordOperation(
        ws.db,
        {QStringLiteral("数据备份"),
         QStringLiteral("备份"),
         QFileInfo(target).fileName(),
         {{QStringLiteral("结果"), {}, ok ? QStringLiteral("成功") : QStringLiteral("失败")}}});
    if (ok)
        qCInfo(lcData).noquote() << "backup written:" << target;
    else
        qCWarning(lcData).noquote() << "backup failed:" << target;
    bool stored = true;
    if (ok && kind == BackupKind::Menu)
        stored = storeBackupLocation(paths, QFileInfo(target).absoluteFilePath());
    if (locationStored) *locationStored = stored;
    return ok;
}

RestoreStatus restoreIntoFolder(const QString& archive, const AppPaths& paths, const QDateTime& now,
                                const ArchiveProgress& progress) {
    const QString data = paths.dataDir();
    if (!QFileInfo(data).isDir()) return RestoreStatus::CannotReplace;
    // The work folder sits beside data/ so that the swap is a rename on the
    // same file system.
    QTemporaryDir work(paths.programDir() + '/' + kRestoreWorkPrefix + QStringLiteral("XXXXXX"));
    if (!work.isValid()) return RestoreStatus::CannotReplace;
    const QString fresh = work.filePath(QStringLiteral("new"));
    if (!makeOwnerOnlyDir(fresh)) return RestoreStatus::CannotReplace;
    if (const RestoreStatus s = unpackChecked(archive, fresh, progress, true);
        s != RestoreStatus::Ok)
        return s;
    if (!carryOver(data, fresh)) return RestoreStatus::CannotReplace;
    if (!administrable(fresh)) {
        qCWarning(lcData).noquote() << "archive refused: no account could administer the shop";
        return RestoreStatus::NoAdministrator;
    }
    return swapDataFolder(paths, fresh, now) ? RestoreStatus::Ok : RestoreStatus::CannotReplace;
}

RestoreStatus restoreDataFolder(Workspace& ws, const QString& archive, const QDateTime& now,
                                const ArchiveProgress& progress) {
    RestoreStatus status;
    {
        DataFilesClosed closed(ws);
        status = usesServer(ws)
                     ? restoreServerArchive(ws.install.server, archive, ws.paths, now, progress)
                     : restoreIntoFolder(archive, ws.paths, now, progress);
    }
    // Into the record of the restored data, whose own chain goes on with
    // it. A refused restore leaves the data as it was, to the byte; the
    // program's log has it.
    // The log notes the restored chain's head: the heads noted before
    // belong to the data replaced, and a later check starts from this one.
    if (status == RestoreStatus::Ok && ws.db.isOpen() &&
        recordOperation(ws.db, {QStringLiteral("数据恢复"),
                                QStringLiteral("恢复"),
                                QFileInfo(archive).fileName(),
                                {{QStringLiteral("结果"), {}, QStringLiteral("成功")}}})) {
        const Result<ChainHead> head = chainHead(ws.db);
        prependRestoreLog(ws.paths.backupLogFile(), now, QFileInfo(archive).fileName(),
                          head ? chainHeadNote(*head) : QString());
    }
    if (status == RestoreStatus::Ok)
        qCInfo(lcData).noquote() << "restored from" << archive;
    else
        qCWarning(lcData).noquote() << "restore refused, status" << int(status) << ":" << archive;
    return status;
}

}  // namespace rs
