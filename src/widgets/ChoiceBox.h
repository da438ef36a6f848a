#pragma once

#include <QComboBox>

namespace rs {

// A drop-down list whose value is stored only when the clerk chooses it:
// a pick in the open list, or Enter on the item shown. With the list closed
// the arrow keys move the shown item without choosing it, the wheel and
// typed letters change nothing, and leaving the box shows the last choice
// again. A stray key or a turn of the wheel over a box that writes at once
// would otherwise store a value (a status, a pickup) nobody meant.
class ChoiceBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // Shows an item as the stored value (no choice).
    void showStored(int index);

  signals:
    void chosen(int index);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void choose(int index);

    int stored_ = -1;
};

}  // namespace rs
