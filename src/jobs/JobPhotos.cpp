/*
 * Turns a picture from a file, from bytes or from memory into a bounded JPEG with a thumbnail, and
 * keeps such pairs as rows of 维修照片. A file is checked and read, its bytes are decoded, and the
 * decoded image is scaled and encoded; each stage hands on to the next or stops with its own
 * outcome. Preparing uses no database, so the slow work can be done before JobPhotos::add opens
 * its transaction and locks the job. A stored photo is addressed by job number and position, and a
 * position stays with its photo when others are removed.
 */
#include "jobs/JobPhotos.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"

namespace rs {

namespace {

// Decoding a picture needs its pixels at once: the reader may take what
// the largest accepted picture needs (4 bytes a pixel), no more.
constexpr int kDecodeLimitMegabytes = int(kPhotoMaxPixels * 4 / (1024 * 1024)) + 16;

// Empty bytes mean that encoding failed; preparePhotoImage tests for that.
QByteArray jpegOf(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// The picture on white (JPEG has no transparency), as 24-bit colour.
QImage flattened(const QImage& image) {
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    // Painting ends before the image is returned, so that no painter is still active on it when it
    // is handed over.
    painter.end();
    return out;
}

// Shrinks but does not enlarge: with a long side of 1000, 4000 × 3000 becomes 1000 × 750 and 800 ×
// 600 stays as it is.
QSize boundedBy(const QSize& size, int longSide) {
    if (std::max(size.width(), size.height()) <= longSide) return size;
    return size.scaled(longSide, longSide, Qt::KeepAspectRatio);
}

}  // namespace

// Ready has an empty text. Failed leaves the switch for the general message at the end; there is
// no default case, so a compiler can warn when a new outcome is not handled here.
QString photoOutcomeText(PhotoOutcome outcome) {
    switch (outcome) {
        case PhotoOutcome::Ready:
            return {};
        case PhotoOutcome::NotAPicture:
            return QStringLiteral("这个文件不是图片，请选择JPEG、PNG、WebP或BMP图片！");
        case PhotoOutcome::Damaged:
            return QStringLiteral("图片已损坏，无法读取！");
        case PhotoOutcome::TooLarge:
            return QStringLiteral("图片太大（超过1亿像素），无法读取！");
        case PhotoOutcome::Folder:
            return QStringLiteral("这是一个文件夹，请选择图片文件！");
        case PhotoOutcome::Unreadable:
            return QStringLiteral("无法打开这个文件！");
        case PhotoOutcome::Full:
            return QStringLiteral("每台机器最多保存%1张照片！").arg(kPhotosPerJob);
        case PhotoOutcome::Failed:
            break;
    }
    return QStringLiteral("照片保存失败！");
}

PhotoPreparation preparePhotoFile(const QString& path) {
    const QFileInfo info(path);
    // Tested first, because a folder would also fail the isFile() test below and be reported as
    // unreadable.
    if (info.isDir()) return {PhotoOutcome::Folder, {}};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return {PhotoOutcome::Unreadable, {}};
    // No camera's picture comes near this: a file that big is not read whole.
    if (info.size() > kPhotoMaxFileBytes) return {PhotoOutcome::TooLarge, {}};
    const QByteArray data = file.readAll();
    // A read that breaks off midway leaves part of the data; without this check it would be
    // reported as a damaged picture instead of an unreadable file.
    if (file.error() != QFileDevice::NoError) return {PhotoOutcome::Unreadable, {}};
    return preparePhotoData(data);
}

PhotoPreparation preparePhotoData(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // upright by the orientation tag
    // The reader has no file name to go by, so the content decides whether this is a picture.
    if (!reader.canRead()) return {PhotoOutcome::NotAPicture, {}};
    // The header's size, before a pixel is decoded.
    const QSize size = reader.size();
    // Widened before multiplying: 50000 × 50000 is 2.5 billion, more than a 32-bit int holds. A
    // format that does not tell its size up front passes here and is measured in preparePhotoImage
    // after decoding.
    if (size.isValid() && qint64(size.width()) * size.height() > kPhotoMaxPixels)
        return {PhotoOutcome::TooLarge, {}};
    // The limit is static and holds for every QImageReader in the process, so a higher one set
    // elsewhere is kept.
    QImageReader::setAllocationLimit(
        std::max(QImageReader::allocationLimit(), kDecodeLimitMegabytes));
    // Decoded straight at the stored size where the format can (JPEG).
    if (size.isValid()) reader.setScaledSize(boundedBy(size, kPhotoLongSide));
    // The scaled size applies before the orientation turn. As the bound is the same for both
    // sides, a picture turned by 90 degrees still fits. A null image here means that the format
    // was recognised but its pixels could not be decoded.
    const QImage image = reader.read();
    if (image.isNull()) return {PhotoOutcome::Damaged, {}};
    return preparePhotoImage(image);
}

// Gives a null image when the header shows no size or a side longer than longSide, before any
// pixel is decoded; a picture over the bound is refused, not scaled down.
QImage decodeStoredPhoto(const QByteArray& jpeg, int longSide) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || std::max(size.width(), size.height()) > longSide) return {};
    return reader.read();
}

