#pragma once

#include <QTableView>
#include <functional>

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
    // Asked before the clerk moves the cursor to another row (click, keys,
    // typing a row's first letters); false keeps the cursor where it is, so
    // a panel with unsaved changes is not left behind. Moves the program
    // makes are not asked about.
    void setLeaveCheck(std::function<bool()> check) { leaveCheck_ = std::move(check); }

  signals:
    // The new current row, or -1 when no row is current.
    void cursorMoved(int row);
    // Enter on the current row, as a double click on it: a picker picks it.
    // Enter passes on to the window when nothing listens.
    void rowEntered(const QModelIndex& index);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString& search) override;
    // In a grid of whole rows Home and End go to the first and last row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

  private:
    void report(int row);
    // true when the clerk may go to the row (asks the leave check if the
    // row is not the one the panel shows).
    bool mayGoTo(int row);

    bool takingFocus_ = false;
    bool blockReports_ = false;
    int reportedRow_ = -1;  // the last row reported, so a click on a row made
                            // current by the focus still loads it
    std::function<bool()> leaveCheck_;
};

// A read-only grid of whole rows, one selected at a time, rows 22 high
// without row numbers: the list grid of the program's windows.
CursorTableView* makeRowGrid(const QString& name, QAbstractItemModel* model, QWidget* parent);

}  // namespace rs
