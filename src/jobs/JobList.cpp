/*
 * Turns a job list request into the table, condition, order and binds of a ListQuery. The
 * request's kind picks one branch of query(), which sets a WHERE text with ? placeholders and adds
 * the values in the order the placeholders stand in it. Periods are half-open: the upper bind is
 * the day after the last one, so that any time on the last day still counts.
 */
#include "jobs/JobList.h"

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "jobs/JobReminders.h"

namespace rs {

namespace {

// Jobs not finished whose appointment lies in the range, as the dashboard
// counts them: one range of the (状态, 预约时间) index per run of states, so
// that the finished history is never walked. The range's binds repeat three
// times.
QString unfinished(const QString& range) {
    // arg() replaces every %1, so a range with two placeholders yields six. The range goes in
    // without brackets, so its parts may be joined by AND but not by OR. State 4 falls between the
    // runs and is left out.
    return QStringLiteral(
               "((\"维修状态\" IN (0, 1, 2, 3) AND %1) OR (\"维修状态\" > 4 AND %1) "
               "OR (\"维修状态\" < 0 AND %1))")
        .arg(range);
}

}  // namespace

ListQuery JobListRequest::query(const Database& db) const {
    ListQuery q;
    q.table = QStringLiteral("\"维修业务\"");
    q.orderBy = QStringLiteral("\"流水号\"");
    switch (kind) {
        case Kind::Waiting:
            q.where = QStringLiteral("\"维修状态\" = 0");
            break;
        case Kind::Overdue:
            q.where = unfinished(QStringLiteral("\"预约时间\" < ?"));
            for (int i = 0; i < 3; ++i) q.binds << toDbDate(today);
            break;
        case Kind::DueToday:
            q.where = unfinished(QStringLiteral("\"预约时间\" >= ? AND \"预约时间\" < ?"));
            // Bound pair by pair, as the placeholders come in the text: for 10 March it is 10
            // March, 11 March, three times over.
            for (int i = 0; i < 3; ++i) q.binds << toDbDate(today) << toDbDate(today.addDays(1));
            break;
        case Kind::AwaitingPickup:
            q.where = QStringLiteral("\"维修状态\" = 3");
            break;
        case Kind::JobNumber:
            q.where = QStringLiteral("\"业务编号\" = ?");
            q.binds = {jobNumber};
            break;
        case Kind::Untouched:
        case Kind::Uncollected:
            // The jobs found through their last change, as the dashboard
            // counts them.
            q.table = QStringLiteral("\"维修业务\" JOIN \"业务变更\"") +
                      db.indexedBy(QStringLiteral("业务变更_状态时间")) +
                      QStringLiteral(" ON \"业务变更\".\"业务编号\" = \"维修业务\".\"业务编号\"");
            // The join brings in a second 业务编号 and 维修状态; the list wants the job's own columns
            // alone.
            q.columns = QStringLiteral("\"维修业务\".*");
            // State and time are both tested on 业务变更, the table the index hint belongs to, not on
            // the job's row.
            q.where =
                (kind == Kind::Untouched ? QStringLiteral("\"业务变更\".\"维修状态\" IN (0, 1, 2)")
                                         : QStringLiteral("\"业务变更\".\"维修状态\" = 3")) +
                QStringLiteral(" AND \"业务变更\".\"最后变更\" < ?");
            q.binds = {ageCutoff(today, days)};
            break;
        case Kind::ReceivedBetween:
            q.where = QStringLiteral("\"接修日期\" >= ? AND \"接修日期\" < ?");
            // For 1 to 31 March the binds are 1 March and 1 April, so a job received on the
            // evening of the 31st is included.
            q.binds = {toDbDate(today), toDbDate(last.addDays(1))};
            break;
        case Kind::PickedUpBetween:
            q.where = QStringLiteral("\"维修状态\" = 4 AND \"完成时间\" >= ? AND \"完成时间\" < ?");
            q.binds = {toDbDate(today), toDbDate(last.addDays(1))};
            break;
        case Kind::FinishedBetween:
            q.where =
                QStringLiteral("\"维修状态\" IN (3, 4) AND \"完成时间\" >= ? AND \"完成时间\" < ?");
            q.binds = {toDbDate(today), toDbDate(last.addDays(1))};
            // No technician leaves the period unrestricted. The stored name is trimmed and NULL
            // becomes '', so an empty name finds both blank and missing ones; the bound name is
            // not trimmed and has to come without spaces around it.
            if (technician) {
                q.where += QStringLiteral(" AND coalesce(trim(\"维修人员\"), '') = ?");
                q.binds << *technician;
            }
            break;
        case Kind::WarrantyReturnsBetween:
            // IN tests membership, so a job returned twice in the period is still listed once.
            q.where = QStringLiteral(
                "\"业务编号\" IN (SELECT \"业务编号\" FROM \"维修保修\" "
                "WHERE \"返修日期\" >= ? AND \"返修日期\" < ?)");
            q.binds = {toDbDate(today), toDbDate(last.addDays(1))};
            break;
    }
    return q;
}

}  // namespace rs
