/*
 * Separates the row the view has as current from the row last reported to listeners, kept in
 * reportedRow_. Changes of the current row arrive through the selection model and go out through
 * report, unless a focus change or a running key search holds them back. Clicks and cursor keys
 * pass mayGoTo before the view moves; a key search moves first and is undone on refusal.
 */
#include "widgets/CursorTableView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>

namespace rs {

CursorTableView::CursorTableView(QWidget* parent) : QTableView(parent) {
    // The clerk may put the columns in the order that suits the work; the
    // window remembers it.
    horizontalHeader()->setSectionsMovable(true);
    // The focus may have made a row current without loading it; a click on
    // that row must load it although the current row does not change.
    connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        // After an ordinary click the row change has already been reported, so the comparison
        // prevents a second report.
        if (index.isValid() && index.row() != reportedRow_) report(index.row());
    });
}

void CursorTableView::report(int row) {
    // Stored before the signal, so a handler that comes back into the view already finds the new
    // row.
    reportedRow_ = row;
    emit cursorMoved(row);
}

void CursorTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // setModel replaces the selection model, so connect to the new one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!takingFocus_ && !blockReports_) report(current.isValid() ? current.row() : -1);
            });
    // Row numbers from before a reset mean nothing afterwards; -1 lets a click on the same number
    // load again.
    if (model) connect(model, &QAbstractItemModel::modelReset, this, [this] { reportedRow_ = -1; });
}

bool CursorTableView::mayGoTo(int row) {
    if (!leaveCheck_ || row < 0 || row == reportedRow_) return true;
    return leaveCheck_();
}

QModelIndex CursorTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // QTableView moves Home and End within the row unless Ctrl is held; with it they change rows.
    if (selectionBehavior() == SelectRows && (action == MoveHome || action == MoveEnd))
        modifiers |= Qt::ControlModifier;
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (!target.isValid() || target.row() == currentIndex().row() || mayGoTo(target.row()))
        return target;
    return currentIndex();
}

void CursorTableView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !mayGoTo(index.row())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void CursorTableView::keyboardSearch(const QString& search) {
    if (!leaveCheck_) {
        QTableView::keyboardSearch(search);
        return;
    }
    // Search first, then ask; a refused move puts the cursor back unseen.
    const QModelIndex before = currentIndex();
    // While reports are blocked reportedRow_ keeps the panel's row, so mayGoTo still compares
    // against that. If the panel shows row 3 and the search finds 8, a refusal returns the cursor
    // to 3 and no cursorMoved is sent.
    const int shown = reportedRow_;
    blockReports_ = true;
    QTableView::keyboardSearch(search);
    blockReports_ = false;
    const QModelIndex found = currentIndex();
    if (found.row() == before.row()) return;
    if (mayGoTo(found.row())) {
        report(found.row());
        return;
    }
    blockReports_ = true;
    selectionModel()->setCurrentIndex(
        before, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    blockReports_ = false;
    reportedRow_ = shown;
}

void CursorTableView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // During editing Enter belongs to the cell editor.
    if (enter && state() != EditingState && currentIndex().isValid() &&
        isSignalConnected(QMetaMethod::fromSignal(&CursorTableView::rowEntered))) {
        emit rowEntered(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CursorTableView::focusInEvent(QFocusEvent* event) {
    // On gaining focus without a current cell, Qt makes one current. Row 0 may then be current
    // while reportedRow_ is still -1, and a click on it still reports.
    takingFocus_ = true;
    QTableView::focusInEvent(event);
    takingFocus_ = false;
}

CursorTableView* makeRowGrid(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    auto* view = new CursorTableView(parent);
    view->setObjectName(name);
    // The view does not take ownership of the model, which must be kept alive elsewhere.
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    return view;
}

}  // namespace rs
