/*
 * Works out what picked-up repair jobs brought in, job by job, for a whole period and per
 * technician. The per-job figures are added up from the job, fee and parts tables, while the
 * period and technician pickup totals come from the day sums in 取机日汇总, which are kept in cents.
 * Periods are half-open: the first day is included and end() is the first moment left out. An
 * invalid period gives an empty or zero result without a query, not a failure. Technician figures
 * are merged by name from the day sums, the finished jobs and the ledger income credited to
 * employees.
 */
#include "reports/JobProfit.h"

#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "people/LedgerKinds.h"
#include "people/LedgerStore.h"
#include "reports/RepairReport.h"

namespace rs {

namespace {

// The picked-up jobs of a period, as a condition on 维修业务.
const QString kPickedUpIn = QStringLiteral(
    "\"维修业务\".\"维修状态\" = 4 AND \"维修业务\".\"完成时间\" >= ? AND "
    "\"维修业务\".\"完成时间\" < ?");

// The jobs the condition on 维修业务 picks, in pickup order.
Result<QVector<JobProfit>> readProfitsWhere(Database& db, const QString& pickedUp,
                                            const QVariantList& range) {
    QVector<JobProfit> out;
    // The LEFT JOIN keeps a job that has no row in 费用; its fees and total then come back as NULL
    // and read as 0.
    QSqlQuery jobs =
        db.query(QStringLiteral("SELECT \"维修业务\".\"业务编号\", \"客户名称\", \"维修机器\", "
                                "\"完成时间\", \"费用\".\"合计\", \"维修人员\", \"接修日期\", "
                                "\"费用\".\"服务费\", \"费用\".\"维修费\" FROM "
                                "\"维修业务\" LEFT JOIN \"费用\" ON "
                                "\"费用\".\"业务编号\" = \"维修业务\".\"业务编号\" WHERE ") +
                     pickedUp + QStringLiteral(" ORDER BY \"完成时间\", \"维修业务\".\"业务编号\""),
                 range);
    if (!jobs.isActive()) return db.lastFailure();
    // Maps a job number to its index in out, so that the parts read afterwards can be added to the
    // right job. fees runs parallel to out and needs exactly one entry pushed for each job.
    QHash<qint64, int> row;
    QVector<std::pair<double, double>> fees;  // service, repair: added as the pickup adds them
    while (jobs.next()) {
        JobProfit p;
        p.number = jobs.value(0).toLongLong();
        p.customer = jobs.value(1).toString();
        p.machine = jobs.value(2).toString();
        p.pickedUp = jobs.value(3).toString();
        // The first ten characters are the date part: "2024-03-05 14:20:00" gives 5 March 2024.
        // Text that is no ISO date gives an invalid QDate.
        p.pickedUpDay = QDate::fromString(p.pickedUp.left(10), Qt::ISODate);
        p.charged.add(jobs.value(4).toDouble());
        p.technician = jobs.value(5).toString().trimmed();
        // Read as the repairs report reads its stamps: no date-time parsing
        // for every job of a year.
        const std::optional<qint64> from = storedSeconds(jobs.value(6).toString());
        const std::optional<qint64> to = storedSeconds(p.pickedUp);
        // A fraction of days, so 36 hours is 129600 / 86400 = 1.5. When either stamp can't be
        // read, days keeps its initial value.
        if (from && to) p.days = double(*to - *from) / 86400.0;
        fees.push_back({jobs.value(7).toDouble(), jobs.value(8).toDouble()});
        row.insert(p.number, int(out.size()));
        out.push_back(p);
    }
    // next() returns false both at the end of the rows and on an error, so without this check a
    // read that broke off would pass for a complete list.
    if (jobs.lastError().isValid()) return fail(jobs.lastError().text());

    // Parts are read apart from the jobs because joining them above would repeat a job, and its
    // fees, once per part. The same condition and binds serve both queries, so the condition has
    // to name its columns with the table 维修业务.
    QSqlQuery parts = db.query(
        QStringLiteral("SELECT \"检修配件\".\"业务编号\", \"数量\", \"进货价\", \"总汇\" FROM "
                       "\"检修配件\" "
                       "JOIN \"维修业务\" ON \"维修业务\".\"业务编号\" = \"检修配件\".\"业务编号\" "
                       "WHERE ") +
            pickedUp,
        range);
    if (!parts.isActive()) return db.lastFailure();
    while (parts.next()) {
        const auto at = row.constFind(parts.value(0).toLongLong());
        // A part whose job the first query did not return has no entry to be added to and is
        // passed over.
        if (at == row.cend()) continue;
        const double cost = parts.value(1).toDouble() * parts.value(2).toDouble();
        out[*at].partsCost.add(cost);
        // Only the margin on the part is booked: 2 pieces bought at 30 and charged at 100 cost 60
        // and add 40.
        out[*at].booked += parts.value(3).toDouble() - cost;
    }
    if (parts.lastError().isValid()) return fail(parts.lastError().text());
    // The fees go in after all the parts, service before repair, since the rounding of a sum of
    // doubles depends on the order. With a part margin of 40, a service fee of 20 and a repair fee
    // of 50, booked becomes 110.
    for (int i = 0; i < out.size(); ++i)
        out[i].booked = out[i].booked + fees[i].first + fees[i].second;
    return out;
}

}  // namespace

Result<QVector<JobProfit>> readJobProfits(Database& db, const ReportPeriod& period) {
    if (!period.isValid()) return QVector<JobProfit>();
    return readProfitsWhere(db, kPickedUpIn, {toDbDate(period.first), toDbDate(period.end())});
}

// Reads only the job numbers now, in pickup order; the figures are read later, a block of numbers
// at a time, by the function handed to the source. That function keeps a reference to db, so the
// database must outlive the source.
Result<std::shared_ptr<JobProfitSource>> listJobProfits(Database& db, const ReportPeriod& period) {
    QVector<qint64> numbers;
    if (period.isValid()) {
        QSqlQuery q =
            db.query(QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\"") +
                         db.indexedBy(QStringLiteral("维修业务_完工")) + QStringLiteral(" WHERE ") +
                         kPickedUpIn + QStringLiteral(" ORDER BY \"完成时间\", \"业务编号\""),
                     {toDbDate(period.first), toDbDate(period.end())});
        if (!q.isActive()) return db.lastFailure();
        while (q.next()) numbers << q.value(0).toLongLong();
        if (q.lastError().isValid()) return fail(q.lastError().text());
    }
    return std::make_shared<JobProfitSource>(
        std::move(numbers), [&db](const QVector<qint64>& block) {
            const auto [marks, binds] = numberBinds(block);
            QHash<qint64, JobProfit> found;
            // The block is picked by number alone, without the period, so a job whose state or
            // pickup time changed after the listing is still found. The result is keyed by number,
            // which makes the order of these rows irrelevant.
            const Result<QVector<JobProfit>> read = readProfitsWhere(
                db, QStringLiteral("\"维修业务\".\"业务编号\" IN (%1)").arg(marks), binds);
            for (const JobProfit& p : read.value_or({})) found.insert(p.number, p);
            return found;
        });
}

