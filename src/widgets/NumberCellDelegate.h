#pragma once

#include <QStyledItemDelegate>

namespace rs {

// The editor of a numeric grid cell: it takes digits and one decimal point
// only, so a negative number or text cannot be typed at all. What is typed
// is read here, once (cellNumber; a cell left without a number is 0), and
// the model is handed the number, never the text.
class NumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

}  // namespace rs
