#pragma once

#include <QPlainTextEdit>

namespace rs {

// A multi-line box that takes at most a given number of characters from
// the user. Text set by the program is shown whole.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit LimitedTextEdit(int maxLength, QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text);

  private:
    void enforceLimit();
    int maxLength_;
    bool settingText_ = false;
    int lastLength_ = 0;
};

}  // namespace rs
