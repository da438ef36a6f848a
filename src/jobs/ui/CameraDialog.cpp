/*
 * Shows a live camera picture and hands back one still. The constructor wires one capture session
 * to the video area and the image capture, then calls useCamera for the first device; choosing
 * another in the box calls it again. A shot is asynchronous: shoot only requests it, and the
 * picture arrives later through imageCaptured in takeImage, which keeps it and accepts the dialog.
 * Errors of camera or capture end up in the status label and leave the dialog open.
 */
#include "jobs/ui/CameraDialog.h"

#include <QCamera>
#include <QCameraDevice>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "core/AppContext.h"

namespace rs {

CameraDialog::CameraDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("拍照"));
    setObjectName(QStringLiteral("拍照"));
    video_ = new QVideoWidget(this);
    video_->setObjectName(QStringLiteral("图_摄像头"));
    video_->setMinimumSize(480, 360);
    cameras_ = new QComboBox(this);
    cameras_->setObjectName(QStringLiteral("组_摄像头"));
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        cameras_->addItem(device.description());
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("标_摄像头状态"));
    shootButton_ = new QPushButton(QStringLiteral("拍照"), this);
    shootButton_->setObjectName(QStringLiteral("按钮_拍照确定"));
    shootButton_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    cancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("摄像头"), this));
    row->addWidget(cameras_, 1);
    row->addWidget(state_, 1);
    row->addWidget(shootButton_);
    row->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(video_, 1);
    box->addLayout(row);

    capture_ = new QImageCapture(this);
    session_.setImageCapture(capture_);
    session_.setVideoOutput(video_);
    connect(capture_, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& image) { takeImage(image); });
    connect(capture_, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& text) {
                state_->setText(QStringLiteral("拍照失败：") + text);
            });
    // The button follows the readiness of the capture, so it is greyed out while a camera starts
    // or a shot is under way.
    connect(capture_, &QImageCapture::readyForCaptureChanged, shootButton_,
            &QPushButton::setEnabled);
    // activated fires for the clerk's choice only, not when the box is filled, so the first camera
    // needs the explicit useCamera(0) below.
    connect(cameras_, &QComboBox::activated, this, &CameraDialog::useCamera);
    connect(shootButton_, &QPushButton::clicked, this, &CameraDialog::shoot);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    shootButton_->setEnabled(false);
    useCamera(0);
    shootButton_->setFocus();
}

CameraDialog::~CameraDialog() {
    // Stopped while the child widgets still exist, so an activeChanged sent by stop() can still
    // write to state_.
    if (camera_) camera_->stop();
}

void CameraDialog::useCamera(int index) {
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    // The old camera is stopped before the new status text is set; otherwise its closing message
    // could overwrite that text.
    if (camera_) {
        camera_->stop();
        camera_->deleteLater();
        camera_ = nullptr;
    }
    // Without a camera the list is empty, so even index 0 fails (0 >= 0) and camera_ stays null.
    if (index < 0 || index >= devices.size()) {
        state_->setText(QStringLiteral("没有找到摄像头"));
        return;
    }
    camera_ = new QCamera(devices[index], this);
    connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        state_->setText(QStringLiteral("摄像头无法使用：") + text);
    });
    session_.setCamera(camera_);
    state_->setText(QStringLiteral("正在打开摄像头…"));
    connect(camera_, &QCamera::activeChanged, this, [this](bool active) {
        state_->setText(active ? QString() : QStringLiteral("摄像头已关闭"));
    });
    camera_->start();
}

void CameraDialog::shoot() {
    if (!capture_->isReadyForCapture()) {
        ctx_.message(QStringLiteral("摄像头还没有准备好，请稍候再拍。"));
        return;
    }
    capture_->capture();
}

void CameraDialog::takeImage(const QImage& image) {
    // A null picture is dropped and the dialog stays open for another try.
    if (image.isNull()) return;
    image_ = image;
    accept();
}

}  // namespace rs