PhotoPreparation preparePhotoImage(const QImage& image) {
    if (image.isNull()) return {PhotoOutcome::NotAPicture, {}};
    // Checked here as well, since an image can come in directly without passing through
    // preparePhotoData.
    if (qint64(image.width()) * image.height() > kPhotoMaxPixels)
        return {PhotoOutcome::TooLarge, {}};
    const QSize stored = boundedBy(image.size(), kPhotoLongSide);
    const QImage picture =
        flattened(stored == image.size()
                      ? image
                      : image.scaled(stored, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Made from the picture already reduced, which is less work than scaling the source a second
    // time.
    const QImage thumbnail = picture.scaled(boundedBy(picture.size(), kPhotoThumbnailSide),
                                            Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The size handed along is that of the stored JPEG, not of the source.
    PreparedPhoto photo{jpegOf(picture, 85), jpegOf(thumbnail, 80), picture.size()};
    if (photo.jpeg.isEmpty() || photo.thumbnail.isEmpty()) return {PhotoOutcome::Failed, {}};
    return {PhotoOutcome::Ready, photo};
}

// Ready here means that the photo is stored. Each earlier return leaves the transaction
// uncommitted.
PhotoOutcome JobPhotos::add(qint64 jobNumber, const PreparedPhoto& photo, const QDateTime& taken,
                            const QString& caption) {
    Transaction tx(db_, "photo added");
    if (!tx.active()) return PhotoOutcome::Failed;
    // Two counters adding at once take positions one after the other.
    if (!lockRows(db_, QStringLiteral("维修业务"), QStringLiteral("\"业务编号\" = ?"), {jobNumber}))
        return PhotoOutcome::Failed;
    QSqlQuery q = db_.query(QStringLiteral("SELECT count(*), coalesce(max(\"位置\"), 0) FROM "
                                           "\"维修照片\" WHERE \"业务编号\" = ?"),
                            {jobNumber});
    if (!q.isActive() || !q.next()) return PhotoOutcome::Failed;
    // Counted after the lock is taken, so that two counters cannot both fill the last free place.
    if (q.value(0).toInt() >= kPhotosPerJob) return PhotoOutcome::Full;
    // One past the highest position, not the count: after photo 2 of 1, 2, 3 is removed the count
    // is 2, and count + 1 would collide with photo 3, while this gives 4. The first photo gets 1
    // through the coalesce.
    const int position = q.value(1).toInt() + 1;
    q.finish();
    // A null QString would be bound as SQL NULL, so a missing caption is stored as an empty text;
    // setCaption does the same.
    if (!db_.exec(QStringLiteral("INSERT INTO \"维修照片\" (\"业务编号\", \"位置\", \"照片\", "
                                 "\"缩略图\", \"拍摄时间\", \"说明\") VALUES (?, ?, ?, ?, ?, ?)"),
                  {jobNumber, position, photo.jpeg, photo.thumbnail, toDbDateTime(taken),
                   caption.isNull() ? QStringLiteral("") : caption}) ||
        !tx.commit())
        return PhotoOutcome::Failed;
    return PhotoOutcome::Ready;
}

Result<QVector<PhotoThumbnail>> JobPhotos::thumbnails(qint64 jobNumber) {
    // Leaves out the full pictures, so that listing a job does not load them; picture() fetches
    // them one at a time.
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"位置\", \"缩略图\", \"拍摄时间\", \"说明\" FROM \"维修照片\" "
                       "WHERE \"业务编号\" = ? ORDER BY \"位置\""),
        {jobNumber});
    if (!q.isActive()) return db_.lastFailure();
    QVector<PhotoThumbnail> out;
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toByteArray(), fromDbDateTime(q.value(2)),
                       q.value(3).toString()});
    // next() returns false at the end and on an error alike; without this check a list cut short
    // would pass for a complete one.
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

