#pragma once

#include <QString>
#include <QtGlobal>

namespace rs {

// The one rule by which the program adds up money: every amount counts to
// the cent, rounded half away from zero (the cents of |amount| × 100 + 0.5,
// cut to a whole number, with the amount's sign), and the cents are added
// as whole numbers. The ledger window's totals, the main window's month,
// every report and the ledger's daily sums kept in the database sum this
// way, so that no two of them differ by a cent however many rows they add
// (0.1 + 0.2 is 0.3). An amount no shop can use (not finite, or beyond
// isUsableAmount's bound), which the program never stores, counts 0.
qint64 toCents(double amount);
double fromCents(qint64 cents);

// The same rule in SQL, for a stored amount (a column or an expression):
// a whole number of cents; 0 for no amount, an unusable one or, in a file,
// a text that is no number (which reads 0 in the program too). `server` gives PostgreSQL's
// form, else SQLite's; both compute the cents exactly as toCents does.
QString centsSql(const QString& amount, bool server);

class MoneySum {
  public:
    void add(double amount) { cents_ += toCents(amount); }
    void add(const MoneySum& other) { cents_ += other.cents_; }
    void addCents(qint64 cents) { cents_ += cents; }
    qint64 cents() const { return cents_; }
    double value() const { return fromCents(cents_); }

  private:
    qint64 cents_ = 0;
};

}  // namespace rs
