/*
 * Reports how many repairs came in, were finished and were picked up in a period, how long they
 * took, and how all jobs stand now. readRepairReport builds on readRepairCounts, adds the present
 * state through countStates and readWaiting, and then reads the turnaround and the most frequent
 * names of the period. Durations are differences of storedSeconds values, divided by 86400 to give
 * days. A failed query ends the whole report with its failure, while a stamp that can't be read
 * only leaves its job out of the averages.
 */
#include "reports/RepairReport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"

namespace rs {

namespace {

constexpr int kTop = 10;

// The ten names most jobs received in the period carry, most first, then
// by name; blank names are left out.
Result<QVector<CountedName>> topNames(Database& db, const QString& column,
                                      const ReportPeriod& period) {
    // A column name can't be bound as a value, so it goes into the SQL text and has to be a fixed
    // name given by the caller. Each arg fills the lowest placeholder left: the limit goes to %2
    // and the index to %3, although %3 stands earlier in the text. Sorting by name after the count
    // settles which of several equally frequent names make the list.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT \"%1\", count(*) FROM \"维修业务\"%3 WHERE \"接修日期\" >= ? AND "
                       "\"接修日期\" < ? AND \"%1\" IS NOT NULL AND \"%1\" <> '' GROUP BY \"%1\" "
                       "ORDER BY count(*) DESC, \"%1\" LIMIT %2")
            .arg(column)
            .arg(kTop)
            .arg(db.indexedBy(QStringLiteral("维修业务_接修"))),
        {toDbDate(period.first), toDbDate(period.end())});
    if (!q.isActive()) return db.lastFailure();
    QVector<CountedName> out;
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toLongLong()});
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

}  // namespace

std::optional<qint64> storedSeconds(const QString& stored) {
    // "2011-02-17 15:30:20", or a day alone: counted from the days' own
    // numbering, enough for differences.
    const QStringView t(stored);
    // Just the length and the two dashes are checked here. Parts that are no numbers become 0 in
    // toInt, and QDate then rejects the day.
    if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    const QDate day(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    if (!day.isValid()) return std::nullopt;
    qint64 seconds = day.toJulianDay() * 86400;
    // 15:30:20 adds 54000 + 1800 + 20 = 55820 seconds. A text shorter than 19 characters, or
    // without a space after the day, counts as midnight.
    if (t.size() >= 19 && t[10] == ' ')
        seconds += t.mid(11, 2).toInt() * 3600 + t.mid(14, 2).toInt() * 60 + t.mid(17, 2).toInt();
    return seconds;
}

std::optional<double> median(QVector<double> values) {
    if (values.isEmpty()) return std::nullopt;
    // Sorts the function's own copy, so the caller's list keeps its order.
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // For 1, 4, 9 this is values[1] = 4; for 1, 2, 4, 9 it is the mean of values[1] and values[2],
    // (2 + 4) / 2 = 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

// Jobs by status from ranges of the status index: the open states are few,
// and the finished ones are the total less every other, so that the
// history is never walked.
Result<void> countStates(Database& db, RepairReport& r) {
    const QString byStatus = QStringLiteral("SELECT count(*) FROM \"维修业务\"") +
                             db.indexedBy(QStringLiteral("维修业务_状态编号")) +
                             QStringLiteral(" WHERE ");
    const auto total = db.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\""));
    if (!total) return db.lastFailure();
    qint64 others = 0;
    // The counts below must not overlap and must cover every status but the finished one, because
    // that one is found by subtraction. The literals 0 to 4 in the SQL have to agree with
    // kFinished for this.
    for (int s = 0; s < kFinished; ++s) {
        const auto n = db.scalar(byStatus + QStringLiteral("\"维修状态\" = ?"), {s});
        if (!n) return db.lastFailure();
        r.byStatus[size_t(s)] = n->toLongLong();
        others += r.byStatus[size_t(s)];
    }
    // Any other value, a fraction or none.
    const auto odd = db.scalar(
        byStatus + QStringLiteral("(\"维修状态\" < 4 OR \"维修状态\" > 4) AND \"维修状态\" "
                                  "NOT IN (0, 1, 2, 3)"));
    // NULL satisfies neither range of the query above, so these jobs need a count of their own;
    // otherwise they would end up among the finished.
    const auto none = db.scalar(byStatus + QStringLiteral("\"维修状态\" IS NULL"));
    if (!odd || !none) return db.lastFailure();
    r.unknownStatus = odd->toLongLong() + none->toLongLong();
    // With 1000 jobs, 30 of them open and 2 of unknown status, 968 are finished.
    r.byStatus[size_t(kFinished)] = total->toLongLong() - others - r.unknownStatus;
    return {};
}

// How long the machines repaired and waiting now have waited since the
// repair was recorded (完成时间), as of the database's clock.
Result<void> readWaiting(Database& db, RepairReport& r) {
    QSqlQuery q = db.query(QStringLiteral("SELECT \"完成时间\" FROM \"维修业务\"") +
                           db.indexedBy(QStringLiteral("维修业务_状态编号")) +
                           QStringLiteral(" WHERE \"维修状态\" = 3"));
    if (!q.isActive()) return db.lastFailure();
    // The clock goes through the stored text form and storedSeconds like the stamps, so both sides
    // count on the same scale.
    const std::optional<qint64> now = storedSeconds(toDbDateTime(db.clockNow()));
    double sum = 0;
    qint64 n = 0;
    while (q.next()) {
        const std::optional<qint64> at = storedSeconds(q.value(0).toString());
        // A job without a readable stamp is skipped in both the sum and the count, so it doesn't
        // pull the average down.
        if (!at || !now) continue;
        sum += double(*now - *at) / 86400.0;
        ++n;
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    // With no machine counted, waitingDays stays empty, which is different from an average of 0
    // days.
    if (n > 0) r.waitingDays = sum / double(n);
    return {};
}

}  // namespace

