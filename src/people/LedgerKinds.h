#pragma once

#include <QString>

namespace rs {

// What 收入类型 of a ledger row the program books itself says: the pay
// settlement credits commission from the first two, the ledger window
// filters by them, and the double click opens the job or the sale.
inline const QString kRepairIncomeKind = QStringLiteral("维修业务");
inline const QString kSaleIncomeKind = QStringLiteral("销售业务");
inline const QString kWagesKind = QStringLiteral("工资支出");
// A job's deposit (定金): taken as income of this kind, 收入编号 the job;
// applied at pickup, refunded or kept at a cancellation, as expense rows of
// the same kind with these 备注. The pay settlement credits no commission
// from it: the pickup's own 维修业务 row is booked whole.
inline const QString kDepositKind = QStringLiteral("维修定金");
inline const QString kDepositTakenRemark = QStringLiteral("收取定金");
inline const QString kDepositAppliedRemark = QStringLiteral("定金抵扣");
inline const QString kDepositRefundRemark = QStringLiteral("退还定金");
// The 备注 of the expense row that books back a deleted sale's settled income.
inline const QString kSaleReversalRemark = QStringLiteral("删除销售单据");
// The 备注 of the expense row that takes a returned sale's profit back.
inline const QString kSaleReturnRemark = QStringLiteral("销售退货");

}  // namespace rs
