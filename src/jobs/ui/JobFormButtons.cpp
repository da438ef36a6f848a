/*
 * Offers three printed forms of the current job and opens the chosen one in the print preview.
 * Each button calls preview with its own form kind and the job last given to setJob; preview reads
 * the shop settings and job data afresh, builds the document and shows it.
 */
#include "jobs/ui/JobFormButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextDocument>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "jobs/ui/ProcessingControls.h"
#include "widgets/PrintedForm.h"

namespace rs {

JobFormButtons::JobFormButtons(AppContext& ctx, Session& session, QWidget* parent)
    : QFrame(parent), ctx_(ctx), session_(session) {
    setObjectName(QStringLiteral("外形框2"));
    setFrameShape(QFrame::StyledPanel);
    QHBoxLayout* row = rowLayout(this);
    const std::pair<const char16_t*, const char16_t*> names[] = {
        {u"按钮4", u"派工单"}, {u"按钮1", u"取机凭证"}, {u"按钮3", u"维修单"}};
    // Runs parallel to names: the entry at index i decides what button i prints, so both lists
    // must be reordered together.
    const JobForm kinds[] = {JobForm::Dispatch, JobForm::PickupReceipt, JobForm::RepairOrder};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b =
            button(QString::fromUtf16(names[i].first), QString::fromUtf16(names[i].second), this);
        b->setMaximumWidth(66);
        row->addWidget(b);
        // A copy for the lambda, which runs long after the loop has ended.
        const JobForm kind = kinds[i];
        connect(b, &QPushButton::clicked, this, [this, kind] {
            if (job_)
                preview(kind, *job_);
            else
                ctx_.message(QStringLiteral("请选择一条记录"));
        });
    }
}

void JobFormButtons::preview(JobForm form, qint64 job) {
    // Read when printing, so a change in the settings shows at once.
    const ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    // Photos are requested for the repair order only; the other forms pass 0.
    const auto data = loadJobFormData(session_.db(), job,
                                      form == JobForm::RepairOrder ? shop.photosOnRepairOrder : 0);
    if (!data) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    // The read worked but found no data for this job, unlike the failed read above.
    if (!*data) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    const auto document = jobFormDocument(form, **data, shop);
    previewForm(ctx_, *document, shop.paper, jobFormTitle(form));
}

}  // namespace rs
