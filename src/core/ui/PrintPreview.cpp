/*
 * Turns a table view into an HTML page and shows a text document in an A4 print preview. The two
 * functions share no state: gridHtml() only builds markup, and showPrintPreview() takes a document
 * that is already filled.
 */
#include "core/ui/PrintPreview.h"

#include <QColor>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QTextDocument>

#include "core/AppContext.h"

namespace rs {

void showPrintPreview(AppContext& ctx, QTextDocument& document, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(title);
    // The preview keeps a pointer to the printer, so the printer is declared first and destroyed
    // last.
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(title);
    preview.resize(760, 720);
    // The preview asks for its pages again when, say, the paper or orientation changes, so the
    // document is printed anew to the printer passed in.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&document](QPrinter* p) { document.print(p); });
    ctx.execModal(&preview);
}

QString gridHtml(const QTableView& grid, const QString& title) {
    const QAbstractItemModel* model = grid.model();
    QString html =
        QStringLiteral(
            "<html><head><style>th { background-color: #eeeeee; font-weight: normal; "
            "}</style></head><body><h3 align=\"center\">%1</h3>"
            "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr>")
            .arg(title.toHtmlEscaped());
    // The columns kept for the header are used again for each row, so cells stay under their
    // headings: of columns 0 to 3 with 1 hidden, 0, 2 and 3 remain. The order is the model's, even
    // if the headers were dragged.
    QList<int> columns;
    for (int c = 0; model && c < model->columnCount(); ++c) {
        if (grid.isColumnHidden(c) || grid.columnWidth(c) == 0) continue;
        columns << c;
        html += QStringLiteral("<th>%1</th>")
                    .arg(model->headerData(c, Qt::Horizontal).toString().toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
    for (int r = 0; model && r < model->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c : columns) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString().toHtmlEscaped();
            const QVariant colour = index.data(Qt::ForegroundRole);
            // Only the AlignRight bit is tested, so right combined with a vertical alignment
            // counts too; a cell without an alignment gives 0 and stays left.
            const bool right =
                Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight;
            html += right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            // The colour and the text go into one arg() call, which fills both places in a single
            // pass; a cell text containing %1 is therefore not replaced in turn.
            if (colour.canConvert<QColor>() && colour.value<QColor>().isValid())
                html += QStringLiteral("<font color=\"%1\">%2</font></td>")
                            .arg(colour.value<QColor>().name(), text);
            else
                html += text + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

}  // namespace rs
