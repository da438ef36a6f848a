/*
 * Chooses between the local data files and the PostgreSQL server from the installation settings,
 * and turns the stored permission scheme into the session's flags.
 */
#include "core/Session.h"

#include "core/DataFolder.h"

namespace rs {

bool openBusinessData(Workspace& ws) {
    const std::optional<Backend> backend = ws.install.backend();
    if (!backend) return false;
    if (*backend == Backend::Postgres) return openServerBusinessDatabase(ws.db, ws.install.server);
    return openBusinessDatabase(ws.db, ws.paths);
}

bool openAccountStores(Workspace& ws) {
    const std::optional<Backend> backend = ws.install.backend();
    const bool server = backend == Backend::Postgres;
    // The && stops at the first store that fails, so one may be open and the other not; the block
    // below closes both.
    const bool opened = backend && (server ? ws.accounts.openServer(ws.install.server) &&
                                                 ws.schemes.openServer(ws.install.server)
                                           : ws.accounts.open(ws.paths.accountStoreFile()) &&
                                                 ws.schemes.open(ws.paths.schemeStoreFile()));
    if (!opened) {
        ws.accounts.close();
        ws.schemes.close();
    }
    return opened;
}

void Session::loadPermissions() {
    // A scheme that cannot be read forbids everything, as a missing one does.
    const auto found = ws.schemes.find(scheme);
    // The outer optional is empty when the read failed, the inner one when no such scheme exists;
    // value_or folds both into one case.
    const std::optional<PermissionScheme> s = found.value_or(std::nullopt);
    schemeKnown = s.has_value();
    if (s)
        flags = s->flags;
    else
        flags.fill(true);
}

}  // namespace rs
