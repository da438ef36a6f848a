#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace rs {

// The one table model behind every grid: text cells, optional text and
// background colours per row, editable columns and a hidden key per row.
// Rows are data rows only; the header row is the view's header.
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
        QColor foreground;  // invalid: default
        QColor background;  // invalid: default
    };
    void setRows(QVector<Row> rows);
    void clearRows();
    int appendRow(const QStringList& cells, const QVariant& key = {});
    void insertRowAt(int row, const QStringList& cells, const QVariant& key = {});
    void removeRowAt(int row);

    QString cellText(int row, int column) const;
    // A change by the program; does not emit cellEdited.
    void setCellText(int row, int column, const QString& text);
    QVariant rowKey(int row) const;
    void setRowKey(int row, const QVariant& key);
    void setRowColors(int row, const QColor& foreground, const QColor& background);
    const Row& row(int r) const { return rows_[r]; }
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
    QStringList headers_;
    QSet<int> editable_;
    QHash<int, Qt::Alignment> alignment_;
    QVector<Row> rows_;
};

}  // namespace rs
