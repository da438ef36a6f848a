/*
 * Builds the query for ledger rows another window asks for, binding the employee's name rather
 * than pasting it into SQL.
 */
#include "people/LedgerList.h"

namespace rs {

ListQuery LedgerListRequest::query() const {
    ListQuery q;
    q.table = QStringLiteral("\"日常收支\"");
    q.orderBy = QStringLiteral("\"编号\"");
    switch (kind) {
        case Kind::EmployeeRows:
            q.where = QStringLiteral("\"员工\" = ?");
            q.binds = {employee};
            break;
    }
    return q;
}

}  // namespace rs
