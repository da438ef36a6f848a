/*
 * Shows a job's photos as a row of thumbnails and takes new ones from files, the clipboard, a drop
 * or the camera. It has two modes: with holding_ set, photos wait in shown_ until storePending
 * writes them to a new job; otherwise job_ names a stored job and changes go to the database at
 * once. New pictures pass through take, which tells the modes apart, and then showAdded refreshes
 * the strip. fill rebuilds the list from shown_, so a list row and an index in shown_ are the same
 * number, on which viewing, captions and deletion rely.
 */
#include "jobs/ui/PhotoStrip.h"

#include <QCameraDevice>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMediaDevices>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "jobs/ui/CameraDialog.h"
#include "jobs/ui/PhotoViewer.h"

namespace rs {

namespace {

// The extensions stand in both cases because some platforms match file name filters
// case-sensitively.
const QString kPictureFilter =
    QStringLiteral("图片(*.jpg *.jpeg *.png *.webp *.bmp *.JPG *.JPEG *.PNG *.WEBP *.BMP)");

// Links to web addresses, as a browser may put into a drag, are left out; what remains can be
// opened as a file.
QStringList localFiles(const QMimeData* data) {
    QStringList out;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) out << url.toLocalFile();
    return out;
}

// Accepts null data and answers false. The drag and the drop handlers share this test, so what is
// welcomed on entering is also taken on dropping.
bool carriesPictures(const QMimeData* data) {
    return data && (data->hasImage() || !localFiles(data).isEmpty());
}

}  // namespace

