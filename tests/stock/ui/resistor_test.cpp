// The resistor colour code: the reading of the bands in both modes, and the
// tool window that paints the bands and forwards the clicks.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "TestWorkspace.h"
#include "stock/ResistorCode.h"
#include "stock/ui/ResistorWindow.h"

using namespace rs;
using rs::test::child;

namespace {

// "4: d1=Brown d2=Black m=Red t=Gold": the mode button pressed first (4, 5,
// or none), then the swatches clicked, band by band.
ResistorReader read(const QString& script) {
    // The position in this list is cast to ResistorColour and the one in bands to ResistorBand, so
    // both lists must keep the order of their enums.
    const QStringList colours{"Black", "Brown",  "Red",  "Orange", "Yellow", "Green",
                              "Blue",  "Purple", "Grey", "White",  "Gold",   "Silver"};
    const QStringList bands{"d1", "d2", "d3", "m", "t"};
    ResistorReader r;
    for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
        if (step == QStringLiteral("4:")) {
            r.setMode(ResistorMode::FourBand);
        } else if (step == QStringLiteral("5:")) {
            r.setMode(ResistorMode::FiveBand);
        } else {
            // "d1=Brown" gives band 0 and colour 1. A step without "=" yields an empty second
            // part, which no list holds, so it ends in the check below.
            const QStringList parts = step.split('=');
            const int band = int(bands.indexOf(parts.value(0)));
            const int colour = int(colours.indexOf(parts.value(1)));
            // A misspelt step is a mistake in the test's own table, so the run is aborted before
            // -1 is cast to an enum.
            if (band < 0 || colour < 0) qFatal("bad step");
            // The result of pick is dropped on purpose: a refused pick must simply leave the
            // reading as it was, which the last data row relies on.
            r.pick(ResistorBand(band), ResistorColour(colour));
        }
    }
    return r;
}

// The colour a band is painted in, read from the rendered drawing.
QColor painted(QWidget& w, const char16_t* band) {
    // grab() renders the widget by itself, so nothing lying over it on the screen matters. The
    // middle of the band keeps clear of its border.
    QWidget* b = child<QWidget>(w, band);
    return b->grab().toImage().pixelColor(b->width() / 2, b->height() / 2);
}

}  // namespace

