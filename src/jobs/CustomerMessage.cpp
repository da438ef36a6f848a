/*
 * Builds the text of a customer message in two steps: messageFigures gathers a job's values from
 * the store and the shop's details, and fillMessage puts them into a template. A caller can ask
 * messageNeedsAmount beforehand whether a missing quote would leave a gap in the text.
 */
#include "jobs/CustomerMessage.h"

#include "core/ShopDetails.h"
#include "core/db/TextForms.h"
#include "jobs/JobStore.h"

namespace rs {

namespace {
// Shared by fillMessage and messageNeedsAmount, so both look for the same placeholder.
const QString kAmount = QStringLiteral("{金额}");
}

QString fillMessage(const QString& messageTemplate, const MessageFigures& f) {
    // One pass over the template, so that a value holding a placeholder's
    // text (a customer named "{金额}") is never filled in again.
    const std::pair<QString, QString> fills[] = {
        {QStringLiteral("{店名}"), f.shopName},
        {QStringLiteral("{店铺电话}"), f.shopPhone},
        {QStringLiteral("{客户}"), f.customer},
        {QStringLiteral("{业务编号}"), jobNumberText(f.jobNumber)},
        {QStringLiteral("{机器}"), f.machine},
        {kAmount, f.amount ? numberText(*f.amount) : QString()},
    };
    QString out;
    qsizetype i = 0;
    while (i < messageTemplate.size()) {
        bool filled = false;
        if (messageTemplate[i] == '{') {
            for (const auto& [key, value] : fills) {
                if (QStringView(messageTemplate).mid(i).startsWith(key)) {
                    out += value;
                    i += key.size();
                    filled = true;
                    break;
                }
            }
        }
        // A brace that opens no known placeholder is copied alone and the scan goes on behind it,
        // so "{x{客户}" gives "{x" and the customer's name.
        if (!filled) out += messageTemplate[i++];
    }
    return out;
}

bool messageNeedsAmount(const QString& messageTemplate) {
    return messageTemplate.contains(kAmount);
}

std::optional<MessageFigures> messageFigures(Database& db, qint64 jobNumber,
                                             const ShopDetails& shop) {
    JobStore store(db);
    const auto found = store.find(jobNumber);
    // A failed read and an unknown job number both end here, and the caller can't tell them apart.
    if (!found || !*found) return std::nullopt;
    const std::optional<Job>& job = *found;
    MessageFigures f;
    f.shopName = shop.name;
    f.shopPhone = shop.phone;
    f.customer = job->customer;
    f.jobNumber = job->number;
    QString machine = job->brand.trimmed() + job->machine.trimmed();
    // The space is added only between two parts: "A", "B" and " C1 " give "AB C1", a model alone
    // gives "C1".
    if (!job->model.trimmed().isEmpty())
        machine += (machine.isEmpty() ? QString() : QStringLiteral(" ")) + job->model.trimmed();
    f.machine = machine;
    // A total of 0 counts as an amount; only an unreadable, missing or null one leaves it unset.
    if (const auto quote = store.findQuote(jobNumber); quote && *quote && !(*quote)->total.isNull())
        f.amount = (*quote)->total.toDouble();
    return f;
}

}  // namespace rs
