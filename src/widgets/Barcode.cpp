#include "widgets/Barcode.h"

#include <zint.h>

#include <QPainter>
#include <cmath>
#include <memory>

namespace rs {

namespace {
// Code 128 asks for ten modules of white on either side.
constexpr int kQuietZone = 10;
}  // namespace

std::optional<Barcode> code128(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(),
                                                                      ZBarcode_Delete);
    if (!symbol) return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;  // the number is printed by the label, in its own type
    symbol->whitespace_width = 0;
    symbol->height = 1;
    const QByteArray data = text.toUtf8();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        int(data.size())) >= ZINT_ERROR)
        return std::nullopt;
    // The symbol's modules: a row of dark (1) and light (0) columns.
    Barcode b;
    const int columns = symbol->width;
    int start = -1;
    for (int x = 0; x <= columns; ++x) {
        const bool dark = x < columns && (symbol->encoded_data[0][x / 8] >> (x % 8) & 1);
        if (dark && start < 0) start = x;
        if (!dark && start >= 0) {
            b.bars.push_back(QRectF(kQuietZone + start, 0, x - start, 1));
            start = -1;
        }
    }
    b.width = columns + 2 * kQuietZone;
    if (b.bars.isEmpty()) return std::nullopt;
    return b;
}

void drawBarcode(QPainter& painter, const QRectF& area, const Barcode& barcode) {
    if (barcode.width <= 0) return;
    // On a device of whole pixels a module is a whole number of pixels when
    // the area allows one at least, so that no bar prints thinner than its
    // neighbour.
    const QTransform toDevice = painter.deviceTransform();
    const double devicePerUnit = std::hypot(toDevice.m11(), toDevice.m12());
    double module = area.width() / barcode.width;
    if (devicePerUnit > 0) {
        const double pixels = std::floor(module * devicePerUnit);
        if (pixels >= 1) module = pixels / devicePerUnit;
    }
    const double left = area.left() + (area.width() - module * barcode.width) / 2;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& bar : barcode.bars)
        painter.drawRect(
            QRectF(left + bar.x() * module, area.top(), bar.width() * module, area.height()));
    painter.restore();
}

}  // namespace rs
