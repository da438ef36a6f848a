#include "widgets/BalloonLabel.h"

#include <QMouseEvent>
#include <QToolTip>

namespace rs {

BalloonLabel::BalloonLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
}

void BalloonLabel::mousePressEvent(QMouseEvent* event) {
    // Taken here so that the press does not travel to the parent window.
    event->accept();
}

void BalloonLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        !html_.isEmpty())
        QToolTip::showText(event->globalPosition().toPoint(), html_, this);
    event->accept();
}

}  // namespace rs
