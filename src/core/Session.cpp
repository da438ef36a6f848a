#include "core/Session.h"

namespace rs {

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
