#pragma once

#include <QFrame>
#include <functional>

#include "jobs/JobStore.h"

class QCheckBox;

namespace rs {

// The frame 外形框1 of the processing window: one check box a job state,
// painted in the state's colour, telling which states the list shows.
class JobStatusFilterFrame : public QFrame {
    Q_OBJECT
  public:
    // mayChange is asked before a click takes effect; false puts the box back.
    JobStatusFilterFrame(std::function<bool()> mayChange, QWidget* parent = nullptr);

    JobStatusFilter filter() const;

  signals:
    // A box was ticked or unticked by the clerk.
    void changed();

  private:
    std::function<bool()> mayChange_;
    QCheckBox* boxes_[5] = {};  // by JobStatus
};

}  // namespace rs
