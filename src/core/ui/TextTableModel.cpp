/*
 * Keeps a grid's rows as lists of strings and reports their changes to attached views through Qt's
 * model signals. Rows come in through setRows or insertRowAt and are padded with empty cells up to
 * the number of headers, so headers may be set before or after the rows. The program writes cells
 * with setCellText, while a view's editor writes through setData, which also emits cellEdited.
 */
#include "core/ui/TextTableModel.h"

namespace rs {

TextTableModel::TextTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TextTableModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    // Rows already present grow with a wider header. A narrower one cuts nothing: a row of three
    // cells under two headers keeps its third, which columnCount merely hides.
    for (Row& r : rows_)
        while (r.cells.size() < headers_.size()) r.cells << QString();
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
    // A model reset makes views drop their selection and current cell, so a caller that wants them
    // kept has to restore them afterwards.
    beginResetModel();
    rows_ = std::move(rows);
    for (Row& r : rows_)
        while (r.cells.size() < headers_.size()) r.cells << QString();
    endResetModel();
}

void TextTableModel::clearRows() { setRows({}); }

int TextTableModel::appendRow(const QStringList& cells, const QVariant& key) {
    insertRowAt(int(rows_.size()), cells, key);
    return int(rows_.size()) - 1;
}

void TextTableModel::insertRowAt(int row, const QStringList& cells, const QVariant& key) {
    // Out-of-range positions are moved to the nearest end: with 4 rows, 9 becomes 4 (append) and
    // -1 becomes 0. The clamped value must be the one announced to the views and the one used for
    // the insert.
    row = std::clamp(row, 0, int(rows_.size()));
    beginInsertRows({}, row, row);
    Row r{cells, key, {}, {}};
    while (r.cells.size() < headers_.size()) r.cells << QString();
    rows_.insert(row, r);
    endInsertRows();
}

void TextTableModel::removeRowAt(int row) {
    if (row < 0 || row >= rows_.size()) return;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

QString TextTableModel::cellText(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].cells.size())
        return {};
    return rows_[row].cells[column];
}

void TextTableModel::setCellText(int row, int column, const QString& text) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].cells.size()) return;
    rows_[row].cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

QVariant TextTableModel::rowKey(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].key : QVariant();
}

void TextTableModel::setRowKey(int row, const QVariant& key) {
    // No signal is needed, as data() doesn't give out the key and so no view shows it.
    if (row >= 0 && row < rows_.size()) rows_[row].key = key;
}

void TextTableModel::setRowColors(int row, const QColor& foreground, const QColor& background) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].foreground = foreground;
    rows_[row].background = background;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TextTableModel::findKey(const QVariant& key) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].key == key) return i;
    return -1;
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& r = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return index.column() < r.cells.size() ? r.cells[index.column()] : QString();
        // An empty variant leaves the view its own default colour.
        case Qt::ForegroundRole:
            return r.foreground.isValid() ? QVariant(r.foreground) : QVariant();
        case Qt::BackgroundRole:
            return r.background.isValid() ? QVariant(r.background) : QVariant();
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
    // Row headers count from 1, so section 0 shows 1.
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
    // Read before the overwrite, because cellEdited carries both texts.
    const QString oldText = cellText(index.row(), index.column());
    const QString newText = value.toString();
    // Relies on the padding to the header count, which gives each shown column a cell.
    rows_[index.row()].cells[index.column()] = newText;
    emit dataChanged(index, index);
    emit cellEdited(index.row(), index.column(), oldText, newText);
    return true;
}

}  // namespace rs