Result<RepairReport> readRepairCounts(Database& db, const ReportPeriod& period) {
    RepairReport r;
    r.period = period;
    // An invalid period gives zero counts and no failure, so readRepairReport can go on to the
    // figures that need no period.
    if (!period.isValid()) return r;
    const QVariantList range{toDbDate(period.first), toDbDate(period.end())};
    const auto received =
        db.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\" WHERE \"接修日期\" >= ? AND "
                                 "\"接修日期\" < ?"),
                  range);
    const auto picked =
        db.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\" WHERE \"维修状态\" = 4 AND "
                                 "\"完成时间\" >= ? AND \"完成时间\" < ?"),
                  range);
    // Finished: picked up, or repaired and waiting, with the stamp of that
    // in the period (the few waiting machines through the status index).
    const auto waiting = db.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\"") +
                                       db.indexedBy(QStringLiteral("维修业务_状态编号")) +
                                       QStringLiteral(" WHERE \"维修状态\" = 3 AND \"完成时间\" "
                                                      ">= ? AND \"完成时间\" < ?"),
                                   range);
    if (!received || !picked || !waiting) return db.lastFailure();
    r.received = received->toLongLong();
    r.pickedUp = picked->toLongLong();
    // The two counts can't share a job, since one asks for status 4 and the other for status 3: 12
    // picked up and 3 waiting make 15.
    r.finished = r.pickedUp + waiting->toLongLong();
    return r;
}

Result<RepairReport> readRepairReport(Database& db, const ReportPeriod& period) {
    Result<RepairReport> counted = readRepairCounts(db, period);
    if (!counted) return counted;
    RepairReport r = std::move(*counted);
    // The present state is read before the period is checked, so it is filled in for an invalid
    // period too.
    if (const Result<void> states = countStates(db, r); !states) return states.failure();
    if (const Result<void> w = readWaiting(db, r); !w) return w.failure();
    if (!period.isValid()) return r;
    const QVariantList range{toDbDate(period.first), toDbDate(period.end())};

    // The jobs picked up in the period, from the index of finished jobs
    // alone: their numbers and stamps; the ten slowest are read whole
    // afterwards.
    QSqlQuery picked = db.query(
        QStringLiteral("SELECT \"业务编号\", \"接修日期\", \"完成时间\" FROM \"维修业务\"") +
            db.indexedBy(QStringLiteral("维修业务_完工")) +
            QStringLiteral(" WHERE \"维修状态\" = 4 AND \"完成时间\" >= ? AND \"完成时间\" < ?"),
        range);
    if (!picked.isActive()) return db.lastFailure();
    struct Took {
        qint64 number;
        double days;
    };
    QVector<Took> took;
    while (picked.next()) {
        const std::optional<qint64> from = storedSeconds(picked.value(1).toString());
        const std::optional<qint64> to = storedSeconds(picked.value(2).toString());
        // A job without a readable intake has no turnaround to count.
        if (!from || !to) continue;
        // An intake stored as a day alone counts from midnight: picked up at 12:00:00 the next
        // day, the job took 129600 / 86400 = 1.5 days.
        took.push_back({picked.value(0).toLongLong(), double(*to - *from) / 86400.0});
    }
    if (picked.lastError().isValid()) return fail(picked.lastError().text());
    // Without any measured job the averages stay empty, which also keeps the division below from
    // dividing by zero.
    if (!took.isEmpty()) {
        QVector<double> days;
        days.reserve(took.size());
        for (const Took& t : took) days << t.days;
        r.averageDays = std::accumulate(days.cbegin(), days.cend(), 0.0) / double(days.size());
        r.medianDays = median(days);
        const auto slower = [](const Took& a, const Took& b) {
            // Jobs that took equally long are ordered by number, which fixes who gets the last
            // places among the slowest.
            return a.days > b.days || (a.days == b.days && a.number < b.number);
        };
        const qsizetype n = std::min<qsizetype>(kTop, took.size());
        std::partial_sort(took.begin(), took.begin() + n, took.end(), slower);
        for (qsizetype i = 0; i < n; ++i) {
            QSqlQuery job = db.query(
                QStringLiteral("SELECT \"客户名称\", \"维修机器\", \"接修日期\", \"完成时间\" "
                               "FROM \"维修业务\" WHERE \"业务编号\" = ?"),
                {took[i].number});
            if (!job.isActive()) return db.lastFailure();
            JobTurnaround t;
            t.number = took[i].number;
            t.days = took[i].days;
            // If the job's row is not found, the entry still appears with its number and days.
            if (job.next()) {
                t.customer = job.value(0).toString();
                t.machine = job.value(1).toString();
                t.received = fromDbDateTime(job.value(2));
                t.pickedUp = fromDbDateTime(job.value(3));
            }
            r.slowest.push_back(t);
        }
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
