#pragma once

#include <QTableView>

namespace rs {

// A grid that tells the user's cursor moves (click, arrow keys, Home/End)
// apart from moves the program or the toolkit makes. Keyboard focus alone
// chooses no row: Qt makes the first cell current when a grid without a
// cursor gets the focus, which would load a row nobody picked.
class CursorGridView : public QTableView {
    Q_OBJECT
  public:
    using QTableView::QTableView;

    // Runs a change of the program's own (refilling the model, removing a
    // row, placing the cursor) without reporting it as the user's move.
    template <typename Change>
    void programMove(Change&& change) {
        ++quiet_;
        change();
        --quiet_;
    }
    // Puts the cursor on a row (none for -1) without reporting it.
    void placeCursor(int row, int column = 0);
    int cursorRow() const;

  signals:
    // The user moved the cursor to this row (-1 when it left every row).
    void cursorMoved(int row);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    int quiet_ = 0;
};

}  // namespace rs
