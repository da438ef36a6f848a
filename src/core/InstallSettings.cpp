/*
 * Reads and writes the installation's settings, among them which database the program uses. The
 * first load writes the file with its default values, and later loads leave its contents alone.
 * installedServer() answers from the same settings, and saveDatabaseSettings() rewrites just the
 * database section.
 */
#include "core/InstallSettings.h"

#include <QFile>

#include "core/FileModes.h"
#include "core/IniFile.h"

namespace rs {

namespace {
const QString kSection = QStringLiteral("install");
const QString kDatabaseSection = QStringLiteral("database");
// Shipped values, written once into the installation's own settings file.
QString shippedDatabasePassword() { return QStringLiteral("quvelmartosepdk73"); }
QString shippedStorePassword() { return QStringLiteral("tosyk"); }

// Gives 0 for anything that is not a port: " 5432 " becomes 5432, while "70000", "abc" and an
// empty text become 0.
int portFrom(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? port : 0;
}

void readDatabaseSection(const IniFile& ini, InstallSettings& s) {
    s.databaseDriver =
        ini.value(kDatabaseSection, QStringLiteral("driver"), QStringLiteral("sqlite")).trimmed();
    // A driver key that is present but blank does not get the default above, so it is set here.
    if (s.databaseDriver.isEmpty()) s.databaseDriver = QStringLiteral("sqlite");
    s.server.host = ini.value(kDatabaseSection, QStringLiteral("host"), QString()).trimmed();
    // An absent key takes the default port of ServerSettings, whereas a present but invalid one
    // becomes 0.
    s.server.port = portFrom(ini.value(kDatabaseSection, QStringLiteral("port"),
                                       QString::number(ServerSettings().port)));
    s.server.database = ini.value(kDatabaseSection, QStringLiteral("name"), QString()).trimmed();
    s.server.user = ini.value(kDatabaseSection, QStringLiteral("user"), QString()).trimmed();
    // Not trimmed, unlike its neighbours, since blanks may belong to a password.
    s.server.password = ini.value(kDatabaseSection, QStringLiteral("password"), QString());
}

void writeDatabaseSection(IniFile& ini, const InstallSettings& s) {
    ini.setValue(kDatabaseSection, QStringLiteral("driver"), s.databaseDriver);
    ini.setValue(kDatabaseSection, QStringLiteral("host"), s.server.host);
    ini.setValue(kDatabaseSection, QStringLiteral("port"), QString::number(s.server.port));
    ini.setValue(kDatabaseSection, QStringLiteral("name"), s.server.database);
    ini.setValue(kDatabaseSection, QStringLiteral("user"), s.server.user);
    ini.setValue(kDatabaseSection, QStringLiteral("password"), s.server.password);
}
}  // namespace

InstallSettings loadInstallSettings(const AppPaths& paths) {
    const QString file = paths.installSettingsFile();
    IniFile ini(file);
    // Has to be asked before ini.save() below creates the file.
    const bool existed = QFile::exists(file);
    ini.load();
    InstallSettings s;
    s.databasePassword =
        ini.value(kSection, QStringLiteral("database_password"), shippedDatabasePassword());
    s.storePassword = ini.value(kSection, QStringLiteral("store_password"), shippedStorePassword());
    s.homepage = ini.value(kSection, QStringLiteral("homepage"), QString());
    readDatabaseSection(ini, s);
    // A sentinel no key can hold tells an absent key from an empty one.
    const QString absent = QStringLiteral("\x01");
    // Set only for a file that was already there without a driver key; on a first start the
    // section is about to be written.
    s.databaseSectionMissing =
        existed && ini.value(kDatabaseSection, QStringLiteral("driver"), absent) == absent;
    if (!existed) {
        ini.setValue(kSection, QStringLiteral("database_password"), s.databasePassword);
        ini.setValue(kSection, QStringLiteral("store_password"), s.storePassword);
        ini.setValue(kSection, QStringLiteral("homepage"), s.homepage);
        writeDatabaseSection(ini, s);
        ini.save();
    }
    setOwnerOnlyFile(file);
    return s;
}

std::optional<ServerSettings> installedServer(const AppPaths& paths) {
    // Checked first because loadInstallSettings() would create the file, and merely asking for the
    // server must not do that.
    if (!QFile::exists(paths.installSettingsFile())) return std::nullopt;
    const InstallSettings s = loadInstallSettings(paths);
    if (s.backend() != Backend::Postgres) return std::nullopt;
    return s.server;
}

bool saveDatabaseSettings(const AppPaths& paths, const InstallSettings& settings) {
    // The file format drops blanks around a value: such a password would
    // come back as another one.
    if (settings.server.password != settings.server.password.trimmed()) return false;
    IniFile ini(paths.installSettingsFile());
    // Loading first keeps the other sections and the comments. If the file cannot be read, nothing
    // is saved, as that would replace it with the database section alone.
    if (!ini.load()) return false;
    writeDatabaseSection(ini, settings);
    return ini.save();
}

}  // namespace rs
