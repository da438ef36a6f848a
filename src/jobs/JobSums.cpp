/*
 * Plain sums in double, with no rounding and no range check; an empty parts list gives 0, so the
 * pickup amount is then just the two fees.
 */
#include "jobs/JobSums.h"

namespace rs {

double partCost(const QVector<JobPartLine>& lines) {
    double sum = 0;
    for (const JobPartLine& l : lines) sum += l.total;
    return sum;
}

double quoteTotal(double partCost, double repairFee, double serviceFee) {
    return partCost + repairFee + serviceFee;
}

double pickupAmount(const QVector<JobPartLine>& lines, double serviceFee, double repairFee) {
    double amount = 0;
    // A line with total 50, purchase price 15 and quantity 2 adds 50 - 30 = 20; one sold below
    // cost lowers the amount.
    for (const JobPartLine& l : lines) amount += l.total - l.purchasePrice * l.quantity;
    return amount + serviceFee + repairFee;
}

QString amountOutOfRangeText(const QString& figure) {
    return QStringLiteral("金额超出范围！（%1）").arg(figure);
}

}  // namespace rs
