/*
 * Builds the functions through which windows ask for a customer, a preset text or a part, and
 * registers them on the context with the openers and the record restorer. The work happens when a
 * picker is called, not when it is built. Context and session are captured by reference, so both
 * must outlive every picker made here.
 */
#include "app/Pickers.h"

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ui/OperationRecordWindow.h"
#include "jobs/RecordRestore.h"
#include "people/ui/CustomerWindow.h"
#include "people/ui/LedgerOpeners.h"
#include "stock/ui/PartsInventoryWindow.h"
#include "stock/ui/PresetsWindow.h"

namespace rs {

namespace {

// Opens the presets window on the category of this picker and hands back
// the entry the user took.
std::function<std::optional<QString>()> presetPicker(AppContext& ctx, Session& session,
                                                     PresetsWindow::Opener opener) {
    // The opener is captured by value because the parameter is gone by the time the lambda runs.
    return [&ctx, &session, opener]() -> std::optional<QString> {
        PresetsWindow window(ctx, session, opener);
        ctx.execModal(&window);
        return window.pickedText();
    };
}

}  // namespace

JobPickers defaultJobPickers(AppContext& ctx, Session& session) {
    JobPickers pickers;
    pickers.customer = [&ctx, &session] { return pickCustomer(ctx, session); };
    pickers.fault = presetPicker(ctx, session, PresetsWindow::Opener::FaultPicker);
    pickers.repairMeasures =
        presetPicker(ctx, session, PresetsWindow::Opener::RepairMeasuresPicker);
    pickers.parts = [&ctx, &session](QWidget* parent,
                                     const std::function<void(const PartRecord&)>& picked) {
        PartsInventoryWindow inventory(ctx, session, std::nullopt,
                                       PartsInventoryWindow::Use::PickForJob, parent);
        // Connected before execModal, which blocks until the window closes. With the window as
        // receiver the connection ends when it is destroyed.
        QObject::connect(&inventory, &PartsInventoryWindow::partPicked, &inventory, picked);
        ctx.execModal(&inventory);
    };
    return pickers;
}

void provideProgramServices(AppContext& ctx) {
    ctx.provide<JobPickers>(&defaultJobPickers);
    ctx.provide<LedgerOpeners>(&programLedgerOpeners);
    ctx.provide<ReportOpeners>(&programReportOpeners);
    // session.db() is asked for at each restore, so the function works on the database the session
    // holds at that moment.
    ctx.provide<RecordRestorer>([](AppContext&, Session& session) {
        return RecordRestorer{
            [&session](qint64 number) { return restoreRecord(session.db(), number); }};
    });
}

}  // namespace rs
