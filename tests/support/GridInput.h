#pragma once

class QAbstractItemView;

namespace rs::test {

// Clicks (or double-clicks) the middle of a row's first visible cell with
// the left mouse button, as a user does; the view must be shown. False when
// the row is not there.
bool clickRow(QAbstractItemView* view, int row);
bool doubleClickRow(QAbstractItemView* view, int row);

}  // namespace rs::test
