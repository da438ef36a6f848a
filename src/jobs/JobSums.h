#pragma once

#include <QVector>

#include "jobs/JobParts.h"

namespace rs {

// The figures of a job's quote and pickup, computed from the stored parts
// lines and the fees as numbers; the windows only show them.

// 配件费用: the sum of the lines' totals.
double partCost(const QVector<JobPartLine>& lines);

// 合计: part cost plus repair fee plus service fee.
double quoteTotal(double partCost, double repairFee, double serviceFee);

// The income booked at pickup: labour plus the profit on the parts, i.e. for
// every line its total minus purchase price × quantity, plus the service and
// repair fees.
double pickupAmount(const QVector<JobPartLine>& lines, double serviceFee, double repairFee);

// The clerk's message for a figure of the quote beyond what a shop can
// charge, naming it (配件费, 维修费, 服务费 or 合计).
QString amountOutOfRangeText(const QString& figure);

}  // namespace rs
