#pragma once

#include <QString>

namespace rs {

// What 收入类型 of a ledger row the program books itself says: the pay
// settlement credits commission from the first two, the ledger window
// filters by them, and the double click opens the job or the sale.
inline const QString kRepairIncomeKind = QStringLiteral("维修业务");
inline const QString kSaleIncomeKind = QStringLiteral("销售业务");
inline const QString kWagesKind = QStringLiteral("工资支出");
// The 备注 of the expense row that books back a deleted sale's settled income.
inline const QString kSaleReversalRemark = QStringLiteral("删除销售单据");

}  // namespace rs
