/*
 * Turns a job record into the text of a label and opens its print preview. machineLabel works from
 * the record alone, while previewMachineLabel loads the job and the label stock from the shop
 * settings and passes both on.
 */
#include "jobs/ui/MachineLabel.h"

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "jobs/JobStore.h"

namespace rs {

LabelContent machineLabel(const Job& job) {
    LabelContent l;
    l.title = jobNumberText(job.number);
    l.largeTitle = true;
    QString digits;
    // The phone number is used when there is no mobile number. Separators are dropped before the
    // last four digits are cut, so 555-0142 gives 0142; a shorter number is printed whole.
    for (QChar c : job.mobile.isEmpty() ? job.phone : job.mobile)
        if (c.isDigit()) digits += c;
    QString who = job.customer.trimmed();
    if (!digits.isEmpty()) who += QStringLiteral("  尾号") + digits.right(4);
    // Trimmed again because without a name the text starts with the blanks before 尾号; with neither
    // name nor digits the line is left out.
    if (!who.trimmed().isEmpty()) l.lines << who.trimmed();
    if (job.intakeTime.isValid())
        l.lines << QStringLiteral("收机 ") + job.intakeTime.date().toString(u"yyyy-MM-dd");
    l.code = jobNumberText(job.number);
    return l;
}

void previewMachineLabel(AppContext& ctx, Session& session, qint64 job) {
    const auto found = ctx.foundOrTold(JobStore(session.db()).find(job));
    if (!found) return;
    const ShopDetails shop = readShopDetails(session.paths().settingsFile());
    previewLabels(ctx, chosenLabelStock(shop.machineLabelStock, machineLabelStocks()),
                  {machineLabel(*found)}, QStringLiteral("机器标签"));
}

}  // namespace rs
