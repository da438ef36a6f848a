#pragma once

#include <QVector>

#include "core/db/Money.h"
#include "core/db/Result.h"
#include "people/LedgerStore.h"
#include "reports/ReportPeriod.h"

namespace rs {

class Database;

// The ledger's figures of one group of days (a day, a month or a year).
struct LedgerGroup {
    QDate start;  // the group's first day
    LedgerTotals totals;
};

// Income by what booked it: pickups (维修业务), counter sales (销售业务),
// deposits taken (维修定金) and everything else (hand-kept entries).
struct IncomeByKind {
    MoneySum repair;
    MoneySum sales;
    MoneySum deposits;
    MoneySum other;
};

// The deposits (定金) of the period: taken (cash in), applied at pickup
// (paid already, no cash at the pickup) and given back (cash out).
struct DepositMoves {
    MoneySum taken;
    MoneySum applied;
    MoneySum refunded;
    // What the deposits moved through the cash drawer in the period.
    qint64 drawerCents() const { return taken.cents() - refunded.cents() - applied.cents(); }
};
Result<DepositMoves> readDepositMoves(Database& db, const ReportPeriod& period);

// 日常收支 over a period: what the ledger holds, so that a pickup and a sale
// count with the profit they booked, not with what the customer paid.
struct LedgerReport {
    ReportPeriod period;
    Granularity granularity = Granularity::Day;
    // Every group of the period in order, those without rows too.
    QVector<LedgerGroup> groups;
    // The period's totals, equal to the ledger window's for the same days.
    LedgerTotals totals;
    IncomeByKind income;
    DepositMoves deposits;
};

// Adds up the ledger's rows dated within the period by the one rule for
// money, from the sums by day the database keeps with the rows.
Result<LedgerReport> readLedgerReport(Database& db, const ReportPeriod& period,
                                      Granularity granularity);

// The first and the last day the ledger has rows of; nothing when it is empty.
Result<std::optional<ReportPeriod>> ledgerSpan(Database& db);

}  // namespace rs
