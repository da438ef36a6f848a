#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace rs::bench {

// Milliseconds since the timer started, to the nanosecond.
inline double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The middle of the times (the upper one of the two middles); 0 for none.
inline double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0 : t[t.size() / 2];
}

}  // namespace rs::bench
