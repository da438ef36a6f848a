#pragma once

#include <QString>

#include "core/AppPaths.h"

namespace rs {

class Database;

inline const QString kInitialUser = QStringLiteral("admin");
inline const QString kInitialPassword = QStringLiteral("731");
inline const QString kInitialScheme = QStringLiteral("管理员");

// On the very first start (no data/ folder at all) creates data/ with an
// empty business database, the account store holding admin / 731 and the
// scheme store holding 管理员. An existing folder is left alone, even when
// files in it are missing or broken: the user is told, nothing is replaced.
bool prepareDataFolder(const AppPaths& paths);

// Opens data/db.cdb (never creating it) and brings its schema up to date.
bool openBusinessDatabase(Database& db, const AppPaths& paths);

}  // namespace rs
