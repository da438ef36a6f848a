#pragma once

#include <QVector>

#include "core/db/RowBlocks.h"

namespace rs {

class Database;
struct LedgerRow;

// The ledger rows of a list in insertion order, known by their 编号 and read
// nine cells at a time as the grid shows them (a year of a long history
// holds a hundred thousand rows). A row's key is its 编号.
class LedgerRowSource : public RowBlockSource {
  public:
    // ids ascending.
    LedgerRowSource(Database& db, QVector<qint64> ids) : db_(db), ids_(std::move(ids)) {}

    qsizetype size() const override { return ids_.size(); }
    QVector<GridRow> read(qsizetype first, qsizetype count) override;
    qsizetype find(const QVariant& id) override;
    void remove(qsizetype row) override;

  private:
    Database& db_;
    QVector<qint64> ids_;
};

// The cells of a ledger grid line: 单据编号, 日期, 类型, 客户, 金额, 备注,
// 收入类型, 员工, 收入编号.
QStringList ledgerGridCells(const LedgerRow& row);

}  // namespace rs
