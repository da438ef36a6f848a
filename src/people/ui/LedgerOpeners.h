#pragma once

#include <QString>
#include <functional>

namespace rs {

class AppContext;
struct Session;

// The windows behind an automatic ledger row. The ledger window opens them
// through these hooks, so that it knows no other subsystem's windows. A hook
// left empty makes the double click do nothing.
struct LedgerOpeners {
    std::function<void(qint64 jobNumber)> openJob;                // a pickup row
    std::function<void(const QString& documentNumber)> openSale;  // a counter-sale row
};

// The program's openers (the processing window on that job and the sales
// window on that document, each only when the user's scheme allows it) are
// provided on the context by the shell, which knows every window.

}  // namespace rs
