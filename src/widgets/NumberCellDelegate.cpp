#include "widgets/NumberCellDelegate.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "core/db/TextForms.h"

namespace rs {

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    // The cell's edit text is the number in its general form, so the editor
    // is the item views' own line edit.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // An editor of another kind, such as a spin box, gets no validator.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // An empty text and a lone "." match too.
        static const QRegularExpression kDecimal(QStringLiteral("[0-9]*\\.?[0-9]*"));
        line->setValidator(new QRegularExpressionValidator(kDecimal, line));
    }
    return editor;
}

void NumberCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void NumberCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return;
    // Only digits and a point get through the validator; a cell left
    // without a number (empty, or a point alone) reads 0.
    model->setData(index, cellNumber(line->text()).value_or(0.0), Qt::EditRole);
}

}  // namespace rs
