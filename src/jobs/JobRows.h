#pragma once

#include <QMetaType>
#include <QVector>

#include "core/db/RowBlocks.h"

class QSqlQuery;

namespace rs {

class Database;

// What a job-grid line stands for, kept with the line: the job and its
// status as stored when the line was read (-1 for a value outside 0-4).
struct JobGridRecord {
    qint64 number = 0;
    int status = -1;
};

// The jobs of a search or a list request in registration order, known by
// their row ids (流水号) and read 14 cells at a time as the grid shows them.
// A row's key is its job number.
class JobRowSource : public RowBlockSource {
  public:
    // rowIds ascending.
    JobRowSource(Database& db, QVector<qint64> rowIds) : db_(db), ids_(std::move(rowIds)) {}

    qsizetype size() const override { return ids_.size(); }
    bool isEmpty() const { return ids_.isEmpty(); }
    QVector<GridRow> read(qsizetype first, qsizetype count) override;
    qsizetype find(const QVariant& jobNumber) override;
    void remove(qsizetype row) override;

    const QVector<qint64>& rowIds() const { return ids_; }

  private:
    Database& db_;
    QVector<qint64> ids_;
};

// The 14 cells of a job-grid line from a query whose columns are the job
// number, the status and the twelve text columns of the grid, starting at
// column `first`.
GridRow jobGridRow(const QSqlQuery& q, int first = 0);
// 业务编号, 维修状态, 接修类型 … 地址: the columns of a job-grid line.
QString jobGridColumns();

}  // namespace rs

Q_DECLARE_METATYPE(rs::JobGridRecord)
