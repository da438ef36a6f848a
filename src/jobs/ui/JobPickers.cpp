#include "jobs/ui/JobPickers.h"

#include "core/AppContext.h"
#include "people/ui/CustomerWindow.h"
#include "stock/ui/PresetsWindow.h"

namespace rs {

namespace {

// Opens the presets window on the category of this picker and hands back
// the entry the user took.
std::function<std::optional<QString>()> presetPicker(AppContext& ctx, Session& session,
                                                     PresetsWindow::Opener opener) {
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
    return pickers;
}

}  // namespace rs
