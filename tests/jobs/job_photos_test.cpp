// Photos of a job's machine: what each kind of input becomes, and the
// store that keeps them by job and position.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "jobs/JobPhotos.h"

using namespace rs;

namespace {

const QDateTime kTaken(QDate(2011, 2, 17), QTime(10, 5));

// A picture of the size asked, left half red, right half blue, so that a
// turn shows where the halves went.
QImage halves(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(Qt::blue);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

QByteArray encoded(const QImage& image, const char* format,
                   QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    return writer.write(image) ? bytes : QByteArray();
}

quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims width × height pixels and holds none of them.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray png = encoded(QImage(1, 1, QImage::Format_RGB32), "png");
    // IHDR's width and height follow the signature (8), length (4), type
    // (4); its CRC covers type and data (17 bytes from 12).
    const auto put = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) png[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    put(16, width);
    put(20, height);
    put(29, crc32Of(png.mid(12, 17)));
    return png;
}

QImage solid(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage decoded(const QByteArray& jpeg) {
    QImage image;
    image.loadFromData(jpeg, "JPEG");
    return image;
}

}  // namespace

class JobPhotosTest : public QObject {
    Q_OBJECT
  private slots:
    void inputs_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QString>("leftColour");  // of the stored picture's left edge
        QTest::newRow("large JPEG turned by its orientation tag")
            << encoded(halves(4000, 3000), "jpeg", QImageIOHandler::TransformationRotate90)
            << int(PhotoOutcome::Ready) << QSize(1200, 1600) << "blue-or-red";
        QTest::newRow("PNG with transparency, on white")
            << encoded(halves(300, 200, QImage::Format_ARGB32_Premultiplied).copy(0, 0, 300, 200),
                       "png")
            << int(PhotoOutcome::Ready) << QSize(300, 200) << "red";
        QTest::newRow("tiny picture, never enlarged")
            << encoded(solid(2, 1, Qt::red), "png") << int(PhotoOutcome::Ready) << QSize(2, 1)
            << "red";
        QTest::newRow("BMP") << encoded(halves(64, 48), "bmp") << int(PhotoOutcome::Ready)
                             << QSize(64, 48) << "red";
        // A phone's chat sends WebP (Qt's image-format plugins, a dependency).
        QTest::newRow("WebP") << encoded(halves(320, 240), "webp") << int(PhotoOutcome::Ready)
                              << QSize(320, 240) << "red";
        QTest::newRow("damaged JPEG")
            << encoded(halves(640, 480), "jpeg").left(200) + QByteArray(400, '\x17')
            << int(PhotoOutcome::Damaged) << QSize() << "";
        QTest::newRow("not a picture")
            << QByteArray("维修单\n价格 88.5\n") << int(PhotoOutcome::NotAPicture) << QSize() << "";
        QTest::newRow("200 megapixels by its header")
            << pngHeaderOnly(20000, 10000) << int(PhotoOutcome::TooLarge) << QSize() << "";
    }
    // What each kind of input becomes: a JPEG of at most 1600 pixels on
    // its long side and a thumbnail, or the reason it is refused.
    void inputs() {
        QFETCH(QByteArray, data);
        QFETCH(int, outcome);
        QFETCH(QSize, stored);
        QFETCH(QString, leftColour);
        QVERIFY(!data.isEmpty());
        const PhotoPreparation p = preparePhotoData(data);
        QCOMPARE(int(p.outcome), outcome);
        if (p.outcome != PhotoOutcome::Ready) {
            QVERIFY(p.photo.jpeg.isEmpty());
            QVERIFY(!photoOutcomeText(p.outcome).isEmpty());
            return;
        }
        const QImage picture = decoded(p.photo.jpeg);
        QCOMPARE(picture.size(), stored);
        QCOMPARE(p.photo.size, stored);
        const QImage thumbnail = decoded(p.photo.thumbnail);
        QVERIFY(std::max(thumbnail.width(), thumbnail.height()) <= kPhotoThumbnailSide);
        const QColor left = picture.pixelColor(0, picture.height() / 2);
        const QColor top = picture.pixelColor(picture.width() / 2, 0);
        if (leftColour == QStringLiteral("blue-or-red")) {
            // Turned a quarter: the halves are top and bottom now.
            QVERIFY2(
                std::abs(top.red() -
                         picture.pixelColor(picture.width() / 2, picture.height() - 1).red()) > 150,
                "the picture was not turned upright");
        } else {
            QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
        }
    }

