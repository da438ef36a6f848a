#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

#include "core/db/Result.h"
#include "people/JobTitle.h"

namespace rs {

class Database;
struct PaySettings;

// What one employee is owed: the title's base salary and the commissions on
// the unsettled repair and sales income credited to the name (less the
// expense rows of those kinds, which reverse an income).
struct PayBreakdown {
    double base = 0;
    double repair = 0;
    double sales = 0;
    double total() const { return base + repair + sales; }
};

// One employee as the staff grid lists it: the name and the title text.
struct Payee {
    QString name;
    QString title;
};

// Works out pay and settles it: marks the commission rows settled, books the
// wages as one expense row in the ledger and remembers the day, in memory and
// in soft.ini, so that pay is settled at most once a day.
class Payroll {
  public:
    // settings is the session's copy; its last settlement date is kept current.
    Payroll(Database& db, PaySettings& settings, QString settingsFile);

    // The base salary of the first title whose text equals the title exactly;
    // 0 when base salaries are off, the title is blank or matches none.
    qint64 baseSalary(const QString& title, const QVector<JobTitle>& titles) const;
    // The pay of one employee; a failure when the ledger cannot be read.
    rs::Result<PayBreakdown> pay(const Payee& payee, const QVector<JobTitle>& titles);
    // 张三 基本工资:1500元,维修提成:35元,销售提成:8元,合计:1543
    static QString payText(const QString& name, const PayBreakdown& pay);

    // The wage row's document number of a day: RC-2011-2-17工资.
    static QString wageEntryNumber(const QDate& day);

    enum class Check { Open, SettledToday, Failed };
    // Settled today when the remembered last settlement is today or the
    // ledger holds today's wage row (a lost soft.ini must not pay twice).
    Check checkToday(const QDate& today);

    enum class Outcome {
        Settled,
        SettledToday,  // 今天你已经结算过工资了！
        MarkFailed,    // 出错了！ reading or marking the ledger failed
        BookFailed,    // 错误了！ the wage row, the date or the commit failed
        OutOfRange,    // 金额超出范围！ the wages are no usable amount
    };
    struct Result {
        Outcome outcome = Outcome::MarkFailed;
        double total = 0;
    };
    // Settles the payees in order, in one transaction. Each payee's pay is
    // computed after the payees before have been marked, so rows credited
    // to a name shared by two employees are paid once. The date is written
    // to soft.ini after the commit (the day's wage row guards the day), so
    // a failed commit leaves memory and file as they were.
    Result settle(const QVector<Payee>& payees, const QVector<JobTitle>& titles,
                  const QDateTime& now);

  private:
    Database& db_;
    PaySettings& settings_;
    QString settingsFile_;
};

}  // namespace rs
