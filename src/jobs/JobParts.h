#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/db/Result.h"
#include "stock/PartRecord.h"

namespace rs {

class Database;

// One part used in a job, a row of 检修配件.
struct JobPartLine {
    qint64 jobNumber = 0;
    qint64 partNumber = 0;  // shown as PJ-<number>
    QString name;
    QString model;
    double quantity = 0;
    double price = 0;  // unit price charged
    double total = 0;  // line total
    double purchasePrice = 0;
    double deducted = 0;  // quantity already taken from stock
};

// A quantity or price cell as typed: numbers of 0 or more are accepted, an
// empty cell counts as 0, anything else (negative, not a number) is refused
// and the cell goes back to 0.
struct CellNumber {
    double value = 0;
    bool accepted = true;
};
CellNumber readCellNumber(const QString& text);

// The parts used in repair jobs and the stock they take.
class JobParts {
  public:
    explicit JobParts(Database& db) : db_(db) {}

    // The job's parts in the order they were added.
    Result<QVector<JobPartLine>> lines(qint64 jobNumber);

    enum class AddResult {
        Added,          // stored with quantity 0 and total 0, like the grid shows it
        AlreadyListed,  // the job has this part already: nothing stored
        Failed,         // the row could not be stored
    };
    // A part handed over from the inventory. Price and purchase price are the
    // inventory's sale and purchase prices.
    AddResult add(qint64 jobNumber, const PartRecord& part);

    // What the quantity, price and total cells show after an edit, and what
    // happened to the stored row.
    struct Edit {
        enum class Outcome {
            Stored,       // quantity, price and total stored
            Refused,      // a cell held no number of 0 or more: it reads 0 now
            OverStock,    // more than the stock holds: quantity reads 0 now
            OutOfRange,   // quantity, price or total beyond a usable amount: quantity reads 0
            StoreFailed,  // the stock or the row could not be read or written
        };
        Outcome outcome = Outcome::Stored;
        QString quantity;
        QString price;
        QString total;
    };
    // A finished edit of the quantity or price cell of a line. The total
    // follows the cells as they read afterwards, and the stored row is set
    // to what the cells show, refused or not. The stock check allows the
    // current stock plus what this line has already taken from it; a part
    // that is no longer in the inventory passes.
    Edit editLine(qint64 jobNumber, qint64 partNumber, const QString& quantityText,
                  const QString& priceText);

    // Removes a part from a job; nothing goes back into stock. False when it
    // failed or the job had no such part.
    bool remove(qint64 jobNumber, qint64 partNumber);

    // Takes from stock, in one transaction, what each of the job's lines has
    // not taken yet, so pressing twice takes nothing the second time. A
    // lowered quantity gives nothing back; a part no longer in the inventory
    // is skipped. Stock may go below zero. False when anything failed: then
    // nothing changed.
    bool deduct(qint64 jobNumber);

  private:
    // Whether the quantity is more than the part's stock and what the line
    // already took hold; false for a part no longer stocked.
    Result<bool> overStock(qint64 jobNumber, qint64 partNumber, double quantity);

    Database& db_;
};

}  // namespace rs
