/*
 * Turns a repair job into one of three printed papers: the dispatch sheet, the pickup receipt or
 * the repair order. loadJobFormData gathers the stored data into one JobFormData, jobFormHtml
 * makes the page text from it without touching the database, and jobFormDocument wraps that text
 * in a document and adds the pictures. The HTML refers to pictures by resource names alone, so the
 * text and the document must use the same names. The shop's paper decides the layout throughout: a
 * receipt roll gets narrow tables and fewer items to a line than a sheet.
 */
#include "jobs/ui/JobPrintForms.h"

#include <QFont>
#include <QTextDocument>
#include <QUrl>

#include "core/db/Money.h"
#include "core/db/TextForms.h"
#include "jobs/JobDeposits.h"
#include "jobs/JobPhotos.h"
#include "jobs/JobSignature.h"
#include "jobs/JobWarranty.h"
#include "people/LedgerKinds.h"
#include "widgets/PrintedForm.h"
#include "widgets/QrCode.h"

namespace rs {

namespace {

// These names tie an image tag in the HTML to a picture that jobFormDocument adds under the same
// name. Nothing is loaded from them.
const QString kJobQrResource = QStringLiteral("form://job-number.png");
const QString kIntakeSignatureResource = QStringLiteral("form://intake-signature.png");
const QString kPickupSignatureResource = QStringLiteral("form://pickup-signature.png");

// Counts from 1 for a position counted from 0: the first photo is photo-1. photoBlock and
// jobFormDocument both count from the start of the photo list, which keeps each name on the same
// picture.
QString photoResource(qsizetype index) {
    return QStringLiteral("form://photo-%1.jpg").arg(index + 1);
}

// Widths in the document's pixels (a 96th of an inch on paper) that fit
// the printable width of each paper: a signature, and a photo of a row of
// photos (four on a sheet, two on a roll).
int signatureWidth(Paper paper) { return paper == Paper::Roll58 ? 170 : 240; }
// Four photos take 600 pixels across A4 and 440 across A5; two take 240 on the wide roll and 168
// on the narrow one. A wider photo or more to a row must be checked against the paper.
int photoWidth(Paper paper) {
    switch (paper) {
        case Paper::A4:
            return 150;
        case Paper::A5:
            return 110;
        case Paper::Roll80:
            return 120;
        case Paper::Roll58:
            return 84;
    }
    return 110;
}

// Stored text passes through here before it enters the HTML. Labels and titles do not, as they are
// fixed texts of this program.
QString esc(const QString& text) { return formText(text); }

// The completion time counts only while the status is finished; in any other status the form says
// 未完成, whatever the field holds.
QString completionText(const Job& job) {
    return job.status == kFinished ? dateTimeText(job.completed) : QStringLiteral("未完成");
}

// A table of label/value pairs, two pairs to a line on a sheet and one on
// the narrow column of a receipt roll.
class FieldTable {
  public:
    explicit FieldTable(bool narrow = false) : narrow_(narrow) {}
    // Pairs wait in cells_ until flush writes them, since a line on a sheet needs two. Only the
    // value is escaped, so the label must be fixed text.
    void add(const QString& label, const QString& value) { cells_.push_back({label, value}); }
    // A pair that takes a whole line.
    void addWide(const QString& label, const QString& value) {
        // The waiting pairs are written first, or the wide line would land above pairs added
        // before it. If their number is odd, the last one gets an empty right half.
        flush();
        if (narrow_) {
            add(label, value);
            return;
        }
        // Label and value go into a single arg call, which fills both places in one pass. A value
        // that itself contains %1 or %2 is therefore printed as typed.
        html_ +=
            QStringLiteral("<tr><th>%1</th><td colspan=\"3\">%2</td></tr>").arg(label, esc(value));
    }
    // Writes the waiting pairs before closing the table, so call it after the last add. arg works
    // on the opening tag alone, before html_ is joined to it, and leaves percent signs in the rows
    // untouched.
    QString html() {
        flush();
        return QStringLiteral(
                   "<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                   "cellpadding=\"%1\">")
                   .arg(narrow_ ? 2 : 5) +
               html_ + QStringLiteral("</table>");
    }

