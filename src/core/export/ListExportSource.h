#pragma once

#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/db/Paging.h"
#include "core/db/RecordBlocks.h"
#include "core/export/ExportSource.h"

namespace rs {

class Database;

// The rows of a list query (all of them, whatever page a window shows), read
// a block at a time by a unique whole-number key that is also the list's
// order: each block starts after the last key read, so block n costs the
// same as block 1 however long the list. The cells of a row come from the
// query's columns through cellsOf, which sees the list's columns from column
// 0 on.
class ListExportSource : public ExportSource {
  public:
    using CellsOf = std::function<QVariantList(const QSqlQuery& query)>;
    // key: the (qualified) key column, e.g. "\"配件编号\"".
    ListExportSource(Database& db, ListQuery list, QString key, QVector<ExportColumn> columns,
                     CellsOf cellsOf);

    QVector<ExportColumn> columns() const override { return columns_; }
    qint64 size() const override { return size_; }
    std::optional<QVector<QVariantList>> next(int count) override;
    // False when the list could not be counted.
    bool ok() const { return ok_; }
    // The count as the store knows it more cheaply than count(*) would.
    void setSize(qint64 size) { size_ = size; }

  private:
    Database& db_;
    ListQuery list_;
    QString key_;
    QVector<ExportColumn> columns_;
    CellsOf cellsOf_;
    qint64 size_ = 0;
    bool ok_ = false;
    std::optional<qint64> lastKey_;
    bool done_ = false;
};

// A list a grid reads in blocks (a search or a handed-over list), exported
// as the grid shows it: the cells of each record through cellsOf, a block
// at a time. A record deleted since the list was made is left out.
template <class T>
class RecordRowsExportSource : public ExportSource {
  public:
    using CellsOf = std::function<QVariantList(const T&)>;
    RecordRowsExportSource(std::shared_ptr<RecordBlockSource<T>> rows,
                           QVector<ExportColumn> columns, CellsOf cellsOf)
        : rows_(std::move(rows)), columns_(std::move(columns)), cellsOf_(std::move(cellsOf)) {}
    QVector<ExportColumn> columns() const override { return columns_; }
    qint64 size() const override { return rows_ ? rows_->size() : 0; }
    std::optional<QVector<QVariantList>> next(int count) override {
        QVector<QVariantList> out;
        if (!rows_) return out;
        const qsizetype n = std::min<qsizetype>(count, rows_->size() - position_);
        if (n <= 0) return out;
        const QVector<KeyedRecord<T>> read = rows_->read(position_, n);
        position_ += n;
        for (const KeyedRecord<T>& r : read)
            if (r.key.isValid()) out.push_back(cellsOf_(r.record));
        return out;
    }

  private:
    std::shared_ptr<RecordBlockSource<T>> rows_;
    QVector<ExportColumn> columns_;
    CellsOf cellsOf_;
    qsizetype position_ = 0;
};

// Rows already read for a short list (the staff, a month of the ledger).
class FixedRowsExportSource : public ExportSource {
  public:
    FixedRowsExportSource(QVector<ExportColumn> columns, QVector<QVariantList> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}
    QVector<ExportColumn> columns() const override { return columns_; }
    qint64 size() const override { return rows_.size(); }
    std::optional<QVector<QVariantList>> next(int count) override;

  private:
    QVector<ExportColumn> columns_;
    QVector<QVariantList> rows_;
    qsizetype position_ = 0;
};

// Text columns with these headers.
QVector<ExportColumn> textColumns(const QStringList& headers);

}  // namespace rs