Result<QByteArray> JobPhotos::picture(qint64 jobNumber, int position) {
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"照片\" FROM \"维修照片\" WHERE "
                                           "\"业务编号\" = ? AND \"位置\" = ?"),
                            {jobNumber, position});
    if (!q.isActive()) return db_.lastFailure();
    // No photo at this position is a success with empty bytes, not a failure.
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

Result<void> JobPhotos::setCaption(qint64 jobNumber, int position, const QString& caption) {
    int changed = 0;
    if (!db_.exec(QStringLiteral("UPDATE \"维修照片\" SET \"说明\" = ? WHERE \"业务编号\" = ? AND "
                                 "\"位置\" = ?"),
                  {caption.isNull() ? QStringLiteral("") : caption, jobNumber, position}, &changed))
        return db_.lastFailure();
    // An UPDATE that matches no row still succeeds, so the row count has to tell that the photo
    // does not exist.
    if (changed != 1)
        return fail(QStringLiteral("no photo %1 of job %2").arg(position).arg(jobNumber));
    return {};
}

Result<void> JobPhotos::remove(qint64 jobNumber, int position) {
    Transaction tx(db_, "photo removed");
    if (!tx.active()) return db_.lastFailure();
    // Read before the row is deleted, as the operation record needs these values. The length is
    // taken in the database, so the picture itself is not fetched.
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"拍摄时间\", \"说明\", length(\"照片\") FROM "
                                           "\"维修照片\" WHERE \"业务编号\" = ? AND \"位置\" = ?"),
                            {jobNumber, position});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next())
        return fail(QStringLiteral("no photo %1 of job %2").arg(position).arg(jobNumber));
    // The record keeps what is said of the picture, not its bytes.
    const QVector<FieldChange> changes{
        {QStringLiteral("照片"), QStringLiteral("第%1张").arg(position), {}},
        {QStringLiteral("拍摄时间"), q.value(0), {}},
        {QStringLiteral("说明"), q.value(1), {}},
        {QStringLiteral("字节"), q.value(2), {}}};
    // Released after the values have been copied into changes and before the same connection
    // writes.
    q.finish();
    int removed = 0;
    // The record and the deletion share one transaction, so a deletion that fails leaves no record
    // of a removal behind. The remaining photos are not renumbered.
    if (!recordOperation(db_, {QStringLiteral("维修处理"), QStringLiteral("删除照片"),
                               jobNumberText(jobNumber), changes}) ||
        !db_.exec(
            QStringLiteral("DELETE FROM \"维修照片\" WHERE \"业务编号\" = ? AND \"位置\" = ?"),
            {jobNumber, position}, &removed) ||
        removed != 1 || !tx.commit())
        return db_.lastFailure();
    return {};
}

// A job without photos and an unknown job number both give 0.
Result<int> JobPhotos::count(qint64 jobNumber) {
    const auto n = db_.scalar(
        QStringLiteral("SELECT count(*) FROM \"维修照片\" WHERE \"业务编号\" = ?"), {jobNumber});
    if (!n) return db_.lastFailure();
    return n->toInt();
}

}  // namespace rs
