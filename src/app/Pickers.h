#pragma once

#include "jobs/ui/JobPickers.h"
#include "people/ui/LedgerOpeners.h"
#include "reports/ui/ReportOpeners.h"

namespace rs {

// The pickers of the whole program: the customer window, the presets
// window on 故障 or 维修措施, the inventory for a job's parts.
JobPickers defaultJobPickers(AppContext& ctx, Session& session);

// The processing window on a ledger row's job and the sales window on its
// document, each only when the user's scheme allows it.
LedgerOpeners programLedgerOpeners(AppContext& ctx, Session& session);
// The ledger window on a report's rows.
ReportOpeners programReportOpeners(AppContext& ctx, Session& session);

// Hands the program's pickers and openers to every window made on ctx
// (done once at start by the shell; a test that needs them does the same).
void provideProgramServices(AppContext& ctx);

}  // namespace rs
