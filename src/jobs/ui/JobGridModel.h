#pragma once

#include <QColor>
#include <optional>

#include "jobs/JobRows.h"
#include "jobs/JobStore.h"
#include "widgets/TextTableModel.h"

namespace rs {

// The background colour of a job status (invalid for an unknown value).
QColor jobStatusColor(int status);

// The job grid: each line keeps its job number as key and its JobGridRecord
// (job and status); the status cell (column 1) is painted in the colour of
// the record's status.
class JobGridModel : public TextTableModel {
    Q_OBJECT
  public:
    static constexpr int kStatusColumn = 1;
    using TextTableModel::TextTableModel;

    // A page of jobs, each line with its record.
    void setJobRows(const QVector<JobListRow>& rows);
    // The record of a line; nothing outside the list or for a job gone
    // from the database since the list was made.
    std::optional<JobGridRecord> record(int row) const;

    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace rs
