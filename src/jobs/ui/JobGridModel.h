#pragma once

#include <QColor>

#include "widgets/TextTableModel.h"

namespace rs {

// The background colour of a job status (invalid for an unknown value).
QColor jobStatusColor(int status);

// The job grid: like every grid, but the status cell (column 1) is painted
// in the colour of its status.
class JobGridModel : public TextTableModel {
    Q_OBJECT
  public:
    static constexpr int kStatusColumn = 1;
    using TextTableModel::TextTableModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace rs