PhotoStrip::PhotoStrip(AppContext& ctx, Database& db, QWidget* parent)
    : QWidget(parent), ctx_(ctx), db_(db) {
    setObjectName(QStringLiteral("照片栏"));
    setAcceptDrops(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("列表_照片"));
    list_->setViewMode(QListView::IconMode);
    list_->setFlow(QListView::LeftToRight);
    // Together with the capped height this keeps a single row that scrolls sideways.
    list_->setWrapping(false);
    list_->setMovement(QListView::Static);
    list_->setIconSize(QSize(96, 96));
    list_->setGridSize(QSize(112, 124));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumHeight(136);
    list_->setMaximumHeight(150);
    // A drop lands on the strip, not on the list's own drag and drop.
    list_->setDragDropMode(QAbstractItemView::NoDragDrop);
    list_->setAcceptDrops(false);
    list_->viewport()->setAcceptDrops(false);

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Otherwise Enter pressed elsewhere in a dialog could trigger one of these buttons.
        b->setAutoDefault(false);
        // Narrow enough for the processing window's tab.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 16);
        return b;
    };
    add_ = button(QStringLiteral("按钮_添加照片"), QStringLiteral("添加…"));
    add_->setToolTip(QStringLiteral("从文件添加照片（可一次选多张），也可把图片拖到这里"));
    pasteButton_ = button(QStringLiteral("按钮_粘贴照片"), QStringLiteral("粘贴"));
    pasteButton_->setToolTip(
        QStringLiteral("粘贴剪贴板里的图片（Ctrl+V），如从手机发到电脑的照片"));
    camera_ = button(QStringLiteral("按钮_拍照"), QStringLiteral("拍照"));
    view_ = button(QStringLiteral("按钮_查看照片"), QStringLiteral("查看"));
    delete_ = button(QStringLiteral("按钮_删除照片"), QStringLiteral("删除"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("标_照片数"));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {add_, pasteButton_, camera_, view_, delete_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(count_);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(list_, 1);
    box->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this,
            [this] { addFiles(ctx_.openFileNames(QString(), kPictureFilter)); });
    connect(pasteButton_, &QPushButton::clicked, this, &PhotoStrip::paste);
    connect(camera_, &QPushButton::clicked, this, &PhotoStrip::takeWithCamera);
    connect(view_, &QPushButton::clicked, this, &PhotoStrip::viewCurrent);
    connect(delete_, &QPushButton::clicked, this, &PhotoStrip::deleteCurrent);
    connect(list_, &QListWidget::itemActivated, this, [this] { viewCurrent(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    auto* pasteKey = new QShortcut(QKeySequence::Paste, this);
    // Ctrl+V works while the focus is on the strip or one of its children, and leaves pasting into
    // the window's other fields alone.
    pasteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pasteKey, &QShortcut::activated, this, &PhotoStrip::paste);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, list_);
    // Narrower than the paste key: Delete counts while the list itself has the focus, so a press
    // on one of the buttons does not ask to delete a photo.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &PhotoStrip::deleteCurrent);
    fill();
}

// An empty text means that a camera is present. The same words serve as the button's tooltip and
// as the message after a click.
QString PhotoStrip::cameraUnavailableText() {
    if (!QMediaDevices::videoInputs().isEmpty()) return {};
    return QStringLiteral(
        "没有找到摄像头。请把摄像头接到电脑上再点“拍照”；也可以用“添加照片…”选择图片文件，"
        "或把手机拍的照片发到电脑后复制，再点“粘贴”。");
}

// Leaves the holding mode and drops photos still held, so storePending has to run before this when
// a new job has just been saved.
void PhotoStrip::showJob(std::optional<qint64> job) {
    holding_ = false;
    job_ = job;
    reload();
}

void PhotoStrip::holdForNewJob() {
    holding_ = true;
    job_.reset();
    shown_.clear();
    fill();
}

// Does nothing for a stored job, whose thumbnails would otherwise vanish from the strip while
// still in the database.
void PhotoStrip::clearPending() {
    if (!holding_) return;
    shown_.clear();
    fill();
}

// Writes the held photos in their order, with the time they were taken and their captions. It
// stops at the first one not accepted and returns false; shown_ stays untouched either way, and an
// empty strip counts as success.
bool PhotoStrip::storePending(qint64 job) {
    JobPhotos photos(db_);
    for (const Shown& s : shown_)
        if (photos.add(job, s.held, s.info.taken, s.info.caption) != PhotoOutcome::Ready)
            return false;
    return true;
}

void PhotoStrip::reload() {
    shown_.clear();
    if (job_) {
        // Reads thumbnails and leaves the held part of each entry empty; picture fetches the full
        // image when it is asked for. A failed read leaves an empty strip after the message.
        const Result<QVector<PhotoThumbnail>> thumbs = JobPhotos(db_).thumbnails(*job_);
        if (!thumbs)
            ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        else
            for (const PhotoThumbnail& t : *thumbs) shown_.push_back({t, {}});
    }
    fill();
}

void PhotoStrip::fill() {
    // Remembered before clear, which resets the current row to -1.
    const int keep = list_->currentRow();
    list_->clear();
    for (const Shown& s : shown_) {
        const QPixmap thumb =
            QPixmap::fromImage(decodeStoredPhoto(s.info.thumbnail, kPhotoThumbnailSide));
        auto* item = new QListWidgetItem(QIcon(thumb),
                                         s.info.caption.isEmpty()
                                             ? s.info.taken.toString(QStringLiteral("MM-dd HH:mm"))
                                             : s.info.caption);
        item->setToolTip(dateTimeText(s.info.taken) +
                         (s.info.caption.isEmpty() ? QString() : u'\n' + s.info.caption));
        list_->addItem(item);
    }
    // After the last of five photos is deleted, keep is 4 and is clamped to row 3; with no earlier
    // selection, -1 becomes 0. The empty case is left out because std::clamp needs an upper bound
    // not below the lower one.
    if (!shown_.isEmpty()) list_->setCurrentRow(std::clamp(keep, 0, int(shown_.size()) - 1));
    count_->setText(QStringLiteral("%1/%2张").arg(shown_.size()).arg(kPhotosPerJob));
    // Called directly as well, since the current row may not have changed while the job or the
    // mode did.
    updateButtons();
}

void PhotoStrip::updateButtons() {
    const bool usable = holding_ || job_.has_value();
    for (QPushButton* b : {add_, pasteButton_, camera_}) b->setEnabled(usable);
    const bool any = usable && list_->currentRow() >= 0;
    view_->setEnabled(any);
    delete_->setEnabled(any);
}

void PhotoStrip::showCameraState() {
    const QString why = cameraUnavailableText();
    camera_->setToolTip(why.isEmpty() ? QStringLiteral("用接在电脑上的摄像头拍一张") : why);
}

void PhotoStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt Multimedia is asked for the cameras once the strip is on screen,
    // not when a window that folds it away opens; a camera plugged in or
    // out while it is open updates the button.
    if (!cameraWatch_) {
        cameraWatch_ = new QMediaDevices(this);
        connect(cameraWatch_, &QMediaDevices::videoInputsChanged, this,
                &PhotoStrip::showCameraState);
    }
    showCameraState();
}

