#include "core/Session.h"

namespace rs {

void Session::loadPermissions() {
    const auto s = ws.schemes.find(scheme);
    schemeKnown = s.has_value();
    if (s)
        flags = s->flags;
    else
        flags.fill(true);
}

}  // namespace rs
