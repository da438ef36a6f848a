/*
 * Supplies the grid models' number check, which setData runs before a numberEdit, and their header
 * texts.
 */
#include "widgets/RecordTableModel.h"

namespace rs {

bool isNumberValue(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

QVariant RecordTableModelBase::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row 0 is labelled 1.
    if (o == Qt::Vertical) return section + 1;
    const QStringList h = headers();
    return section >= 0 && section < h.size() ? QVariant(h[section]) : QVariant();
}

}  // namespace rs
