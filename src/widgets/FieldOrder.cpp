#include "widgets/FieldOrder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace rs {

FieldOrder::FieldOrder(const QList<QWidget*>& fields, QWidget* finalButton, QObject* parent)
    : QObject(parent), fields_(fields), final_(finalButton) {}

void FieldOrder::install(const QList<QWidget*>& tabStops, const QList<QWidget*>& fields,
                         QWidget* finalButton) {
    if (fields.isEmpty()) return;
    for (int i = 1; i < tabStops.size(); ++i) QWidget::setTabOrder(tabStops[i - 1], tabStops[i]);
    auto* order = new FieldOrder(fields, finalButton, fields.first()->window());
    for (QWidget* f : fields) f->installEventFilter(order);
    if (finalButton) finalButton->installEventFilter(order);
}

bool FieldOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // Enter on the button after the last field clicks it; nowhere else does
    // Enter click anything, so a stray Enter never registers a job.
    if (watched == final_) {
        if (auto* b = qobject_cast<QPushButton*>(final_)) b->click();
        return true;
    }
    // An open list takes Enter as the choice of its item.
    if (auto* c = qobject_cast<QComboBox*>(watched); c && c->view() && c->view()->isVisible())
        return QObject::eventFilter(watched, event);
    const int i = int(fields_.indexOf(static_cast<QWidget*>(watched)));
    for (int next = i + 1; next < fields_.size(); ++next) {
        QWidget* w = fields_[next];
        if (w->isEnabled() && w->isVisibleTo(w->window())) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (final_ && final_->isEnabled()) final_->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace rs
