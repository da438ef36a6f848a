#pragma once

#include <QVector>

#include "core/db/RecordBlocks.h"

namespace rs {

class Database;
struct LedgerRow;

// The ledger rows of a list in insertion order, known by their 编号 and read
// as the grid shows them (a year of a long history holds a hundred thousand
// rows). A row's key is its 编号.
class LedgerRowSource : public RecordBlockSource<LedgerRow> {
  public:
    // ids ascending.
    LedgerRowSource(Database& db, QVector<qint64> ids) : db_(db), ids_(std::move(ids)) {}

    qsizetype size() const override { return ids_.size(); }
    QVector<KeyedRecord<LedgerRow>> read(qsizetype first, qsizetype count) override;
    qsizetype find(const QVariant& id) override;
    void remove(qsizetype row) override;

  private:
    Database& db_;
    QVector<qint64> ids_;
};

}  // namespace rs
