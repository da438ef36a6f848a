#pragma once

#include <QDate>
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace rs {

// Controls the register windows build alike.

// A button as wide as its caption needs, that Enter in a field does not press.
QPushButton* compactButton(const QString& name, const QString& text, QWidget* parent);
// Makes a button as wide as its caption needs, as compactButton does.
void fitToCaption(QPushButton* button);
// A named button of the layout's width that Enter in a field does not press.
QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent);
// A right-aligned label in front of a field.
QLabel* fieldLabel(const QString& text, QWidget* parent);
// A named edit box; maxLength 0 means no limit.
QLineEdit* namedLineEdit(const QString& name, int maxLength, QWidget* parent);
// A mobile number box: digits only, at most 11.
QLineEdit* mobileLineEdit(const QString& name, QWidget* parent);
// A named date box (yyyy-MM-dd) with its calendar.
QDateEdit* namedDateEdit(const QString& name, const QDate& date, QWidget* parent);

}  // namespace rs
