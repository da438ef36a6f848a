#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

namespace rs {

class Database;

// The numbered records whose numbers the program hands out itself.
enum class NumberSeries { Job, Part, Customer, Staff };

// The next free number of a series: one more than the number of the newest
// row, and never a number that was ever stored before (a cancelled job's
// follow-up and ledger rows must not attach to a new job). An empty table
// gives 1; a failed query gives nothing.
std::optional<qint64> nextNumber(Database& db, NumberSeries series);

// A number as the windows show it: "YW-12", "PJ-12", "KH-12", "YG-12".
QString shownNumber(NumberSeries series, qint64 number);
// A shown number back to the stored one: the first three characters (the
// prefix) are dropped whatever they are; the rest must be a whole number
// that fits. Nothing otherwise.
std::optional<qint64> numberFromShown(const QString& shown);

// Deletes the rows of a table that meet a condition. The table and the
// condition text are the program's own; values are bound.
bool deleteRows(Database& db, const QString& table, const QString& where, const QVariantList& binds,
                int* rowsAffected = nullptr);

}  // namespace rs
