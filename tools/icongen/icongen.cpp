// Draws the program's icon at every size a Linux desktop asks for and writes
// one PNG per size: icongen <output folder>.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// A blue rounded tile with a white wrench across a small appliance.
QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0, QColor(0x2f, 0x7f, 0xc8));
    tile.setColorAt(1, QColor(0x1b, 0x4f, 0x8a));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);

    // The appliance: a washing machine front with its door.
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawRoundedRect(QRectF(52, 44, 116, 150), 14, 14);
    p.setBrush(QColor(0x1b, 0x4f, 0x8a));
    p.drawEllipse(QPointF(110, 130), 36, 36);
    p.setBrush(QColor(0x8f, 0xc3, 0xf0));
    p.drawEllipse(QPointF(110, 130), 26, 26);
    p.setBrush(QColor(0x1b, 0x4f, 0x8a));
    p.drawRect(QRectF(66, 58, 40, 12));

    // The wrench, lying across the lower right corner.
    p.translate(178, 172);
    p.rotate(-45);
    QPainterPath wrench;
    wrench.addRoundedRect(QRectF(-12, -8, 92, 16), 8, 8);
    wrench.addEllipse(QPointF(-22, 0), 30, 30);
    QPainterPath jaw;
    jaw.addRect(QRectF(-60, -11, 40, 22));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x12, 0x36, 0x5e), 6));
    p.drawPath(wrench.subtracted(jaw));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("%1/repairshop-%2.png").arg(out).arg(size);
        if (!drawIcon(size).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
