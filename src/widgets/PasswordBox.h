#pragma once

#include <QLineEdit>

namespace rs {

// A password box shows one "*" per character typed, whatever mask character
// the desktop style would draw.
inline void makePasswordBox(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

}  // namespace rs
