#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

#include "core/db/Money.h"
#include "core/db/Result.h"
#include "reports/ReportPeriod.h"

namespace rs {

class Database;

// A job picked up in the period: what the customer was charged (its quote's
// 合计), the purchase cost of the parts it used, and what is left.
struct JobProfit {
    qint64 number = 0;
    QString customer;
    QString machine;
    QString technician;  // 维修人员
    QString pickedUp;    // 完成时间 of the pickup as stored (ISO: it sorts in time order)
    QDate pickedUpDay;   // its day
    std::optional<double> days;  // intake to pickup; nothing without a readable intake
    MoneySum charged;
    MoneySum partsCost;  // Σ quantity × purchase price, each line to the cent
    double profit() const { return fromCents(charged.cents() - partsCost.cents()); }
};

// The jobs picked up (已完成) with 完成时间 in the period, in pickup order.
Result<QVector<JobProfit>> readJobProfits(Database& db, const ReportPeriod& period);

// A technician's figures of the period: the jobs picked up that they
// repaired, and what the ledger credits to them.
struct TechnicianFigures {
    QString name;  // 维修人员; empty for jobs without one
    qint64 jobs = 0;
    MoneySum charged;
    MoneySum partsCost;
    double profit() const { return fromCents(charged.cents() - partsCost.cents()); }
    std::optional<double> averageDays;  // intake to pickup
    MoneySum repairIncome;              // ledger income of pickups credited to them
    MoneySum wages;                     // ledger wages (工资支出) credited to them
};

// Every technician of the period's picked-up jobs and every employee the
// ledger credits pickups or wages to in it, by name.
Result<QVector<TechnicianFigures>> readTechnicianFigures(Database& db, const ReportPeriod& period,
                                                         const QVector<JobProfit>& jobs);

}  // namespace rs
