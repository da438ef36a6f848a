#include "jobs/ui/JobGridModel.h"

#include "jobs/Job.h"

namespace rs {

QColor jobStatusColor(int status) {
    switch (status) {
        case kWaiting:
            return QColor(255, 255, 0);
        case kInProgress:
            return QColor(0, 224, 128);
        case kDispatched:
            return QColor(128, 224, 0);
        case kAwaitingPickup:
            return QColor(0, 255, 255);
        case kFinished:
            return QColor(192, 192, 192);
        default:
            return {};
    }
}

void JobGridModel::setJobRows(const QVector<JobListRow>& rows) {
    QVector<Row> gridRows;
    gridRows.reserve(rows.size());
    for (const JobListRow& r : rows)
        gridRows.push_back(
            {r.cells, r.number, {}, {}, QVariant::fromValue(JobGridRecord{r.number, r.status})});
    setRows(std::move(gridRows));
}

std::optional<JobGridRecord> JobGridModel::record(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    const QVariant& r = this->row(row).record;
    if (!r.canConvert<JobGridRecord>()) return std::nullopt;
    return r.value<JobGridRecord>();
}

QVariant JobGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::BackgroundRole && index.column() == kStatusColumn) {
        const auto r = record(index.row());
        const QColor color = r ? jobStatusColor(r->status) : QColor();
        return color.isValid() ? QVariant(color) : QVariant();
    }
    return TextTableModel::data(index, role);
}

}  // namespace rs
