#include "jobs/ui/JobPrintForms.h"

#include <QFont>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include "core/AppContext.h"
#include "core/db/TextForms.h"

namespace rs {

namespace {

// Stored text as HTML: escaped, line breaks kept.
QString esc(const QString& text) {
    QString s = text.toHtmlEscaped();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return s;
}

QString completionText(const Job& job) {
    return job.status == kFinished ? dateTimeText(job.completed) : QStringLiteral("未完成");
}

// A table of label/value pairs, two pairs to a line.
class FieldTable {
  public:
    void add(const QString& label, const QString& value) { cells_.push_back({label, value}); }
    // A pair that takes a whole line.
    void addWide(const QString& label, const QString& value) {
        flush();
        html_ +=
            QStringLiteral("<tr><th>%1</th><td colspan=\"3\">%2</td></tr>").arg(label, esc(value));
    }
    QString html() {
        flush();
        return QStringLiteral(
                   "<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                   "cellpadding=\"5\">") +
               html_ + QStringLiteral("</table>");
    }

  private:
    void flush() {
        for (qsizetype i = 0; i < cells_.size(); i += 2) {
            html_ += QStringLiteral("<tr><th width=\"15%\">%1</th><td width=\"35%\">%2</td>")
                         .arg(cells_[i].first, esc(cells_[i].second));
            if (i + 1 < cells_.size())
                html_ += QStringLiteral("<th width=\"15%\">%1</th><td width=\"35%\">%2</td>")
                             .arg(cells_[i + 1].first, esc(cells_[i + 1].second));
            else
                html_ += QStringLiteral("<th width=\"15%\"></th><td width=\"35%\"></td>");
            html_ += QStringLiteral("</tr>");
        }
        cells_.clear();
    }
    QVector<std::pair<QString, QString>> cells_;
    QString html_;
};

void addIntake(FieldTable& t, const Job& j) {
    t.add(QStringLiteral("业务编号"), jobNumberText(j.number));
    t.add(QStringLiteral("接修类型"), j.intakeKind);
    t.add(QStringLiteral("接修日期"), dateTimeText(j.intakeTime));
    t.add(QStringLiteral("预约时间"), dateTimeText(j.appointment));
    t.add(QStringLiteral("客户名称"), j.customer);
    t.add(QStringLiteral("联系电话"), j.phone);
    t.add(QStringLiteral("手机"), j.mobile);
    t.add(QStringLiteral("电子邮件"), j.email);
    t.addWide(QStringLiteral("地址"), j.address);
    t.add(QStringLiteral("维修品牌"), j.brand);
    t.add(QStringLiteral("维修机器"), j.machine);
    t.add(QStringLiteral("机器型号"), j.model);
    t.add(QStringLiteral("序列号"), j.serial);
    t.add(QStringLiteral("机器外观"), j.casing);
    t.add(QStringLiteral("随机附件"), j.accessories);
    t.add(QStringLiteral("保修类型"), j.warranty);
    t.add(QStringLiteral("维修人员"), j.technician);
}

void addFees(FieldTable& t, const std::optional<JobQuote>& q) {
    auto value = [&](QVariant JobQuote::*field) { return q ? numberText((*q).*field) : QString(); };
    t.add(QStringLiteral("配件费用"), value(&JobQuote::partCost));
    t.add(QStringLiteral("维修费"), value(&JobQuote::repairFee));
    t.add(QStringLiteral("服务费"), value(&JobQuote::serviceFee));
    t.add(QStringLiteral("合计"), value(&JobQuote::total));
    if (q && !q->note.isEmpty()) t.addWide(QStringLiteral("费用说明"), q->note);
}

QString partsTable(const QVector<UsedPart>& parts) {
    QString html = QStringLiteral(
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"5\">"
        "<tr><th>配件编号</th><th>名称</th><th>型号</th><th>数量</th><th>价格</th>"
        "<th>总汇</th></tr>");
    for (const UsedPart& p : parts)
        html += QStringLiteral(
                    "<tr><td>PJ-%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td>"
                    "<td align=\"right\">%5</td><td align=\"right\">%6</td></tr>")
                    .arg(QString::number(p.partNumber), esc(p.name), esc(p.model),
                         numberText(p.quantity), numberText(p.price), numberText(p.total));
    if (parts.isEmpty()) html += QStringLiteral("<tr><td colspan=\"6\">无</td></tr>");
    return html + QStringLiteral("</table>");
}

QString section(const QString& title) { return QStringLiteral("<h4>%1</h4>").arg(title); }

}  // namespace

QString jobFormTitle(JobForm form) {
    switch (form) {
        case JobForm::Dispatch:
            return QStringLiteral("派工单");
        case JobForm::PickupReceipt:
            return QStringLiteral("取机凭证");
        case JobForm::RepairOrder:
            return QStringLiteral("维修单");
    }
    return {};
}

std::optional<JobFormData> loadJobFormData(JobStore& store, qint64 number) {
    auto job = store.find(number);
    if (!job) return std::nullopt;
    return JobFormData{*job, store.findQuote(number), store.usedParts(number)};
}

QString jobFormHtml(JobForm form, const JobFormData& data) {
    const Job& j = data.job;
    QString body;
    FieldTable t;
    switch (form) {
        case JobForm::Dispatch:
            addIntake(t, j);
            t.addWide(QStringLiteral("报修故障"), j.fault);
            body = t.html();
            body += QStringLiteral("<p><br>技术员签字：______________</p>");
            break;
        case JobForm::PickupReceipt:
            t.add(QStringLiteral("业务编号"), jobNumberText(j.number));
            t.add(QStringLiteral("客户名称"), j.customer);
            t.add(QStringLiteral("联系电话"), j.phone);
            t.add(QStringLiteral("手机"), j.mobile);
            t.add(QStringLiteral("维修品牌"), j.brand);
            t.add(QStringLiteral("维修机器"), j.machine);
            t.add(QStringLiteral("机器型号"), j.model);
            t.add(QStringLiteral("序列号"), j.serial);
            t.addWide(QStringLiteral("维修措施"), j.repairMeasures);
            addFees(t, data.quote);
            t.add(QStringLiteral("维修人员"), j.technician);
            t.add(QStringLiteral("完成时间"), completionText(j));
            body = t.html();
            body += QStringLiteral(
                "<p><br>客户已验收机器，确认维修完好。</p>"
                "<p><br>客户签字：______________　　　　取机日期：______________</p>");
            break;
        case JobForm::RepairOrder: {
            addIntake(t, j);
            t.addWide(QStringLiteral("报修故障"), j.fault);
            t.addWide(QStringLiteral("维修措施"), j.repairMeasures);
            t.add(QStringLiteral("维修状态"), jobStatusText(j.status));
            t.add(QStringLiteral("完成时间"), completionText(j));
            body = t.html();
            body += section(QStringLiteral("更换配件")) + partsTable(data.parts);
            FieldTable fees;
            addFees(fees, data.quote);
            body += section(QStringLiteral("费用")) + fees.html();
            body += QStringLiteral("<p><br>客户签字：______________</p>");
            break;
        }
    }
    return QStringLiteral(
               "<html><head><style>th { background-color: #eeeeee; text-align: left; "
               "font-weight: normal; }</style></head><body>"
               "<h2 align=\"center\">禾川维修工具箱</h2>"
               "<h3 align=\"center\">%1</h3>%2</body></html>")
        .arg(jobFormTitle(form), body);
}

std::unique_ptr<QTextDocument> jobFormDocument(JobForm form, const JobFormData& data) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(10);
    doc->setDefaultFont(font);
    doc->setHtml(jobFormHtml(form, data));
    doc->setMetaInformation(QTextDocument::DocumentTitle, jobFormTitle(form));
    return doc;
}

void previewDocument(AppContext& ctx, QTextDocument& document, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(title);
    preview.resize(760, 720);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&document](QPrinter* p) { document.print(p); });
    ctx.execModal(&preview);
}

}  // namespace rs
