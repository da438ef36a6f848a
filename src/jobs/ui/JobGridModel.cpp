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

QVariant JobGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::BackgroundRole && index.column() == kStatusColumn) {
        const QString text = cellText(index.row(), kStatusColumn);
        for (int s = kWaiting; s <= kFinished; ++s)
            if (!text.isEmpty() && text == jobStatusText(s)) return jobStatusColor(s);
        return {};
    }
    return TextTableModel::data(index, role);
}

}  // namespace rs
