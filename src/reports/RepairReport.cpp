#include "reports/RepairReport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>

#include "core/db/Database.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

constexpr int kTop = 10;

// The ten names most jobs received in the period carry, most first, then
// by name; blank names are left out.
Result<QVector<CountedName>> topNames(Database& db, const QString& column,
                                      const ReportPeriod& period) {
    QSqlQuery q = db.query(
        QStringLiteral("SELECT \"%1\", count(*) FROM \"维修业务\" WHERE \"接修日期\" >= ? AND "
                       "\"接修日期\" < ? AND \"%1\" IS NOT NULL AND \"%1\" <> '' GROUP BY \"%1\" "
                       "ORDER BY count(*) DESC, \"%1\" LIMIT %2")
            .arg(column)
            .arg(kTop),
        {toDbDate(period.first), toDbDate(period.end())});
    if (!q.isActive()) return db.lastFailure();
    QVector<CountedName> out;
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toLongLong()});
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

}  // namespace

std::optional<double> median(QVector<double> values) {
    if (values.isEmpty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Result<RepairReport> readRepairReport(Database& db, const ReportPeriod& period) {
    RepairReport r;
    r.period = period;
    if (!period.isValid()) return r;
    const QVariantList range{toDbDate(period.first), toDbDate(period.end())};

    const auto received =
        db.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\" WHERE \"接修日期\" >= ? AND "
                                 "\"接修日期\" < ?"),
                  range);
    if (!received) return db.lastFailure();
    r.received = received->toLongLong();

    // Every job by its status, from the status index alone.
    QSqlQuery states = db.query(
        QStringLiteral("SELECT \"维修状态\", count(*) FROM \"维修业务\" GROUP BY \"维修状态\""));
    if (!states.isActive()) return db.lastFailure();
    while (states.next()) {
        const QVariant s = states.value(0);
        const int status = s.isNull() ? -1 : s.toInt();
        const qint64 n = states.value(1).toLongLong();
        if (status >= 0 && status < int(r.byStatus.size()) && s.toDouble() == status)
            r.byStatus[size_t(status)] += n;
        else
            r.unknownStatus += n;
    }
    if (states.lastError().isValid()) return fail(states.lastError().text());

    // The jobs picked up in the period, through the 完成时间 index.
    QSqlQuery picked =
        db.query(QStringLiteral("SELECT \"业务编号\", \"客户名称\", \"维修机器\", \"接修日期\", "
                                "\"完成时间\" FROM \"维修业务\" WHERE \"维修状态\" = 4 AND "
                                "\"完成时间\" >= ? AND \"完成时间\" < ?"),
                 range);
    if (!picked.isActive()) return db.lastFailure();
    QVector<JobTurnaround> jobs;
    while (picked.next()) {
        JobTurnaround t;
        t.number = picked.value(0).toLongLong();
        t.customer = picked.value(1).toString();
        t.machine = picked.value(2).toString();
        t.received = fromDbDateTime(picked.value(3));
        t.pickedUp = fromDbDateTime(picked.value(4));
        ++r.pickedUp;
        // A job without a readable intake has no turnaround to count.
        if (!t.received.isValid() || !t.pickedUp.isValid()) continue;
        t.days = double(t.received.secsTo(t.pickedUp)) / 86400.0;
        jobs.push_back(t);
    }
    if (picked.lastError().isValid()) return fail(picked.lastError().text());
    if (!jobs.isEmpty()) {
        QVector<double> days;
        days.reserve(jobs.size());
        for (const JobTurnaround& t : jobs) days << t.days;
        r.averageDays = std::accumulate(days.cbegin(), days.cend(), 0.0) / double(days.size());
        r.medianDays = median(days);
        std::stable_sort(jobs.begin(), jobs.end(),
                         [](const JobTurnaround& a, const JobTurnaround& b) {
                             return a.days > b.days || (a.days == b.days && a.number < b.number);
                         });
        r.slowest = jobs.mid(0, kTop);
    }

    auto machines = topNames(db, QStringLiteral("维修机器"), period);
    if (!machines) return machines.failure();
    r.machines = std::move(*machines);
    auto brands = topNames(db, QStringLiteral("维修品牌"), period);
    if (!brands) return brands.failure();
    r.brands = std::move(*brands);
    return r;
}

}  // namespace rs
