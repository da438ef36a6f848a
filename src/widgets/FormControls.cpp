/*
 * Builds preset Qt widgets that belong to the parent passed in; compactButton and mobileLineEdit
 * start from the plainer named builders and tighten the result.
 */
#include "widgets/FormControls.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace rs {

QPushButton* compactButton(const QString& name, const QString& text, QWidget* parent) {
    QPushButton* b = namedButton(name, text, parent);
    fitToCaption(b);
    return b;
}

QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // In a QDialog push buttons are auto-default from the start, so Enter in a field could click
    // one.
    b->setAutoDefault(false);
    return b;
}

QDateEdit* namedDateEdit(const QString& name, const QDate& date, QWidget* parent) {
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

void fitToCaption(QPushButton* button) {
    // Measured once: a caption 60 wide fixes the button at 88, and a later text or font change
    // needs another call.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 28);
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* namedLineEdit(const QString& name, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Zero or less keeps QLineEdit's own limit of 32767.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QLineEdit* mobileLineEdit(const QString& name, QWidget* parent) {
    QLineEdit* e = namedLineEdit(name, 11, parent);
    // Filters typing only: setText bypasses it, and an empty or short number passes.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), e));
    return e;
}

}  // namespace rs