Result<PickupTotals> readPickupTotals(Database& db, const ReportPeriod& period) {
    PickupTotals t;
    if (!period.isValid()) return t;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT sum(\"台数\"), sum(\"收费分\"), sum(\"成本分\") FROM \"取机日汇总\" "
                       "WHERE \"日期\" >= ? AND \"日期\" < ?"),
        {period.first.toString(Qt::ISODate), period.end().toString(Qt::ISODate)});
    if (!q.isActive()) return db.lastFailure();
    // A sum without GROUP BY returns one row even when no day matches; its NULLs read as 0, so an
    // empty period gives zero totals.
    if (q.next()) {
        t.jobs = q.value(0).toLongLong();
        t.charged.addCents(q.value(1).toLongLong());
        t.partsCost.addCents(q.value(2).toLongLong());
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return t;
}

Result<QMap<QString, CreditedIncome>> readCreditedIncome(Database& db, const ReportPeriod& period,
                                                         const QString& kind) {
    QMap<QString, CreditedIncome> out;
    if (!period.isValid()) return out;
    QSqlQuery q =
        db.query(QStringLiteral("SELECT \"员工\", \"类型\", \"金额\" FROM \"日常收支\"") +
                     db.indexedBy(QStringLiteral("日常收支_种类日期")) +
                     QStringLiteral(
                         " WHERE \"收入类型\" = ? AND \"日期\" >= ? AND \"日期\" < ? AND \"员工\" "
                         "IS NOT NULL"),
                 {kind, toDbDate(period.first), toDbDate(period.end())});
    if (!q.isActive()) return db.lastFailure();
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        // The query drops NULL names only; a name that is blank after trimming belongs to nobody
        // and is dropped here.
        if (name.isEmpty()) continue;
        // An expense of the kind books an income back.
        const double amount = q.value(2).toDouble();
        // An income of 100 and an expense of 30 under the same name leave 70. The sum can go below
        // zero when more is booked back than came in.
        out[name].income.add(ledgerTypeOf(q.value(1)) == 0 ? amount : -amount);
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

Result<QVector<TechnicianFigures>> readTechnicianFigures(Database& db, const ReportPeriod& period,
                                                         const CommissionRates& rates,
                                                         const ReportPeriod& before) {
    QMap<QString, TechnicianFigures> byName;
    if (!period.isValid()) return QVector<TechnicianFigures>();
    // Creates the entry on first use, so a technician found in just one of the sources still gets
    // a row.
    const auto named = [&](const QString& name) -> TechnicianFigures& {
        TechnicianFigures& t = byName[name];
        t.name = name;
        return t;
    };
    // The jobs picked up, from the pickups' sums by day.
    QSqlQuery picked = db.query(
        QStringLiteral("SELECT \"维修人员\", sum(\"台数\"), sum(\"收费分\"), sum(\"成本分\") FROM "
                       "\"取机日汇总\" WHERE \"日期\" >= ? AND \"日期\" < ? GROUP BY \"维修人员\""),
        {period.first.toString(Qt::ISODate), period.end().toString(Qt::ISODate)});
    if (!picked.isActive()) return db.lastFailure();
    while (picked.next()) {
        TechnicianFigures& t = named(picked.value(0).toString());
        // Added rather than assigned: SQL groups NULL and empty names separately, but both arrive
        // here as the empty name.
        t.jobs += picked.value(1).toLongLong();
        t.charged.addCents(picked.value(2).toLongLong());
        t.partsCost.addCents(picked.value(3).toLongLong());
    }
    if (picked.lastError().isValid()) return fail(picked.lastError().text());
    if (before.isValid()) {
        QSqlQuery earlier = db.query(
            QStringLiteral(
                "SELECT \"维修人员\", sum(\"台数\") FROM \"取机日汇总\" WHERE \"日期\" >= ? "
                "AND \"日期\" < ? GROUP BY \"维修人员\""),
            {before.first.toString(Qt::ISODate), before.end().toString(Qt::ISODate)});
        if (!earlier.isActive()) return db.lastFailure();
        // Only those of this period: a technician of the period before alone
        // has nothing of this one to be beside.
        while (earlier.next()) {
            const auto it = byName.find(earlier.value(0).toString());
            if (it != byName.end()) it->jobsBefore = earlier.value(1).toLongLong();
        }
        if (earlier.lastError().isValid()) return fail(earlier.lastError().text());
    }

    // Finished by the day the work was recorded done (picked up, or
    // repaired and waiting for pickup), and the turnaround of those picked
    // up, from the one index that holds what is read here.
    QSqlQuery finished = db.query(
        QStringLiteral("SELECT \"维修状态\", \"维修人员\", \"接修日期\", \"完成时间\" FROM "
                       "\"维修业务\"") +
            db.indexedBy(QStringLiteral("维修业务_完工")) +
            QStringLiteral(
                " WHERE \"维修状态\" IN (3, 4) AND \"完成时间\" >= ? AND \"完成时间\" < ?"),
        {toDbDate(period.first), toDbDate(period.end())});
    if (!finished.isActive()) return db.lastFailure();
    QMap<QString, QPair<double, int>> days;  // sum and count of turnarounds
    while (finished.next()) {
        const QString name = finished.value(1).toString().trimmed();
        TechnicianFigures& t = named(name);
        // Counted before the state is looked at, so repaired jobs still waiting for pickup are
        // included; those in state 4 go on to the turnaround.
        ++t.finished;
        if (finished.value(0).toInt() != 4) continue;
        const std::optional<qint64> from = storedSeconds(finished.value(2).toString());
        const std::optional<qint64> to = storedSeconds(finished.value(3).toString());
        // A job with an unreadable stamp stays in the finished count but not in the average, which
        // is why days keeps a count of its own.
        if (!from || !to) continue;
        auto& d = days[name];
        d.first += double(*to - *from) / 86400.0;
        ++d.second;
    }
    if (finished.lastError().isValid()) return fail(finished.lastError().text());
    // An entry in days is made only together with its first count, so the divisor is at least 1.
    // Turnarounds of 1.5 and 2.5 days average 2.0.
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        byName[it.key()].averageDays = it->first / it->second;

    const Result<QMap<QString, CreditedIncome>> credited =
        readCreditedIncome(db, period, kRepairIncomeKind);
    if (!credited) return credited.failure();
    for (auto it = credited->cbegin(); it != credited->cend(); ++it) {
        TechnicianFigures& t = named(it.key());
        t.repairIncome = it.value();
        // The commission is taken once on the net income of the period, after expenses have been
        // booked back, not row by row.
        t.commission = it.value().commission(rates.repair);
    }
    // QMap iterates in key order, so the technicians come out sorted by name.
    return QVector<TechnicianFigures>(byName.cbegin(), byName.cend());
}

}  // namespace rs
