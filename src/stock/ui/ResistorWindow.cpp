/*
 * Turns clicks on colour swatches into a resistor reading, leaving the decoding to reader_.
 * eventFilter finds the swatch under the mouse in swatches_ and passes a left press to pick and a
 * pointer entry to showHint. A pick the reader accepts repaints the drawn band and refreshes the
 * value cells from reader_.display(). The two mode buttons go through setMode, which tells the
 * reader first and then hides or shows the third digit's parts and moves the multiplier's. Bands,
 * hints and the position tables are all indexed by the integer value of ResistorBand, so their
 * orders must agree.
 */
#include "stock/ui/ResistorWindow.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AppContext.h"
#include "core/Session.h"

namespace rs {

namespace {

// The chart: one row of 16 × 16 swatches per colour, 16 pixels apart, under
// a row for the hints; one column per band.
constexpr int kChartWidth = 259;
constexpr int kRowHeight = 16;
constexpr int kFirstRowY = 20;
// The top strip, one row per colour and 4 pixels below; the chart grows by 16 pixels for each
// colour added. Colour c starts at 20 + 16c, so Brown (1) is at 36.
constexpr int kChartHeight = kFirstRowY + kResistorColourCount * kRowHeight + 4;
// Indexed by int(band).
constexpr int kColumnX[kResistorBandCount] = {83, 103, 123, 143, 175};
// The x of the third column, which is empty in four-band mode because the third digit's swatches
// are hidden.
constexpr int kFourBandMultiplierX = 123;

// The drawing: the body and the five bands (x, width, height).
constexpr int kDrawingWidth = 176;
constexpr int kDrawingHeight = 56;
struct BandShape {
    int x;
    int width;
    int height;
};
constexpr BandShape kBandShapes[kResistorBandCount] = {
    {28, 13, 48}, {52, 9, 38}, {72, 9, 38}, {92, 8, 38}, {121, 11, 48}};
// Puts the multiplier where the hidden third band was: with its width of 8 it ends at 73 + 8 = 81,
// the same edge as 72 + 9.
constexpr int kFourBandMultiplierBandX = 73;

const QColor kBodyColour(230, 200, 150);
const QColor kBandEdge(150, 120, 80);

QString rgbText(const QColor& c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QColor colourOf(ResistorColour colour) {
    const Rgb rgb = resistorColourRgb(colour);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// A new style sheet replaces the old one whole, so the border has to be given again with each
// fill.
void paintBand(QFrame* band, const QColor& fill) {
    band->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid %2; }")
                            .arg(rgbText(fill), rgbText(kBandEdge)));
}

// The object name of a swatch: 外形框6 … 外形框52, as the chart numbers them.
int swatchNumber(ResistorBand band, ResistorColour colour) {
    const int c = int(colour);
    switch (band) {
        case ResistorBand::Digit1:
            return 5 + c;  // Brown 6 … White 14
        case ResistorBand::Digit2:
            // White leaves the run because 15 + 9 = 24 is already the third digit's Black.
            return colour == ResistorColour::White ? 51 : 15 + c;
        case ResistorBand::Digit3:
            // Here 24 + 9 = 33 would repeat the tolerance's Brown, so White gets its own number
            // again.
            return colour == ResistorColour::White ? 52 : 24 + c;
        case ResistorBand::Multiplier:
            // Gold and Silver are tested before the run, which holds only for the digit colours up
            // to Blue.
            if (colour == ResistorColour::Gold) return 49;
            if (colour == ResistorColour::Silver) return 50;
            return 42 + c;  // Black 42 … Blue 48
        case ResistorBand::Tolerance:
            switch (colour) {
                case ResistorColour::Brown:
                    return 33;
                case ResistorColour::Red:
                    return 34;
                case ResistorColour::Gold:
                    return 39;
                case ResistorColour::Silver:
                    return 40;
                default:
                    // Brown and Red cannot use this formula: 30 + 1 and 30 + 2 give 31 and 32, the
                    // third digit's numbers for colours 7 and 8.
                    return 30 + c;  // Green 35 … Grey 38
            }
    }
    return 0;
}

QPixmap resistorBody() {
    QPixmap pixmap(kDrawingWidth, kDrawingHeight);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 3));
    // The wire is drawn first, right across, so that the body painted afterwards covers its
    // middle.
    p.drawLine(0, kDrawingHeight / 2, kDrawingWidth, kDrawingHeight / 2);
    QPainterPath body;
    body.addRoundedRect(QRectF(20, 3, 30, 50), 10, 10);
    body.addRect(QRectF(44, 8, 76, 40));
    body.addRoundedRect(QRectF(114, 3, 32, 50), 10, 10);
    p.setPen(QPen(kBandEdge, 1));
    p.setBrush(kBodyColour);
    // The caps reach x 50 and start again at 114, while the middle part runs from 44 to 120, so
    // they overlap by 6 pixels at each end. simplified merges them into one outline; without it
    // the inner edges would be drawn across the body.
    p.drawPath(body.simplified());
    return pixmap;
}

}  // namespace