// The one way in for new pictures; a refusal from the preparation is handed back as it is. In the
// holding mode the limit is checked here, for a stored job the outcome of add is returned.
PhotoOutcome PhotoStrip::take(const PhotoPreparation& prepared) {
    if (prepared.outcome != PhotoOutcome::Ready) return prepared.outcome;
    const QDateTime now = ctx_.now();
    if (holding_) {
        if (shown_.size() >= kPhotosPerJob) return PhotoOutcome::Full;
        // Counts on from the last position instead of the number of photos: after the second of
        // three is removed, the next gets 4 and not a second 3.
        const int position = shown_.isEmpty() ? 1 : shown_.last().info.position + 1;
        shown_.push_back({{position, prepared.photo.thumbnail, now, {}}, prepared.photo});
        return PhotoOutcome::Ready;
    }
    if (!job_) return PhotoOutcome::Failed;
    return JobPhotos(db_).add(*job_, prepared.photo, now);
}

void PhotoStrip::tellRefused(const QStringList& refusals) {
    if (refusals.isEmpty()) return;
    if (refusals.size() == 1) {
        ctx_.message(refusals.first());
        return;
    }
    ctx_.message(QStringLiteral("有%1张图片没有添加：\n").arg(refusals.size()) +
                 refusals.join(u'\n'));
}

// An empty list, as from a file dialog that was cancelled, changes nothing. An unusable file is
// noted and the next one tried, but Full ends the loop, since the remaining files would be refused
// too.
void PhotoStrip::addFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    QStringList refusals;
    int added = 0;
    for (const QString& path : paths) {
        const PhotoOutcome outcome = take(preparePhotoFile(path));
        if (outcome == PhotoOutcome::Ready) {
            ++added;
            continue;
        }
        refusals << QFileInfo(path).fileName() + QStringLiteral("：") + photoOutcomeText(outcome);
        if (outcome == PhotoOutcome::Full) break;
    }
    // The strip is refreshed once for the whole batch and before the message, so the clerk sees
    // what was added while reading what was not.
    if (added > 0) showAdded();
    tellRefused(refusals);
}

void PhotoStrip::addImage(const QImage& image, const QString& source) {
    const PhotoOutcome outcome = take(preparePhotoImage(image));
    if (outcome != PhotoOutcome::Ready) {
        tellRefused({source + QStringLiteral("：") + photoOutcomeText(outcome)});
        return;
    }
    showAdded();
}

void PhotoStrip::showAdded() {
    // A stored job's strip is read again: the positions are the store's.
    if (holding_)
        fill();
    else
        reload();
    list_->setCurrentRow(int(shown_.size()) - 1);
    emit photosChanged();
}

void PhotoStrip::paste() {
    // The keyboard shortcut gets here even when the paste button is disabled, so the test is
    // repeated.
    if (!holding_ && !job_) return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Image data comes before files, so a clipboard carrying both adds the one image.
    if (data && data->hasImage()) {
        addImage(qvariant_cast<QImage>(data->imageData()), QStringLiteral("剪贴板"));
        return;
    }
    if (data && !localFiles(data).isEmpty()) {
        addFiles(localFiles(data));
        return;
    }
    ctx_.message(QStringLiteral("剪贴板里没有图片！请先在别的程序里复制图片或图片文件。"));
}

