#include "jobs/JobList.h"

#include "core/db/TextForms.h"

namespace rs {

ListQuery JobListRequest::query() const {
    ListQuery q;
    q.table = QStringLiteral("\"维修业务\"");
    q.orderBy = QStringLiteral("\"流水号\"");
    switch (kind) {
        case Kind::Waiting:
            q.where = QStringLiteral("\"维修状态\" = 0");
            break;
        case Kind::Overdue:
            q.where = QStringLiteral("\"预约时间\" < ?");
            q.binds = {toDbDate(today)};
            break;
        case Kind::DueToday:
            q.where = QStringLiteral("\"预约时间\" >= ? AND \"预约时间\" < ?");
            q.binds = {toDbDate(today), toDbDate(today.addDays(1))};
            break;
        case Kind::AwaitingPickup:
            q.where = QStringLiteral("\"维修状态\" = 3");
            break;
        case Kind::JobNumber:
            q.where = QStringLiteral("\"业务编号\" = ?");
            q.binds = {jobNumber};
            break;
    }
    return q;
}

}  // namespace rs
