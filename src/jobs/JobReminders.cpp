#include "jobs/JobReminders.h"

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "jobs/JobStore.h"

namespace rs {

QString ageCutoff(const QDate& today, int days) { return toDbDate(today.addDays(1 - days)); }

bool markJobChanged(Database& db, qint64 jobNumber) {
    return db.exec(
        QStringLiteral("UPDATE \"业务变更\" SET \"最后变更\" = ? WHERE \"业务编号\" = ?"),
        {toDbDateTime(db.clockNow()), jobNumber});
}

Result<JobReminders> JobStore::reminders(const QDate& today, const ReminderDays& days) {
    JobReminders c;
    bool ok = true;
    QString reason;
    // After the first failure nothing more is asked: one failure, one
    // reason, one line in the log.
    auto count = [&](const QString& sql, const QVariantList& binds = {}) -> qint64 {
        if (!ok) return 0;
        const auto v = db_.scalar(sql, binds);
        if (!v && ok) {
            ok = false;
            reason = db_.lastError();
        }
        return v ? v->toLongLong() : 0;
    };
    const QString dayStart = toDbDate(today);
    const QString dayEnd = toDbDate(today.addDays(1));
    // "Not finished" is spelled out as ranges of the status read from the
    // (状态, 预约时间) index, one count per range: the open states are a few
    // hundred jobs while the finished ones are the whole history, which an
    // OR of the ranges or "<> 4" would walk through.
    auto appointments = [&](const QString& range, const QVariantList& binds) -> qint64 {
        const QString from = QStringLiteral("SELECT count(*) FROM \"维修业务\"") +
                             db_.indexedBy(QStringLiteral("维修业务_状态预约")) +
                             QStringLiteral(" WHERE ");
        return count(from + QStringLiteral("\"维修状态\" IN (0, 1, 2, 3) AND ") + range, binds) +
               count(from + QStringLiteral("\"维修状态\" > 4 AND ") + range, binds) +
               count(from + QStringLiteral("\"维修状态\" < 0 AND ") + range, binds);
    };
    c.waiting = count(QStringLiteral("SELECT count(*) FROM \"维修业务\" WHERE \"维修状态\" = 0"));
    c.overdue = appointments(QStringLiteral("\"预约时间\" < ?"), {dayStart});
    c.dueToday =
        appointments(QStringLiteral("\"预约时间\" >= ? AND \"预约时间\" < ?"), {dayStart, dayEnd});
    c.awaitingPickup =
        count(QStringLiteral("SELECT count(*) FROM \"维修业务\" WHERE \"维修状态\" = 3"));
    // Read from the narrow (状态, 最后变更) index of each job's last change,
    // never from the jobs table.
    const QString aged = QStringLiteral("SELECT count(*) FROM \"业务变更\"") +
                         db_.indexedBy(QStringLiteral("业务变更_状态时间")) +
                         QStringLiteral(" WHERE ");
    c.untouched = count(aged + QStringLiteral("\"维修状态\" IN (0, 1, 2) AND \"最后变更\" < ?"),
                        {ageCutoff(today, days.untouched)});
    c.uncollected = count(aged + QStringLiteral("\"维修状态\" = 3 AND \"最后变更\" < ?"),
                          {ageCutoff(today, days.uncollected)});
    if (!ok) return fail(reason);
    return c;
}

}  // namespace rs
