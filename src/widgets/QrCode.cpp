/*
 * Encodes the text as UTF-8 and paints the resulting modules as squares on a white image.
 */
#include "widgets/QrCode.h"

#include <qrencode.h>

#include <QPainter>
#include <memory>

namespace rs {

QImage qrCodeImage(const QString& text, int moduleSize) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return {};
    constexpr int kQuietZone = 4;
    // A symbol 21 modules wide at 8 pixels gives (21 + 8) * 8 = 232 pixels.
    const int side = (code->width + 2 * kQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The lowest bit of a module's byte tells black from white.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize,
                                 moduleSize, moduleSize, Qt::black);
    return image;
}

}  // namespace rs
