#include "core/ui/CursorTableView.h"

#include <QItemSelectionModel>

namespace rs {

CursorTableView::CursorTableView(QWidget* parent) : QTableView(parent) {
    // The focus may have made a row current without loading it; a click on
    // that row must load it although the current row does not change.
    connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.row() != reportedRow_) report(index.row());
    });
}

void CursorTableView::report(int row) {
    reportedRow_ = row;
    emit cursorMoved(row);
}

void CursorTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // setModel replaces the selection model, so connect to the new one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!takingFocus_) report(current.isValid() ? current.row() : -1);
            });
    if (model) connect(model, &QAbstractItemModel::modelReset, this, [this] { reportedRow_ = -1; });
}

QModelIndex CursorTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (selectionBehavior() == SelectRows && (action == MoveHome || action == MoveEnd))
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void CursorTableView::focusInEvent(QFocusEvent* event) {
    takingFocus_ = true;
    QTableView::focusInEvent(event);
    takingFocus_ = false;
}

}  // namespace rs
