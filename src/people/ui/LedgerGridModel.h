#pragma once

#include "people/LedgerStore.h"
#include "widgets/RecordTableModel.h"

namespace rs {

// The columns of the ledger grid 高级表格1.
enum LedgerGridColumn : int {
    kLedgerNumber = 0,       // 单据编号
    kLedgerDate = 1,         // 日期
    kLedgerType = 2,         // 类型: teal for income, red for anything else
    kLedgerCustomer = 3,     // 客户
    kLedgerAmount = 4,       // 金额
    kLedgerRemark = 5,       // 备注
    kLedgerIncomeKind = 6,   // 收入类型
    kLedgerEmployee = 7,     // 员工
    kLedgerIncomeNumber = 8  // 收入编号, not shown
};

// The ledger grid: each row keeps its LedgerRow, keyed by its 编号; a long
// list is read in blocks from the listing's source.
class LedgerGridModel : public RecordTableModel<LedgerRow> {
    Q_OBJECT
  public:
    explicit LedgerGridModel(QObject* parent = nullptr);
};

}  // namespace rs
