#include "core/db/Money.h"

#include <cmath>

namespace rs {

qint64 toCents(double amount) {
    if (!std::isfinite(amount)) return 0;
    // The amounts a shop can use stay far below what 64 bits of cents hold.
    return qint64(std::llround(amount * 100.0));
}

double fromCents(qint64 cents) { return double(cents) / 100.0; }

}  // namespace rs
