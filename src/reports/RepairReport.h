#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "core/db/Result.h"
#include "reports/ReportPeriod.h"

namespace rs {

class Database;

// A name and how many jobs carry it (a machine, a brand).
struct CountedName {
    QString name;
    qint64 count = 0;
};

// A picked-up job and how long it took from intake to pickup.
struct JobTurnaround {
    qint64 number = 0;
    QString customer;
    QString machine;
    QDateTime received;  // 接修日期
    QDateTime pickedUp;  // 完成时间 of the pickup
    double days = 0;     // pickedUp − received, in days
};

// The repairs of a period.
struct RepairReport {
    ReportPeriod period;
    qint64 received = 0;  // jobs whose 接修日期 falls in the period
    qint64 pickedUp = 0;  // jobs picked up (已完成) with 完成时间 in the period
    // Jobs finished in the period: picked up, or repaired and waiting for
    // pickup (等待取机) with the repair recorded (完成时间) in it. A job
    // keeps one stamp: its pickup replaces the repair's.
    qint64 finished = 0;
    // Every job now, by its status 等待处理 … 已完成; then those of no known status.
    std::array<qint64, 5> byStatus{};
    qint64 unknownStatus = 0;
    // Intake to pickup of the jobs picked up in the period.
    std::optional<double> averageDays;
    std::optional<double> medianDays;
    // Repaired and waiting now: the average days since the repair was
    // recorded (finished to pickup, for those not collected yet).
    std::optional<double> waitingDays;
    QVector<JobTurnaround> slowest;  // at most ten, slowest first
    // The ten most frequent machines and brands of the jobs received.
    QVector<CountedName> machines;
    QVector<CountedName> brands;
};

// The whole report of a period.
Result<RepairReport> readRepairReport(Database& db, const ReportPeriod& period);
// Only the period's counts (received, picked up), as the period before is
// shown beside them.
Result<RepairReport> readRepairCounts(Database& db, const ReportPeriod& period);

// A stored date and time as seconds on the days' own count (for
// differences); nothing for a text that is no stored date.
std::optional<qint64> storedSeconds(const QString& stored);

// The median of the values (the mean of the two middle ones for an even
// count); nothing for none.
std::optional<double> median(QVector<double> values);

}  // namespace rs
