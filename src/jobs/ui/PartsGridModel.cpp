#include "jobs/ui/PartsGridModel.h"

#include "core/db/TextForms.h"
#include "jobs/ui/JobPartsTab.h"

namespace rs {

QVariant PartsGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole &&
        (index.column() == kPartPriceColumn || index.column() == kPartTotalColumn)) {
        const QString text = cellText(index.row(), index.column());
        if (const auto n = strictNumber(text)) return QString::number(*n, 'f', 2);
        return text;
    }
    return TextTableModel::data(index, role);
}

}  // namespace rs