  private:
    // Moves the waiting pairs into html_ and empties cells_, so no pair is written twice. On a
    // sheet it steps by two: five pairs make three lines, and the last line is filled with empty
    // cells to keep its four columns.
    void flush() {
        if (narrow_) {
            for (const auto& [label, value] : cells_)
                html_ += QStringLiteral("<tr><th width=\"32%\">%1</th><td>%2</td></tr>")
                             .arg(label, esc(value));
            cells_.clear();
            return;
        }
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
    bool narrow_;
    QVector<std::pair<QString, QString>> cells_;
    QString html_;
};

// The order is the printed order. On a sheet the eight pairs before the address fill four lines
// and the eight after it four more; adding a single pair to either group would leave a half-empty
// line.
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

// Without a quote the four amounts stay blank instead of reading zero. The repair order leaves d
// at its default, which holds no deposit, so the deposit lines appear on the pickup receipt alone.
void addFees(FieldTable& t, const std::optional<JobQuote>& q, const JobFormData& d = {}) {
    auto value = [&](QVariant JobQuote::*field) { return q ? numberText((*q).*field) : QString(); };
    t.add(QStringLiteral("配件费用"), value(&JobQuote::partCost));
    t.add(QStringLiteral("维修费"), value(&JobQuote::repairFee));
    t.add(QStringLiteral("服务费"), value(&JobQuote::serviceFee));
    t.add(QStringLiteral("合计"), value(&JobQuote::total));
    // What the deposits paid of the total, and what the customer paid then.
    if (d.depositTaken > 0) {
        t.add(QStringLiteral("已付定金"), numberText(d.depositTaken));
        if (d.job.status == kFinished) {
            const double total = q ? (*q).total.toDouble() : 0;
            // The balance takes off what was applied, not what was taken, since the refunded part
            // paid for nothing. With a total of 80 and a deposit of 100, 80 is applied and 20
            // refunded: the balance is 0. The subtraction is done in cents to keep binary
            // fractions out of the printed amount.
            t.add(QStringLiteral("应付余额"),
                  numberText(fromCents(toCents(total) - toCents(d.depositApplied))));
            if (d.depositRefunded > 0)
                t.add(QStringLiteral("退还定金"), numberText(d.depositRefunded));
        }
    }
    if (q && !q->note.isEmpty()) t.addWide(QStringLiteral("费用说明"), q->note);
}

// The parts used: what the customer's total is made of. On a roll each part
// takes two lines: name and model, then quantity × unit price = line total.
QString partsTable(const QVector<JobPartLine>& parts, bool narrow) {
    const QString open =
        QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"%1\">")
            .arg(narrow ? 2 : 5);
    QString html = open;
    if (!narrow)
        html += QStringLiteral(
            "<tr><th>配件编号</th><th>名称</th><th>型号</th><th>数量</th><th>单价</th>"
            "<th>小计</th></tr>");
    // The line total is printed as stored, not multiplied out again, so it agrees with the figures
    // of the job.
    for (const JobPartLine& p : parts) {
        if (narrow)
            html += QStringLiteral("<tr><td>%1 %2<br>%3 × %4 = %5</td></tr>")
                        .arg(esc(p.name), esc(p.model), numberText(p.quantity), numberText(p.price),
                             numberText(p.total));
        else
            html += QStringLiteral(
                        "<tr><td>PJ-%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td>"
                        "<td align=\"right\">%5</td><td align=\"right\">%6</td></tr>")
                        .arg(QString::number(p.partNumber), esc(p.name), esc(p.model),
                             numberText(p.quantity), numberText(p.price), numberText(p.total));
    }
    // A job without parts still gets one row, spanning all six columns of a sheet or the single
    // one of a roll.
    if (parts.isEmpty())
        html += QStringLiteral("<tr><td colspan=\"%1\">无</td></tr>").arg(narrow ? 1 : 6);
    return html + QStringLiteral("</table>");
}

// The job number in large type with its QR code, for the scanner at the
// counter.
QString scanBlock(qint64 number) {
    // Only the picture's name stands here; jobFormDocument makes the QR code from the same
    // jobNumberText that is printed below it, so the scanned and the readable number agree.
    return QStringLiteral(
               "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
               "<td align=\"center\"><img src=\"%1\" width=\"96\" height=\"96\"></td></tr>"
               "<tr><td align=\"center\"><span style=\"font-size:20pt; font-weight:bold\">"
               "%2</span></td></tr></table>")
        .arg(kJobQrResource, jobNumberText(number));
}

QString section(const QString& title) { return QStringLiteral("<h4>%1</h4>").arg(title); }

// What was ticked at intake: two items to a line on a sheet, one on a roll.
QString conditionBlock(const QVector<ConditionMark>& marks, bool narrow) {
    // Nothing ticked leaves out the heading as well, not just the table.
    if (marks.isEmpty()) return {};
    const int perLine = narrow ? 1 : 2;
    QString html = section(QStringLiteral("外观检查")) +
                   QStringLiteral(
                       "<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                       "cellpadding=\"%1\">")
                       .arg(narrow ? 2 : 4);
    // Each row gets its full number of cells: five marks on a sheet make three rows, and the last
    // cell is empty.
    for (qsizetype i = 0; i < marks.size(); i += perLine) {
        html += QStringLiteral("<tr>");
        for (int k = 0; k < perLine; ++k) {
            const qsizetype at = i + k;
            QString cell;
            if (at < marks.size()) {
                cell = QStringLiteral("√ ") + esc(marks[at].item);
                if (!marks[at].note.isEmpty())
                    cell += QStringLiteral("（") + esc(marks[at].note) + QStringLiteral("）");
            }
            // The cell goes in with the last arg call, so a percent sign in a note is not taken
            // for a place still to be filled.
            html += QStringLiteral("<td width=\"%1%\">%2</td>").arg(100 / perLine).arg(cell);
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// The customer's signature as signed, or a line to sign on paper.
QString signatureBlock(const QString& label, const QByteArray& png, const QString& resource,
                       Paper paper) {
    if (png.isEmpty()) return QStringLiteral("<p><br>%1：______________</p>").arg(label);
    // The height is fixed at three eighths of the width: 240 gives 90, 170 gives 63 after rounding
    // down. A picture of another shape would be stretched to fit.
    const int width = signatureWidth(paper);
    return QStringLiteral("<p><br>%1：<br><img src=\"%2\" width=\"%3\" height=\"%4\"></p>")
        .arg(label, resource)
        .arg(width)
        .arg(width * 3 / 8);
}

// The machine's photos in rows, each photo as wide as its row allows.
QString photoBlock(const QVector<QByteArray>& photos, Paper paper) {
    // No photos, no heading. Only the width is set in the tags, so each photo keeps its own
    // proportions.
    if (photos.isEmpty()) return {};
    const int perRow = isRollPaper(paper) ? 2 : 4;
    const int width = photoWidth(paper);
    QString html = section(QStringLiteral("机器照片")) +
                   QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (qsizetype i = 0; i < photos.size(); i += perRow) {
        html += QStringLiteral("<tr>");
        // Stops at the last photo: five photos on a sheet give a row of four and a row of one. k
        // runs over the whole list, not the row, as photoResource needs it.
        for (qsizetype k = i; k < std::min(photos.size(), i + perRow); ++k)
            html += QStringLiteral("<td><img src=\"%1\" width=\"%2\"></td>")
                        .arg(photoResource(k))
                        .arg(width);
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// "原单YW-12，保修至2027年3月1日": a warranty return keeps the earlier end.
QString warrantyReturnText(const JobFormData& d) {
    // warrantyReturnOf is dereferenced unchecked, so call this only when it is set, as both
    // callers do.
    return QStringLiteral("原单") + jobNumberText(*d.warrantyReturnOf) +
           (d.warrantyEnds.isValid() ? QStringLiteral("，保修至") + dateText(d.warrantyEnds)
                                     : QString());
}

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

// There are three outcomes: an error, an empty optional when the job does not exist, and the
// filled data. Any failed read ends the whole load, so that a form is not printed with a section
// silently missing.
Result<std::optional<JobFormData>> loadJobFormData(Database& db, qint64 number, int photoLimit) {
    JobStore store(db);
    const auto job = store.find(number);
    if (!job) return fail(job.error());
    if (!*job) return std::optional<JobFormData>();
    const auto quote = store.findQuote(number);
    if (!quote) return fail(quote.error());
    const auto parts = store.usedParts(number);
    if (!parts) return fail(parts.error());
    const auto condition = JobCondition(db).marks(number);
    if (!condition) return fail(condition.error());
    JobFormData data;
    data.job = **job;
    data.quote = *quote;
    data.parts = *parts;
    data.condition = *condition;
    const auto warranty = JobWarranty(db).find(number);
    if (!warranty) return fail(warranty.error());
    // hasWarrantyRow keeps two cases apart that both leave warrantyEnds invalid: no row at all,
    // where the receipt says nothing, and a row without an end date, where it says 不保修.
    if (*warranty) {
        data.hasWarrantyRow = true;
        data.warrantyEnds = (*warranty)->ends;
        data.warrantyReturnOf = (*warranty)->returnOf;
    }
    const auto deposits = JobDeposits(db).rows(number);
    if (!deposits) return fail(deposits.error());
    MoneySum taken, applied, refunded;
    // Income rows are deposits taken. Of the other rows, those with the applied remark went
    // towards the total and the rest count as refunds: 100 in, 80 out with the remark and 20 out
    // without it give 100, 80 and 20. The remark must match exactly, so rows stored under another
    // wording would be summed as refunds.
    for (const DepositRow& r : *deposits) {
        if (r.income)
            taken.add(r.amount);
        else if (r.remark == kDepositAppliedRemark)
            applied.add(r.amount);
        else
            refunded.add(r.amount);
    }
    data.depositTaken = taken.value();
    data.depositApplied = applied.value();
    data.depositRefunded = refunded.value();
    JobSignatures signatures(db);
    // Each pair holds a pointer to a field of data, so one loop fills both signatures. A signature
    // not found leaves its field empty, which later prints as a line to sign on.
    for (const auto& [occasion, png] :
         {std::pair{SignatureOccasion::Intake, &data.intakeSignature},
          std::pair{SignatureOccasion::Pickup, &data.pickupSignature}}) {
        const auto found = signatures.find(number, occasion);
        if (!found) return fail(found.error());
        if (*found) *png = (*found)->png;
    }
    // A limit of zero skips the read altogether. Otherwise the thumbnails are all read and cut
    // afterwards: a limit of 4 keeps the first four of six.
    if (photoLimit > 0) {
        const auto thumbnails = JobPhotos(db).thumbnails(number);
        if (!thumbnails) return fail(thumbnails.error());
        for (const PhotoThumbnail& t : *thumbnails) {
            if (data.photos.size() >= photoLimit) break;
            data.photos << t.thumbnail;
        }
    }
    return std::optional<JobFormData>(data);
}

QString jobFormHtml(JobForm form, const JobFormData& data, const ShopDetails& shop) {
    const Job& j = data.job;
    const bool narrow = isRollPaper(shop.paper);
    QString body;
    FieldTable t(narrow);
    switch (form) {
        case JobForm::Dispatch:
            body = scanBlock(j.number);
            addIntake(t, j);
            t.addWide(QStringLiteral("报修故障"), j.fault);
            if (data.depositTaken > 0)
                t.addWide(QStringLiteral("已收定金"), numberText(data.depositTaken));
            if (data.warrantyReturnOf)
                t.addWide(QStringLiteral("保修期内返修"), warrantyReturnText(data));
            // t is complete only here: lines added to it after this call would not reach the page.
            body += t.html();
            body += conditionBlock(data.condition, narrow);
            body += signatureBlock(QStringLiteral("客户签名"), data.intakeSignature,
                                   kIntakeSignatureResource, shop.paper);
            body += QStringLiteral("<p><br>技术员签字：______________</p>");
            break;
        case JobForm::PickupReceipt: {
            body = scanBlock(j.number);
            t.add(QStringLiteral("业务编号"), jobNumberText(j.number));
            t.add(QStringLiteral("客户名称"), j.customer);
            t.add(QStringLiteral("联系电话"), j.phone);
            t.add(QStringLiteral("手机"), j.mobile);
            t.add(QStringLiteral("维修品牌"), j.brand);
            t.add(QStringLiteral("维修机器"), j.machine);
            t.add(QStringLiteral("机器型号"), j.model);
            t.add(QStringLiteral("序列号"), j.serial);
            t.addWide(QStringLiteral("维修措施"), j.repairMeasures);
            t.add(QStringLiteral("维修人员"), j.technician);
            t.add(QStringLiteral("完成时间"), completionText(j));
            // A warranty return names its original job and takes precedence over a plain end date.
            // Otherwise the date is printed only for a finished job that has a warranty row.
            if (data.warrantyReturnOf)
                t.addWide(QStringLiteral("保修期内返修"), warrantyReturnText(data));
            else if (data.hasWarrantyRow && j.status == kFinished)
                t.add(QStringLiteral("保修至"), data.warrantyEnds.isValid()
                                                    ? dateText(data.warrantyEnds)
                                                    : QStringLiteral("不保修"));
            body += t.html();
            body += section(QStringLiteral("更换配件")) + partsTable(data.parts, narrow);
            // The fees need a table of their own, as t has already been written out above the
            // parts.
            FieldTable fees(narrow);
            addFees(fees, data.quote, data);
            body += section(QStringLiteral("费用")) + fees.html();
            body += QStringLiteral("<p><br>客户已验收机器，确认维修完好。</p>");
            // Unsigned, both the signature and the pickup date are left to be filled in by hand.
            // With a stored signature the job's completion time is printed as the pickup date.
            if (data.pickupSignature.isEmpty())
                body += QStringLiteral(
                    "<p><br>客户签字：______________<br><br>取机日期：______________</p>");
            else
                body += signatureBlock(QStringLiteral("客户签字"), data.pickupSignature,
                                       kPickupSignatureResource, shop.paper) +
                        QStringLiteral("<p>取机日期：%1</p>").arg(esc(dateTimeText(j.completed)));
            break;
        }
        case JobForm::RepairOrder: {
            addIntake(t, j);
            t.addWide(QStringLiteral("报修故障"), j.fault);
            t.addWide(QStringLiteral("维修措施"), j.repairMeasures);
            t.add(QStringLiteral("维修状态"), jobStatusText(j.status));
            t.add(QStringLiteral("完成时间"), completionText(j));
            body = t.html();
            body += section(QStringLiteral("更换配件")) + partsTable(data.parts, narrow);
            FieldTable fees(narrow);
            addFees(fees, data.quote);
            body += section(QStringLiteral("费用")) + fees.html();
            // The shop's number cuts the list again, whatever limit it was loaded with; at 0 the
            // whole section disappears. Cutting from the front keeps the resource names in step
            // with data.photos.
            body += photoBlock(data.photos.mid(0, shop.photosOnRepairOrder), shop.paper);
            body += QStringLiteral("<p><br>客户签字：______________</p>");
            break;
        }
    }
    return formPageHtml(shop, jobFormTitle(form), body);
}

std::unique_ptr<QTextDocument> jobFormDocument(JobForm form, const JobFormData& data,
                                               const ShopDetails& shop) {
    // The HTML is set first and the pictures follow. QTextDocument looks them up by name when it
    // needs them, so all must be added before the document is laid out or printed.
    auto doc = formDocument(jobFormHtml(form, data, shop), shop.paper, jobFormTitle(form));
    doc->addResource(QTextDocument::ImageResource, QUrl(kJobQrResource),
                     qrCodeImage(jobNumberText(data.job.number)));
    // An empty signature has no image tag in the HTML and needs no resource. The pictures are
    // added without regard to the form; one that the page does not name has no effect on it.
    for (const auto& [resource, png] : {std::pair{kIntakeSignatureResource, &data.intakeSignature},
                                        std::pair{kPickupSignatureResource, &data.pickupSignature}})
        if (!png->isEmpty())
            doc->addResource(QTextDocument::ImageResource, QUrl(resource),
                             decodeSignaturePicture(*png));
    for (qsizetype i = 0; i < data.photos.size(); ++i)
        doc->addResource(QTextDocument::ImageResource, QUrl(photoResource(i)),
                         decodeStoredPhoto(data.photos[i], kPhotoThumbnailSide));
    return doc;
}

}  // namespace rs
