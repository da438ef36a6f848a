/*
 * Emits the global position of a left press, then hands the press to QLabel.
 */
#include "widgets/ClickableLabel.h"

#include <QMouseEvent>

namespace rs {

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit pressed(event->globalPosition().toPoint());
    QLabel::mousePressEvent(event);
}

}  // namespace rs
