#pragma once

#include <QImage>
#include <QString>

namespace rs {

// A QR code of the text (error correction level M) as a black-on-white
// image, each module moduleSize pixels, with the four-module quiet zone a
// scanner needs. A null image when the text cannot be encoded.
QImage qrCodeImage(const QString& text, int moduleSize = 8);

}  // namespace rs
