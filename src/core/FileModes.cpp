#include "core/FileModes.h"

#include <QDir>
#include <QFile>

namespace rs {

bool makeOwnerOnlyDir(const QString& path) {
    if (!QDir().mkpath(path)) return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

void setOwnerOnlyFile(const QString& path) {
    if (QFile::exists(path)) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace rs
