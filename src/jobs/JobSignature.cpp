/*
 * Turns a customer's pen strokes into a compact text and a PNG, and keeps both in one row per job
 * and occasion. Saving refuses empty strokes, draws and encodes the picture first, and only then
 * opens the transaction in which it checks for an earlier signature and inserts the new one.
 * Reading goes the other way for the text, which is parsed back into strokes, while the PNG is
 * handed over as bytes for decodeSignaturePicture() to turn into an image.
 */
#include "jobs/JobSignature.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>

#include "core/db/Database.h"
#include "core/db/TextForms.h"

namespace rs {

// These names are part of the row's key: save() and find() both look rows up by them, so a changed
// name would no longer match the signatures already stored.
QString signatureOccasionName(SignatureOccasion occasion) {
    return occasion == SignatureOccasion::Intake ? QStringLiteral("接机") : QStringLiteral("取机");
}

// A list holding only strokes without points counts as empty too. A single tap is a stroke of one
// point and counts as drawn.
bool SignatureStrokes::isEmpty() const {
    for (const QPolygonF& s : strokes)
        if (!s.isEmpty()) return false;
    return true;
}

// A 600 by 200 pad with one stroke through (10.4, 20.6) and (12, 21) becomes "600 200;10,21
// 12,21". Coordinates are rounded, so strokes read back can differ from the drawn ones by up to
// half a pixel. Strokes without points are left out.
QString signatureStrokesText(const SignatureStrokes& s) {
    QString out = QStringLiteral("%1 %2").arg(s.area.width()).arg(s.area.height());
    for (const QPolygonF& stroke : s.strokes) {
        if (stroke.isEmpty()) continue;
        out += QLatin1Char(';');
        for (qsizetype i = 0; i < stroke.size(); ++i) {
            if (i > 0) out += QLatin1Char(' ');
            out += QStringLiteral("%1,%2")
                       .arg(std::lround(stroke[i].x()))
                       .arg(std::lround(stroke[i].y()));
        }
    }
    return out;
}

// One malformed number, or a point without exactly two values, rejects the whole text, so no
// half-read signature comes back. The size needs exactly one space between its numbers; between
// points extra spaces are skipped. "600 200" alone is valid and gives a pad without strokes.
std::optional<SignatureStrokes> signatureStrokesFromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(';'));
    const QStringList size = parts.value(0).split(QLatin1Char(' '));
    bool okW = false, okH = false;
    SignatureStrokes s;
    if (size.size() != 2) return std::nullopt;
    s.area = QSize(size[0].toInt(&okW), size[1].toInt(&okH));
    if (!okW || !okH || s.area.width() <= 0 || s.area.height() <= 0) return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QPolygonF stroke;
        for (const QString& point : parts[i].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList xy = point.split(QLatin1Char(','));
            bool okX = false, okY = false;
            if (xy.size() != 2) return std::nullopt;
            stroke << QPointF(xy[0].toInt(&okX), xy[1].toInt(&okY));
            if (!okX || !okY) return std::nullopt;
        }
        s.strokes << stroke;
    }
    return s;
}

QImage signaturePicture(const SignatureStrokes& s, int width) {
    // A default QSize is -1 by -1; the substitute size keeps the divisions by the pad's width
    // below defined.
    const QSize area = s.area.isValid() && !s.area.isEmpty() ? s.area : QSize(600, 200);
    // A 300 by 150 pad drawn 600 wide gets 600 * 150 / 300 = 300 rows. The lower bound of 1 keeps
    // a very flat pad from giving a null image.
    const int height = std::max(1, int(std::lround(double(width) * area.height() / area.width())));
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = double(width) / area.width();
    // The painter scales, so strokes are drawn in pad coordinates as they are. The pen is scaled
    // with them, hence the division below: at scale 2 a pen of 1.5 units gives 3 pixels.
    p.scale(scale, scale);
    // Pen width of about 3 pixels in the picture, whatever the pad's size.
    QPen pen(Qt::black, 3.0 / scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    for (const QPolygonF& stroke : s.strokes) {
        // A line needs two points, so a lone tap, such as the dot of an i, is drawn as a point.
        if (stroke.size() == 1)
            p.drawPoint(stroke.first());
        else if (stroke.size() > 1)
            p.drawPolyline(stroke);
    }
    p.end();
    return out;
}

QImage decodeSignaturePicture(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size comes from the PNG header, before any pixel is decoded, so an oversized picture is
    // turned away without memory being taken for it. Data that is not a PNG has no valid size and
    // ends here as well.
    const QSize size = reader.size();
    // As wide as the program draws them; as tall as a pad may be for that.
    if (!size.isValid() || size.width() > kSignaturePictureWidth ||
        size.height() > 8 * kSignaturePictureWidth)
        return {};
    return reader.read();
}

namespace {

// An empty array means the encoding failed; save() tests for that before it touches the database.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Black on white: eight grey levels keep the edges smooth and the file small.
    return image.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "PNG") ? bytes
                                                                                 : QByteArray();
}

}  // namespace

Result<void> JobSignatures::save(qint64 jobNumber, SignatureOccasion occasion,
                                 const SignatureStrokes& strokes, const QDateTime& signedAt) {
    if (strokes.isEmpty()) return fail(QStringLiteral("an empty signature"));
    const QByteArray png = pngOf(signaturePicture(strokes));
    if (png.isEmpty()) return fail(QStringLiteral("the signature's picture was not made"));
    Transaction tx(db_, "signature");
    if (!tx.active()) return db_.lastFailure();
    // Checked inside the transaction that also inserts, so that the answer and the insert belong
    // together. A signature found here leaves the transaction uncommitted and the first one
    // untouched.
    const auto there = db_.scalar(QStringLiteral("SELECT count(*) FROM \"维修签名\" WHERE "
                                                 "\"业务编号\" = ? AND \"场合\" = ?"),
                                  {jobNumber, signatureOccasionName(occasion)});
    if (!there) return db_.lastFailure();
    if (there->toInt() > 0)
        return fail(FailureKind::Conflict,
                    QStringLiteral("job %1 is signed already").arg(jobNumber));
    if (!db_.exec(QStringLiteral("INSERT INTO \"维修签名\" (\"业务编号\", \"场合\", \"笔迹\", "
                                 "\"图片\", \"签名时间\") VALUES (?, ?, ?, ?, ?)"),
                  {jobNumber, signatureOccasionName(occasion), signatureStrokesText(strokes), png,
                   toDbDateTime(signedAt)}) ||
        !tx.commit())
        return db_.lastFailure();
    return {};
}

// Three outcomes are kept apart: a failure when the query did not run, an empty optional when the
// job has no signature for the occasion, and the signature itself.
Result<std::optional<StoredSignature>> JobSignatures::find(qint64 jobNumber,
                                                           SignatureOccasion occasion) {
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"笔迹\", \"图片\", \"签名时间\" FROM "
                                           "\"维修签名\" WHERE \"业务编号\" = ? AND \"场合\" = ?"),
                            {jobNumber, signatureOccasionName(occasion)});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) return std::optional<StoredSignature>();
    StoredSignature s;
    // Text that cannot be parsed gives empty strokes instead of a failure, so the stored picture
    // can still be shown.
    s.strokes = signatureStrokesFromText(q.value(0).toString()).value_or(SignatureStrokes{});
    s.png = q.value(1).toByteArray();
    s.signedAt = fromDbDateTime(q.value(2));
    return std::optional<StoredSignature>(s);
}

}  // namespace rs
