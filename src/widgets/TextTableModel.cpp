/*
 * Serves text cells to a Qt view from one of two stores: rows_, held in full, or, when source_ is
 * set, blocks read on demand into blocks_. Cell reads and writes go through rowAt and
 * mutableRowAt, which hide the difference. setRows and setSource each drop the other store inside
 * a model reset, so one is in use at a time. Rows are padded to the header count as they come in,
 * and setHeaders pads again when that count changes.
 */
#include "widgets/TextTableModel.h"

#include <algorithm>

namespace rs {

TextTableModel::TextTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Only lengthens: with 5 headers a row of 3 cells gains two empty ones, while a row of 7 keeps its
// extra cells.
void TextTableModel::padCells(Row& r) const {
    while (r.cells.size() < headers_.size()) r.cells << QString();
}

void TextTableModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    for (Row& r : rows_) padCells(r);
    // Cached blocks were padded for the old headers. Once dropped they are read and padded anew,
    // which also loses edits made in them.
    blocks_.clear();
    endResetModel();
}

void TextTableModel::setColumnEditable(int column, bool editable) {
    if (editable)
        editable_.insert(column);
    else
        editable_.remove(column);
}

void TextTableModel::setColumnAlignment(int column, Qt::Alignment alignment) {
    alignment_[column] = alignment;
}

void TextTableModel::setRows(QVector<Row> rows) {
    beginResetModel();
    // rowCount and rowAt prefer a source when there is one, so it must go before the new rows can
    // show.
    source_.reset();
    blocks_.clear();
    rows_ = std::move(rows);
    for (Row& r : rows_) padCells(r);
    endResetModel();
}

void TextTableModel::clearRows() { setRows({}); }

void TextTableModel::setSource(std::shared_ptr<RowBlockSource> source) {
    beginResetModel();
    rows_.clear();
    // clear can keep the allocated memory; squeeze gives it back, as these rows are no longer
    // needed.
    rows_.squeeze();
    blocks_.clear();
    source_ = std::move(source);
    endResetModel();
}

const TextTableModel::Row* TextTableModel::rowAt(int r) const {
    if (r < 0 || r >= rowCount()) return nullptr;
    if (!source_) return &rows_[r];
    // Turns a stretch of source rows into padded model rows for the cache. The pointer that comes
    // back lasts only while its block is kept, so do not hold it across other reads.
    const Row* row = blocks_.row(r, [this](qsizetype first, qsizetype count) {
        QVector<Row> rows;
        const QVector<GridRow> read = source_->read(first, count);
        rows.reserve(read.size());
        for (const GridRow& g : read) {
            Row row{g.cells, g.key, {}, {}, g.record};
            padCells(row);
            rows.push_back(std::move(row));
        }
        return rows;
    });
    // A row in range that could not be read becomes an empty row and not null, so row() can still
    // dereference it and cellText returns an empty string.
    static const Row missing;
    return row ? row : &missing;
}

TextTableModel::Row* TextTableModel::mutableRowAt(int r) {
    // Checks the range and, with a source, gets the row's block loaded before kept is asked for
    // it.
    if (!rowAt(r)) return nullptr;
    return source_ ? blocks_.kept(r) : &rows_[r];
}

int TextTableModel::appendRow(const QStringList& cells, const QVariant& key) {
    insertRowAt(rowCount(), cells, key);
    return rowCount() - 1;
}

void TextTableModel::insertRowAt(int row, const QStringList& cells, const QVariant& key) {
    if (source_) return;
    // Must come before beginInsertRows, which needs the true position: in a list of 4, row 9
    // becomes 4 and row -1 becomes 0.
    row = std::clamp(row, 0, int(rows_.size()));
    beginInsertRows({}, row, row);
    Row r{cells, key, {}, {}};
    padCells(r);
    rows_.insert(row, r);
    endInsertRows();
}

void TextTableModel::removeRowAt(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    if (source_) {
        source_->remove(row);
        // The rows behind the removed one move up by one, so cached blocks from here on no longer
        // match the source.
        blocks_.dropFrom(row);
    } else {
        rows_.removeAt(row);
    }
    endRemoveRows();
}

QString TextTableModel::cellText(int row, int column) const {
    const Row* r = rowAt(row);
    if (!r || column < 0 || column >= r->cells.size()) return {};
    return r->cells[column];
}

void TextTableModel::setCellText(int row, int column, const QString& text) {
    Row* r = mutableRowAt(row);
    if (!r || column < 0 || column >= r->cells.size()) return;
    r->cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

QVariant TextTableModel::rowKey(int row) const {
    const Row* r = rowAt(row);
    return r ? r->key : QVariant();
}

void TextTableModel::setRowKey(int row, const QVariant& key) {
    // No dataChanged is emitted, as data returns the key for no role.
    if (Row* r = mutableRowAt(row)) r->key = key;
}

void TextTableModel::setRowColors(int row, const QColor& foreground, const QColor& background) {
    Row* r = mutableRowAt(row);
    if (!r) return;
    r->foreground = foreground;
    r->background = background;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TextTableModel::findKey(const QVariant& key) const {
    // Left to the source, because blocks_ holds just part of the list.
    if (source_) return int(source_->find(key));
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].key == key) return i;
    return -1;
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // Qt also asks for the children of a cell; a table has none.
    if (parent.isValid()) return 0;
    return source_ ? int(source_->size()) : int(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            const Row* r = rowAt(index.row());
            return r && index.column() < r->cells.size() ? r->cells[index.column()] : QString();
        }
        case Qt::ForegroundRole: {
            const Row* r = rowAt(index.row());
            return r && r->foreground.isValid() ? QVariant(r->foreground) : QVariant();
        }
        case Qt::BackgroundRole: {
            const Row* r = rowAt(index.row());
            return r && r->background.isValid() ? QVariant(r->background) : QVariant();
        }
        case Qt::TextAlignmentRole: {
            auto it = alignment_.find(index.column());
            return it != alignment_.end() ? QVariant(int(*it)) : QVariant();
        }
        default:
            return {};
    }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return section < headers_.size() ? headers_[section] : QVariant();
    return section + 1;
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_.contains(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !editable_.contains(index.column()))
        return false;
    Row* r = mutableRowAt(index.row());
    if (!r || index.column() >= r->cells.size()) return false;
    // Copied before the cell is overwritten, since cellEdited reports both texts.
    const QString oldText = r->cells[index.column()];
    const QString newText = value.toString();
    r->cells[index.column()] = newText;
    // The text is stored before either signal, so a handler that reads the cell gets the new
    // value. cellEdited is sent even if the text did not change, and r is not used afterwards, as
    // a handler may alter the rows.
    emit dataChanged(index, index);
    emit cellEdited(index.row(), index.column(), oldText, newText);
    return true;
}

}  // namespace rs
