#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/db/RecordBlocks.h"
#include "widgets/BlockCache.h"

namespace rs {

// What every typed grid model has, whatever its record: the signal of an
// edited cell, the row keys and the header. Windows that only move the
// cursor or find a row by key can hold this base.
class RecordTableModelBase : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // A long list is read this many rows at a time, keeping this many blocks.
    static constexpr int kBlockRows = BlockCache<int>::kBlockRows;
    static constexpr int kKeptBlocks = BlockCache<int>::kKeptBlocks;

    virtual QStringList headers() const = 0;
    // The key of the row, null outside the list.
    virtual QVariant rowKey(int row) const = 0;
    // The first row with this key, or -1.
    virtual int findKey(const QVariant& key) const = 0;
    virtual void removeRowAt(int row) = 0;
    virtual void clearRows() = 0;
    virtual bool isBlockRead() const = 0;
    // The cell's text as shown, for printing and exporting a grid as it is;
    // never for deciding anything.
    QString cellText(int row, int column) const {
        return data(index(row, column), Qt::DisplayRole).toString();
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override;

  signals:
    // The clerk finished editing a cell; the record already holds the value.
    void cellEdited(int row, int column, const QString& oldText, const QString& newText);
};

// How one column shows a record: its header, its text, and optionally its
// alignment, colours and how a typed text goes back into the record.
template <class T>
struct RecordColumn {
    RecordColumn(QString header, std::function<QString(const T&)> text,
                 Qt::Alignment alignment = {})
        : header(std::move(header)), text(std::move(text)), alignment(alignment) {}
    // The same column with its cells coloured; an invalid colour is the default.
    RecordColumn withForeground(std::function<QColor(const T&)> colour) const {
        RecordColumn c = *this;
        c.foreground = std::move(colour);
        return c;
    }
    RecordColumn withBackground(std::function<QColor(const T&)> colour) const {
        RecordColumn c = *this;
        c.background = std::move(colour);
        return c;
    }
    // The same column, editable: takes the typed text into the record,
    // false refuses it.
    RecordColumn withEdit(std::function<bool(T&, const QString&)> edit) const {
        RecordColumn c = *this;
        c.edit = std::move(edit);
        return c;
    }
    // The same column, editable as a number: the cell's editor
    // (NumberCellDelegate) reads the typed text and hands the model a number,
    // which goes into the record; anything but a number is refused, as is
    // what numberEdit returns false for.
    RecordColumn withNumberEdit(std::function<bool(T&, double)> edit) const {
        RecordColumn c = *this;
        c.numberEdit = std::move(edit);
        return c;
    }
    bool isEditable() const { return bool(edit) || bool(numberEdit); }

    QString header;
    std::function<QString(const T&)> text;
    Qt::Alignment alignment;  // none: the view's default
    std::function<QColor(const T&)> foreground;
    std::function<QColor(const T&)> background;
    std::function<bool(T&, const QString&)> edit;
    std::function<bool(T&, double)> numberEdit;
};

// Whether a value handed to a grid model is a number (and not a text that
// may read as one).
bool isNumberValue(const QVariant& value);

// A grid model over typed records. Each row keeps its key and its record;
// the cells' texts, alignment and colours are made from the record when the
// view asks, so nothing decides anything from a cell's text: callers ask for
// the record of a row.
//
// A long list is set as a source instead of rows: the model then knows only
// its length and reads the records in blocks as the view asks for them,
// keeping a few blocks. Such a list takes no inserted rows; edits to its
// records last while their block is kept.
template <class T>
class RecordTableModel : public RecordTableModelBase {
  public:
    using Row = KeyedRecord<T>;
    using Column = RecordColumn<T>;

    explicit RecordTableModel(QObject* parent = nullptr) : RecordTableModelBase(parent) {}

