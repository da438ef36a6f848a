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
    // may write anywhere. A portable copy with its data/ stays one even when
    // its folder cannot be written: the start says so instead of opening an
    // empty shop elsewhere.
    if (QFileInfo::exists(exeDir + QStringLiteral("/../share/repairshop/installed"))) return true;
    if (QFileInfo::exists(exeDir + QStringLiteral("/data"))) return false;
    return !QFileInfo(exeDir).isWritable();
}

AppPaths AppPaths::forRunningProgram() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!isInstalledLayout(exeDir)) return AppPaths(exeDir);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return AppPaths(dir);
}

}  // namespace rs
