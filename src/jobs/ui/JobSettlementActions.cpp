#include "jobs/ui/JobSettlementActions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/AppContext.h"
#include "widgets/TextTableModel.h"
#include "jobs/Job.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPartsTab.h"
#include "jobs/ui/JobPrintForms.h"
#include "jobs/ui/JobProcessingWindow.h"

namespace rs {

namespace {

const QString kAlreadySettled = QStringLiteral("该业务已经结算过，请勿重复结算！");

}  // namespace

JobSettlementActions::JobSettlementActions(AppContext& ctx, Database& db,
                                           JobProcessingWindow& window, const Controls& controls)
    : QObject(&window), ctx_(ctx), settlement_(db), window_(window), c_(controls) {
    // A user's choice only: loading a job into the box must not change it.
    connect(c_.statusBox, &QComboBox::activated, this, &JobSettlementActions::statusChosen);
    connect(c_.cancelButton, &QPushButton::clicked, this, &JobSettlementActions::cancel);
    connect(c_.pickupButton, &QPushButton::clicked, this,
            [this] { pickup(QStringLiteral("请勿重复取机！！")); });
}

bool JobSettlementActions::isFinished(qint64 job) {
    const int row = window_.jobGrid()->currentIndex().row();
    if (window_.jobModel()->cellText(row, JobGridModel::kStatusColumn) == jobStatusText(kFinished))
        return true;
    return settlement_.status(job) == kFinished;
}

void JobSettlementActions::statusChosen(int index) {
    const auto job = window_.currentJob();
    if (!job || index < 0) return;
    if (isFinished(*job)) {
        ctx_.message(kAlreadySettled);
        return;
    }
    if (index == kFinished) {
        pickup(kAlreadySettled);
        return;
    }
    switch (settlement_.setStatus(*job, index)) {
        case JobSettlement::StatusResult::Changed:
            window_.refreshList();
            break;
        case JobSettlement::StatusResult::Finished:
            ctx_.message(kAlreadySettled);
            break;
        case JobSettlement::StatusResult::Failed:
            ctx_.message(QStringLiteral("修改失败"));
            break;
    }
}

void JobSettlementActions::pickup(const QString& refusal) {
    const auto job = window_.currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("请选择一条业务记录！"));
        return;
    }
    if (isFinished(*job)) {
        ctx_.message(refusal);
        return;
    }
    // The figures as they stand on screen, saved or not.
    const QString question =
        QStringLiteral("其配件费用为：") + window_.partCostEdit()->text() +
        QStringLiteral("\r\n其维修费用为：") + window_.repairFeeEdit()->text() +
        QStringLiteral("\r\n其服务费用为：") + window_.serviceFeeEdit()->text() +
        QStringLiteral("\r\n        合计：") + window_.totalLabel()->text();
    if (ctx_.message(question, QStringLiteral("确认取机？"), MsgIcon::Question,
                     MsgButtons::OkCancel) != MsgResult::Ok)
        return;

    PickupRequest request;
    request.jobNumber = *job;
    const TextTableModel* parts = window_.partsModel();
    for (int r = 0; r < parts->rowCount(); ++r)
        request.parts.push_back({parts->cellText(r, kPartQuantityColumn),
                                 parts->cellText(r, kPartTotalColumn),
                                 parts->cellText(r, kPartPurchaseColumn)});
    request.serviceFee = window_.serviceFeeEdit()->text();
    request.repairFee = window_.repairFeeEdit()->text();
    request.partCost = window_.partCostEdit()->text();
    request.total = window_.totalLabel()->text();
    if (!pickupFiguresUsable(request)) {
        ctx_.message(QStringLiteral("金额超出范围！"));
        return;
    }
    if (!settlement_.pickup(request, ctx_.now())) {
        ctx_.message(QStringLiteral("添加数据出错！"));
        return;
    }
    window_.refreshList();
    // Still listed: show it settled, with its completion time.
    if (window_.currentJob() == job) window_.reloadJobState();
    // The list has moved on, maybe to another customer's job: the receipt is
    // offered for the job just picked up, whatever the cursor shows now.
    if (ctx_.message(QStringLiteral("取机成功！是否打印取机凭证？"), kDefaultCaption,
                     MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        window_.printJobForm(JobForm::PickupReceipt, *job);
}

void JobSettlementActions::cancel() {
    const auto job = window_.currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("请选择一条业务记录！"));
        return;
    }
    const int row = window_.jobGrid()->currentIndex().row();
    const QString shown = window_.jobModel()->cellText(row, 0);
    if (ctx_.message(QStringLiteral("你确定要取消【") + shown + QStringLiteral("】维修"),
                     kDefaultCaption, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!settlement_.cancel(*job)) {
        ctx_.message(QStringLiteral("出错了"));
        return;
    }
    window_.removeJobRow(*job);
}

}  // namespace rs
