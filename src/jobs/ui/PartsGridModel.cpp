#include "jobs/ui/PartsGridModel.h"

#include <algorithm>

#include "core/db/TextForms.h"
#include "stock/PartStore.h"

namespace rs {

namespace {

QStringList lineCells(const JobPartLine& l) {
    return {PartStore::shownNumber(l.partNumber),
            l.name,
            l.model,
            numberText(l.quantity),
            numberText(l.price),
            numberText(l.total),
            numberText(l.purchasePrice)};
}

}  // namespace

void PartsGridModel::setLines(QVector<JobPartLine> lines) {
    QVector<Row> rows;
    rows.reserve(lines.size());
    for (const JobPartLine& l : lines) rows.push_back({lineCells(l), l.partNumber, {}, {}});
    lines_ = std::move(lines);
    setRows(std::move(rows));
}

void PartsGridModel::appendLine(const JobPartLine& line) {
    lines_.push_back(line);
    appendRow(lineCells(line), line.partNumber);
}

void PartsGridModel::removeLine(int row) {
    if (row < 0 || row >= lines_.size()) return;
    lines_.removeAt(row);
    removeRowAt(row);
}

void PartsGridModel::setLineFigures(int row, const QString& quantity, const QString& price,
                                    const QString& total) {
    if (row < 0 || row >= lines_.size()) return;
    JobPartLine& l = lines_[row];
    l.quantity = textToNumber(quantity);
    l.price = textToNumber(price);
    l.total = textToNumber(total);
    setCellText(row, kPartQuantityColumn, quantity);
    setCellText(row, kPartPriceColumn, price);
    setCellText(row, kPartTotalColumn, total);
}

bool PartsGridModel::holdsPart(qint64 partNumber) const {
    return std::any_of(lines_.cbegin(), lines_.cend(),
                       [&](const JobPartLine& l) { return l.partNumber == partNumber; });
}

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
