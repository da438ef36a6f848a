#pragma once

#include "jobs/Job.h"
#include "widgets/Labels.h"

class QWidget;

namespace rs {

class AppContext;
struct Session;

// The label stuck on the machine: its job number in large type and as Code
// 128, the customer's name with the last four digits of the phone, and the
// day it came in.
LabelContent machineLabel(const Job& job);

// The print preview of a job's machine label on the stock chosen in 软件设置.
void previewMachineLabel(AppContext& ctx, Session& session, qint64 job);

}  // namespace rs
