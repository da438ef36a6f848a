/*
 * Turns a grid into an HTML page, and shows a finished document in the shared form preview on A4.
 * The HTML is built in one pass over the headers, which also settles the columns, and a second
 * over the rows, between the shared heading and footer.
 */
#include "widgets/PrintPreview.h"

#include <QColor>
#include <QTableView>
#include <QTextDocument>

#include "core/AppContext.h"
#include "widgets/PrintedForm.h"

namespace rs {

void showPrintPreview(AppContext& ctx, QTextDocument& document, const QString& title) {
    previewForm(ctx, document, Paper::A4, title);
}

QString gridHtml(const QTableView& grid, const QString& title, const ShopDetails& shop) {
    const QAbstractItemModel* model = grid.model();
    // The % of "100%" is followed by no digit, so arg leaves it alone.
    QString html =
        QStringLiteral(
            "<html><head><style>th { background-color: #eeeeee; font-weight: normal; "
            "}</style></head><body>%1"
            "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr>")
            .arg(formHeaderHtml(shop, title));
    // The columns picked for the header row are used again for each data row, which keeps cells
    // under their headers.
    QList<int> columns;
    // Without a model both loops are skipped and the table stays empty.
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
            // A cell without an alignment reads as 0 and so is not right-aligned.
            const bool right =
                Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight;
            html += right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            // The two-argument arg fills both places in one pass, so a cell text holding "%1" is
            // kept as it is.
            if (colour.canConvert<QColor>() && colour.value<QColor>().isValid())
                html += QStringLiteral("<font color=\"%1\">%2</font></td>")
                            .arg(colour.value<QColor>().name(), text);
            else
                html += text + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>") + formFooterHtml(shop) +
           QStringLiteral("</body></html>");
}

}  // namespace rs