    void setColumns(QVector<Column> columns) {
        beginResetModel();
        columns_ = std::move(columns);
        endResetModel();
    }
    const QVector<Column>& columns() const { return columns_; }
    QStringList headers() const override {
        QStringList h;
        for (const Column& c : columns_) h << c.header;
        return h;
    }
    // A column's header as it reads now (a total in the header).
    void setHeader(int column, const QString& header) {
        if (column < 0 || column >= columns_.size()) return;
        columns_[column].header = header;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    // Colours of whole rows; a column's own colour comes first.
    void setRowForeground(std::function<QColor(const T&)> colour) {
        rowForeground_ = std::move(colour);
    }
    void setRowBackground(std::function<QColor(const T&)> colour) {
        rowBackground_ = std::move(colour);
    }

    // Replaces all rows at once; a source set before is dropped.
    void setRows(QVector<Row> rows) {
        beginResetModel();
        source_.reset();
        blocks_.clear();
        rows_ = std::move(rows);
        endResetModel();
    }
    // The records keyed by keyOf.
    void setRecords(const QVector<T>& records, const std::function<QVariant(const T&)>& keyOf) {
        QVector<Row> rows;
        rows.reserve(records.size());
        for (const T& r : records) rows.push_back(Row{keyOf(r), r});
        setRows(std::move(rows));
    }
    void clearRows() override { setRows({}); }
    // Shows the source's records, read in blocks; the rows set before are dropped.
    void setSource(std::shared_ptr<RecordBlockSource<T>> source) {
        beginResetModel();
        rows_.clear();
        rows_.squeeze();
        blocks_.clear();
        source_ = std::move(source);
        endResetModel();
    }
    std::shared_ptr<RecordBlockSource<T>> source() const { return source_; }
    // The source grows by `count` rows at its end: grow() adds them to it;
    // the rows shown keep their places and the cursor stays.
    void growSource(qsizetype count, const std::function<void()>& grow) {
        if (!source_ || count <= 0) return;
        const qsizetype first = source_->size();
        beginInsertRows({}, int(first), int(first + count - 1));
        grow();
        blocks_.dropFrom(first);
        endInsertRows();
    }
    bool isBlockRead() const override { return source_ != nullptr; }

    int appendRow(const QVariant& key, const T& record) {
        insertRowAt(rowCount(), key, record);
        return rowCount() - 1;
    }
    void insertRowAt(int row, const QVariant& key, const T& record) {
        if (source_) return;
        row = std::clamp(row, 0, int(rows_.size()));
        beginInsertRows({}, row, row);
        rows_.insert(row, Row{key, record});
        endInsertRows();
    }
    void removeRowAt(int row) override {
        if (row < 0 || row >= rowCount()) return;
        beginRemoveRows({}, row, row);
        if (source_) {
            source_->remove(row);
            blocks_.dropFrom(row);
        } else {
            rows_.removeAt(row);
        }
        endRemoveRows();
    }

    // The record of the row; null outside the list and for a row deleted
    // since a long list was counted.
    const T* record(int row) const {
        const Row* r = rowAt(row);
        return r ? &r->record : nullptr;
    }
    // A change by the program (the record was saved); does not emit cellEdited.
    void setRecord(int row, const T& record) {
        Row* r = mutableRowAt(row);
        if (!r) return;
        r->record = record;
        if (!columns_.isEmpty()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    QVariant rowKey(int row) const override {
        const Row* r = rowAt(row);
        return r ? r->key : QVariant();
    }
    int findKey(const QVariant& key) const override {
        if (source_) return int(source_->find(key));
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_[i].key == key) return i;
        return -1;
    }
    QString cellText(int row, int column) const {
        const Row* r = rowAt(row);
        if (!r || column < 0 || column >= columns_.size() || !columns_[column].text) return {};
        return columns_[column].text(r->record);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        return source_ ? int(source_->size()) : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.column() >= columns_.size()) return {};
        const Column& c = columns_[index.column()];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return cellText(index.row(), index.column());
            case Qt::ForegroundRole:
                return colour(index.row(), c.foreground, rowForeground_);
            case Qt::BackgroundRole:
                return colour(index.row(), c.background, rowBackground_);
            case Qt::TextAlignmentRole:
                return c.alignment ? QVariant(int(c.alignment)) : QVariant();
            default:
                return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // The root of a table is no cell.
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.isValid() && index.column() < columns_.size() &&
            columns_[index.column()].isEditable())
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid() || index.column() >= columns_.size())
            return false;
        const Column& c = columns_[index.column()];
        Row* r = mutableRowAt(index.row());
        if (!c.isEditable() || !r) return false;
        const QString oldText = c.text ? c.text(r->record) : QString();
        T changed = r->record;
        if (c.numberEdit) {
            if (!isNumberValue(value) || !c.numberEdit(changed, value.toDouble())) return false;
        } else if (!c.edit(changed, value.toString())) {
            return false;
        }
        r->record = std::move(changed);
        const QString newText = c.text ? c.text(r->record) : QString();
        emit dataChanged(index, index);
        emit cellEdited(index.row(), index.column(), oldText, newText);
        return true;
    }

  private:
    QVariant colour(int row, const std::function<QColor(const T&)>& own,
                    const std::function<QColor(const T&)>& ofRow) const {
        const T* r = record(row);
        if (!r) return {};
        if (own) {
            const QColor c = own(*r);
            if (c.isValid()) return c;
        }
        if (ofRow) {
            const QColor c = ofRow(*r);
            if (c.isValid()) return c;
        }
        return {};
    }

    // A row deleted since a long list was counted has no record.
    const Row* rowAt(int r) const {
        if (r < 0 || r >= rowCount()) return nullptr;
        if (!source_) return &rows_[r];
        return blocks_.row(
            r, [this](qsizetype first, qsizetype count) { return source_->read(first, count); });
    }
    Row* mutableRowAt(int r) {
        if (!rowAt(r)) return nullptr;
        return source_ ? blocks_.kept(r) : &rows_[r];
    }

    QVector<Column> columns_;
    std::function<QColor(const T&)> rowForeground_;
    std::function<QColor(const T&)> rowBackground_;
    QVector<Row> rows_;
    std::shared_ptr<RecordBlockSource<T>> source_;
    mutable BlockCache<Row> blocks_;
};

}  // namespace rs
