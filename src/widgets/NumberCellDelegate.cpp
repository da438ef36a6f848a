/*
 * Narrows the editor the base delegate makes, so typing is checked against digits and at most one
 * point.
 */
#include "widgets/NumberCellDelegate.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace rs {

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // An editor of another kind, such as a spin box, gets no validator.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // An empty text and a lone "." match too.
        static const QRegularExpression kDecimal(QStringLiteral("[0-9]*\\.?[0-9]*"));
        line->setValidator(new QRegularExpressionValidator(kDecimal, line));
    }
    return editor;
}

}  // namespace rs
