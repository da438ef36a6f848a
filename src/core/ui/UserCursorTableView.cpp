#include "core/ui/UserCursorTableView.h"

#include <QFocusEvent>
#include <QItemSelectionModel>

namespace rs {

UserCursorTableView::UserCursorTableView(QWidget* parent) : QTableView(parent) {
    // Tab leaves the grid for the next control instead of walking its cells.
    setTabKeyNavigation(false);
}

void UserCursorTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!quiet_) emit cursorMoved(current.isValid() ? current.row() : -1);
            });
}

int UserCursorTableView::cursorRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void UserCursorTableView::quietly(const std::function<void()>& change) {
    const bool was = quiet_;
    quiet_ = true;
    change();
    quiet_ = was;
}

void UserCursorTableView::focusInEvent(QFocusEvent* event) {
    const bool hadCursor = currentIndex().isValid();
    quietly([&] { QTableView::focusInEvent(event); });
    // The toolkit makes the first row current when the focus arrives without
    // a cursor; take that back so the first arrow key goes to the first row
    // and loads it.
    if (!hadCursor && currentIndex().isValid() && selectionModel())
        quietly([&] { selectionModel()->clearCurrentIndex(); });
}

}  // namespace rs
