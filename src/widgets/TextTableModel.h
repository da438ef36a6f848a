#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "core/db/RowBlocks.h"
#include "widgets/BlockCache.h"

namespace rs {

// The one table model behind every grid: text cells, optional text and
// background colours per row, editable columns and a hidden key per row.
// Rows are data rows only; the header row is the view's header.
//
// A long list is set as a source instead of rows: the model then knows only
// its length and reads the rows in blocks as the view asks for them, keeping
// a few blocks. Such a list takes no inserted rows; edits to its cells last
// while their block is kept.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TextTableModel(QObject* parent = nullptr);

    void setHeaders(const QStringList& headers);
    QStringList headers() const { return headers_; }
    void setColumnEditable(int column, bool editable);
    void setColumnAlignment(int column, Qt::Alignment alignment);

    // Replaces all rows at once (fast for long lists).
    struct Row {
        QStringList cells;
        QVariant key;
        QColor foreground;     // invalid: default
        QColor background;     // invalid: default
        QVariant record = {};  // the typed record behind the cells, if the model keeps one
    };
    void setRows(QVector<Row> rows);
    void clearRows();
    // Shows the source's rows, read in blocks; the rows set before are dropped.
    void setSource(std::shared_ptr<RowBlockSource> source);
    bool isBlockRead() const { return source_ != nullptr; }
    std::shared_ptr<RowBlockSource> source() const { return source_; }
    static constexpr int kBlockRows = BlockCache<Row>::kBlockRows;
    static constexpr int kKeptBlocks = BlockCache<Row>::kKeptBlocks;
    int appendRow(const QStringList& cells, const QVariant& key = {});
    void insertRowAt(int row, const QStringList& cells, const QVariant& key = {});
    void removeRowAt(int row);

    QString cellText(int row, int column) const;
    // A change by the program; does not emit cellEdited.
    void setCellText(int row, int column, const QString& text);
    QVariant rowKey(int row) const;
    void setRowKey(int row, const QVariant& key);
    void setRowColors(int row, const QColor& foreground, const QColor& background);
    const Row& row(int r) const { return *rowAt(r); }
    // Row index of the first row with this key, or -1.
    int findKey(const QVariant& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  signals:
    // A user finished editing a cell (the new text is already stored).
    void cellEdited(int row, int column, const QString& oldText, const QString& newText);

  private:
    // The row, read with its block when the list comes from a source; null
    // outside the list.
    const Row* rowAt(int r) const;
    Row* mutableRowAt(int r);
    void padCells(Row& r) const;

    QStringList headers_;
    QSet<int> editable_;
    QHash<int, Qt::Alignment> alignment_;
    QVector<Row> rows_;
    std::shared_ptr<RowBlockSource> source_;
    mutable BlockCache<Row> blocks_;
};

}  // namespace rs
