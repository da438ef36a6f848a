/*
 * Reports a change of the current index as the user's move unless quiet_ is above 0. placeCursor()
 * and focusInEvent() raise that counter around their own changes, and currentChanged() reads it
 * each time. Because it counts, quiet sections can nest: only leaving the outermost one brings it
 * back to 0.
 */
#include "core/ui/CursorGridView.h"

#include <QFocusEvent>

namespace rs {

void CursorGridView::placeCursor(int row, int column) {
    programMove([&] {
        if (!model() || row < 0 || row >= model()->rowCount()) {
            selectionModel()->clear();
            return;
        }
        const QModelIndex index = model()->index(row, column);
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    });
}

int CursorGridView::cursorRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CursorGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (quiet_ == 0) emit cursorMoved(current.isValid() ? current.row() : -1);
}

void CursorGridView::focusInEvent(QFocusEvent* event) {
    // Read before the base class runs, which may make a cell current itself; a cursor that was
    // already there is kept.
    const bool hadCursor = currentIndex().isValid();
    ++quiet_;
    QTableView::focusInEvent(event);
    // The toolkit's own choice of a first cell is taken back; the first
    // arrow key still starts at the top.
    if (!hadCursor && currentIndex().isValid() && selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    --quiet_;
}

}  // namespace rs
