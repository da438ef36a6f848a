#pragma once

#include <QStyledItemDelegate>

namespace rs {

// The editor of a numeric grid cell: it takes digits and one decimal point
// only, so a negative number or text cannot be typed at all.
class NumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

}  // namespace rs
