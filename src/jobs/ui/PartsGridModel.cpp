/*
 * Presents the parts lines of a job as table rows that can be edited and handed back. The
 * constructor describes how each column reads a line and, for quantity and price, writes to it;
 * setLines fills the rows, and lines returns them with the clerk's edits.
 */
#include "jobs/ui/PartsGridModel.h"

#include "core/db/TextForms.h"
#include "stock/PartStore.h"

namespace rs {

namespace {

// A figure column; editable ones take the number the cell editor read.
RecordColumn<JobPartLine> figure(const QString& header, double JobPartLine::*field, bool editable) {
    RecordColumn<JobPartLine> c{header,
                                [field](const JobPartLine& l) { return numberText(l.*field); }};
    if (!editable) return c;
    // Takes any number the editor delivers and writes it into the row's own line. The line's total
    // is a separate field and is not recomputed here.
    return c.withNumberEdit([field](JobPartLine& l, double typed) {
        l.*field = typed;
        return true;
    });
}

}  // namespace

PartsGridModel::PartsGridModel(QObject* parent) : RecordTableModel<JobPartLine>(parent) {
    // The order must match PartsGridColumn, since data compares column indexes with those
    // constants.
    setColumns({
        {QStringLiteral("配件编号"),
         [](const JobPartLine& l) { return PartStore::shownNumber(l.partNumber); }},
        {QStringLiteral("名称"), [](const JobPartLine& l) { return l.name; }},
        {QStringLiteral("型号"), [](const JobPartLine& l) { return l.model; }},
        figure(QStringLiteral("数量"), &JobPartLine::quantity, true),
        figure(QStringLiteral("价格"), &JobPartLine::price, true),
        figure(QStringLiteral("总汇"), &JobPartLine::total, false),
        figure(QString(), &JobPartLine::purchasePrice, false),
    });
}

void PartsGridModel::setLines(const QVector<JobPartLine>& lines) {
    // The part number is the row key that holdsPart searches for.
    setRecords(lines, [](const JobPartLine& l) { return QVariant(l.partNumber); });
}

QVector<JobPartLine> PartsGridModel::lines() const {
    QVector<JobPartLine> out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        if (const JobPartLine* l = record(r)) out.push_back(*l);
    return out;
}

QVariant PartsGridModel::data(const QModelIndex& index, int role) const {
    // A price of 12.5 is displayed as 12.50. Other roles, other columns and rows without a record
    // go to the base class, so the rounding does not reach the stored value.
    if (role == Qt::DisplayRole &&
        (index.column() == kPartPriceColumn || index.column() == kPartTotalColumn)) {
        if (const JobPartLine* l = record(index.row()))
            return QString::number(index.column() == kPartPriceColumn ? l->price : l->total, 'f',
                                   2);
    }
    return RecordTableModel<JobPartLine>::data(index, role);
}

}  // namespace rs
