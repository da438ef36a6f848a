#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include "core/db/Result.h"

namespace rs {

class Database;

// One entry of a customer's history at intake: an earlier job, a sale or
// the customer's record, with what picking it fills into the form.
struct HistoryEntry {
    enum class Kind { Job, Sale, Customer };
    Kind kind = Kind::Job;
    QString number;          // YW-12, XS-…, KH-5
    QDate date;              // intake or sale; none for a customer record
    QString summary;         // the machine, the sale's total, the phones
    QString state;           // 已完成 · 保修至…, 已结账, 客户资料
    double depositHeld = 0;  // a job's deposits not yet settled
    // What the entry fills into the registration form.
    QString name;
    QString phone;
    QString mobile;
    QString email;
    QString address;
    QString brand;
    QString machine;
    QString model;
    QString serial;
};

// What the shop knows of a customer when a machine is brought in: the jobs,
// sales and customer records whose name or a phone number equals the one
// typed (either number in either column), newest first.
class CustomerHistory {
  public:
    explicit CustomerHistory(Database& db) : db_(db) {}

    static constexpr int kJobs = 20;
    static constexpr int kSales = 10;
    static constexpr int kCustomers = 5;

    // Blank keys match nothing; `today` decides what is still under warranty.
    Result<QVector<HistoryEntry>> find(const QString& name, const QString& phone,
                                       const QString& mobile, const QDate& today);

    // True when 客户管理 holds the customer: the same name, and one of the
    // numbers given (or no number given).
    Result<bool> knownCustomer(const QString& name, const QString& phone, const QString& mobile);

    // Within the registration's transaction: adds the job's customer to
    // 客户管理 unless known; the new customer's number, 0 when known.
    Result<qint64> addIfUnknown(const QString& name, const QString& phone, const QString& mobile,
                                const QString& email, const QString& address);

  private:
    Database& db_;
};

}  // namespace rs
