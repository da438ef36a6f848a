#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rs {

class AppContext;
class PhotoStrip;

// 照片: one picture of a strip enlarged, read whole only while it is shown.
// ←/→ (or PgUp/PgDn) page through, the caption is kept with Enter, Delete
// deletes after a question, Esc closes.
class PhotoViewer : public QDialog {
    Q_OBJECT
  public:
    PhotoViewer(AppContext& ctx, PhotoStrip& strip, int index, QWidget* parent = nullptr);

    int index() const { return index_; }
    void showAt(int index);
    void deleteShown();
    void keepCaption();
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void move(int step);
    void drawPicture();

    AppContext& ctx_;
    PhotoStrip& strip_;
    int index_ = 0;
    QImage picture_;
    QLabel* image_ = nullptr;
    QLabel* about_ = nullptr;
    QLineEdit* caption_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* delete_ = nullptr;
};

}  // namespace rs
