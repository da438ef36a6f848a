#pragma once

#include <QString>

namespace rs {

// One stocked part, a row of 配件管理. Quantities are kept as numbers with
// decimals because deductions of fractional quantities may leave them so.
struct PartRecord {
    qint64 number = 0;  // 配件编号, shown as PJ-<number>
    QString name;
    QString model;
    double warningLine = 0;  // 警戒线: the part is low while this is above 数量
    double quantity = 0;
    double purchasePrice = 0;
    double salePrice = 0;
    QString supplier;

    // Purchase value of the stock of this part (数量 × 进货价).
    double purchaseValue() const { return quantity * purchasePrice; }
    bool operator==(const PartRecord&) const = default;
};

}  // namespace rs
