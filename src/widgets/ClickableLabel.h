#pragma once

#include <QLabel>

namespace rs {

// A label that reports a left mouse press (dashboard counters, help labels).
// A disabled label receives no mouse events and so never reports one.
class ClickableLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void pressed(const QPoint& globalPos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace rs
