#include "widgets/ChoiceBox.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>

namespace rs {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    // With the keys and the wheel held back below, activated comes only
    // from a pick in the open list.
    connect(this, &QComboBox::activated, this, &ChoiceBox::choose);
}

void ChoiceBox::showStored(int index) {
    stored_ = index;
    setCurrentIndex(index);
}

void ChoiceBox::choose(int index) {
    stored_ = index;
    emit chosen(index);
    // The handler may show another stored value (a refusal, a pickup).
    stored_ = currentIndex();
}

void ChoiceBox::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: {
            if (!plain) break;  // Alt+Down opens the list
            if (count() == 0) return event->accept();
            int i = currentIndex();
            const int last = count() - 1;
            switch (event->key()) {
                case Qt::Key_Up:
                    i = std::max(0, i - 1);
                    break;
                case Qt::Key_Down:
                    i = std::min(last, i + 1);
                    break;
                case Qt::Key_PageUp:
                case Qt::Key_Home:
                    i = 0;
                    break;
                default:
                    i = last;
                    break;
            }
            setCurrentIndex(i);  // shown, not chosen
            return event->accept();
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentIndex() >= 0 && currentIndex() != stored_) {
                choose(currentIndex());
                return event->accept();
            }
            break;
        default:
            // Letters would pick an item by its first characters.
            if (!isEditable() && plain && !event->text().isEmpty() &&
                event->text().at(0).isPrint() && event->key() != Qt::Key_Space)
                return event->accept();
            break;
    }
    QComboBox::keyPressEvent(event);
}

void ChoiceBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

void ChoiceBox::focusOutEvent(QFocusEvent* event) {
    // An item moved to but not chosen is not left on show. The popup
    // taking the focus is not leaving.
    if (event->reason() != Qt::PopupFocusReason && !isEditable() && currentIndex() != stored_)
        setCurrentIndex(stored_);
    QComboBox::focusOutEvent(event);
}

}  // namespace rs
