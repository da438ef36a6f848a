#include "core/FaultPoints.h"

namespace rs {

namespace {
// Only the tests install a handler; the program never does.
FaultHandler& handler() {
    static FaultHandler h;
    return h;
}
}  // namespace

bool faultAt(const char* point) {
    const FaultHandler& h = handler();
    return h && h(point);
}

FaultHandler setFaultHandler(FaultHandler h) {
    FaultHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

}  // namespace rs