    // A picture with transparency shows white where it was transparent.
    void transparencyIsWhite() {
        QImage clear(40, 40, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const PhotoPreparation p = preparePhotoImage(clear);
        QCOMPARE(p.outcome, PhotoOutcome::Ready);
        const QColor c = decoded(p.photo.jpeg).pixelColor(20, 20);
        QVERIFY2(c.red() > 245 && c.green() > 245 && c.blue() > 245, qPrintable(c.name()));
    }

    void filesAndFolders() {
        QTemporaryDir dir;
        QCOMPARE(preparePhotoFile(dir.path()).outcome, PhotoOutcome::Folder);
        QCOMPARE(preparePhotoFile(dir.filePath(QStringLiteral("无.jpg"))).outcome,
                 PhotoOutcome::Unreadable);
        const QString path = dir.filePath(QStringLiteral("机器.webp"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(encoded(halves(800, 600), "png"));  // the name does not decide, the bytes do
        f.close();
        QCOMPARE(preparePhotoFile(path).outcome, PhotoOutcome::Ready);
    }

    // Kept by job and position; thumbnails read alone; at most 20 a job;
    // a deletion leaves the other positions as they were.
    void storedByJobAndPosition() {
        test::TestWorkspace tw;
        QVERIFY(test::addJob(tw.db(), test::JobSeed(15)));
        QVERIFY(test::addJob(tw.db(), test::JobSeed(16)));
        JobPhotos photos(tw.db());
        const PreparedPhoto photo = preparePhotoImage(halves(1000, 800)).photo;
        for (int i = 1; i <= kPhotosPerJob; ++i)
            QCOMPARE(photos.add(15, photo, kTaken.addSecs(i), QStringLiteral("第%1张").arg(i)),
                     PhotoOutcome::Ready);
        QCOMPARE(photos.add(15, photo, kTaken), PhotoOutcome::Full);
        QCOMPARE(photos.add(16, photo, kTaken), PhotoOutcome::Ready);
        QCOMPARE(photos.count(15).value(), kPhotosPerJob);
        QCOMPARE(photos.picture(15, 3).value(), photo.jpeg);  // byte for byte
        QVERIFY(photos.remove(15, 3));
        QVERIFY(!photos.remove(15, 3));
        QVERIFY(photos.setCaption(15, 4, QStringLiteral("右侧划痕")));
        const QVector<PhotoThumbnail> thumbs = photos.thumbnails(15).value();
        QCOMPARE(thumbs.size(), kPhotosPerJob - 1);
        QCOMPARE(thumbs[2].position, 4);
        QCOMPARE(thumbs[2].caption, QStringLiteral("右侧划痕"));
        QCOMPARE(thumbs[2].taken, kTaken.addSecs(4));
        QCOMPARE(thumbs[0].thumbnail, photo.thumbnail);
        // The deletion is recorded without the picture's bytes.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"操作\" || \"对象\" FROM \"操作记录\" ORDER BY "
                                          "\"序号\" DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("删除照片YW-15"));
        QVERIFY(
            tw.scalar(QStringLiteral("SELECT max(length(\"内容\")) FROM \"操作记录\"")).toInt() <
            400);
        // A freed position is not taken again: the next goes after the last.
        QCOMPARE(photos.add(15, photo, kTaken), PhotoOutcome::Ready);
        QCOMPARE(photos.thumbnails(15)->last().position, kPhotosPerJob + 1);
    }
};

QTEST_GUILESS_MAIN(JobPhotosTest)
#include "job_photos_test.moc"
