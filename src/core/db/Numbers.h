#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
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

// Claims a number of the series for the row the caller inserts next, inside
// the caller's transaction. The series' high-water mark is locked until that
// transaction ends (on PostgreSQL a row lock: a counter saving at the same
// moment waits, then sees this one's row), so two counters never get the
// same number. The proposed number (the one the window showed) is kept when
// it is above the newest row's number and the mark, else the next free
// number is given; the mark is raised to the number given. Nothing when a
// statement failed.
std::optional<qint64> claimNumber(Database& db, NumberSeries series, qint64 proposed);

// How a save treats the number in its window's number box.
enum class NumberUse {
    Proposed,  // the number the window proposed: a taken one moves on
    Exact,     // another number (a record the panel loaded): stored as it is or refused
};

// Stores a new numbered row in a transaction of its own: claims the number
// (claimNumber), runs insert with it and commits. When the unique key
// refuses the number (a row the mark does not know), it rolls back and tries
// past that number, three times at most. An Exact number is inserted as it
// is, and the unique key refuses one that exists. The number given; nothing
// when nothing was stored (insert returning false rolls everything back).
std::optional<qint64> insertNumbered(Database& db, NumberSeries series, qint64 number,
                                     NumberUse use, const char* operation,
                                     const std::function<bool(qint64 number)>& insert);

// Makes an operation one at a time among the counters sharing a server: on
// PostgreSQL the caller's transaction holds a lock of this name until it
// ends, and the next statement after the wait sees what the other counter
// committed. SQLite lets one writer in at a time already: nothing to do.
bool holdOperationLock(Database& db, const QString& name);

// Locks the rows that meet the condition until the caller's transaction
// ends (PostgreSQL's FOR UPDATE; SQLite has one writer and needs none).
// The table and the condition text are the program's own; values are bound.
bool lockRows(Database& db, const QString& table, const QString& where, const QVariantList& binds);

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
