#pragma once

#include <QTableView>

namespace rs {

// A grid whose cursorMoved signal reports the moves of its current row that a
// panel should follow: clicks, arrow keys, Home/End and rows the program
// selects. The row the toolkit makes current when the grid merely takes the
// keyboard focus is not reported, so tabbing into a grid never overwrites
// what the clerk typed into the panel beside it.
class CursorTableView : public QTableView {
    Q_OBJECT
  public:
    explicit CursorTableView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;

  signals:
    // The new current row, or -1 when no row is current.
    void cursorMoved(int row);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    // In a grid of whole rows Home and End go to the first and last row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

  private:
    void report(int row);

    bool takingFocus_ = false;
    int reportedRow_ = -1;  // the last row reported, so a click on a row made
                            // current by the focus still loads it
};

}  // namespace rs
