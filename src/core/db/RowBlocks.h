#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace rs {

// One line of a grid as a store reads it: the cell texts and the key the
// window knows the line by (a job or part number), and optionally the typed
// record the line shows, for a model that keeps it per row.
struct GridRow {
    QStringList cells;
    QVariant key;
    QVariant record = {};
};

// A long list read in blocks: the order and the number of its rows are
// known at once, the rows themselves are read when a grid shows them. Search
// results and the dashboard's lists can hold a million rows; a grid never
// needs more than the few hundred on screen.
class RowBlockSource {
  public:
    virtual ~RowBlockSource() = default;
    virtual qsizetype size() const = 0;
    // Rows [first, first + count) in list order; a row gone from the
    // database meanwhile comes back with no cells and no key.
    virtual QVector<GridRow> read(qsizetype first, qsizetype count) = 0;
    // The position of the row with this key, or -1.
    virtual qsizetype find(const QVariant& key) = 0;
    // Takes a row out of the list (its row was deleted).
    virtual void remove(qsizetype row) = 0;
};

}  // namespace rs
