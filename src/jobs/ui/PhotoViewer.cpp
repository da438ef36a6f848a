/*
 * Enlarges one picture of a PhotoStrip, which stays the holder of the pictures and captions; the
 * dialog itself keeps an index and the decoded image. Paging and deleting both end in showAt,
 * which loads the index, fills the caption box and sets the buttons. Because showAt overwrites the
 * caption box, paging and leaving store a changed caption first. An emptied strip closes the
 * dialog.
 */
#include "jobs/ui/PhotoViewer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/db/TextForms.h"
#include "jobs/JobPhotos.h"
#include "jobs/ui/PhotoStrip.h"

namespace rs {

PhotoViewer::PhotoViewer(AppContext& ctx, PhotoStrip& strip, int index, QWidget* parent)
    : QDialog(parent), ctx_(ctx), strip_(strip) {
    setWindowTitle(QStringLiteral("照片"));
    setObjectName(QStringLiteral("照片"));
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("图_照片"));
    image_->setAlignment(Qt::AlignCenter);
    image_->setMinimumSize(320, 240);
    // Ignored keeps the pixmap's own size out of the layout; otherwise the window could not be
    // made smaller than the picture last drawn.
    image_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    about_ = new QLabel(this);
    about_->setObjectName(QStringLiteral("标_照片信息"));
    caption_ = new QLineEdit(this);
    caption_->setObjectName(QStringLiteral("编_照片说明"));
    caption_->setMaxLength(100);
    caption_->setPlaceholderText(QStringLiteral("说明（如：左下角划痕），回车保存"));
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Enter in the caption box must only keep the caption, not press a button of the dialog as
        // well.
        b->setAutoDefault(false);
        return b;
    };
    previous_ = button(QStringLiteral("按钮_上一张"), QStringLiteral("上一张"));
    next_ = button(QStringLiteral("按钮_下一张"), QStringLiteral("下一张"));
    delete_ = button(QStringLiteral("按钮_删除本张"), QStringLiteral("删除"));
    QPushButton* close = button(QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));
    auto* row = new QHBoxLayout;
    row->addWidget(about_, 1);
    row->addWidget(new QLabel(QStringLiteral("说明"), this));
    row->addWidget(caption_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    buttons->addStretch(1);
    buttons->addWidget(delete_);
    buttons->addWidget(close);
    auto* box = new QVBoxLayout(this);
    box->addWidget(image_, 1);
    box->addLayout(row);
    box->addLayout(buttons);
    connect(previous_, &QPushButton::clicked, this, [this] { move(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { move(1); });
    connect(delete_, &QPushButton::clicked, this, &PhotoViewer::deleteShown);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(caption_, &QLineEdit::returnPressed, this, &PhotoViewer::keepCaption);
    resize(900, 720);
    showAt(index);
    // Focus starts outside the caption box, so that Delete means the photo and not a character of
    // the caption.
    close->setFocus();
}

// A step past either end is clamped by showAt: at index 0 a step of -1 shows index 0 again.
void PhotoViewer::move(int step) {
    keepCaption();
    showAt(index_ + step);
}

void PhotoViewer::reject() {
    // A caption typed and not yet kept is kept on leaving.
    if (strip_.size() > 0) keepCaption();
    QDialog::reject();
}

void PhotoViewer::showAt(int index) {
    if (strip_.size() == 0) {
        // The base class is called directly, as no photo is left whose caption could be kept.
        QDialog::reject();
        return;
    }
    // After the last of three photos is deleted, index 2 with size 2 becomes 1. The empty strip
    // has to be ruled out above, as the upper bound would be -1.
    index_ = std::clamp(index, 0, strip_.size() - 1);
    picture_ = decodeStoredPhoto(strip_.picture(index_), kPhotoLongSide);
    const auto& info = strip_.info(index_);
    about_->setText(QStringLiteral("第%1张，共%2张　拍摄时间 %3")
                        .arg(index_ + 1)
                        .arg(strip_.size())
                        .arg(dateTimeText(info.taken)));
    caption_->setText(info.caption);
    previous_->setEnabled(index_ > 0);
    next_->setEnabled(index_ + 1 < strip_.size());
    // The text replaces the previous photo's pixmap, and drawPicture leaves it alone while
    // picture_ is null.
    if (picture_.isNull()) image_->setText(QStringLiteral("照片无法读取！"));
    drawPicture();
}

// Scales from the decoded picture each time, so repeated resizing loses no detail. A 1600 by 1200
// picture in an 800 by 300 label is drawn 400 by 300.
void PhotoViewer::drawPicture() {
    if (picture_.isNull()) return;
    image_->setPixmap(QPixmap::fromImage(
        picture_.scaled(image_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PhotoViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    drawPicture();
}

void PhotoViewer::keepCaption() {
    // Also covers an empty strip, where index_ is still 0 and the size is 0.
    if (index_ >= strip_.size()) return;
    if (caption_->text().trimmed() == strip_.info(index_).caption) return;
    if (!strip_.setCaptionAt(index_, caption_->text())) ctx_.message(QStringLiteral("保存失败！"));
}

void PhotoViewer::deleteShown() {
    if (ctx_.message(QStringLiteral("确定删除第%1张照片吗？").arg(index_ + 1), kDefaultCaption,
                     MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!strip_.removeAt(index_)) {
        ctx_.message(QStringLiteral("删除失败！"));
        return;
    }
    // The same index now holds the following photo, or is clamped to the new last one.
    showAt(index_);
}

// PgUp and PgDn page even while the caption is being typed; Left, Right and Delete then stay with
// the text. Esc reaches reject through the base class.
void PhotoViewer::keyPressEvent(QKeyEvent* event) {
    // The caption box keeps its own arrows.
    const bool typing = caption_->hasFocus();
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            if (typing && event->key() == Qt::Key_Left) break;
            move(-1);
            return;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            if (typing && event->key() == Qt::Key_Right) break;
            move(1);
            return;
        case Qt::Key_Delete:
            if (typing) break;
            deleteShown();
            return;
        default:
            break;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace rs
