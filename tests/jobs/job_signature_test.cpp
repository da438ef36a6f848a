// The customer's signature: kept as strokes and as a picture, one per job
// and occasion.
#include <QtTest>

#include "Seeds.h"
#include "TestWorkspace.h"
#include "jobs/JobSignature.h"

using namespace rs;

namespace {

SignatureStrokes zigzag() {
    SignatureStrokes s;
    s.area = QSize(400, 150);
    s.strokes << QPolygonF({QPointF(20, 100), QPointF(60.4, 30.6), QPointF(100, 110)})
              << QPolygonF({QPointF(150, 75)});
    return s;
}

// Dark pixels of a picture: where ink is.
int inkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
}

}  // namespace

class JobSignatureTest : public QObject {
    Q_OBJECT
  private slots:
    void strokesText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::newRow("size only") << "400 150" << true;
        QTest::newRow("two strokes") << "400 150;20,100 60,31 100,110;150,75" << true;
        QTest::newRow("no size") << ";1,2" << false;
        QTest::newRow("zero size") << "0 150;1,2" << false;
        QTest::newRow("a point without y") << "400 150;1" << false;
        QTest::newRow("letters") << "400 150;a,b" << false;
    }
    void strokesText() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        const auto s = signatureStrokesFromText(text);
        QCOMPARE(s.has_value(), reads);
        if (s) QCOMPARE(signatureStrokesText(*s), text);
    }

    void storedOncePerOccasion() {
        test::TestWorkspace tw;
        QVERIFY(test::addJob(tw.db(), test::JobSeed(15)));
        JobSignatures signatures(tw.db());
        const QDateTime at(QDate(2011, 2, 17), QTime(15, 31));
        QVERIFY(!signatures.find(15, SignatureOccasion::Intake).value());
        QVERIFY(!signatures.save(15, SignatureOccasion::Intake,
                                 SignatureStrokes{QSize(400, 150), {}}, at));
        QVERIFY(signatures.save(15, SignatureOccasion::Intake, zigzag(), at));
        const auto stored = signatures.find(15, SignatureOccasion::Intake).value();
        QVERIFY(stored);
        // Points are kept in whole pixels of the pad.
        SignatureStrokes rounded = zigzag();
        rounded.strokes[0][1] = QPointF(60, 31);
        QCOMPARE(stored->strokes, rounded);
        QCOMPARE(stored->signedAt, at);
        QImage picture;
        QVERIFY(picture.loadFromData(stored->png, "PNG"));
        QCOMPARE(picture.size(), QSize(kSignaturePictureWidth, 225));
        QVERIFY(inkPixels(picture) > 500);
        // The ink is where the strokes are: the pad's left half.
        QCOMPARE(inkPixels(picture.copy(300, 0, 300, 225)), 0);
        // Evidence is not replaced: the first signature of an occasion stays.
        SignatureStrokes other = rounded;
        other.strokes.removeLast();
        const Result<void> again = signatures.save(15, SignatureOccasion::Intake, other, at);
        QCOMPARE(again.kind(), FailureKind::Conflict);
        QCOMPARE(signatures.find(15, SignatureOccasion::Intake).value()->png, stored->png);
        // The pickup's is a signature of its own.
        QVERIFY(!signatures.find(15, SignatureOccasion::Pickup).value());
        QVERIFY(signatures.save(15, SignatureOccasion::Pickup, other, at.addDays(3)));
        QCOMPARE(signatures.find(15, SignatureOccasion::Pickup).value()->strokes, other);
    }
};

QTEST_GUILESS_MAIN(JobSignatureTest)
#include "job_signature_test.moc"
