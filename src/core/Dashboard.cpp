#include "core/Dashboard.h"

#include "core/db/Database.h"
#include "core/db/TextForms.h"

namespace rs {

QString DashboardCounts::countText(qint64 n) { return QString::number(n) + QStringLiteral("条"); }
QString DashboardCounts::profitText(double v) { return QStringLiteral("￥") + numberText(v); }

QString ageCutoff(const QDate& today, int days) { return toDbDate(today.addDays(1 - days)); }

DashboardCounts computeDashboard(Database& db, const QDate& today, const ReminderDays& days) {
    DashboardCounts c;
    auto count = [&](const QString& sql, const QVariantList& binds = {}) -> qint64 {
        const auto v = db.scalar(sql, binds);
        if (!v) c.ok = false;
        return v ? v->toLongLong() : 0;
    };
    const QString dayStart = toDbDate(today);
    const QString dayEnd = toDbDate(today.addDays(1));
    const QDate first(today.year(), today.month(), 1);
    // "Not finished" is spelled out as ranges of the status read from the
    // (状态, 预约时间) index, one count per range: the open states are a few
    // hundred jobs while the finished ones are the whole history, which an
    // OR of the ranges or "<> 4" would walk through.
    auto appointments = [&](const QString& range, const QVariantList& binds) -> qint64 {
        const QString from = QStringLiteral(
            "SELECT count(*) FROM \"维修业务\" INDEXED BY \"维修业务_状态预约\" WHERE ");
        return count(from + QStringLiteral("\"维修状态\" IN (0, 1, 2, 3) AND ") + range, binds) +
               count(from + QStringLiteral("\"维修状态\" > 4 AND ") + range, binds) +
               count(from + QStringLiteral("\"维修状态\" < 0 AND ") + range, binds);
    };
    c.lowStock =
        count(QStringLiteral("SELECT count(*) FROM \"配件管理\" WHERE \"警戒线\" > \"数量\""));
    c.waiting = count(QStringLiteral("SELECT count(*) FROM \"维修业务\" WHERE \"维修状态\" = 0"));
    c.overdue = appointments(QStringLiteral("\"预约时间\" < ?"), {dayStart});
    c.dueToday =
        appointments(QStringLiteral("\"预约时间\" >= ? AND \"预约时间\" < ?"), {dayStart, dayEnd});
    c.awaitingPickup =
        count(QStringLiteral("SELECT count(*) FROM \"维修业务\" WHERE \"维修状态\" = 3"));
    // Read from the narrow (状态, 最后变更) index of each job's last change,
    // never from the jobs table.
    const QString aged =
        QStringLiteral("SELECT count(*) FROM \"业务变更\" INDEXED BY \"业务变更_状态时间\" WHERE ");
    c.untouched = count(aged + QStringLiteral("\"维修状态\" IN (0, 1, 2) AND \"最后变更\" < ?"),
                        {ageCutoff(today, days.untouched)});
    c.uncollected = count(aged + QStringLiteral("\"维修状态\" = 3 AND \"最后变更\" < ?"),
                          {ageCutoff(today, days.uncollected)});
    const auto profit = db.scalar(
        QStringLiteral("SELECT coalesce(sum(CASE WHEN \"类型\" = 0 THEN \"金额\" ELSE 0 END), 0) - "
                       "coalesce(sum(CASE WHEN \"类型\" = 1 THEN \"金额\" ELSE 0 END), 0) "
                       "FROM \"日常收支\" WHERE \"日期\" >= ? AND \"日期\" < ?"),
        {toDbDate(first), toDbDate(first.addMonths(1))});
    c.monthProfit = profit ? profit->toDouble() : 0;
    if (!profit) c.ok = false;
    return c;
}

}  // namespace rs
