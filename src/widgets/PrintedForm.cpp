#include "widgets/PrintedForm.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include "core/AppContext.h"

namespace rs {

namespace {

// Text sizes a laser printer and a thermal printer print legibly.
int pointSize(Paper paper) {
    switch (paper) {
        case Paper::A4:
            return 10;
        case Paper::A5:
        case Paper::Roll80:
            return 9;
        case Paper::Roll58:
            return 8;
    }
    return 10;
}

// Page width and margins in millimetres.
struct Sheet {
    double width;
    double height;  // 0 for a roll
    QMarginsF margins;
};

Sheet sheet(Paper paper) {
    switch (paper) {
        case Paper::A4:
            return {210, 297, {15, 15, 15, 15}};
        case Paper::A5:
            return {148, 210, {10, 10, 10, 10}};
        case Paper::Roll80:
            return {80, 0, {4, 3, 4, 3}};
        case Paper::Roll58:
            return {58, 0, {5, 3, 5, 3}};
    }
    return {210, 297, {15, 15, 15, 15}};
}

constexpr double kMillimetresPerInch = 25.4;

// The height of the document laid out on the printable width of the paper,
// in millimetres: measured on an image of a printer's resolution, so point
// sizes come out as on paper.
double contentHeightMm(QTextDocument& document, Paper paper) {
    // The image is never painted on. It only lends its resolution, 300 / 25.4 * 1000, cut to 11811
    // dots per metre.
    constexpr int kDpi = 300;
    QImage probe(1, 1, QImage::Format_Mono);
    probe.setDotsPerMeterX(int(kDpi / kMillimetresPerInch * 1000));
    probe.setDotsPerMeterY(int(kDpi / kMillimetresPerInch * 1000));
    const Sheet s = sheet(paper);
    document.documentLayout()->setPaintDevice(&probe);
    // Millimetres to pixels: the 80 mm roll has 80 - 4 - 4 = 72 mm to print on, about 850 pixels.
    document.setTextWidth((s.width - s.margins.left() - s.margins.right()) / kMillimetresPerInch *
                          kDpi);
    // Back from pixels: 1200 become 101.6 mm.
    const double height = document.size().height() / kDpi * kMillimetresPerInch;
    // The probe dies with this function, so the layout must not keep pointing at it.
    document.documentLayout()->setPaintDevice(nullptr);
    return height;
}

}  // namespace

bool isRollPaper(Paper paper) { return paper == Paper::Roll80 || paper == Paper::Roll58; }

QString formText(const QString& text) {
    // Escaping comes first, or the br tags added below would be escaped too. "\r\n" goes before
    // "\n", so that no "\r" is left behind.
    QString s = text.toHtmlEscaped();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return s;
}

QString formHeaderHtml(const ShopDetails& shop, const QString& title) {
    const QString name =
        shop.name.trimmed().isEmpty() ? QStringLiteral("禾川维修工具箱") : shop.name.trimmed();
    QString html = QStringLiteral("<h2 align=\"center\">%1</h2>").arg(formText(name));
    // Blank parts are left out, and with both blank there is no contact paragraph at all.
    QStringList contact;
    if (!shop.address.trimmed().isEmpty())
        contact << QStringLiteral("地址：") + formText(shop.address.trimmed());
    if (!shop.phone.trimmed().isEmpty())
        contact << QStringLiteral("电话：") + formText(shop.phone.trimmed());
    if (!contact.isEmpty())
        html +=
            QStringLiteral("<p align=\"center\">%1</p>").arg(contact.join(QStringLiteral("　")));
    return html + QStringLiteral("<h3 align=\"center\">%1</h3>").arg(formText(title));
}

QString formFooterHtml(const ShopDetails& shop) {
    // Blank terms drop the dividing line as well.
    if (shop.terms.trimmed().isEmpty()) return {};
    return QStringLiteral("<hr><p>%1</p>").arg(formText(shop.terms.trimmed()));
}

QString formPageHtml(const ShopDetails& shop, const QString& title, const QString& body) {
    // The body goes in as HTML, so its texts must be escaped beforehand, as formText does. All
    // three places are filled in one pass, so a "%1" within the texts survives.
    return QStringLiteral(
               "<html><head><style>th { background-color: #eeeeee; text-align: left; "
               "font-weight: normal; }</style></head><body>%1%2%3</body></html>")
        .arg(formHeaderHtml(shop, title), body, formFooterHtml(shop));
}

std::unique_ptr<QTextDocument> formDocument(const QString& html, Paper paper,
                                            const QString& title) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(pointSize(paper));
    doc->setDefaultFont(font);
    // The margins come from the page layout alone; the document's default margin would add to
    // them.
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    doc->setMetaInformation(QTextDocument::DocumentTitle, title);
    return doc;
}

QPageLayout formPageLayout(QTextDocument& document, Paper paper) {
    const Sheet s = sheet(paper);
    // A form 100 mm tall on the 80 mm roll gives a page of 100 + 3 + 3 + 8 = 114 mm.
    double height = s.height;
    // A roll is cut where the form ends; a little room keeps the last line
    // clear of the cutter.
    if (isRollPaper(paper))
        height = contentHeightMm(document, paper) + s.margins.top() + s.margins.bottom() + 8;
    return QPageLayout(QPageSize(QSizeF(s.width, height), QPageSize::Millimeter),
                       QPageLayout::Portrait, s.margins, QPageLayout::Millimeter);
}

void printForm(QTextDocument& document, Paper paper, QPagedPaintDevice* device) {
    device->setPageLayout(formPageLayout(document, paper));
    QPainter painter(device);
    if (!painter.isActive()) return;
    // Laid out in the device's own units, so point sizes print true.
    document.documentLayout()->setPaintDevice(device);
    const QRect area = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const double pageHeight = area.height();
    // Paginated by the layout: a line, a table row or a picture that would
    // cross the foot of a page starts the next one instead of being cut.
    document.setPageSize(QSizeF(area.width(), pageHeight));
    const double total = document.size().height();
    for (double top = 0; top < total; top += pageHeight) {
        if (top > 0) device->newPage();
        painter.save();
        painter.translate(0, -top);
        document.drawContents(&painter, QRectF(0, top, area.width(), pageHeight));
        painter.restore();
    }
    painter.end();
    document.documentLayout()->setPaintDevice(nullptr);
}

void previewForm(AppContext& ctx, QTextDocument& document, Paper paper, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(formPageLayout(document, paper));
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(title);
    preview.resize(760, 720);
    // The preview can ask for painting more than once. Each request sets the paper and lays out
    // the document afresh, so the document must live until the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&document, paper](QPrinter* p) { printForm(document, paper, p); });
    ctx.execModal(&preview);
}

}  // namespace rs
