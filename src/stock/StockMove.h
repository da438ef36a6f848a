#pragma once

#include <QString>
#include <QVector>

namespace rs {

// A quantity of one part taken from stock or given back to it.
struct StockMove {
    qint64 partNumber = 0;  // 0 when no part could be named
    QString name;
    QString model;
    double quantity = 0;
};

// "名称 型号×2、名称×1": the parts and quantities, for the clerk.
QString stockMovesText(const QVector<StockMove>& moves);

}  // namespace rs
