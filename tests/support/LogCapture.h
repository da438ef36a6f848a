#pragma once

#include <QString>
#include <QStringList>

namespace rs::test {

// Keeps the warnings the program logs while it lives (they still reach the
// test's output), so that a test can tell that a failure was logged, once.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // How many kept lines contain text.
    int count(const QString& text) const;
    void clear();
};

}  // namespace rs::test
