#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rs {

AppPaths::AppPaths(QString programDir) : dir_(QDir::fromNativeSeparators(std::move(programDir))) {
    while (dir_.size() > 1 && dir_.endsWith('/')) dir_.chop(1);
}

bool AppPaths::isInstalledLayout(const QString& exeDir) {
    // The package installs this marker beside its shared files; a portable
    // copy has none. Checked as well as the write permission because root
    // may write anywhere.
    return QFileInfo::exists(exeDir + QStringLiteral("/../share/repairshop/installed")) ||
           !QFileInfo(exeDir).isWritable();
}

AppPaths AppPaths::forRunningProgram() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!isInstalledLayout(exeDir)) return AppPaths(exeDir);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return AppPaths(dir);
}

}  // namespace rs
