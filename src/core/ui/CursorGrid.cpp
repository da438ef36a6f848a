/*
 * Reports cursor moves by comparing the selected row before and after a mouse or key event. Each
 * event handler notes selectedRow(), lets QTableView act on the event, then hands the old row to
 * reportIfMoved(), which emits only on a difference. Called outside those handlers, putCursorOn()
 * changes the selection without a signal.
 */
#include "core/ui/CursorGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace rs {

CursorGrid::CursorGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
}

int CursorGrid::selectedRow() const {
    // A view has no selection model until it has been given a model.
    if (!selectionModel()) return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CursorGrid::putCursorOn(int row) {
    QItemSelectionModel* sel = selectionModel();
    if (!sel || !model()) return;
    // With 5 rows, row 5 is already out of range and clears the cursor just as -1 does.
    if (row < 0 || row >= model()->rowCount()) {
        sel->clear();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// The selection, not the current index, is what the user sees as the
// cursor: the focus makes a row current without selecting it.
void CursorGrid::reportIfMoved(int rowBefore) {
    const int row = selectedRow();
    if (row != rowBefore) emit cursorMoved(row);
}

QModelIndex CursorGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // QTableView leaves the row on Home and End only when Ctrl is held; without it the cursor
    // would just move along the row.
    if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void CursorGrid::mousePressEvent(QMouseEvent* event) {
    const int before = selectedRow();
    QTableView::mousePressEvent(event);
    reportIfMoved(before);
}

void CursorGrid::mouseMoveEvent(QMouseEvent* event) {
    const int before = selectedRow();
    QTableView::mouseMoveEvent(event);
    reportIfMoved(before);
}

void CursorGrid::mouseReleaseEvent(QMouseEvent* event) {
    const int before = selectedRow();
    QTableView::mouseReleaseEvent(event);
    reportIfMoved(before);
}

void CursorGrid::keyPressEvent(QKeyEvent* event) {
    const int before = selectedRow();
    QTableView::keyPressEvent(event);
    reportIfMoved(before);
}

}  // namespace rs
