#pragma once

#include <QTableView>
#include <functional>

namespace rs {

// A grid whose cursor moves are reported only when the user makes them (a
// click, the arrow keys, Home/End, or a cursor set from outside the window).
// Taking the keyboard focus does not move the cursor: the toolkit would make
// the first row current on focus-in and a panel following the cursor would
// overwrite what the clerk typed. Moves the window makes itself (refilling,
// removing a row) are made quietly.
class UserCursorTableView : public QTableView {
    Q_OBJECT
  public:
    explicit UserCursorTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The current row, or -1 when there is none.
    int cursorRow() const;
    // Runs a change of the window's own without reporting the cursor moves it causes.
    void quietly(const std::function<void()>& change);

  signals:
    // row is -1 when the cursor left every row.
    void cursorMoved(int row);

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    bool quiet_ = false;
};

}  // namespace rs
