#include "core/db/Money.h"

#include <cmath>

#include "core/db/TextForms.h"

namespace rs {

qint64 toCents(double amount) {
    // An amount no shop can use (which the program never stores) counts
    // nothing, rather than overflowing the cents.
    if (!isUsableAmount(amount)) return 0;
    // Written as the SQL below computes it (not llround), so that a sum the
    // database makes and one the program makes never differ.
    const double cents = std::trunc(std::fabs(amount * 100.0) + 0.5);
    return qint64(amount < 0 ? -cents : cents);
}

double fromCents(qint64 cents) { return double(cents) / 100.0; }

QString centsSql(const QString& amount, bool server) {
    const QString bound = QString::number(kAmountBound, 'f', 0);
    if (server)
        return QStringLiteral(
                   "CASE WHEN abs(%1) < %2 THEN trunc(%1 * 100 + CASE WHEN %1 < 0 THEN -0.5 ELSE "
                   "0.5 END)::bigint ELSE 0 END")
            .arg(amount, bound);
    // SQLite's CAST cuts toward zero; only stored numbers count.
    return QStringLiteral(
               "CASE WHEN typeof(%1) IN ('integer', 'real') AND abs(%1) < %2 THEN CAST(%1 * 100 + "
               "CASE WHEN %1 < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) ELSE 0 END")
        .arg(amount, bound);
}

}  // namespace rs
