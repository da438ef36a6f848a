#include "core/DataFolder.h"

#include <QDir>
#include <QFile>

#include "core/AccountStore.h"
#include "core/FileModes.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

namespace rs {

bool prepareDataFolder(const AppPaths& paths) {
    if (QDir(paths.dataDir()).exists()) return true;
    if (!makeOwnerOnlyDir(paths.dataDir())) return false;
    {
        Database db;
        if (!db.open(paths.databaseFile(), true)) return false;
        setOwnerOnlyFile(paths.databaseFile());
        if (!ensureSchema(db)) return false;
    }
    return AccountStore::create(paths.accountStoreFile(), kInitialUser, kInitialPassword,
                                kInitialScheme) &&
           SchemeStore::create(paths.schemeStoreFile(), kInitialScheme);
}

bool openBusinessDatabase(Database& db, const AppPaths& paths) {
    if (!db.open(paths.databaseFile())) return false;
    if (!ensureSchema(db)) {
        db.close();
        return false;
    }
    refreshStaleStatistics(db);
    return true;
}

}  // namespace rs
