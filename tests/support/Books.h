#pragma once

#include <QMap>
#include <QtGlobal>

namespace rs::test {

class TestWorkspace;

// What money and stock operations move: the ledger's totals and every part's
// stock. Compared before and after an operation and its undoing.
struct Books {
    double income = 0;           // Σ 金额 of 收入 rows
    double expense = 0;          // Σ 金额 of 支出 rows
    qint64 rows = 0;             // rows of the ledger
    QMap<qint64, double> stock;  // 配件编号 → 数量
    bool operator==(const Books&) const = default;
};
Books books(TestWorkspace& tw);

}  // namespace rs::test
