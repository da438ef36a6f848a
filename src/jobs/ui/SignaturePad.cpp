/*
 * Captures a handwritten signature as polylines and asks for it in a modal dialog. Mouse, tablet
 * and touch input all feed the same begin, extend and end steps, which share the stroke list and a
 * flag telling whether a stroke is in progress; painting redraws everything from that list.
 * Listeners hear of a change when a stroke ends or the pad is cleared, not for each point.
 * askSignature picks the statement, runs the dialog and copies the strokes out before the dialog
 * goes out of scope.
 */
#include "jobs/ui/SignaturePad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QVBoxLayout>

#include "core/AppContext.h"

namespace rs {

SignaturePad::SignaturePad(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("签名板"));
    // Without this attribute Qt delivers no touch events to event().
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_StaticContents);
    setMinimumSize(300, 100);
    setCursor(Qt::CrossCursor);
    // Signing must not take the focus from 确定, which the dialog focuses.
    setFocusPolicy(Qt::NoFocus);
}

SignatureStrokes SignaturePad::strokes() const {
    SignatureStrokes s;
    // The points are in the pad's own pixels, so they mean little without the size they were drawn
    // in.
    s.area = size();
    s.strokes = strokes_;
    return s;
}

void SignaturePad::clear() {
    strokes_.clear();
    drawing_ = false;
    update();
    emit changed();
}

void SignaturePad::begin(const QPointF& at) {
    // The stroke starts with its first point, so a mere tap is kept and extend() can rely on a
    // last point.
    strokes_.push_back(QPolygonF{at});
    drawing_ = true;
    update();
}

void SignaturePad::extend(const QPointF& at) {
    // After clear() in mid-stroke, further moves are dropped until the next press.
    if (!drawing_ || strokes_.isEmpty()) return;
    // Inside the pad only: a stroke that leaves it is held at its edge.
    const QPointF p(std::clamp(at.x(), 0.0, double(width() - 1)),
                    std::clamp(at.y(), 0.0, double(height() - 1)));
    // Clamping makes repeats: on a pad 300 wide, x = 350 and then x = 360 at the same height both
    // become 299, and the second is not stored.
    if (strokes_.last().last() == p) return;
    strokes_.last() << p;
    update();
}

void SignaturePad::end() {
    // A release whose stroke was already cleared emits nothing.
    if (!drawing_) return;
    drawing_ = false;
    emit changed();
}

void SignaturePad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
    const int line = height() * 3 / 4;
    p.drawLine(12, line, width() - 12, line);
    p.setPen(QColor(120, 120, 120));
    // A one-pixel outline reaches one pixel past its rectangle, so the right and bottom edges are
    // pulled in to stay visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF& stroke : strokes_) {
        // A polyline of one point draws nothing; the round cap turns the point into a dot.
        if (stroke.size() == 1)
            p.drawPoint(stroke.first());
        else
            p.drawPolyline(stroke);
    }
}

void SignaturePad::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) begin(e->position());
}

void SignaturePad::mouseMoveEvent(QMouseEvent* e) {
    // For a move, button() is always NoButton; the held buttons are in buttons().
    if (e->buttons() & Qt::LeftButton) extend(e->position());
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) end();
}

// The pen is taken as it is, not as the mouse Qt would make of it.
void SignaturePad::tabletEvent(QTabletEvent* e) {
    switch (e->type()) {
        case QEvent::TabletPress:
            begin(e->position());
            break;
        case QEvent::TabletMove:
            // A pen hovering over the tablet also sends moves, with no pressure.
            if (e->pressure() > 0 || e->buttons() != Qt::NoButton) extend(e->position());
            break;
        case QEvent::TabletRelease:
            end();
            break;
        default:
            break;
    }
    // An unaccepted tablet event makes Qt send a mouse event too, which would record the stroke
    // twice.
    e->accept();
}

bool SignaturePad::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* touch = static_cast<QTouchEvent*>(e);
            // One finger writes; a second one on the screen is ignored.
            if (touch->points().isEmpty()) return true;
            const QEventPoint& point = touch->points().first();
            if (e->type() == QEvent::TouchBegin)
                begin(point.position());
            else if (e->type() == QEvent::TouchUpdate)
                extend(point.position());
            else {
                // The lift position may be new, so it is added before the stroke closes.
                extend(point.position());
                end();
            }
            e->accept();
            return true;
        }
        default:
            return QWidget::event(e);
    }
}

SignatureDialog::SignatureDialog(AppContext& ctx, const QString& statement, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("客户签名"));
    setObjectName(QStringLiteral("客户签名"));
    auto* text = new QLabel(statement, this);
    text->setObjectName(QStringLiteral("标_签名说明"));
    // Shop terms containing something like <b> are shown literally, not as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    pad_ = new SignaturePad(this);
    auto* clear = new QPushButton(QStringLiteral("清除"), this);
    clear->setObjectName(QStringLiteral("按钮_清除签名"));
    // Keeps Enter on 确定 even when this button has the focus.
    clear->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("按钮_确定签名"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消签名"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("请在框内签名"), this));
    buttons->addStretch(1);
    buttons->addWidget(clear);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(text);
    box->addWidget(pad_, 1);
    box->addLayout(buttons);
    connect(clear, &QPushButton::clicked, pad_, &SignaturePad::clear);
    connect(ok, &QPushButton::clicked, this, &SignatureDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SignatureDialog::reject);
    // A dialog-wide shortcut, since the pad never holds the focus to receive keys.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    connect(del, &QShortcut::activated, pad_, &SignaturePad::clear);
    ok->setFocus();
    resize(640, 320);
}

SignatureStrokes SignatureDialog::strokes() const { return pad_->strokes(); }

void SignatureDialog::accept() {
    if (pad_->isEmpty()) {
        ctx_.message(QStringLiteral("请客户在框内签名！"));
        // Returning without the base call keeps the dialog open for another try.
        return;
    }
    QDialog::accept();
}

QString signatureStatement(SignatureOccasion occasion, const QString& shopTerms) {
    if (occasion == SignatureOccasion::Pickup)
        return QStringLiteral("客户已验收机器，确认维修完好并已取回机器及随机附件。");
    QString text = QStringLiteral("客户确认机器的外观、附件与登记相符，同意本店的维修条款。");
    // Terms of blanks alone add nothing, not even the empty line between.
    if (!shopTerms.trimmed().isEmpty()) text += QStringLiteral("\n\n") + shopTerms.trimmed();
    return text;
}

std::optional<SignatureStrokes> askSignature(AppContext& ctx, SignatureOccasion occasion,
                                             const QString& shopTerms, QWidget* parent) {
    SignatureDialog dialog(ctx, signatureStatement(occasion, shopTerms), parent);
    if (ctx.execModal(&dialog) != QDialog::Accepted) return std::nullopt;
    const SignatureStrokes s = dialog.strokes();
    if (s.isEmpty()) return std::nullopt;
    return s;
}

}  // namespace rs
