#pragma once

#include <QFrame>
#include <optional>

#include "jobs/JobStore.h"
#include "jobs/ui/JobPrintForms.h"

namespace rs {

class AppContext;
struct Session;

// The frame 外形框2 of the processing window: 派工单, 取机凭证 and 维修单 of
// the current job, each opened in the print preview.
class JobFormButtons : public QFrame {
    Q_OBJECT
  public:
    JobFormButtons(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    // The job the buttons print; nothing: they say so.
    void setJob(std::optional<qint64> job) { job_ = job; }
    // Opens the print preview of a form of the given job.
    void preview(JobForm form, qint64 job);

  private:
    AppContext& ctx_;
    Session& session_;
    std::optional<qint64> job_;
};

}  // namespace rs
