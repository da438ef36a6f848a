/*
 * Builds one customer message for a job and hands the same text to the clipboard and to a message
 * box. Each check that fails tells the clerk why and returns before the clipboard is touched, so
 * its earlier content survives.
 */
#include "jobs/ui/CustomerMessageCopy.h"

#include "core/AppContext.h"
#include "core/ClerkSettings.h"
#include "core/Session.h"
#include "core/ShopDetails.h"

namespace rs {

void copyCustomerMessage(AppContext& ctx, Session& session, std::optional<qint64> job,
                         CustomerMessageKind kind) {
    if (!job) {
        ctx.message(QStringLiteral("请先选择一条维修业务！"));
        return;
    }
    const QString ini = session.paths().settingsFile();
    const ClerkSettings settings = readClerkSettings(ini);
    // Any kind other than Received and Quote ends at the pickup template.
    const QString& messageTemplate = kind == CustomerMessageKind::Received
                                         ? settings.receivedTemplate
                                     : kind == CustomerMessageKind::Quote ? settings.quoteTemplate
                                                                          : settings.pickupTemplate;
    const auto figures = messageFigures(session.db(), *job, readShopDetails(ini));
    if (!figures) {
        ctx.message(QStringLiteral("该维修业务已不存在！"));
        return;
    }
    // The amount is required just for templates that show it, so a message without one works
    // before a quote is saved.
    if (messageNeedsAmount(messageTemplate) && !figures->amount) {
        ctx.message(QStringLiteral("该业务还没有保存报价，无法填写金额！"));
        return;
    }
    const QString text = fillMessage(messageTemplate, *figures);
    ctx.setClipboardText(text);
    ctx.message(QStringLiteral("已复制到剪贴板，可粘贴到微信或短信：\n\n") + text,
                QStringLiteral("客户通知"));
}

}  // namespace rs
