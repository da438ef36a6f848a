#include "core/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVector>
#include <cstdio>

#include "core/DataFolder.h"
#include "core/FileModes.h"
#include "core/IniFile.h"
#include "core/Session.h"
#include "core/db/Schema.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {
const QString kLocationSection = QStringLiteral("dizhi");
const QString kLocationKey = QStringLiteral("mulu");
const QString kDatabaseEntry = QStringLiteral("db.cdb");
const QString kAccountsEntry = QStringLiteral("user.cdb");
const QString kSchemesEntry = QStringLiteral("QX.cdb");
// SQLite's side files; a stale one would be replayed onto restored data.
const QStringList kSideSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                   QStringLiteral("-shm")};

bool isSideFile(const QString& rel) {
    for (const QString& s : kSideSuffixes)
        if (rel.endsWith(s)) return true;
    return false;
}

bool moveFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool pathExists(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

QStringList tableNames(Database& db) {
    QStringList names;
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    while (q.next()) names << q.value(0).toString();
    return names;
}

// A file that the program can open as its business database: an SQLite file
// of a schema version this program knows, holding every table of the schema.
bool isBusinessDatabase(const QString& path) {
    QStringList expected;
    {
        Database fresh;
        if (!fresh.open(QStringLiteral(":memory:"), true) || !ensureSchema(fresh)) return false;
        expected = tableNames(fresh);
    }
    Database db;
    if (!db.open(path)) return false;
    const int version = schemaVersion(db);
    if (version < 1 || version > kSchemaVersion) return false;
    const QStringList present = tableNames(db);
    for (const QString& t : expected)
        if (!present.contains(t) && version >= tableSinceVersion(t)) return false;
    return true;
}

RestoreStatus fromExtract(ExtractStatus s) {
    switch (s) {
        case ExtractStatus::Ok:
            return RestoreStatus::Ok;
        case ExtractStatus::CannotOpen:
            return RestoreStatus::CannotOpen;
        case ExtractStatus::Corrupt:
            return RestoreStatus::Corrupt;
        case ExtractStatus::UnsafeEntry:
            return RestoreStatus::UnsafeEntry;
        case ExtractStatus::WriteFailed:
            break;
    }
    return RestoreStatus::CannotReplace;
}

// Moves the extracted files into the data folder. Everything it displaces
// goes to a holding folder first; on any failure every step is undone in
// reverse, so the data folder ends either fully restored or as it was.
class FileSwap {
  public:
    FileSwap(QString data, QString fresh, QString old)
        : data_(std::move(data)), fresh_(std::move(fresh)), old_(std::move(old)) {}

    bool run(const QStringList& files, const QStringList& dirs) {
        for (const QString& d : dirs)
            if (!ensureDir(d)) return undo();
        for (const QString& rel : files) {
            if (!ensureDir(QFileInfo(rel).path())) return undo();
            for (const QString& suffix : kSideSuffixes)
                if (pathExists(data_ + '/' + rel + suffix) && !putAside(rel + suffix))
                    return undo();
            const QString target = data_ + '/' + rel;
            if (QFileInfo(target).isDir()) return undo();
            if (pathExists(target) && !putAside(rel)) return undo();
            if (!moveFile(fresh_ + '/' + rel, target)) return undo();
            movedIn_ << rel;
        }
        return true;
    }

  private:
    // Creates the folders of rel that are missing, remembering them.
    bool ensureDir(const QString& rel) {
        if (rel.isEmpty() || rel == QStringLiteral(".")) return true;
        QString prefix;
        for (const QString& part : rel.split('/')) {
            prefix = prefix.isEmpty() ? part : prefix + '/' + part;
            const QFileInfo fi(data_ + '/' + prefix);
            if (fi.isDir()) continue;
            if (pathExists(fi.filePath())) return false;
            if (!QDir().mkdir(fi.filePath())) return false;
            QFile::setPermissions(fi.filePath(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            createdDirs_ << prefix;
        }
        return true;
    }

    bool putAside(const QString& rel) {
        const QString held = old_ + '/' + rel;
        if (!QDir().mkpath(QFileInfo(held).path())) return false;
        if (!moveFile(data_ + '/' + rel, held)) return false;
        asideFiles_ << rel;
        return true;
    }

    bool undo() {
        for (auto it = movedIn_.crbegin(); it != movedIn_.crend(); ++it)
            moveFile(data_ + '/' + *it, fresh_ + '/' + *it);
        for (auto it = asideFiles_.crbegin(); it != asideFiles_.crend(); ++it)
            moveFile(old_ + '/' + *it, data_ + '/' + *it);
        for (auto it = createdDirs_.crbegin(); it != createdDirs_.crend(); ++it)
            QDir(data_).rmdir(*it);
        return false;
    }

    QString data_, fresh_, old_;
    QStringList movedIn_, asideFiles_, createdDirs_;
};

}  // namespace

DataFilesClosed::DataFilesClosed(Workspace& ws) : ws_(ws) {
    ws_.accounts.close();
    ws_.schemes.close();
    ws_.db.close();
}

DataFilesClosed::~DataFilesClosed() { reopenDataFiles(ws_); }

bool reopenDataFiles(Workspace& ws) {
    ws.accounts.open(ws.paths.accountStoreFile());
    ws.schemes.open(ws.paths.schemeStoreFile());
    return openBusinessDatabase(ws.db, ws.paths);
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

bool prependBackupLog(const QString& logPath, const QDateTime& when, bool success) {
    QByteArray existing;
    if (pathExists(logPath)) {
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly)) return false;
        existing = f.readAll();
        if (f.error() != QFileDevice::NoError) return false;
    }
    // The old lines are kept byte for byte, whatever code page wrote them.
    const QString entry =
        dateTimeText(when) + (success ? QStringLiteral("备份成功") : QStringLiteral("备份失败"));
    QSaveFile out(logPath);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(entry.toUtf8() + QByteArrayLiteral("\r\n"));
    out.write(existing);
    return out.commit();
}

bool backupDataFolder(Workspace& ws, const QString& target, const QDateTime& now, BackupKind kind,
                      const ArchiveProgress& progress) {
    bool ok = false;
    {
        DataFilesClosed closed(ws);
        ok = packFolder(ws.paths.dataDir(), target, progress);
    }
    prependBackupLog(ws.paths.backupLogFile(), now, ok);
    if (ok && kind == BackupKind::Menu)
        storeBackupLocation(ws.paths, QFileInfo(target).absoluteFilePath());
    return ok;
}

RestoreStatus restoreIntoFolder(const QString& archive, const QString& dataDir,
                                const ArchiveProgress& progress) {
    const QFileInfo dataInfo(dataDir);
    if (!dataInfo.isDir()) return RestoreStatus::CannotReplace;
    const QString data = dataInfo.absoluteFilePath();
    // The work folder sits beside data/ so that the swap is a rename on the
    // same file system.
    QTemporaryDir work(dataInfo.absolutePath() + QStringLiteral("/.restore-XXXXXX"));
    if (!work.isValid()) return RestoreStatus::CannotReplace;
    const QString fresh = work.filePath(QStringLiteral("new"));
    const QString old = work.filePath(QStringLiteral("old"));
    if (!QDir().mkpath(fresh) || !QDir().mkpath(old)) return RestoreStatus::CannotReplace;

    QStringList files, dirs;
    if (const RestoreStatus s =
            fromExtract(extractArchive(archive, fresh, &files, &dirs, progress));
        s != RestoreStatus::Ok)
        return s;
    // Journal and WAL files never travel: the program's archives hold closed
    // databases, and a stray one would be replayed onto the restored file.
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        if (isSideFile(files[i])) {
            QFile::remove(fresh + '/' + files[i]);
            files.removeAt(i);
        }

    if (!files.contains(kDatabaseEntry)) return RestoreStatus::NoDatabase;
    if (!isBusinessDatabase(fresh + '/' + kDatabaseEntry)) return RestoreStatus::NotDatabase;
    if (files.contains(kAccountsEntry)) {
        AccountStore accounts;
        if (!accounts.open(fresh + '/' + kAccountsEntry)) return RestoreStatus::NotStore;
    }
    if (files.contains(kSchemesEntry)) {
        SchemeStore schemes;
        if (!schemes.open(fresh + '/' + kSchemesEntry)) return RestoreStatus::NotStore;
    }

    FileSwap swap(data, fresh, old);
    return swap.run(files, dirs) ? RestoreStatus::Ok : RestoreStatus::CannotReplace;
}

RestoreStatus restoreDataFolder(Workspace& ws, const QString& archive,
                                const ArchiveProgress& progress) {
    DataFilesClosed closed(ws);
    return restoreIntoFolder(archive, ws.paths.dataDir(), progress);
}

}  // namespace rs
