// Labels with Code 128 barcodes on every stock: printed to PDF, turned into
// pictures, the barcodes read back with a decoder and nothing drawn in the
// margin of a label (so nothing is cut at its edge).
#include "widgets/Labels.h"

#include <QDir>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "widgets/Barcode.h"

using namespace rs;

namespace {

// Gives the program's standard output, or an empty string when it could not start or ran longer
// than 60 seconds. The exit code is not looked at, so callers notice a failure by the missing
// result.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Heading and price are the same on each part label; an empty model still adds an empty line.
LabelContent partLabel(const QString& name, const QString& model, const QString& code) {
    LabelContent l;
    l.heading = QStringLiteral("顺达家电维修");
    l.title = name;
    l.lines = {model};
    l.emphasis = QStringLiteral("售价 ¥12.50");
    l.code = code;
    return l;
}

// Dark pixels of the picture inside the rectangle (pixels).
int dark(const QImage& image, const QRect& r) {
    // The rectangle is clipped to the picture because pixel() is not valid outside it; one lying
    // wholly outside counts 0. Grays of 128 and lighter do not count, which leaves out faint
    // smoothing at edges.
    int n = 0;
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
}

}  // namespace

class LabelsTest : public QObject {
    Q_OBJECT
  private slots:
    void code128HasBarsAndQuietZones() {
        const auto b = code128(QStringLiteral("PJ-123"));
        // The 20 on top of the symbols is a quiet zone of 10 modules on either side, so the width
        // is 88 + 13 + 20 = 121 and the first bar starts at 10.
        QVERIFY(b);
        // Start, 6 characters, check and stop: 11 modules each but the 13 of stop.
        QCOMPARE(b->width, 11.0 * 8 + 13 + 20);
        QCOMPARE(b->bars.first().x(), 10.0);
        QVERIFY(!code128(QString()));
    }