class ResistorTest : public QObject {
    Q_OBJECT
  private slots:
    // Fills the table for readsTheBands, which QtTest runs once per row. An empty tolerance means
    // that none has been shown.
    void readsTheBands_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tolerance");
        // Digits 1 and 0 make 10, and Red multiplies by 100: 1000, written 1.0K.
        QTest::newRow("4-band 1.0K 5%") << "4: d1=Brown d2=Black m=Red t=Gold"
                                        << "1.0K"
                                        << "5%";
        // Digits 1, 0 and 2 make 102, times 100 is 10200, written 10.2K.
        QTest::newRow("5-band 10.2K 1%") << "5: d1=Brown d2=Black d3=Red m=Red t=Brown"
                                         << "10.2K"
                                         << "1%";
        QTest::newRow("no mode reads 5 bands") << "d1=Brown d2=Black d3=Red m=Red t=Purple"
                                               << "10.2K"
                                               << "0.1%";
        QTest::newRow("4-band 47 ×10") << "4: d1=Yellow d2=Purple m=Brown t=Silver"
                                       << "470"
                                       << "10%";
        // 4-band multipliers for the digits 1 and 0.
        const std::pair<const char*, const char*> four[] = {
            {"Black", "10"},   {"Brown", "100"},   {"Red", "1.0K"},
            {"Orange", "10K"}, {"Yellow", "100K"}, {"Green", "1.0M"},
            {"Blue", "10M"},   {"Gold", "1.0"},    {"Silver", "0.10"}};
        // The value is 10 times the multiplier, with two figures kept: Silver's 0.01 gives 0.10
        // and Gold's 0.1 gives 1.0. From 1000 on the unit changes to K, from a million to M.
        for (const auto& [colour, value] : four)
            QTest::addRow("4-band ×%s", colour)
                << QStringLiteral("4: d1=Brown d2=Black m=%1").arg(colour) << value << "";
        // 5-band multipliers for the digits 1, 0 and 2.
        const std::pair<const char*, const char*> five[] = {
            {"Black", "102"},   {"Brown", "1.02K"},  {"Red", "10.2K"},
            {"Orange", "102K"}, {"Yellow", "1.02M"}, {"Green", "10.2M"},
            {"Blue", "102M"},   {"Gold", "10.2"},    {"Silver", "1.02"}};
        // Here 102 is multiplied and three figures are kept, so Brown already reaches the K range:
        // 1020 is 1.02K.
        for (const auto& [colour, value] : five)
            QTest::addRow("5-band ×%s", colour)
                << QStringLiteral("5: d1=Brown d2=Black d3=Red m=%1").arg(colour) << value << "";
        // The later multiplier replaces the earlier one and does not add to it: 0.10 becomes 10 ×
        // 0.1 = 1.0. The next row goes the other way.
        QTest::newRow("4-band Silver then Gold") << "4: d1=Brown d2=Black m=Silver m=Gold"
                                                 << "1.0"
                                                 << "";
        QTest::newRow("4-band Gold then Silver") << "4: d1=Brown d2=Black m=Gold m=Silver"
                                                 << "0.10"
                                                 << "";
        // Pressing 5 after the picks puts the value back to that mode's starting 102K, while the
        // tolerance from Grey stays.
        QTest::newRow("Silver, then 5 bands") << "4: m=Silver t=Grey 5:"
                                              << "102K"
                                              << "0.05%";
        // No digit is picked, so the 102 comes from the starting digits 1, 0 and 2 times 1. The
        // third digit has to come back after its absence in 4-band mode.
        QTest::newRow("4-band ×1 clears the third digit") << "5: 4: m=Black 5: m=Black"
                                                          << "102"
                                                          << "";
        // Five refused picks in a row: the reading stays at the 1.0K that the mode button set, and
        // no tolerance appears.
        QTest::newRow("colours a column lacks change nothing")
            << "4: d1=Black d3=Red m=Purple t=Orange t=White"
            << "1.0K"
            << "";
    }
    void readsTheBands() {
        QFETCH(QString, script);
        QFETCH(QString, value);
        QFETCH(QString, tolerance);
        const ResistorReader r = read(script);
        // The reader is asked for its own mode, so the row without a mode button also checks which
        // mode it starts in.
        QCOMPARE(r.display().value(r.mode()), value);
        QCOMPARE(r.display().tolerance, tolerance);
    }

    void modeButtonsResetTheDisplayOnly() {
        // 222 × 1000 = 222K. These colours differ from the starting digits 1, 0, 2, so a reset can
        // be told from a kept reading.
        ResistorReader r = read("5: d1=Red d2=Red d3=Red m=Orange t=Gold");
        QCOMPARE(r.display().value(ResistorMode::FiveBand), QStringLiteral("222K"));
        r.setMode(ResistorMode::FourBand);
        // The bands would read 22 × 1000 = 22K. The display shows the mode's starting value
        // instead, although the colours checked below are kept.
        QCOMPARE(r.display().value(ResistorMode::FourBand), QStringLiteral("1.0K"));
        QCOMPARE(r.display().tolerance, QStringLiteral("5%"));
        QCOMPARE(r.bandColour(ResistorBand::Digit3), std::optional(ResistorColour::Red));
        QCOMPARE(r.bandColour(ResistorBand::Multiplier), std::optional(ResistorColour::Orange));
        QVERIFY(!r.pick(ResistorBand::Digit3, ResistorColour::Blue));  // hidden in 4-band
        r.setMode(ResistorMode::FiveBand);
        QCOMPARE(r.display().value(ResistorMode::FiveBand), QStringLiteral("102K"));
        // Still Red: the Blue refused in 4-band mode was not stored for later.
        QCOMPARE(r.bandColour(ResistorBand::Digit3), std::optional(ResistorColour::Red));
    }

    void hintsNameEachSwatch() {
        QCOMPARE(swatchHint(ResistorBand::Digit2, ResistorColour::White), QStringLiteral("9"));
        // Multiplier hints are written out in full, without the K and M of the reading.
        QCOMPARE(swatchHint(ResistorBand::Multiplier, ResistorColour::Blue),
                 QStringLiteral("×1000000"));
        QCOMPARE(swatchHint(ResistorBand::Multiplier, ResistorColour::Gold),
                 QStringLiteral("×0.1"));
        QCOMPARE(swatchHint(ResistorBand::Multiplier, ResistorColour::Silver),
                 QStringLiteral("×0.01"));
        QCOMPARE(swatchHint(ResistorBand::Tolerance, ResistorColour::Blue),
                 QStringLiteral("0.25%"));
        // Black is not offered as a first digit, so its hint is empty.
        QCOMPARE(swatchHint(ResistorBand::Digit1, ResistorColour::Black), QString());
    }

    void windowPaintsTheBandsAndShowsTheCells() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        ResistorWindow w(ctx, *tw.session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("色环电阻辨识器"));
        QCOMPARE(w.size(), QSize(267, 399));
        auto cell = [&](const char16_t* name) { return child<QLabel>(w, name)->text(); };
        // The reading is spread over several labels, listed here from left to right. Hidden ones
        // may still hold text, so they are skipped.
        auto value = [&] {
            QString s;
            for (const char16_t* n : {u"标签29", u"标签25", u"标签26", u"标签24", u"标签27",
                                      u"标签23", u"标签22", u"标签1"})
                if (child<QLabel>(w, n)->isVisible()) s += cell(n);
            return s;
        };
        auto click = [&](const char16_t* swatch) {
            QTest::mouseClick(child<QWidget>(w, swatch), Qt::LeftButton);
        };
        QCOMPARE(value(), QString());

        child<QPushButton>(w, u"超级按钮1")->click();  // 四环电阻
        QCOMPARE(value(), QStringLiteral("1.0K"));
        QVERIFY(!child<QWidget>(w, u"外形框24")->isVisible());  // third digit, Black
        QVERIFY(!child<QWidget>(w, u"外形框3")->isVisible());
        // The multiplier band and its swatches move with the mode: 73 and 123 here, 92 and 143
        // with five bands.
        QCOMPARE(child<QWidget>(w, u"外形框4")->x(), 73);
        QCOMPARE(child<QWidget>(w, u"外形框44")->x(), 123);  // multiplier Red
        // Brown, Black, Red and Gold, one swatch per column. They give the 1.0K already shown, so
        // the tolerance and the painted bands are what prove that the clicks arrived.
        for (const char16_t* s : {u"外形框6", u"外形框15", u"外形框44", u"外形框39"}) click(s);
        QCOMPARE(value(), QStringLiteral("1.0K"));
        QCOMPARE(cell(u"标签28"), QStringLiteral("5%"));
        QCOMPARE(painted(w, u"外形框1"), QColor(128, 0, 0));
        QCOMPARE(painted(w, u"外形框2"), QColor(0, 0, 0));
        QCOMPARE(painted(w, u"外形框4"), QColor(255, 0, 0));
        QCOMPARE(painted(w, u"外形框5"), QColor(216, 216, 0));
        click(u"外形框50");  // Silver
        // "0." fills a cell of its own, the first in the reading order.
        QCOMPARE(cell(u"标签29"), QStringLiteral("0."));
        QCOMPARE(value(), QStringLiteral("0.10"));
        click(u"外形框49");  // Gold
        QCOMPARE(value(), QStringLiteral("1.0"));

        child<QPushButton>(w, u"超级按钮2")->click();  // 五环电阻
        // As in the reader, the value starts afresh while the tolerance and the band colours stay:
        // the multiplier is still painted in the Gold clicked last.
        QCOMPARE(value(), QStringLiteral("102K"));
        QCOMPARE(cell(u"标签28"), QStringLiteral("5%"));
        QCOMPARE(painted(w, u"外形框1"), QColor(128, 0, 0));
        QCOMPARE(painted(w, u"外形框4"), QColor(216, 216, 0));
        QCOMPARE(child<QWidget>(w, u"外形框4")->x(), 92);
        QCOMPARE(child<QWidget>(w, u"外形框44")->x(), 143);
        QVERIFY(child<QWidget>(w, u"外形框52")->isVisible());  // third digit, White
        // Digits 2, 9 and 9 times 1000 make 299K.
        for (const char16_t* s : {u"外形框7", u"外形框51", u"外形框52", u"外形框45", u"外形框36"})
            click(s);
        QCOMPARE(value(), QStringLiteral("299K"));
        QCOMPARE(cell(u"标签28"), QStringLiteral("0.25%"));

        // The pointer over a swatch shows its column's hint alone.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(child<QWidget>(w, u"外形框44"), &enter);
        QCOMPARE(cell(u"标签20"), QStringLiteral("×100"));
        QCOMPARE(child<QLabel>(w, u"标签20")->width(), 50);
        QVERIFY(child<QLabel>(w, u"标签20")->isVisible());
        QApplication::sendEvent(child<QWidget>(w, u"外形框39"), &enter);
        QCOMPARE(cell(u"标签21"), QStringLiteral("5%"));
        QVERIFY(child<QLabel>(w, u"标签21")->isVisible());
        QVERIFY(!child<QLabel>(w, u"标签20")->isVisible());
    }
};

QTEST_MAIN(ResistorTest)
#include "resistor_test.moc"
