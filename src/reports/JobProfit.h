#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

#include "core/db/Money.h"
#include "core/db/RecordBlocks.h"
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
    // What its pickup booked in the ledger, worked out again: the fees plus
    // each part line's total less its purchase price × quantity.
    double booked = 0;
    double profit() const { return fromCents(charged.cents() - partsCost.cents()); }
};

// The jobs picked up (已完成) with 完成时间 in the period, in pickup order.
Result<QVector<JobProfit>> readJobProfits(Database& db, const ReportPeriod& period);

// The same list read as a grid shows it: the jobs' numbers in pickup order
// at once (from one index), each block of jobs when its rows are shown. A
// job's key is its number.
using JobProfitSource = NumberedBlockSource<JobProfit>;
Result<std::shared_ptr<JobProfitSource>> listJobProfits(Database& db, const ReportPeriod& period);

// The period's pickups added up, from the sums by day the database keeps.
struct PickupTotals {
    qint64 jobs = 0;
    MoneySum charged;
    MoneySum partsCost;
};
Result<PickupTotals> readPickupTotals(Database& db, const ReportPeriod& period);

// The commission rates the pay settlement applies to the income credited
// to an employee; 0 where it leaves that commission out.
struct CommissionRates {
    double repair = 0;
    double sales = 0;
};

// Income credited to one employee in the period (income rows of a kind
// less expense rows of it) and the commission the settlement pays on it.
struct CreditedIncome {
    MoneySum income;
    double commission(double rate) const { return fromCents(toCents(income.value() * rate)); }
};

// A technician's figures of the period: the jobs they finished, the jobs
// picked up that they repaired, and what the ledger credits to them.
struct TechnicianFigures {
    QString name;  // 维修人员; empty for jobs without one
    // Finished in the period (picked up, or repaired and waiting), by the
    // day the work was recorded done.
    qint64 finished = 0;
    qint64 jobs = 0;        // picked up in the period
    qint64 jobsBefore = 0;  // picked up in the period before
    MoneySum charged;
    MoneySum partsCost;
    double profit() const { return fromCents(charged.cents() - partsCost.cents()); }
    std::optional<double> averageDays;  // intake to pickup
    CreditedIncome repairIncome;        // ledger income of pickups credited to them
    double commission = 0;              // the repair commission on it
};

// Every technician of the period's finished or picked-up jobs and every
// employee the ledger credits pickups to in it, by name.
// With a period before, each one's pickups in it too (from the day sums).
Result<QVector<TechnicianFigures>> readTechnicianFigures(Database& db, const ReportPeriod& period,
                                                         const CommissionRates& rates,
                                                         const ReportPeriod& before = {});

// Income of one kind credited to each employee in the period, by name.
Result<QMap<QString, CreditedIncome>> readCreditedIncome(Database& db, const ReportPeriod& period,
                                                         const QString& kind);

}  // namespace rs
