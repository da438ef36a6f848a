#pragma once

#include <QStyledItemDelegate>

namespace rs {

// Cell editor for quantities and prices: digits and one decimal point, so
// that neither a sign nor a letter can be typed into the cell.
class NumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

}  // namespace rs
