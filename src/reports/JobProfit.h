#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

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
    QDateTime pickedUp;  // 完成时间 of the pickup
    MoneySum charged;
    MoneySum partsCost;  // Σ quantity × purchase price, each line to the cent
    double profit() const { return fromCents(charged.cents() - partsCost.cents()); }
};

// The jobs picked up (已完成) with 完成时间 in the period, in pickup order.
Result<QVector<JobProfit>> readJobProfits(Database& db, const ReportPeriod& period);

}  // namespace rs
