/*
 * Keeps files private to their owner and makes changes to them last through a crash. Callers write
 * the contents, flush them with the sync functions and then rename, so that a name never points at
 * unfinished data. writeOwnerOnlyFile() and renamePath() ask the fault handler first, so a failure
 * made by a test leaves the disk untouched.
 */
#include "core/FileModes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "core/FaultPoints.h"

namespace rs {

namespace {
QByteArray localPath(const QString& path) { return QFile::encodeName(path); }

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(localPath(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

bool makeOwnerOnlyDir(const QString& path) {
    // mkpath() also succeeds for a folder that is already there, whose mode is then tightened too.
    if (!QDir().mkpath(path)) return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

void setOwnerOnlyFile(const QString& path) {
    if (QFile::exists(path)) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void restrictNewFilesToOwner() { ::umask(077); }

bool writeOwnerOnlyFile(const QString& path, const QByteArray& data) {
    if (faultAt(FaultPoint::WriteFile)) return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The temporary file gets its mode before it holds anything or carries
    // the name; QSaveFile would otherwise copy the mode of the old file.
    if (!f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    // A short write, as on a full disk, is cancelled, which leaves the old file as it was.
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool syncFile(const QString& path) { return syncPath(path, O_RDONLY); }

bool syncDir(const QString& path) { return syncPath(path, O_RDONLY | O_DIRECTORY); }

bool syncTree(const QString& path) {
    bool ok = true;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // Opening a link would flush its target, which may lie outside the tree.
        if (fi.isSymLink()) continue;
        // The flush stands before "&& ok", so the remaining entries are still flushed after one
        // has failed.
        ok = (fi.isDir() ? syncDir(fi.filePath()) : syncFile(fi.filePath())) && ok;
    }
    return syncDir(path) && ok;
}

bool renamePath(const QString& from, const QString& to) {
    if (faultAt(FaultPoint::Rename)) return false;
    return std::rename(localPath(from).constData(), localPath(to).constData()) == 0;
}

bool removeTree(const QString& path) {
    const QFileInfo fi(path);
    // Links are tested first, because isDir() follows them and a link to a folder would pass for
    // the folder itself.
    if (fi.isSymLink() || (fi.exists() && !fi.isDir())) return QFile::remove(path);
    if (!fi.exists()) return true;
    QDir(path).removeRecursively();
    return !QFileInfo::exists(path);
}

}  // namespace rs
