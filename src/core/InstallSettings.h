#pragma once

#include <QString>

#include "core/AppPaths.h"

namespace rs {

// Settings of the installation, kept in an owner-only file beside the
// program and never shown or logged: the shipped passwords of the data files
// (kept for files exchanged with other installations; SQLite files carry no
// password, so the data folder is owner-only instead) and the address the
// about window's 访问官网 opens (empty: the button does nothing).
struct InstallSettings {
    QString databasePassword;
    QString storePassword;
    QString homepage;
};

// Reads install.ini, writing it with the shipped values when it is missing.
InstallSettings loadInstallSettings(const AppPaths& paths);

}  // namespace rs