ResistorWindow::ResistorWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QDialog(parent) {
    Q_UNUSED(ctx);
    Q_UNUSED(session);
    setObjectName(QStringLiteral("色环电阻辨识器"));
    setWindowTitle(QStringLiteral("色环电阻辨识器"));
    resize(267, 399);

    auto* fourBand = new QPushButton(QStringLiteral("四环电阻"), this);
    fourBand->setObjectName(QStringLiteral("超级按钮1"));
    auto* fiveBand = new QPushButton(QStringLiteral("五环电阻"), this);
    fiveBand->setObjectName(QStringLiteral("超级按钮2"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {fourBand, fiveBand}) {
        // Push buttons in a dialog are auto-default, so Enter would otherwise press one of them
        // and switch the mode.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildDisplay());
    root->addWidget(buildChart(), 0, Qt::AlignHCenter);
    root->addWidget(buildDrawing(), 0, Qt::AlignHCenter);
    root->addStretch(1);
    root->addLayout(buttons);

    connect(fourBand, &QPushButton::clicked, this, [this] { setMode(ResistorMode::FourBand); });
    connect(fiveBand, &QPushButton::clicked, this, [this] { setMode(ResistorMode::FiveBand); });
    // Needs the cells made by buildDisplay; it fills them from the reader's starting state and
    // sets their first widths.
    showDisplay();
}

QWidget* ResistorWindow::buildDisplay() {
    auto* display = new QFrame(this);
    display->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(display);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(0);
    QFont font = display->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    auto cell = [&](const QString& name) {
        auto* l = new QLabel(display);
        l->setObjectName(name);
        // Plain text keeps a label from interpreting its content as markup.
        l->setTextFormat(Qt::PlainText);
        l->setFont(font);
        return l;
    };
    // The cells read as one value, left to right; the tolerance stands apart.
    prefix_ = cell(QStringLiteral("标签29"));
    digit1_ = cell(QStringLiteral("标签25"));
    separator1_ = cell(QStringLiteral("标签26"));
    digit2_ = cell(QStringLiteral("标签24"));
    separator2_ = cell(QStringLiteral("标签27"));
    digit3_ = cell(QStringLiteral("标签23"));
    unit_ = cell(QStringLiteral("标签22"));
    unit2_ = cell(QStringLiteral("标签1"));
    tolerance_ = cell(QStringLiteral("标签28"));
    row->addStretch(1);
    for (QLabel* l : {prefix_, digit1_, separator1_, digit2_, separator2_, digit3_, unit_, unit2_})
        row->addWidget(l);
    row->addSpacing(font.pointSize() * 2);
    row->addWidget(tolerance_);
    row->addStretch(1);
    // Keeps the strip at least one line of the large font high, whatever the cells hold.
    display->setMinimumHeight(QFontMetrics(font).height() + 6);
    return display;
}

QWidget* ResistorWindow::buildChart() {
    auto* chart = new QFrame(this);
    chart->setObjectName(QStringLiteral("外形框41"));
    chart->setFrameShape(QFrame::StyledPanel);
    chart->setFixedSize(kChartWidth, kChartHeight);

    for (int b = 0; b < kResistorBandCount; ++b) {
        auto* hint = new QLabel(chart);
        hint->setObjectName(QStringLiteral("标签%1").arg(17 + b));
        hint->setTextFormat(Qt::PlainText);
        hint->setGeometry(kColumnX[b], 2, kRowHeight, kRowHeight);
        // Hints stay hidden until the pointer enters a swatch of their column.
        hint->hide();
        hints_[b] = hint;
    }
    for (int c = 0; c < kResistorColourCount; ++c) {
        const auto colour = ResistorColour(c);
        auto* label = new QLabel(resistorColourLabel(colour), chart);
        // Runs from x 4 to 81 (83 - 6 = 77 wide), ending 2 pixels before the first swatch column.
        label->setGeometry(4, kFirstRowY + c * kRowHeight, kColumnX[0] - 6, kRowHeight);
        for (int b = 0; b < kResistorBandCount; ++b)
            if (bandOffersColour(ResistorBand(b), colour))
                addSwatch(chart, ResistorBand(b), colour, swatchNumber(ResistorBand(b), colour));
    }
    return chart;
}

void ResistorWindow::addSwatch(QWidget* chart, ResistorBand band, ResistorColour colour,
                               int number) {
    auto* swatch = new QFrame(chart);
    swatch->setObjectName(QStringLiteral("外形框%1").arg(number));
    // The column comes from the band and the row from the colour: Green (5) lies at y 20 + 5 × 16
    // = 100. A colour that a band does not offer leaves a gap, so rows stay aligned across the
    // columns.
    swatch->setGeometry(kColumnX[int(band)], kFirstRowY + int(colour) * kRowHeight, 16, 16);
    swatch->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid gray; }")
                              .arg(rgbText(colourOf(colour))));
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setToolTip(resistorColourLabel(colour));
    // A QFrame has no clicked signal, so the window watches the swatch's events itself.
    swatch->installEventFilter(this);
    swatches_.insert(swatch, {band, colour});
    // The multiplier's and third digit's swatches are also listed apart, as they are the ones a
    // change of mode moves or hides.
    if (band == ResistorBand::Multiplier) multiplierSwatches_ << swatch;
    if (band == ResistorBand::Digit3) thirdDigitSwatches_ << swatch;
}

