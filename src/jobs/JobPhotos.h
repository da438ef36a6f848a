#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>

#include "core/db/PictureBounds.h"
#include "core/db/Result.h"

namespace rs {

class Database;

// A picture made ready to store: turned upright by its orientation tag,
// scaled to at most kPhotoLongSide pixels on its long side (never up),
// flattened onto white, as a JPEG of quality about 85, with a thumbnail.
struct PreparedPhoto {
    QByteArray jpeg;
    QByteArray thumbnail;
    QSize size;  // of the stored picture
};

// Why a picture was not taken, or that it was.
enum class PhotoOutcome {
    Ready,
    NotAPicture,  // no image format knows the file
    Damaged,      // its format is known but it does not decode
    TooLarge,     // more than kPhotoMaxPixels: refused before decoding
    Folder,       // a folder was given
    Unreadable,   // the file could not be opened
    Full,         // the job holds kPhotosPerJob pictures already
    Failed,       // it could not be stored
};

constexpr int kPhotoLongSide = 1600;
constexpr int kPhotoThumbnailSide = 160;
constexpr qint64 kPhotoMaxPixels = 100'000'000;
constexpr qint64 kPhotoMaxFileBytes = 256LL * 1024 * 1024;

// The clerk's message for an outcome other than Ready ("…不是图片文件！").
QString photoOutcomeText(PhotoOutcome outcome);

struct PhotoPreparation {
    PhotoOutcome outcome = PhotoOutcome::Failed;
    PreparedPhoto photo;
};
// A picture file (JPEG, PNG, WebP, BMP …) as the strip adds it.
PhotoPreparation preparePhotoFile(const QString& path);
// Picture bytes (a drop, a download), read the same way.
PhotoPreparation preparePhotoData(const QByteArray& data);
// A picture already decoded (the clipboard, the camera).
PhotoPreparation preparePhotoImage(const QImage& image);

// A stored picture or thumbnail decoded for the screen or paper; a null
// image when it does not decode or is larger than the program stores
// (longSide: kPhotoLongSide for a picture, kPhotoThumbnailSide for a
// thumbnail), so that a planted picture cannot take the memory.
QImage decodeStoredPhoto(const QByteArray& jpeg, int longSide);

// A stored picture's thumbnail and what is said of it: what the panes read.
struct PhotoThumbnail {
    int position = 0;  // 1, 2, 3 … in the order added
    QByteArray thumbnail;
    QDateTime taken;
    QString caption;
};

// The pictures of jobs (维修照片).
class JobPhotos {
  public:
    explicit JobPhotos(Database& db) : db_(db) {}

    // Appends the picture at the next position; Full at kPhotosPerJob.
    PhotoOutcome add(qint64 jobNumber, const PreparedPhoto& photo, const QDateTime& taken,
                     const QString& caption = {});
    // The job's thumbnails in position order, without the pictures.
    Result<QVector<PhotoThumbnail>> thumbnails(qint64 jobNumber);
    // One picture, whole; empty when there is none at that position.
    Result<QByteArray> picture(qint64 jobNumber, int position);
    Result<void> setCaption(qint64 jobNumber, int position, const QString& caption);
    // Deletes one picture (recorded in the operations record without its
    // bytes); the others keep their positions.
    Result<void> remove(qint64 jobNumber, int position);
    Result<int> count(qint64 jobNumber);

  private:
    Database& db_;
};

}  // namespace rs
