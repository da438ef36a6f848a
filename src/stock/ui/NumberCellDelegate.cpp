/*
 * Puts a validator and a length limit on the line edit the base class creates; an editor of
 * another type passes through unchanged.
 */
#include "stock/ui/NumberCellDelegate.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace rs {

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // An empty text and a lone "." match too, so accepted text need not be a number.
        line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), line));
        // Twelve whole digits already reach the largest usable amount.
        line->setMaxLength(24);
    }
    return editor;
}

}  // namespace rs
