/*
 * Builds the about dialog in two layers: the constructor places labels and buttons as child
 * widgets, and paintEvent draws the background, the mark and the title beneath them. The painted
 * parts and the layout are matched by hand, so moving one calls for a look at the other. The home
 * page address is copied from the settings once, at construction, and visitHomepage works on that
 * copy.
 */
#include "core/ui/AboutWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {
const QString kButtonStyle = QStringLiteral(
    "QPushButton { color: white; background: #2d6f9e; border: 1px solid #1f5578;"
    " border-radius: 4px; padding: 4px; }"
    "QPushButton:hover { background: #3a86bb; }"
    "QPushButton:pressed { background: #1f5578; }");

QPushButton* styledButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumSize(72, 32);
    b->setStyleSheet(kButtonStyle);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* transparentLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Keeps Qt from guessing at rich text, so a text with tags in it would show them as typed.
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}
}  // namespace

// The address is trimmed here, so one made only of blanks counts as not configured in
// visitHomepage.
AboutWindow::AboutWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QDialog(parent), ctx_(ctx), homepage_(trimBlanks(session.ws.install.homepage)) {
    setWindowTitle(QStringLiteral("关于"));
    setObjectName(QStringLiteral("关于窗口"));
    resize(420, 300);

    auto* version = transparentLabel(QStringLiteral("标签2"), QStringLiteral("2.5正式版"), this);
    version->setStyleSheet(QStringLiteral("color: #1f3b52; font-weight: bold;"));
    version->setMinimumWidth(188);
    auto* footer = transparentLabel(QStringLiteral("标签7"),
                                    QStringLiteral("家电维修店的接修、配件、客户与收支管理"), this);
    footer->setStyleSheet(QStringLiteral("color: #4a6072;"));
    footer->setAlignment(Qt::AlignCenter);

    auto* visit = styledButton(QStringLiteral("按钮2"), QStringLiteral("访问官网"), this);
    auto* ok = styledButton(QStringLiteral("按钮1"), QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(visit, &QPushButton::clicked, this, &AboutWindow::visitHomepage);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    // The 187 to 188 stretch keeps roughly the left half free for the painted gear and puts the
    // version on the right, under the title.
    top->addStretch(187);
    top->addWidget(version, 188);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(visit);
    buttons->addSpacing(8);
    buttons->addWidget(ok);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 21, 14, 4);
    box->addLayout(top);
    box->addStretch(1);
    box->addLayout(buttons);
    box->addSpacing(12);
    box->addWidget(footer);
}

void AboutWindow::visitHomepage() {
    // No address configured: the button does nothing.
    if (!homepage_.isEmpty()) ctx_.openUrl(homepage_);
}

void AboutWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(0xf3, 0xf8, 0xfc));
    sky.setColorAt(1, QColor(0xcf, 0xe0, 0xee));
    p.fillRect(r, sky);

    // A band behind the buttons and footer.
    QLinearGradient band(0, r.height() - 84, 0, r.height());
    // The band is 84 pixels high at any window size, as the widgets over it do not grow with the
    // window: at a height of 300 it starts at y = 216.
    band.setColorAt(0, QColor(0x2d, 0x6f, 0x9e, 40));
    band.setColorAt(1, QColor(0x2d, 0x6f, 0x9e, 90));
    p.fillRect(QRectF(0, r.height() - 84, r.width(), 84), band);

    // The shop's mark on the left: a gear with a wrench across it.
    const qreal unit = std::min(r.width(), r.height()) / 300.0;
    // The mark is laid out for a shorter side of 300 and scales with it: 420 x 300 gives unit 1,
    // 600 x 450 gives 1.5.
    const QPointF c(95 * unit, 110 * unit);
    const qreal outer = 58 * unit, inner = 44 * unit;
    QPainterPath gear;
    const int teeth = 10;
    // Twenty points, 18 degrees apart, alternate between the outer and inner radius: i = 0 lies at
    // 58 units, i = 1 at 44, which makes ten pointed teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = i * M_PI / teeth;
        const qreal rad = (i % 2 == 0) ? outer : inner;
        const QPointF pt(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
        i == 0 ? gear.moveTo(pt) : gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(c, 20 * unit, 20 * unit);
    // With the odd-even rule the circle inside the outline becomes a hole instead of more filled
    // area.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2d, 0x6f, 0x9e, 170));
    p.drawPath(gear);

    p.save();
    // Moving to the gear's centre before turning makes the wrench pivot there; restore undoes
    // both, or the title would be drawn askew.
    p.translate(c);
    p.rotate(-40);
    p.setBrush(QColor(0xe0, 0x8a, 0x1e, 220));
    p.drawRoundedRect(QRectF(-8 * unit, -80 * unit, 16 * unit, 160 * unit), 6 * unit, 6 * unit);
    p.drawEllipse(QPointF(0, -80 * unit), 18 * unit, 18 * unit);
    p.setBrush(sky);
    // The slot runs from -100 to -78 and the head from -98 to -62, so it opens the head at its
    // outer end.
    p.drawRect(QRectF(-6 * unit, -100 * unit, 12 * unit, 22 * unit));
    p.restore();

    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1f, 0x3b, 0x52));
    p.drawText(QRectF(187 * unit, 60 * unit, r.width() - 187 * unit - 10, 40 * unit),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("禾川维修工具箱"));
}

}  // namespace rs
