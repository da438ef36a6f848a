#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include "core/db/Money.h"
#include "core/db/Result.h"
#include "reports/JobProfit.h"
#include "reports/LedgerReport.h"
#include "reports/ReportPeriod.h"

namespace rs {

class Database;

// A sales document of the period: what the customer was charged, what its
// parts cost, and what the sale booked in the ledger.
struct SaleTakings {
    QString number;  // 单据编号
    QDate date;
    QString handler;  // 经手人
    QString customer;
    bool onCredit = false;  // 赊账
    MoneySum charged;       // Σ 总价
    // Σ 数量 × the purchase price the sale booked with; a line stored
    // before lines kept it counts the part's purchase price now.
    MoneySum partsCost;
    bool costEstimated = false;
    double booked = 0;  // Σ (总价 − purchase price × 数量), as the save booked it
    // Returns of the document dated in the period (the document itself may
    // be of an earlier one: soldInPeriod false, its figures then 0): what
    // was paid back and the purchase price of what came back. They take
    // from the takings on their own day.
    bool soldInPeriod = true;
    MoneySum returned;
    MoneySum returnedCost;
    qint64 netChargedCents() const { return charged.cents() - returned.cents(); }
    qint64 netCostCents() const { return partsCost.cents() - returnedCost.cents(); }
};

// A return dated in the period, by its day.
struct ReturnTakings {
    QDate date;
    MoneySum refund;
    MoneySum cost;
};

// What customers were charged in one group of days, and the parts' cost.
struct TakingsGroup {
    QDate start;
    MoneySum charged;
    MoneySum partsCost;
};

// A job or a sale whose ledger income is not its margin (charged less the
// parts' cost), with why; or a sale on credit, whose money is not in the
// drawer (it does not count in the difference).
struct TakingsDifference {
    enum class Source { Job, Sale };
    Source source = Source::Job;
    QString number;  // the job number without YW-, or the document number
    QString text;
    qint64 cents = 0;  // ledger − margin; for a sale on credit what it charged
    bool counted = true;
};

// 营业额: the jobs picked up and the sales documents dated in the period, as
// the cash drawer sees them, beside the ledger income they booked.
struct TakingsReport {
    ReportPeriod period;
    Granularity granularity = Granularity::Day;
    QVector<TakingsGroup> groups;
    qint64 jobs = 0;
    MoneySum repairCharged;
    MoneySum repairCost;
    QVector<SaleTakings> sales;
    MoneySum salesCharged;
    MoneySum salesCost;
    MoneySum onCredit;  // charged on documents on credit
    QVector<ReturnTakings> returns;
    MoneySum returned;  // paid back by the period's returns (in salesCharged already)
    DepositMoves deposits;
    // The ledger's income of the kinds pickups and sales book, less the
    // expense rows of those kinds (a reversal), dated in the period.
    MoneySum ledgerRepair;
    MoneySum ledgerSales;
    // Every job and sale whose ledger income is not its margin; the counted
    // ones add up to difference() to the cent.
    QVector<TakingsDifference> differences;

    qint64 chargedCents() const { return repairCharged.cents() + salesCharged.cents(); }
    qint64 costCents() const { return repairCost.cents() + salesCost.cents(); }
    qint64 marginCents() const { return chargedCents() - costCents(); }
    qint64 ledgerCents() const { return ledgerRepair.cents() + ledgerSales.cents(); }
    qint64 differenceCents() const { return ledgerCents() - marginCents(); }
};

// The period's takings, from the pickups' and the ledger's sums by day; the
// jobs of a day are read one by one only where its sums disagree.
Result<TakingsReport> readTakings(Database& db, const ReportPeriod& period,
                                  Granularity granularity);

// A sales handler's (经手人) counter sales of the period.
struct HandlerFigures {
    QString name;
    qint64 documents = 0;
    MoneySum charged;
    MoneySum partsCost;
    double profit() const { return fromCents(charged.cents() - partsCost.cents()); }
    CreditedIncome salesIncome;  // ledger income of sales credited to them
    double commission = 0;       // the sales commission on it
};

// Every handler of the period's documents and every employee the ledger
// credits sales to in it, by name.
Result<QVector<HandlerFigures>> readHandlerFigures(Database& db, const ReportPeriod& period,
                                                   const QVector<SaleTakings>& sales,
                                                   const CommissionRates& rates);

// "收款 1200 − 配件成本 300 = 毛利 900；日常收支维修和销售收入 880；相差 -20（2项，见下）"
QString reconciliationText(const TakingsReport& report);

}  // namespace rs
