#pragma once

#include <QString>

namespace rs::test {

// Whether a read succeeded and, when not, the reason it gave: the read
// failure tables check that a failure never comes without its reason.
struct ReadOutcome {
    bool ok = false;
    QString reason;
};

template <class R>
ReadOutcome outcomeOf(const R& r) {
    return {r.ok(), r.error()};
}

}  // namespace rs::test
