#pragma once

#include <QString>

#include "core/AccountStore.h"
#include "core/AppPaths.h"
#include "core/InstallSettings.h"
#include "core/PaySettings.h"
#include "core/Permissions.h"
#include "core/db/Database.h"

namespace rs {

// What lives for the whole run: the files and the connections to them.
struct Workspace {
    explicit Workspace(AppPaths p) : paths(std::move(p)) {}
    AppPaths paths;
    InstallSettings install;
    Database db;  // the business database
    AccountStore accounts;
    SchemeStore schemes;
    // The user's own file of window sizes and grid columns (under the user's
    // configuration location); empty: windows are not remembered.
    QString windowSettingsFile;
};

// Opens the business database the installation settings name: data/db.cdb
// or the database on the server. An unknown driver opens nothing.
bool openBusinessData(Workspace& ws);
// Opens the account and scheme stores: data/user.cdb and data/QX.cdb, or
// their tables in the server's database. On failure both are closed.
bool openAccountStores(Workspace& ws);

// What lives for one login: the user, the permission scheme and its flags,
// the pay settings read at login.
struct Session {
    explicit Session(Workspace& w) : ws(w) {}
    Workspace& ws;
    QString user;
    QString scheme;
    // false when the account names a scheme the store does not hold; then
    // every flag forbids (fail closed).
    bool schemeKnown = true;
    PermissionFlags flags{};
    PaySettings pay;

    Database& db() { return ws.db; }
    const AppPaths& paths() const { return ws.paths; }
    bool forbidden(Permission p) const { return isForbidden(flags, p); }
    // Reads the account's scheme from the store.
    void loadPermissions();
};

}  // namespace rs
