#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace rs {

class Database;

// A line of the job's parts grid as it stands on screen, for the pickup
// amount: the 数量 and 总汇 cells and the hidden purchase-price cell (a plain
// number).
struct PartLineCells {
    QString quantity;
    QString total;
    QString purchasePrice;
};

// The income booked at pickup: labour plus the profit on the parts, i.e. for
// every line its total minus purchase price × quantity, plus the service and
// repair fees. Every text is read with the text-to-number conversion, so an
// empty one is 0.
double pickupAmount(const QVector<PartLineCells>& parts, const QString& serviceFee,
                    const QString& repairFee);

// What the pickup books, taken from the screen at the moment of the pickup:
// the figures the clerk confirmed.
struct PickupRequest {
    qint64 jobNumber = 0;
    QVector<PartLineCells> parts;
    QString serviceFee;  // 编_服务费
    QString repairFee;   // 编_维修费
    QString partCost;    // 编_配件费用
    QString total;       // 标_合计
};

// True when every confirmed figure and the booked amount are finite and
// within the bound of usable amounts.
bool pickupFiguresUsable(const PickupRequest& request);

// Moves a job through its states, cancels it and settles it at pickup.
class JobSettlement {
  public:
    explicit JobSettlement(Database& db) : db_(db) {}

    static constexpr int kFinished = 4;  // 已完成: set by the pickup only, final

    // The job's 维修状态, or nothing when there is no such job.
    std::optional<int> status(qint64 jobNumber);

    enum class StatusResult {
        Changed,
        Finished,  // the job is settled already: nothing written
        Failed,    // no such job, a status outside 0-3, or the update failed
    };
    // Sets status 0-3; 已完成 is reached through pickup() only.
    StatusResult setStatus(qint64 jobNumber, int status);

    // "RC-2011-2-17YW-15": the ledger number of job 15's pickup on that day.
    static QString ledgerNumber(const QDate& today, qint64 jobNumber);

    // In one transaction: the job becomes 已完成 with the completion time
    // (to the minute) if it was not finished, the confirmed figures become
    // the job's 费用 row (its note kept), one income row 维修业务 goes to the
    // ledger credited to the job's technician, and an empty follow-up row is
    // opened. Either all of it is stored or nothing; false also for a job
    // that is finished already or does not exist, and for figures that are
    // not usable amounts.
    bool pickup(const PickupRequest& request, const QDateTime& now);

    // Deletes the job, its costs and its parts in one transaction; its
    // ledger and follow-up rows stay, and stock is not given back. False,
    // with nothing deleted, when the job is not there or a statement failed.
    bool cancel(qint64 jobNumber);

  private:
    Database& db_;
};

}  // namespace rs
