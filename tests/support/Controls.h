#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace rs::test {

// A window's control by its object name; a missing one ends the test run,
// since every later step would only fail less clearly.
template <typename T>
T* child(QWidget& w, const char16_t* name) {
    T* c = w.findChild<T*>(QString::fromUtf16(name));
    if (!c) qFatal("missing control");
    return c;
}

inline QLineEdit* edit(QWidget& w, const char16_t* name) { return child<QLineEdit>(w, name); }

}  // namespace rs::test
