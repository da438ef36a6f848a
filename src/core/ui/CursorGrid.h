#pragma once

#include <QTableView>

namespace rs {

// A grid that tells the cursor moves the user makes (a click, a drag, the
// arrow keys, Home/End, Page Up/Down) apart from those the program or the
// toolkit makes. Giving the grid the keyboard focus makes its first row
// current without selecting it; that must not load anything into a panel,
// or it would replace what the clerk has typed there.
class CursorGrid : public QTableView {
    Q_OBJECT
  public:
    explicit CursorGrid(QWidget* parent = nullptr);

    // The selected row (the row the user put the cursor on, or the program
    // selected), or -1 when no row is selected.
    int selectedRow() const;
    // Puts the cursor on a row and selects it, without reporting a move;
    // -1 clears the cursor and the selection.
    void putCursorOn(int row);

  signals:
    // The user moved the cursor to this row (-1: off every row). A click
    // on the row that only the focus made current counts as a move.
    void cursorMoved(int row);

  protected:
    // Rows are what the grid selects: Home and End go to the first and last
    // row, not to the first and last cell of the row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // A Ctrl-click takes the selection off a row when the button is released.
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Reports the selected row when the user's event changed it.
    void reportIfMoved(int rowBefore);
};

}  // namespace rs
