#pragma once

#include <QVector>

#include "jobs/JobParts.h"
#include "widgets/TextTableModel.h"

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

// The parts grid of the processing window. Each row keeps its 检修配件 line
// (the part number as key); the cells are that line's texts, and the price
// and total cells show their numbers with two decimals. The cell texts stay
// as stored and typed; only what the grid displays is formatted.
class PartsGridModel : public TextTableModel {
    Q_OBJECT
  public:
    using TextTableModel::TextTableModel;

    void setLines(QVector<JobPartLine> lines);
    void appendLine(const JobPartLine& line);
    void removeLine(int row);
    // A line after an edit: quantity, price and total as the cells now show.
    void setLineFigures(int row, const QString& quantity, const QString& price,
                        const QString& total);
    const JobPartLine& line(int row) const { return lines_[row]; }
    const QVector<JobPartLine>& lines() const { return lines_; }
    // Whether a row holds this part (PartRecord::number).
    bool holdsPart(qint64 partNumber) const;

    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QVector<JobPartLine> lines_;
};

}  // namespace rs
