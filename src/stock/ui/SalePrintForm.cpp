/*
 * Builds a sales slip as HTML and turns it into a text document. saleFormHtml writes a head table,
 * a goods table and a signature line, then passes them to formPageHtml with the shop's details.
 * The paper kind decides the layout throughout: roll paper gets one label and value per row and a
 * single goods column, other paper two pairs per row and five goods columns.
 */
#include "stock/ui/SalePrintForm.h"

#include <QFont>
#include <QTextDocument>

#include "core/db/TextForms.h"
#include "widgets/PrintedForm.h"

namespace rs {

namespace {

// The sale's own texts go through here before they join the markup; fixed labels and formatted
// numbers are inserted directly.
QString esc(const QString& text) { return formText(text); }

// Two pairs fill a row: 15% + 35%, twice, makes 100%. Both arguments go into one arg call, which
// replaces them in a single pass, so a "%1" inside a value is not taken for a placeholder.
QString pair(const QString& label, const QString& value) {
    return QStringLiteral("<th width=\"15%\">%1</th><td width=\"35%\">%2</td>")
        .arg(label, esc(value));
}

QString row(const QString& label, const QString& value) {
    return QStringLiteral("<tr><th width=\"32%\">%1</th><td>%2</td></tr>").arg(label, esc(value));
}

}  // namespace

QString saleFormHtml(const SaleListRow& head, const SoldLines& lines, const ShopDetails& shop) {
    const bool narrow = isRollPaper(shop.paper);
    const QString paid = head.onCredit() ? QStringLiteral("赊账") : QStringLiteral("已结账");
    // Only the opening tag, used for both tables; each must be closed where its rows end.
    const QString table = QStringLiteral(
                              "<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                              "cellpadding=\"%1\">")
                              .arg(narrow ? 2 : 5);
    QString html = table;
    if (narrow) {
        html += row(QStringLiteral("单据编号"), head.number) +
                row(QStringLiteral("单据日期"), dateText(head.date.date())) +
                row(QStringLiteral("经手人"), head.handler) + row(QStringLiteral("结账"), paid) +
                row(QStringLiteral("客户"), head.customer) +
                row(QStringLiteral("电话"), head.phone) + row(QStringLiteral("地址"), head.address);
    } else {
        html += QStringLiteral("<tr>") + pair(QStringLiteral("单据编号"), head.number) +
                pair(QStringLiteral("单据日期"), dateText(head.date.date())) +
                QStringLiteral("</tr>");
        html += QStringLiteral("<tr>") + pair(QStringLiteral("经手人"), head.handler) +
                pair(QStringLiteral("结账"), paid) + QStringLiteral("</tr>");
        html += QStringLiteral("<tr>") + pair(QStringLiteral("客户"), head.customer) +
                pair(QStringLiteral("电话"), head.phone) + QStringLiteral("</tr>");
        // One heading and a cell spanning 3 match the four columns made by two pairs.
        html += QStringLiteral("<tr><th>地址</th><td colspan=\"3\">%1</td></tr>")
                    .arg(esc(head.address));
    }
    html += QStringLiteral("</table><h4>销售配件</h4>") + table;
    if (!narrow)
        html += QStringLiteral(
            "<tr><th>名称</th><th>型号</th><th>数量</th><th>单价</th><th>总价</th></tr>");
    for (const SoldLine& l : lines.lines) {
        // One cell holds the whole line, such as "2 × 5 = 10" under the name and model. The total
        // is the line's stored one and is not multiplied here.
        if (narrow)
            html += QStringLiteral("<tr><td>%1 %2<br>%3 × %4 = %5</td></tr>")
                        .arg(esc(l.name), esc(l.model), numberText(l.quantity),
                             numberText(l.unitPrice), numberText(l.total));
        else
            html += QStringLiteral(
                        "<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td>"
                        "<td align=\"right\">%4</td><td align=\"right\">%5</td></tr>")
                        .arg(esc(l.name), esc(l.model), numberText(l.quantity),
                             numberText(l.unitPrice), numberText(l.total));
    }
    // A sale without goods still gets one row, spanning the full width: 1 column on roll paper, 5
    // otherwise.
    if (lines.lines.isEmpty())
        html += QStringLiteral("<tr><td colspan=\"%1\">无</td></tr>").arg(narrow ? 1 : 5);
    // The sum is the last row and closes the goods table. On wide paper its label spans four
    // columns, so the amount falls under 总价.
    if (narrow)
        html += QStringLiteral("<tr><td align=\"right\">合计：￥%1</td></tr></table>")
                    .arg(numberText(lines.total));
    else
        html += QStringLiteral(
                    "<tr><th colspan=\"4\" align=\"right\">合计</th>"
                    "<td align=\"right\">￥%1</td></tr></table>")
                    .arg(numberText(lines.total));
    html += QStringLiteral("<p><br>客户签字：______________</p>");
    return formPageHtml(shop, QStringLiteral("销售单"), html);
}

std::unique_ptr<QTextDocument> saleFormDocument(const SaleListRow& head, const SoldLines& lines,
                                                const ShopDetails& shop) {
    // The paper is needed twice: saleFormHtml picks the layout by it, and formDocument receives it
    // for the document.
    return formDocument(saleFormHtml(head, lines, shop), shop.paper, QStringLiteral("销售单"));
}

}  // namespace rs
