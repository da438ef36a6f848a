#include "jobs/ui/JobPickers.h"

#include "people/ui/CustomerWindow.h"

namespace rs {

JobPickers defaultJobPickers(AppContext& ctx, Session& session) {
    JobPickers pickers;
    pickers.customer = [&ctx, &session] { return pickCustomer(ctx, session); };
    return pickers;
}

}  // namespace rs
