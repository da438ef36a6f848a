#pragma once

#include <QVector>

#include "jobs/JobParts.h"
#include "widgets/RecordTableModel.h"

namespace rs {

// The columns of the processing window's parts grid.
enum PartsGridColumn : int {
    kPartNumberColumn = 0,    // PJ-n
    kPartNameColumn = 1,      // 名称
    kPartModelColumn = 2,     // 型号
    kPartQuantityColumn = 3,  // 数量, editable
    kPartPriceColumn = 4,     // 价格, editable
    kPartTotalColumn = 5,     // 总汇
    kPartPurchaseColumn = 6,  // purchase price per piece, not shown
};

// The parts grid of the processing window: each row keeps its 检修配件 line
// with the part number as key. Quantity and price take what the clerk types
// as numbers; the price and total cells show two decimals, their edit text
// the number in the general form.
class PartsGridModel : public RecordTableModel<JobPartLine> {
    Q_OBJECT
  public:
    explicit PartsGridModel(QObject* parent = nullptr);

    void setLines(const QVector<JobPartLine>& lines);
    void appendLine(const JobPartLine& line) { appendRow(line.partNumber, line); }
    QVector<JobPartLine> lines() const;
    // Whether a row holds this part (PartRecord::number).
    bool holdsPart(qint64 partNumber) const { return findKey(partNumber) >= 0; }

    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace rs
