#pragma once

#include "core/OperationLog.h"
#include "core/db/Result.h"

namespace rs {

class Database;

// 恢复此记录: puts back what the deletion that record N keeps removed — a
// cancelled job with its quote and parts (the stock it had taken is taken
// again), a sales document with its lines (its stock taken again, its
// income rows put back and the reversals it booked removed), a ledger row,
// a part, a customer or an employee — in one transaction with a record of
// the restore. Refused with the reason when the number is taken again, the
// record was restored already, a part it takes from is gone or short, or a
// reversal it would remove was paid out by a pay settlement since.
Result<RestoreOutcome> restoreRecord(Database& db, qint64 recordNumber);

}  // namespace rs
