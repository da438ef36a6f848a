#include "core/Session.h"

#include "core/DataFolder.h"

namespace rs {

bool openBusinessData(Workspace& ws) {
    const std::optional<Backend> backend = ws.install.backend();
    if (!backend) return false;
    if (*backend == Backend::Postgres) return openServerBusinessDatabase(ws.db, ws.install.server);
    return openBusinessDatabase(ws.db, ws.paths);
}

void Session::loadPermissions() {
    // A scheme that cannot be read forbids everything, as a missing one does.
    const auto found = ws.schemes.find(scheme);
    const std::optional<PermissionScheme> s = found.value_or(std::nullopt);
    schemeKnown = s.has_value();
    if (s)
        flags = s->flags;
    else
        flags.fill(true);
}

}  // namespace rs
