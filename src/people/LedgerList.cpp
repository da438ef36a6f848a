/*
 * Turns a request for ledger rows into a condition with its values, bound in the order of the
 * placeholders.
 */
#include "people/LedgerList.h"

#include "core/db/TextForms.h"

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
        case Kind::DatedRows:
            q.where = QStringLiteral("\"日期\" >= ? AND \"日期\" < ?");
            // The end is exclusive: 1 to 31 March asks for dates before 1 April.
            q.binds = {toDbDate(from), toDbDate(to.addDays(1))};
            break;
        case Kind::EmployeeRowsBetween:
            // The stored name is trimmed and NULL read as empty, so an empty employee finds rows
            // credited to nobody.
            q.where = QStringLiteral(
                "\"日期\" >= ? AND \"日期\" < ? AND coalesce(trim(\"员工\"), '') = ?");
            q.binds = {toDbDate(from), toDbDate(to.addDays(1)), employee};
            break;
    }
    return q;
}

}  // namespace rs
