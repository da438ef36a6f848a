#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

#include "core/db/Result.h"
#include "jobs/JobDeposits.h"
#include "jobs/JobParts.h"

namespace rs {

class Database;

// What the clerk confirmed at pickup: the fees as they stood in the quote
// boxes (a part cost typed by hand included). The parts come from the job's
// stored lines.
struct PickupRequest {
    qint64 jobNumber = 0;
    double partCost = 0;    // 编_配件费用
    double repairFee = 0;   // 编_维修费
    double serviceFee = 0;  // 编_服务费
    // The day the warranty the pickup gives ends; none when invalid. A
    // warranty return keeps the end it inherited whatever is asked here.
    QDate warrantyEnds{};
};

// True when every confirmed figure is 0 or more and it and their total are
// finite and within the bound of usable amounts.
bool pickupFiguresUsable(const PickupRequest& request);
// The name of the first figure that is not (配件费, 维修费, 服务费, or 合计 for
// their total), empty when all are usable.
QString unusablePickupFigure(const PickupRequest& request);

// Moves a job through its states, cancels it and settles it at pickup.
class JobSettlement {
  public:
    explicit JobSettlement(Database& db) : db_(db) {}

    static constexpr int kFinished = 4;  // 已完成: set by the pickup only, final

    // The job's 维修状态, or nothing when there is no such job.
    Result<std::optional<int>> status(qint64 jobNumber);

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
    // (to the minute) if it was not finished, the confirmed figures and
    // their total become the job's 费用 row (its note kept), one income row
    // 维修业务 goes to the ledger credited to the job's technician (its amount
    // from the stored parts lines and the confirmed fees), and an empty
    // follow-up row is opened; part lines not yet taken from stock are taken
    // (what was taken goes to `taken`), so that no machine leaves the shop
    // with its parts still counted in stock. Either all of it is stored or
    // nothing. Fails as Conflict for a job that is finished already (picked
    // up at another counter since it was loaded), NotFound for a job that is
    // not there, Refused for figures or an amount that are not usable.
    // Deposits taken for the job are applied to the total charged (an
    // expense 定金抵扣 of the part that paid it, a refund 退还定金 of what
    // was more: JobDeposits::settleAtPickup); what was done goes to
    // `deposits`. The warranty's end is stored with the pickup
    // (JobWarranty::giveAtPickup); the end stored goes to `warrantyEnds`.
    Result<void> pickup(const PickupRequest& request, const QDateTime& now,
                        QVector<StockTaken>* taken = nullptr, DepositSettlement* deposits = nullptr,
                        QDate* warrantyEnds = nullptr);

    enum class CancelResult {
        Cancelled,
        Finished,  // the job is picked up and paid: it cannot be cancelled
        Failed,    // no such job, or a statement failed: nothing changed
    };
    // What a cancellation does with the job's deposits: they stay the
    // shop's income, or go back to the customer (an expense 退还定金 dated
    // `day`, linked to the job).
    enum class DepositOnCancel { Keep, Refund };
    // Deletes the job, its costs, its parts and its warranty row (a warranty
    // return's link) in one transaction and gives
    // back to stock what its parts took. A picked-up job is refused.
    CancelResult cancel(qint64 jobNumber, DepositOnCancel deposits = DepositOnCancel::Keep,
                        const QDate& day = {});

  private:
    Database& db_;
};

}  // namespace rs
