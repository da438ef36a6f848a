// The openers that cross subsystems: the shell is the one place that knows
// every window, so the hooks other windows are given are made here.
#include "app/Pickers.h"
#include "core/AppContext.h"
#include "core/Session.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "people/ui/LedgerWindow.h"
#include "stock/ui/SalesWindow.h"

namespace rs {

namespace {

void openSaleDocument(AppContext& ctx, Session& session, const QString& documentNumber) {
    if (session.forbidden(Permission::Sales)) return;
    SalesWindow window(ctx, session, documentNumber);
    // The sales window picks customers from the same customer window as
    // the job registration.
    window.setCustomerPicker(defaultJobPickers(ctx, session).customer);
    ctx.execModal(&window);
}

}  // namespace

LedgerOpeners programLedgerOpeners(AppContext& ctx, Session& session) {
    LedgerOpeners o;
    o.openJob = [&ctx, &session](qint64 jobNumber) {
        if (session.forbidden(Permission::Processing)) return;
        JobProcessingWindow window(ctx, session, JobListRequest::job(jobNumber));
        ctx.execModal(&window);
    };
    o.openSale = [&ctx, &session](const QString& documentNumber) {
        openSaleDocument(ctx, session, documentNumber);
    };
    return o;
}

ReportOpeners programReportOpeners(AppContext& ctx, Session& session) {
    ReportOpeners o;
    o.openLedgerRows = [&ctx, &session](const LedgerListRequest& rows) {
        if (session.forbidden(Permission::Ledger)) return;
        LedgerWindow window(ctx, session, rows);
        ctx.execModal(&window);
    };
    o.openJobs = [&ctx, &session](const JobListRequest& jobs) {
        if (session.forbidden(Permission::Processing)) return;
        JobProcessingWindow window(ctx, session, jobs);
        ctx.execModal(&window);
    };
    o.openSale = [&ctx, &session](const QString& documentNumber) {
        openSaleDocument(ctx, session, documentNumber);
    };
    return o;
}

}  // namespace rs
