#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "core/db/Result.h"

namespace rs {

class Database;

// A job's warranty: the day it ends (none when the pickup gave none or the
// job is not picked up), and the earlier job it is a warranty return of.
struct JobWarrantyInfo {
    QDate ends;
    std::optional<qint64> returnOf;
};

// The machine a registration describes, as a warranty return is matched.
struct MachineKey {
    QString phone;   // 联系电话
    QString mobile;  // 手机
    QString machine;
    QString serial;
};

// An earlier job whose warranty covers a machine brought in again.
struct WarrantyMatch {
    qint64 job = 0;
    QDate ends;
};

// Warranties (维修保修): given at pickup, inherited by a warranty return.
class JobWarranty {
  public:
    explicit JobWarranty(Database& db) : db_(db) {}

    // Nothing inside when the job has no warranty row.
    Result<std::optional<JobWarrantyInfo>> find(qint64 jobNumber);

    // The picked-up job still under warranty on `day` (its end on or after
    // it) whose customer phone (either number, either column) and machine
    // match, or whose serial number does; of several, the one whose warranty
    // ends last. Blank keys match nothing.
    Result<std::optional<WarrantyMatch>> match(const MachineKey& key, const QDate& day);

    // Within the registration's transaction: the new job is a warranty
    // return of `earlier` and ends when it does.
    Result<void> linkReturn(qint64 jobNumber, const WarrantyMatch& earlier,
                            const QDate& registered);

    // Within the pickup's transaction: the warranty the pickup gives
    // (nothing: none). A warranty return keeps the end it inherited, so
    // that a repair under warranty never extends it. The end stored.
    Result<QDate> giveAtPickup(qint64 jobNumber, const QDate& ends);

    // Warranty returns registered from `from` to `to`, both included.
    Result<qint64> returnsBetween(const QDate& from, const QDate& to);

  private:
    Database& db_;
};

// The end of the warranty a pickup on `day` gives for `days` (0: none).
QDate warrantyEndFor(const QDate& day, int days);

}  // namespace rs