void PhotoStrip::takeWithCamera() {
    if (!holding_ && !job_) return;
    if (const QString why = cameraUnavailableText(); !why.isEmpty()) {
        ctx_.message(why);
        return;
    }
    CameraDialog camera(ctx_, this);
    // An accepted dialog can still hold no image, which is then treated like a cancelled one.
    if (ctx_.execModal(&camera) != QDialog::Accepted || camera.image().isNull()) return;
    addImage(camera.image(), QStringLiteral("摄像头"));
}

void PhotoStrip::viewCurrent() {
    const int row = list_->currentRow();
    if (row < 0 || row >= size()) return;
    // The viewer gets the strip and a starting row, not a picture, so the strip must outlive it;
    // running it modally inside this call ensures that.
    PhotoViewer viewer(ctx_, *this, row, this);
    ctx_.execModal(&viewer);
    // Gives the keyboard back to the list, where the Delete key is bound.
    list_->setFocus();
}

void PhotoStrip::deleteCurrent() {
    const int row = list_->currentRow();
    if (row < 0 || row >= size()) return;
    if (ctx_.message(QStringLiteral("确定删除第%1张照片吗？").arg(row + 1), kDefaultCaption,
                     MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!removeAt(row)) ctx_.message(QStringLiteral("删除失败！"));
}

// Returns an empty array for an index out of range, without a job or when the read fails. A stored
// picture is looked up by the position that came with its thumbnail, not by the index.
QByteArray PhotoStrip::picture(int index) {
    if (index < 0 || index >= size()) return {};
    if (holding_) return shown_[index].held.jpeg;
    if (!job_) return {};
    return JobPhotos(db_).picture(*job_, shown_[index].info.position).value_or(QByteArray());
}

bool PhotoStrip::removeAt(int index) {
    if (index < 0 || index >= size()) return false;
    if (holding_) {
        shown_.removeAt(index);
        fill();
    } else {
        // The row goes from the database first, and a failure returns before the strip changes, so
        // it keeps showing what is stored.
        if (!job_ || !JobPhotos(db_).remove(*job_, shown_[index].info.position)) return false;
        reload();
    }
    emit photosChanged();
    return true;
}

// For a stored job the caption is written to the database before shown_ changes. A caption of
// blanks is trimmed to an empty one, and the thumbnail then shows the time of the photo again.
bool PhotoStrip::setCaptionAt(int index, const QString& caption) {
    if (index < 0 || index >= size()) return false;
    const QString text = caption.trimmed();
    if (!holding_ &&
        (!job_ || !JobPhotos(db_).setCaption(*job_, shown_[index].info.position, text)))
        return false;
    shown_[index].info.caption = text;
    fill();
    // fill keeps the row that was current, which need not be the one just captioned.
    list_->setCurrentRow(index);
    emit photosChanged();
    return true;
}

// Without a job or the holding mode the drag is not accepted, and Qt then delivers no drop.
void PhotoStrip::dragEnterEvent(QDragEnterEvent* event) {
    if ((holding_ || job_) && carriesPictures(event->mimeData())) event->acceptProposedAction();
}

void PhotoStrip::dragMoveEvent(QDragMoveEvent* event) {
    if ((holding_ || job_) && carriesPictures(event->mimeData())) event->acceptProposedAction();
}

void PhotoStrip::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!carriesPictures(data)) return;
    event->acceptProposedAction();
    // Files go before image data, the reverse of paste: when a drag carries both, each file is
    // added and can be named in a refusal.
    if (const QStringList files = localFiles(data); !files.isEmpty())
        addFiles(files);
    else
        addImage(qvariant_cast<QImage>(data->imageData()), QStringLiteral("拖入的图片"));
}

}  // namespace rs
