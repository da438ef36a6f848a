#pragma once

#include <QDialog>
#include <QImage>
#include <QMediaCaptureSession>

class QCamera;
class QComboBox;
class QImageCapture;
class QLabel;
class QPushButton;
class QVideoWidget;

namespace rs {

class AppContext;

// 拍照: the picture of a camera attached to the PC, live; 拍照 (Space or
// Enter) takes one and closes, Esc leaves without one. With several
// cameras the clerk chooses one.
class CameraDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CameraDialog(AppContext& ctx, QWidget* parent = nullptr);
    ~CameraDialog() override;

    QImage image() const { return image_; }
    // What the camera delivered: kept, and the dialog closes.
    void takeImage(const QImage& image);

  private:
    void useCamera(int index);
    void shoot();

    AppContext& ctx_;
    QMediaCaptureSession session_;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
    QVideoWidget* video_ = nullptr;
    QComboBox* cameras_ = nullptr;
    QLabel* state_ = nullptr;
    QPushButton* shootButton_ = nullptr;
    QImage image_;
};

}  // namespace rs
