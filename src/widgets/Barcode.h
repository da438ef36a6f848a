#pragma once

#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>

class QPainter;

namespace rs {

// A Code 128 symbol as its bars, in modules (the narrowest bar is 1 wide),
// with the quiet zone a scanner needs on either side included in width.
struct Barcode {
    QVector<QRectF> bars;  // x and width in modules, y 0 and height 1
    double width = 0;      // modules, quiet zones included
};

// The Code 128 symbol of the text (libzint); nothing when the text cannot
// be encoded.
std::optional<Barcode> code128(const QString& text);

// Draws the bars black into the area: as wide as the area (modules scaled
// to fit), as tall as it. Bars are whole device pixels wide where the
// device's resolution allows, so that every bar keeps its width on paper.
void drawBarcode(QPainter& painter, const QRectF& area, const Barcode& barcode);

}  // namespace rs
