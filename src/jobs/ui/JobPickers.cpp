#include "jobs/ui/JobPickers.h"

namespace rs {

JobPickers defaultJobPickers(AppContext& ctx, Session& session) {
    Q_UNUSED(ctx);
    Q_UNUSED(session);
    return {};
}

}  // namespace rs
