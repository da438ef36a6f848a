#include "stock/ui/SalePrintForm.h"

#include <QFont>
#include <QTextDocument>

#include "core/db/TextForms.h"

namespace rs {

namespace {

QString esc(const QString& text) { return text.toHtmlEscaped(); }

QString pair(const QString& label, const QString& value) {
    return QStringLiteral("<th width=\"15%\">%1</th><td width=\"35%\">%2</td>")
        .arg(label, esc(value));
}

}  // namespace

QString saleFormHtml(const SaleListRow& head, const SoldLines& lines) {
    QString html = QStringLiteral(
        "<html><head><style>th { background-color: #eeeeee; text-align: left; "
        "font-weight: normal; }</style></head><body>"
        "<h2 align=\"center\">禾川维修工具箱</h2><h3 align=\"center\">销售单</h3>"
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"5\">");
    html += QStringLiteral("<tr>") + pair(QStringLiteral("单据编号"), head.number) +
            pair(QStringLiteral("单据日期"), dateText(head.date.date())) + QStringLiteral("</tr>");
    html += QStringLiteral("<tr>") + pair(QStringLiteral("经手人"), head.handler) +
            pair(QStringLiteral("结账"),
                 head.onCredit() ? QStringLiteral("赊账") : QStringLiteral("已结账")) +
            QStringLiteral("</tr>");
    html += QStringLiteral("<tr>") + pair(QStringLiteral("客户"), head.customer) +
            pair(QStringLiteral("电话"), head.phone) + QStringLiteral("</tr>");
    html += QStringLiteral("<tr><th>地址</th><td colspan=\"3\">%1</td></tr></table>")
                .arg(esc(head.address));

    html += QStringLiteral(
        "<h4>销售配件</h4><table width=\"100%\" border=\"1\" cellspacing=\"0\" "
        "cellpadding=\"5\"><tr><th>名称</th><th>型号</th><th>数量</th><th>单价</th>"
        "<th>总价</th></tr>");
    for (const SoldLine& l : lines.lines)
        html += QStringLiteral(
                    "<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td>"
                    "<td align=\"right\">%4</td><td align=\"right\">%5</td></tr>")
                    .arg(esc(l.name), esc(l.model), numberText(l.quantity), numberText(l.unitPrice),
                         numberText(l.total));
    if (lines.lines.isEmpty()) html += QStringLiteral("<tr><td colspan=\"5\">无</td></tr>");
    html += QStringLiteral(
                "<tr><th colspan=\"4\" align=\"right\">合计</th>"
                "<td align=\"right\">￥%1</td></tr></table>")
                .arg(numberText(lines.total));
    html += QStringLiteral("<p><br>客户签字：______________</p></body></html>");
    return html;
}

std::unique_ptr<QTextDocument> saleFormDocument(const SaleListRow& head, const SoldLines& lines) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(10);
    doc->setDefaultFont(font);
    doc->setHtml(saleFormHtml(head, lines));
    doc->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("销售单"));
    return doc;
}

}  // namespace rs