QWidget* ResistorWindow::buildDrawing() {
    auto* drawing = new QLabel(this);
    drawing->setObjectName(QStringLiteral("图片框1"));
    drawing->setFixedSize(kDrawingWidth, kDrawingHeight);
    drawing->setPixmap(resistorBody());
    for (int b = 0; b < kResistorBandCount; ++b) {
        const BandShape& s = kBandShapes[b];
        auto* band = new QFrame(drawing);
        band->setObjectName(QStringLiteral("外形框%1").arg(b + 1));
        // Centres the band on the wire: a height of 48 gives y 4 and a height of 38 gives y 9.
        band->setGeometry(s.x, (kDrawingHeight - s.height) / 2, s.width, s.height);
        // Filled with the body's own colour, so a band not yet picked shows only its edge.
        paintBand(band, kBodyColour);
        bands_[b] = band;
    }
    return drawing;
}

bool ResistorWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto it = swatches_.constFind(watched);
    if (it != swatches_.constEnd()) {
        // The type is tested first, which makes the cast to QMouseEvent valid. A left press is
        // consumed by returning true; other buttons go on to the base class.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pick(*it);
            return true;
        }
        // Not consumed: the event goes on to the base class, so the swatch still gets its normal
        // enter handling.
        if (event->type() == QEvent::Enter) showHint(*it);
    }
    return QDialog::eventFilter(watched, event);
}

