#pragma once

#include <QString>
#include <optional>

#include "core/AppPaths.h"
#include "core/db/Backend.h"

namespace rs {

// Settings of the installation, kept in an owner-only file beside the
// program and never shown or logged: the shipped passwords of the data files
// (kept for files exchanged with other installations; SQLite files carry no
// password, so the data folder is owner-only instead), the address the
// about window's 访问官网 opens (empty: the button does nothing), and where
// the business data lives (section [database]: driver = sqlite, the
// default, or postgresql with host, port, name, user and password).
struct InstallSettings {
    QString databasePassword;
    QString storePassword;
    QString homepage;
    // The driver as written in the file; see backend().
    QString databaseDriver = QStringLiteral("sqlite");
    // The server's settings; used only when the driver is postgresql. A
    // port that is not a number from 1 to 65535 reads as 0, which no
    // connection accepts.
    ServerSettings server;
    // The file exists but holds no database section (emptied, or cut short
    // by hand): where the shop's data lives is then unknown.
    bool databaseSectionMissing = false;

    // Nothing when the file names a driver this program does not know: the
    // program must not quietly fall back to another database.
    std::optional<Backend> backend() const { return backendFromName(databaseDriver); }
};

// Reads install.ini, writing it with the shipped values when it is missing
// (the database section then says sqlite). An absent database section means
// sqlite, and is marked (databaseSectionMissing) when the file existed.
InstallSettings loadInstallSettings(const AppPaths& paths);

// The server of an installation whose install.ini names postgresql; nothing
// for an SQLite installation or when the file is missing (never writes it).
std::optional<ServerSettings> installedServer(const AppPaths& paths);

// Writes the database section of install.ini (the rest of the file is kept),
// owner-only. Refuses a password that begins or ends with a blank, which
// the file cannot keep.
bool saveDatabaseSettings(const AppPaths& paths, const InstallSettings& settings);

}  // namespace rs
