#pragma once

#include <QLabel>

namespace rs {

// A help label ("登陆密码？", "需要帮助？") that shows a balloon of rich text at
// the mouse when clicked. The balloon opens once the click is complete and the
// release is not passed on: Qt closes a balloon on any mouse press or release
// it sees, so opening it on the press would close it again at once.
class BalloonLabel : public QLabel {
    Q_OBJECT
  public:
    BalloonLabel(const QString& text, QWidget* parent = nullptr);
    void setBalloonHtml(const QString& html) { html_ = html; }
    QString balloonHtml() const { return html_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString html_;
};

}  // namespace rs
