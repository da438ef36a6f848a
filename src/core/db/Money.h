#pragma once

#include <QtGlobal>

namespace rs {

// The one rule by which the program adds up money: every amount counts to
// the cent (rounded half away from zero), and the cents are added as whole
// numbers. The ledger window's totals, the main window's month and every
// report sum this way, so that no two of them differ by a cent however many
// rows they add (0.1 + 0.2 is 0.3).
qint64 toCents(double amount);
double fromCents(qint64 cents);

class MoneySum {
  public:
    void add(double amount) { cents_ += toCents(amount); }
    void add(const MoneySum& other) { cents_ += other.cents_; }
    qint64 cents() const { return cents_; }
    double value() const { return fromCents(cents_); }

  private:
    qint64 cents_ = 0;
};

}  // namespace rs