void ResistorWindow::setMode(ResistorMode mode) {
    // The reader must switch first, because placeMultiplier and showDisplay below read their state
    // from it.
    reader_.setMode(mode);
    const bool five = mode == ResistorMode::FiveBand;
    for (QFrame* s : thirdDigitSwatches_) s->setVisible(five);
    bands_[int(ResistorBand::Digit3)]->setVisible(five);
    digit3_->setVisible(five);
    // The third digit's hint could still be showing from the last hover, in the very place the
    // multiplier's hint is about to move to. Going back to five bands does not show it again; the
    // next hover does.
    if (!five) hints_[int(ResistorBand::Digit3)]->hide();
    placeMultiplier();
    showDisplay();
}

void ResistorWindow::placeMultiplier() {
    const bool four = reader_.mode() == ResistorMode::FourBand;
    const int x = four ? kFourBandMultiplierX : kColumnX[int(ResistorBand::Multiplier)];
    // Only x changes with the mode; each widget keeps the y it was given when built, so repeated
    // switches do not drift.
    for (QFrame* s : multiplierSwatches_) s->move(x, s->y());
    QLabel* hint = hints_[int(ResistorBand::Multiplier)];
    hint->move(x, hint->y());
    QFrame* band = bands_[int(ResistorBand::Multiplier)];
    band->move(four ? kFourBandMultiplierBandX : kBandShapes[int(ResistorBand::Multiplier)].x,
               band->y());
}

void ResistorWindow::pick(const Swatch& swatch) {
    // A pick the reader refuses leaves both the drawing and the cells untouched.
    if (!reader_.pick(swatch.band, swatch.colour)) return;
    paintBand(bands_[int(swatch.band)], colourOf(swatch.colour));
    showDisplay();
}

void ResistorWindow::showHint(const Swatch& swatch) {
    const QString text = swatchHint(swatch.band, swatch.colour);
    QLabel* hint = hints_[int(swatch.band)];
    hint->setText(text);
    // The multiplier and tolerance hints widen for their longer texts.
    int width = hint->width();
    // Black is left out and keeps the label's current width. The >= test relies on Gold and Silver
    // having the highest colour values.
    if (swatch.band == ResistorBand::Multiplier && swatch.colour != ResistorColour::Black)
        width = swatch.colour == ResistorColour::Brown ? 30
                : swatch.colour == ResistorColour::Blue || swatch.colour >= ResistorColour::Gold
                    ? 60
                    : 50;
    if (swatch.band == ResistorBand::Tolerance) width = 30;
    // The width chosen above is a minimum: a text measuring 41 pixels in a 30 pixel label widens
    // it to 43, so a larger font does not cut it off.
    hint->resize(std::max(width, hint->fontMetrics().horizontalAdvance(text) + 2), hint->height());
    // Shows this hint and hides the other bands' hints, so one is visible at a time.
    for (QLabel* h : hints_) h->setVisible(h == hint);
}

void ResistorWindow::showDisplay() {
    // Texts and widths are set together on each refresh. The widths are fixed and do not follow
    // the text, so one left from a shorter reading would clip a longer one.
    const ResistorDisplay& d = reader_.display();
    prefix_->setText(d.prefix);
    digit1_->setText(d.digit1);
    separator1_->setText(d.separator1);
    digit2_->setText(d.digit2);
    separator2_->setText(d.separator2);
    digit3_->setText(d.digit3);
    unit_->setText(d.unit);
    unit2_->setText(d.unit2);
    tolerance_->setText(d.tolerance);
    // An empty cell takes no room, so that the cells read as one value.
    for (QLabel* l :
         {prefix_, digit1_, separator1_, digit2_, separator2_, digit3_, unit_, unit2_, tolerance_})
        l->setFixedWidth(l->fontMetrics().horizontalAdvance(l->text()));
}

}  // namespace rs
