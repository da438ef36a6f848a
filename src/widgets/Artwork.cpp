/*
 * Paints a gradient banner with a line mark and title, and a pale gradient background. Shapes are
 * sized from the width and height passed in. No state is kept, so each call paints a new pixmap.
 */
#include "widgets/Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace rs {

QPixmap bannerPicture(int width, int height, const QString& title) {
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(0x1f, 0x5f, 0x8b));
    g.setColorAt(1, QColor(0x4a, 0x9b, 0xc9));
    p.fillRect(pm.rect(), g);
    // A stylised wrench-and-gear mark on the left.
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    // At height 60 the radius is 20 and the centre (36, 30); the handle ends at (66, 60), just
    // before the text at x 68.
    const int r = height / 3;
    const QPoint c(height / 2 + 6, height / 2);
    p.drawEllipse(c, r, r);
    p.drawLine(c + QPoint(r / 2, r / 2), c + QPoint(r + r / 2, r + r / 2));
    QFont f;
    f.setPointSize(std::max(10, height / 4));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(height + 8, 0, width - height - 8, height), Qt::AlignVCenter | Qt::AlignLeft,
               title);
    return pm;
}

QPixmap backgroundPicture(int width, int height) {
    // A pixmap of zero size is null and cannot be painted on, hence at least 1 by 1.
    QPixmap pm(std::max(1, width), std::max(1, height));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(0xee, 0xf4, 0xf8));
    g.setColorAt(1, QColor(0xd4, 0xe3, 0xee));
    p.fillRect(pm.rect(), g);
    // Soft concentric arcs as decoration.
    p.setPen(QPen(QColor(0x9f, 0xbf, 0xd6, 90), 2));
    for (int i = 1; i <= 6; ++i) {
        // With a longer side of 700 the radii run from 100 to 600 around the bottom-right corner.
        const int r = i * std::max(width, height) / 7;
        p.drawEllipse(QPoint(width, height), r, r);
    }
    return pm;
}

}  // namespace rs
