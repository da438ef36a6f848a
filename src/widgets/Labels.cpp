#include "widgets/Labels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/AppContext.h"
#include "widgets/Barcode.h"

namespace rs {

namespace {

struct StockInfo {
    LabelStock stock;
    const char16_t* name;
};
constexpr StockInfo kStocks[] = {
    {LabelStock::Label40x30, u"40×30mm"},   {LabelStock::Label50x30, u"50×30mm"},
    {LabelStock::Label60x40, u"60×40mm"},   {LabelStock::SheetA4_3x8, u"A4 3×8"},
    {LabelStock::SheetA4_4x10, u"A4 4×10"},
};

constexpr double kMmPerInch = 25.4;

// A text fitted to a width: the largest size from `points` down to
// `minPoints` that fits, and shortened with … when even that does not.
struct Fitted {
    QFont font;
    QString text;
    double height = 0;  // device units
};

Fitted fit(const QString& text, QFont font, double points, double minPoints, double width,
           QPaintDevice* device, bool mayShorten = true) {
    Fitted f;
    for (double pt = points;; pt -= 0.5) {
        font.setPointSizeF(std::max(pt, minPoints));
        const QFontMetricsF m(font, device);
        if (m.horizontalAdvance(text) <= width || pt <= minPoints) {
            f.font = font;
            f.text = m.horizontalAdvance(text) <= width || !mayShorten
                         ? text
                         : m.elidedText(text, Qt::ElideRight, width);
            f.height = m.height();
            return f;
        }
    }
}

}  // namespace

QString labelStockName(LabelStock stock) {
    for (const StockInfo& s : kStocks)
        if (s.stock == stock) return QString::fromUtf16(s.name);
    return {};
}

std::optional<LabelStock> labelStockFromName(const QString& name) {
    for (const StockInfo& s : kStocks)
        if (QString::fromUtf16(s.name) == name.trimmed()) return s.stock;
    return std::nullopt;
}

bool isLabelSheet(LabelStock stock) {
    return stock == LabelStock::SheetA4_3x8 || stock == LabelStock::SheetA4_4x10;
}

QVector<LabelStock> partLabelStocks() {
    return {LabelStock::Label40x30, LabelStock::Label50x30, LabelStock::Label60x40,
            LabelStock::SheetA4_3x8, LabelStock::SheetA4_4x10};
}

QVector<LabelStock> machineLabelStocks() {
    return {LabelStock::Label40x30, LabelStock::Label50x30};
}

LabelStock chosenLabelStock(const QString& name, const QVector<LabelStock>& choices) {
    const std::optional<LabelStock> named = labelStockFromName(name);
    return named && choices.contains(*named) ? *named : choices.first();
}

QRectF LabelGeometry::cell(int index) const {
    const int column = index % columns;
    const int row = index / columns;
    return QRectF(first.x() + column * pitch.width(), first.y() + row * pitch.height(),
                  label.width(), label.height());
}

LabelGeometry labelGeometry(LabelStock stock) {
    const auto single = [](double w, double h) {
        return LabelGeometry{{w, h}, {w, h}, 1, 1, {0, 0}, {w, h}};
    };
    switch (stock) {
        case LabelStock::Label40x30:
            return single(40, 30);
        case LabelStock::Label50x30:
            return single(50, 30);
        case LabelStock::Label60x40:
            return single(60, 40);
        case LabelStock::SheetA4_3x8:
            // 70 × 37 mm labels edge to edge across the sheet.
            return {{210, 297}, {70, 37}, 3, 8, {0, 0.5}, {70, 37}};
        case LabelStock::SheetA4_4x10:
            // 48.5 × 25.4 mm labels with a 4.5 mm left margin and 13 mm top.
            return {{210, 297}, {48.5, 25.4}, 4, 10, {8.0, 21.5}, {48.5, 25.4}};
    }
    return single(40, 30);
}

void drawLabel(QPainter& painter, const QRectF& area, const LabelContent& label, double marginMm) {
    QPaintDevice* device = painter.device();
    const double perMm = device->logicalDpiX() / kMmPerInch;
    const double margin = marginMm * perMm;
    const QRectF inner = area.adjusted(margin, margin, -margin, -margin);
    const double width = inner.width();
    const double gap = 0.5 * perMm;
    QFont base = painter.font();
    base.setFamily(QStringLiteral("WenQuanYi Micro Hei"));
    base.setBold(false);
    QFont bold = base;
    bold.setBold(true);
    // Type sizes from the label's height: a 30 mm label gets 7 pt text.
    // The bars need a third of the label at least, so that a scanner finds
    // them: where the texts leave less, the type gets smaller, then the
    // shop's name and the last lines are left out.
    double scale = std::clamp(area.height() / perMm / 30.0, 0.8, 1.4);
    QStringList lines = label.lines;
    bool heading = !label.heading.isEmpty();
    QVector<Fitted> top;
    Fitted number;
    for (int attempt = 0;; ++attempt) {
        top.clear();
        if (heading) top << fit(label.heading, base, 6 * scale, 4, width, device);
        if (!label.title.isEmpty())
            top << fit(label.title, bold, (label.largeTitle ? 16 : 8.5) * scale, 4.5, width, device,
                       !label.largeTitle);
        for (const QString& line : lines) top << fit(line, base, 7 * scale, 4, width, device);
        if (!label.emphasis.isEmpty())
            top << fit(label.emphasis, bold, 9 * scale, 4.5, width, device);
        number = fit(label.code, base, 7 * scale, 3.5, width, device, false);
        double used = number.height + 2 * gap;
        for (const Fitted& f : top) used += f.height;
        if (inner.height() - used >= inner.height() / 3 || attempt > 8) break;
        if (attempt < 3)
            scale *= 0.85;
        else if (heading)
            heading = false;
        else if (!lines.isEmpty())
            lines.removeLast();
    }

    painter.save();
    painter.setPen(Qt::black);
    double y = inner.top();
    for (const Fitted& f : top) {
        painter.setFont(f.font);
        painter.drawText(QRectF(inner.left(), y, width, f.height), Qt::AlignHCenter | Qt::AlignTop,
                         f.text);
        y += f.height;
    }
    // The bars take what is left above the number.
    const double barsHeight = std::max(inner.bottom() - number.height - y - gap, 0.0);
    if (const auto bars = code128(label.code)) {
        drawBarcode(painter, QRectF(inner.left(), y + gap, width, barsHeight), *bars);
        painter.setFont(number.font);
        painter.drawText(QRectF(inner.left(), y + gap + barsHeight, width, number.height),
                         Qt::AlignHCenter | Qt::AlignTop, number.text);
    }
    painter.restore();
}

bool printLabels(QPagedPaintDevice* device, LabelStock stock, const QVector<LabelContent>& labels) {
    for (const LabelContent& l : labels)
        if (!code128(l.code)) return false;
    const LabelGeometry g = labelGeometry(stock);
    // A label wider than tall is a page of that shape: the printer's roll
    // feeds it as it comes.
    device->setPageLayout(QPageLayout(QPageSize(g.page, QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    QPainter painter(device);
    if (!painter.isActive()) return false;
    // The page's origin is the paper's corner (no margins): millimetres to
    // device units.
    const double perMm = device->logicalDpiX() / kMmPerInch;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const int onPage = int(i % g.perPage());
        if (i > 0 && onPage == 0) device->newPage();
        const QRectF cell = g.cell(onPage);
        // A label printer prints to its label's edge; an office printer
        // leaves a few millimetres of a sheet white, which the sheet's outer
        // labels must keep clear of.
        drawLabel(
            painter,
            QRectF(cell.x() * perMm, cell.y() * perMm, cell.width() * perMm, cell.height() * perMm),
            labels[i], isLabelSheet(stock) ? 3.5 : 1.5);
    }
    return true;
}

void previewLabels(AppContext& ctx, LabelStock stock, const QVector<LabelContent>& labels,
                   const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(title);
    preview.resize(760, 720);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [stock, &labels](QPrinter* p) { printLabels(p, stock, labels); });
    ctx.execModal(&preview);
}

}  // namespace rs
