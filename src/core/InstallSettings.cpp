#include "core/InstallSettings.h"

#include <QFile>

#include "core/FileModes.h"
#include "core/IniFile.h"

namespace rs {

namespace {
const QString kSection = QStringLiteral("install");
// Shipped values, written once into the installation's own settings file.
QString shippedDatabasePassword() { return QStringLiteral("quvelmartosepdk73"); }
QString shippedStorePassword() { return QStringLiteral("tosyk"); }
}  // namespace

InstallSettings loadInstallSettings(const AppPaths& paths) {
    const QString file = paths.installSettingsFile();
    IniFile ini(file);
    const bool existed = QFile::exists(file);
    ini.load();
    InstallSettings s;
    s.databasePassword =
        ini.value(kSection, QStringLiteral("database_password"), shippedDatabasePassword());
    s.storePassword = ini.value(kSection, QStringLiteral("store_password"), shippedStorePassword());
    s.homepage = ini.value(kSection, QStringLiteral("homepage"), QString());
    if (!existed) {
        ini.setValue(kSection, QStringLiteral("database_password"), s.databasePassword);
        ini.setValue(kSection, QStringLiteral("store_password"), s.storePassword);
        ini.setValue(kSection, QStringLiteral("homepage"), s.homepage);
        ini.save();
    }
    setOwnerOnlyFile(file);
    return s;
}

}  // namespace rs
