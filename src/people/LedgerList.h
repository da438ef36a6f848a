#pragma once

#include <QDate>
#include <QString>

#include "core/db/Paging.h"

namespace rs {

// A list of ledger rows that another window asks the ledger window to show
// instead of its filtered list.
struct LedgerListRequest {
    enum class Kind {
        EmployeeRows,  // every row credited to one employee (the staff window)
        DatedRows,     // every row dated from `from` to `to`, both included (a report)
        // the rows credited to one employee (the name trimmed) and dated
        // from `from` to `to` (a report's handler)
        EmployeeRowsBetween,
    };
    Kind kind = Kind::EmployeeRows;
    QString employee;
    QDate from;
    QDate to;

    static LedgerListRequest employeeRows(const QString& name) {
        return {Kind::EmployeeRows, name, {}, {}};
    }
    static LedgerListRequest employeeRowsBetween(const QString& name, const QDate& from,
                                                 const QDate& to) {
        return {Kind::EmployeeRowsBetween, name, from, to};
    }
    static LedgerListRequest datedRows(const QDate& from, const QDate& to) {
        return {Kind::DatedRows, {}, from, to};
    }

    // All columns of the rows asked for, in insertion order.
    ListQuery query() const;
    bool operator==(const LedgerListRequest&) const = default;
};

}  // namespace rs
