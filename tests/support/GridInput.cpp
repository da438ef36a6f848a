/*
 * Turns a row number, counted from 0, into mouse events on the view's viewport. Both functions
 * resolve the row to its cell in column 0 and aim at the middle of that cell; without a model, or
 * with a row out of range, they send nothing and return false.
 */
#include "GridInput.h"

#include <QAbstractItemView>
#include <QTest>

namespace rs::test {

namespace {

QModelIndex firstCell(QAbstractItemView* view, int row) {
    if (!view->model() || row < 0 || row >= view->model()->rowCount()) return {};
    const QModelIndex index = view->model()->index(row, 0);
    // Must come before the callers ask for visualRect, which depends on the scroll position.
    view->scrollTo(index);
    return index;
}

}  // namespace

bool clickRow(QAbstractItemView* view, int row) {
    const QModelIndex index = firstCell(view, row);
    if (!index.isValid()) return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}

bool doubleClickRow(QAbstractItemView* view, int row) {
    const QModelIndex index = firstCell(view, row);
    if (!index.isValid()) return false;
    const QPoint at = view->visualRect(index).center();
    // A user's double click begins with a click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    return true;
}

}  // namespace rs::test
