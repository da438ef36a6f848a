#pragma once

#include <QString>
#include <QVector>

#include "core/db/Money.h"
#include "core/db/Result.h"
#include "reports/ReportPeriod.h"

namespace rs {

class Database;

// A part used in the jobs picked up in a period and sold over the counter
// in it: by its number, or by name and model for a line stored without one.
struct PartFigure {
    qint64 number = 0;  // 配件编号; 0 for lines without one
    QString name;
    QString model;
    double repairQuantity = 0;
    double saleQuantity = 0;
    double quantity() const { return repairQuantity + saleQuantity; }
    MoneySum charged;    // the lines' totals (总汇, 总价)
    MoneySum partsCost;  // quantity × purchase price
};

// The parts of a period, and the stock now.
struct PartsReport {
    ReportPeriod period;
    QVector<PartFigure> byQuantity;  // the twenty most used and sold, most first
    QVector<PartFigure> byValue;     // the twenty with the highest totals
    MoneySum repairCharged;          // what the picked-up jobs' part lines charged
    MoneySum repairCost;
    MoneySum salesCharged;    // what the period's sales documents charged
    MoneySum salesCost;       // a line stored without its purchase price: the part's now
    MoneySum stockValue;      // Σ 数量 × 进货价 of 配件管理 now, each part to the cent
    qint64 parts = 0;         // parts in the inventory
    qint64 belowWarning = 0;  // parts whose stock is under their warning line (警戒线)
};

Result<PartsReport> readPartsReport(Database& db, const ReportPeriod& period);

}  // namespace rs