    void everyStockPrintsReadableLabels_data() {
        // The stock travels as an int and is cast back in the test, which spares registering the
        // enum as a metatype.
        QTest::addColumn<int>("stock");
        for (LabelStock s : {LabelStock::Label40x30, LabelStock::Label50x30, LabelStock::Label60x40,
                             LabelStock::SheetA4_3x8, LabelStock::SheetA4_4x10})
            QTest::newRow(labelStockName(s).toUtf8()) << int(s);
    }
    void everyStockPrintsReadableLabels() {
        QFETCH(int, stock);
        const LabelStock s = LabelStock(stock);
        // Long names and models, long and short numbers, a job's label.
        QVector<LabelContent> labels{
            partLabel(QStringLiteral("电容"), QStringLiteral("10uF"), QStringLiteral("PJ-123")),
            partLabel(QStringLiteral("变频空调室外机主控板总成（含散热片与端子排）"),
                      QStringLiteral("KFR-35GW/BP3DN8Y-PH400(B3)-XXL-2023款"),
                      QStringLiteral("PJ-123456789")),
            partLabel(QStringLiteral("保险丝"), QString(), QStringLiteral("PJ-7")),
        };
        // Unlike the part labels this one has no heading or price, but a large title and two
        // lines, the first with a name long enough to strain the width.
        LabelContent machine;
        machine.title = QStringLiteral("YW-15");
        machine.largeTitle = true;
        machine.lines = {QStringLiteral("欧阳娜娜娜娜娜娜娜娜娜  尾号1234"),
                         QStringLiteral("收机 2011-02-17")};
        machine.code = QStringLiteral("YW-15");
        labels << machine;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        {
            // The scope closes the writer, so the PDF is complete on disk before pdftoppm reads
            // it.
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            QVERIFY(printLabels(&writer, s, labels));
        }
        // Drawn at the writer's 300 dpi. The output is ignored: if the tool is missing or fails,
        // no pages turn up and the page count below fails.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                         QStringLiteral("-png"), pdf, dir.filePath("p")});
        // pdftoppm numbers its files after the prefix p, so sorting by name gives page order,
        // which the final comparison relies on.
        QStringList pages =
            QDir(dir.path()).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name);
        const LabelGeometry g = labelGeometry(s);
        // A sheet holds all four labels on one page; the other stocks print one label per page, so
        // four pages.
        QCOMPARE(pages.size(), isLabelSheet(s) ? 1 : int(labels.size()));
        QStringList decoded;
        // About 11.81 pixels per millimetre, so a 40 mm wide label is about 472 pixels wide.
        const double perMm = 300 / 25.4;
        for (int p = 0; p < pages.size(); ++p) {
            const QString png = dir.filePath(pages[p]);
            const QImage page(png);
            QVERIFY(!page.isNull());
            // Allows under 3 pixels, about a quarter of a millimetre, for rounding of the page
            // size.
            QVERIFY2(qAbs(page.width() - g.page.width() * perMm) < 3,
                     qPrintable(QStringLiteral("%1x%2").arg(page.width()).arg(page.height())));
            for (int i = 0; i < (isLabelSheet(s) ? int(labels.size()) : 1); ++i) {
                // Cells are counted within a page, so for one label per page i stays 0 and p tells
                // the labels apart.
                const QRectF cell = g.cell(i);
                // Every label inside the page.
                QVERIFY(cell.right() <= g.page.width() + 0.01 &&
                        cell.bottom() <= g.page.height() + 0.01);
                const QRect px(qRound(cell.x() * perMm), qRound(cell.y() * perMm),
                               qRound(cell.width() * perMm), qRound(cell.height() * perMm));
                // Ink inside, none in the label's margin (on a sheet, wide
                // enough for an office printer's unprinted edge).
                const int band = qRound((isLabelSheet(s) ? 3 : 1) * perMm);
                // Guards the margin check that follows, which a blank label would pass as well.
                // The margin is 35 pixels on a sheet and 12 otherwise.
                QVERIFY(dark(page, px.adjusted(band, band, -band, -band)) > 500);
                for (const QRect& edge : {QRect(px.left(), px.top(), px.width(), band),
                                          QRect(px.left(), px.bottom() - band, px.width(), band),
                                          QRect(px.left(), px.top(), band, px.height()),
                                          QRect(px.right() - band, px.top(), band, px.height())})
                    QVERIFY2(dark(page, edge) == 0,
                             qPrintable(QStringLiteral("label %1 drawn into its edge").arg(i)));
                // Each label alone, as a scanner sees it.
                const QString one = dir.filePath(QStringLiteral("l%1-%2.png").arg(p).arg(i));
                // Cutting the label out also ties each code to its place: a whole sheet would give
                // several codes in the decoder's own order.
                QVERIFY(page.copy(px).save(one));
                // --raw leaves out the barcode type before the text, and trimmed removes the line
                // end. An unreadable code adds an empty string, so the list below no longer
                // matches.
                decoded << run(QStringLiteral("zbarimg"),
                               {QStringLiteral("-q"), QStringLiteral("--raw"), one})
                               .trimmed();
            }
            // Keeps the pages for viewing when the variable names a folder. Characters of the
            // row's name that do not suit a file name become "_". QFile::copy does not overwrite,
            // so pictures from an earlier run stay.
            const QString keep = qEnvironmentVariable("RS_FORM_PICTURES");
            if (!keep.isEmpty())
                QFile::copy(png, keep + QStringLiteral("/label-%1-%2.png")
                                            .arg(QString::fromUtf8(QTest::currentDataTag())
                                                     .replace(QRegularExpression("\\W"), "_"))
                                            .arg(p));
        }
        // Compares order as well as content, page by page and then cell by cell, in the order the
        // labels were given.
        QCOMPARE(decoded, (QStringList{"PJ-123", "PJ-123456789", "PJ-7", "YW-15"}));
    }
};

QTEST_MAIN(LabelsTest)
#include "labels_test.moc"
