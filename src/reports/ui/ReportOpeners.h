#pragma once

#include <QString>
#include <functional>

#include "jobs/JobList.h"
#include "people/LedgerList.h"

namespace rs {

// The windows behind a report's figures. The reports window opens them
// through these hooks, so that it knows no other subsystem's windows; the
// shell provides the program's set on the context. A hook left empty makes
// the double click do nothing.
struct ReportOpeners {
    // The ledger window listing exactly these rows; from there a pickup or
    // sale row opens its job or document.
    std::function<void(const LedgerListRequest&)> openLedgerRows;
    // The processing window listing these jobs, or on one job.
    std::function<void(const JobListRequest&)> openJobs;
    // The sales window on one document.
    std::function<void(const QString&)> openSale;
};

}  // namespace rs
