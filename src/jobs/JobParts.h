#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/db/Result.h"
#include "stock/PartRecord.h"
#include "stock/StockMove.h"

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

// What a deduction took from stock for one line of a job.
using StockTaken = StockMove;
// The lines of a job whose quantity is not all taken from stock yet, with
// what is still due.
QVector<StockTaken> stockDue(const QVector<JobPartLine>& lines);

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
        Finished,       // the job is picked up: its parts are closed, nothing stored
    };
    // A part handed over from the inventory. Price and purchase price are the
    // inventory's sale and purchase prices.
    AddResult add(qint64 jobNumber, const PartRecord& part);

    // What the quantity, price and total cells show after an edit, and what
    // happened to the stored row.
    struct Edit {
        enum class Outcome {
            Stored,       // quantity, price and total stored
            Refused,      // a figure was no number of 0 or more: it reads 0 now
            OverStock,    // more than the stock holds: quantity reads 0 now
            OutOfRange,   // quantity, price or total beyond a usable amount: quantity reads 0
            StoreFailed,  // the stock or the row could not be read or written
            Finished,     // the job is picked up: nothing stored, the cells read as stored
        };
        Outcome outcome = Outcome::Stored;
        double quantity = 0;
        double price = 0;
        double total = 0;
    };
    // A finished edit of the quantity or price cell of a line, with the
    // figures as the cells read them (numbers; the cell editor read the
    // typed text). The total follows the cells as they read afterwards, and the stored row is set
    // to what the cells show, refused or not. The stock check allows the
    // current stock plus what this line has already taken from it; a part
    // that is no longer in the inventory passes. A quantity lowered below
    // what the line took from stock gives the difference back, in the same
    // transaction as the row.
    Edit editLine(qint64 jobNumber, qint64 partNumber, double quantity, double price);

    enum class RemoveResult {
        Removed,   // the line is gone and what it took is back in stock
        Finished,  // the job is picked up: nothing changed
        Failed,    // no such line, or a statement failed: nothing changed
    };
    // Removes a part from a job and gives back to stock what the line took,
    // in one transaction.
    RemoveResult remove(qint64 jobNumber, qint64 partNumber);

    // Takes from stock, in one transaction, what each of the job's lines has
    // not taken yet, so pressing twice takes nothing the second time; what
    // it took (empty when nothing was due). A part no longer in the
    // inventory is skipped. Stock may go below zero. A failure when anything
    // failed: then nothing changed.
    Result<QVector<StockTaken>> deduct(qint64 jobNumber);
    // The same inside the caller's transaction (the pickup's).
    Result<QVector<StockTaken>> deductWithin(qint64 jobNumber);
    // Gives back to stock everything the job's lines took, inside the
    // caller's transaction (a cancellation's), and marks nothing taken.
    Result<void> giveBackAll(qint64 jobNumber);

  private:
    // Whether the job is picked up (已完成), read inside the caller's
    // transaction; a job that does not exist is not.
    Result<bool> jobFinished(qint64 jobNumber);
    // Whether the quantity is more than the part's stock and what the line
    // already took hold; false for a part no longer stocked.
    Result<bool> overStock(qint64 jobNumber, qint64 partNumber, double quantity);

    Database& db_;
};

}  // namespace rs
