#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rs {

AppPaths::AppPaths(QString programDir) : dir_(QDir::fromNativeSeparators(std::move(programDir))) {
    while (dir_.size() > 1 && dir_.endsWith('/')) dir_.chop(1);
}

AppPaths AppPaths::forRunningProgram() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(exeDir).isWritable()) return AppPaths(exeDir);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return AppPaths(dir);
}

}  // namespace rs
