#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "core/db/Paging.h"

namespace rs {

// A list of jobs that another window asks the processing window to show
// instead of its default list.
struct JobListRequest {
    enum class Kind {
        Waiting,          // status 0
        Overdue,          // appointment before today, not finished
        DueToday,         // appointment today, not finished
        AwaitingPickup,   // status 3
        JobNumber,        // one job, by its bare number (from the ledger)
        Untouched,        // states 0-2, no status, quote or parts change for `days` days
        Uncollected,      // status 3, no change for `days` days
        ReceivedBetween,  // 接修日期 from `today` to `last`, both included (a report)
        PickedUpBetween,  // picked up (已完成) with 完成时间 from `today` to `last`
        // Finished (等待取机 or 已完成) with 完成时间 from `today` to `last`;
        // with a technician, repaired by them (an empty name: by nobody named).
        FinishedBetween,
        // Registered as warranty returns from `today` to `last`.
        WarrantyReturnsBetween,
    };
    Kind kind = Kind::Waiting;
    QDate today;  // also the first day of a period
    qint64 jobNumber = 0;
    int days = 0;
    QDate last;
    std::optional<QString> technician;

    static JobListRequest waiting() { return {Kind::Waiting, {}, 0, 0, {}, {}}; }
    static JobListRequest overdue(const QDate& today) {
        return {Kind::Overdue, today, 0, 0, {}, {}};
    }
    static JobListRequest dueToday(const QDate& today) {
        return {Kind::DueToday, today, 0, 0, {}, {}};
    }
    static JobListRequest awaitingPickup() { return {Kind::AwaitingPickup, {}, 0, 0, {}, {}}; }
    static JobListRequest job(qint64 number) { return {Kind::JobNumber, {}, number, 0, {}, {}}; }
    static JobListRequest untouched(const QDate& today, int days) {
        return {Kind::Untouched, today, 0, days, {}, {}};
    }
    static JobListRequest uncollected(const QDate& today, int days) {
        return {Kind::Uncollected, today, 0, days, {}, {}};
    }
    static JobListRequest receivedBetween(const QDate& first, const QDate& last) {
        return {Kind::ReceivedBetween, first, 0, 0, last, {}};
    }
    static JobListRequest pickedUpBetween(const QDate& first, const QDate& last) {
        return {Kind::PickedUpBetween, first, 0, 0, last, {}};
    }
    static JobListRequest finishedBetween(const QDate& first, const QDate& last,
                                          const std::optional<QString>& technician = {}) {
        return {Kind::FinishedBetween, first, 0, 0, last, technician};
    }

    static JobListRequest warrantyReturnsBetween(const QDate& first, const QDate& last) {
        return {Kind::WarrantyReturnsBetween, first, 0, 0, last, {}};
    }

    // All columns of the jobs asked for, in registration order, in the
    // SQL of db's backend.
    ListQuery query(const Database& db) const;
    bool operator==(const JobListRequest&) const = default;
};

}  // namespace rs
