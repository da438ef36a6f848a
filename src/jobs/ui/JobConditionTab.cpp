/*
 * Shows and stores the condition checklist and the two customer signatures of the current job, and
 * feeds the separate photo page. showJob only notes the job and marks both parts stale; each is
 * read when its page is visible or next shown, so moving through a job list does not read data
 * nobody sees. load is the single place that fills the checklist and sets the buttons, and sign
 * ends with it. A change in the checklist goes straight to the database through storeChecklist.
 */
#include "jobs/ui/JobConditionTab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/TextForms.h"
#include "jobs/JobCondition.h"
#include "jobs/JobStore.h"
#include "jobs/ui/ConditionChecklist.h"
#include "jobs/ui/MachineLabel.h"
#include "jobs/ui/PhotoStrip.h"
#include "jobs/ui/SignaturePad.h"
#include "stock/PresetStore.h"

namespace rs {

namespace {

QLabel* signatureBox(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    // The fixed size keeps the layout steady whether the box holds text or a picture, and
    // showSignature scales to it.
    l->setFixedSize(150, 56);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

}  // namespace

JobConditionTab::JobConditionTab(AppContext& ctx, Session& session, QWidget* parent)
    : QWidget(parent), ctx_(ctx), session_(session) {
    setObjectName(QStringLiteral("外观与签名"));
    checklist_ = new ConditionChecklist(this);
    checklist_->setMinimumWidth(150);
    // Made without a parent because it is shown as a page of its own, not inside this widget's
    // layout.
    photoPage_ = new QWidget;
    photoPage_->setObjectName(QStringLiteral("照片页"));
    photos_ = new PhotoStrip(ctx, session.db(), photoPage_);
    auto* photoBox = new QVBoxLayout(photoPage_);
    photoBox->setContentsMargins(4, 4, 4, 4);
    photoBox->addWidget(photos_);
    // The page becomes visible independently of this widget, so showEvent cannot tell when the
    // photos are needed; the filter catches the page's own Show event.
    photoPage_->installEventFilter(this);
    intakeSignature_ = signatureBox(QStringLiteral("图_接机签名"), this);
    pickupSignature_ = signatureBox(QStringLiteral("图_取机签名"), this);
    signIntake_ = new QPushButton(QStringLiteral("接机签名…"), this);
    signIntake_->setObjectName(QStringLiteral("按钮_接机签名"));
    signPickup_ = new QPushButton(QStringLiteral("取机签名…"), this);
    signPickup_->setObjectName(QStringLiteral("按钮_取机签名"));
    for (QPushButton* b : {signIntake_, signPickup_}) b->setAutoDefault(false);
    auto* signatures = new QVBoxLayout;
    signatures->setSpacing(2);
    signatures->addWidget(new QLabel(QStringLiteral("接机签名"), this));
    signatures->addWidget(intakeSignature_);
    signatures->addWidget(signIntake_);
    signatures->addWidget(new QLabel(QStringLiteral("取机签名"), this));
    signatures->addWidget(pickupSignature_);
    signatures->addWidget(signPickup_);
    signatures->addStretch(1);
    labelButton_ = new QPushButton(QStringLiteral("机器标签…"), this);
    labelButton_->setObjectName(QStringLiteral("按钮_机器标签"));
    labelButton_->setAutoDefault(false);
    labelButton_->setToolTip(QStringLiteral("打印贴在机器上的标签：业务编号条码、客户和收机日期"));
    signatures->addWidget(labelButton_);
    connect(labelButton_, &QPushButton::clicked, this, [this] {
        if (job_) previewMachineLabel(ctx_, session_, *job_);
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(checklist_, 1);
    row->addLayout(signatures);
    connect(checklist_, &ConditionChecklist::edited, this, &JobConditionTab::storeChecklist);
    connect(signIntake_, &QPushButton::clicked, this, [this] { sign(SignatureOccasion::Intake); });
    connect(signPickup_, &QPushButton::clicked, this, [this] { sign(SignatureOccasion::Pickup); });
    // Starts in the state without a job.
    showJob(std::nullopt);
}

void JobConditionTab::showJob(std::optional<qint64> job) {
    job_ = job;
    // Set before the visibility checks, so a hidden part stays marked and catches up when it is
    // shown.
    stale_ = true;
    photosStale_ = true;
    if (isVisible()) load();
    if (photoPage_->isVisible()) {
        photosStale_ = false;
        photos_->showJob(job_);
    }
}

bool JobConditionTab::eventFilter(QObject* watched, QEvent* event) {
    // The flag limits the reading to the first Show after a job change; switching back to the page
    // later reads nothing.
    if (watched == photoPage_ && event->type() == QEvent::Show && photosStale_) {
        photosStale_ = false;
        photos_->showJob(job_);
    }
    return QWidget::eventFilter(watched, event);
}

// Passing the same job again marks everything stale, which forces a new read.
void JobConditionTab::refresh() { showJob(job_); }

void JobConditionTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) load();
}

void JobConditionTab::load() {
    stale_ = false;
    // Run first, so ticks of the previous job are gone even when no job is set or reading fails.
    // If the presets cannot be read, the list is empty. Neither setItems nor showMarks emits
    // edited, so loading never writes marks back.
    checklist_->setItems(
        PresetStore(session_.db()).texts(PresetCategory::Condition).value_or(QStringList()));
    const bool any = job_.has_value();
    checklist_->setEnabled(any);
    std::optional<StoredSignature> intake, pickup;
    bool pickedUp = false;
    if (job_) {
        const auto marks = JobCondition(session_.db()).marks(*job_);
        JobSignatures signatures(session_.db());
        const auto in = signatures.find(*job_, SignatureOccasion::Intake);
        const auto out = signatures.find(*job_, SignatureOccasion::Pickup);
        const auto stored = JobStore(session_.db()).find(*job_);
        // This tests whether the reads succeeded. A signature that does not exist is a successful
        // read holding an empty optional, so it raises no error.
        if (!marks || !in || !out || !stored) {
            ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        } else {
            checklist_->showMarks(*marks);
            intake = *in;
            pickup = *out;
            // The outer optional is empty when the job was not found, so it is tested before the
            // status is looked at.
            pickedUp = *stored && (*stored)->status == kFinished;
        }
    }
    showSignature(SignatureOccasion::Intake, intake);
    showSignature(SignatureOccasion::Pickup, pickup);
    // An occasion that already has its signature cannot be signed again from here.
    signIntake_->setEnabled(any && !intake);
    labelButton_->setEnabled(any);
    // The customer signs for the machine received once it is picked up.
    signPickup_->setEnabled(any && !pickup && pickedUp);
}

void JobConditionTab::showSignature(SignatureOccasion occasion,
                                    const std::optional<StoredSignature>& s) {
    QLabel* box = occasion == SignatureOccasion::Intake ? intakeSignature_ : pickupSignature_;
    if (!s) {
        box->setPixmap(QPixmap());
        box->setText(QStringLiteral("未签名"));
        // Clears the signing time of the job shown before.
        box->setToolTip({});
        return;
    }
    const QPixmap picture = QPixmap::fromImage(decodeSignaturePicture(s->png));
    // Leaves a margin of 2 pixels on each side: the 150 by 56 box gives 146 by 52, and a 300 by
    // 100 picture is drawn at 146 by 48.
    box->setPixmap(
        picture.scaled(box->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    box->setToolTip(QStringLiteral("签名时间 ") + dateTimeText(s->signedAt));
}

void JobConditionTab::storeChecklist() {
    if (!job_) return;
    // The whole set of marks is passed on each change, not just the row edited.
    if (!JobCondition(session_.db()).setMarks(*job_, checklist_->marks()))
        ctx_.message(QStringLiteral("外观检查保存失败！"));
}

void JobConditionTab::sign(SignatureOccasion occasion) {
    if (!job_) return;
    // Copied before the customer is asked, so the signature is saved for this job even if job_
    // changes in the meantime.
    const qint64 job = *job_;
    const auto strokes =
        askSignature(ctx_, occasion, readShopDetails(session_.paths().settingsFile()).terms, this);
    // No strokes means there is nothing to save, and the tab stays as it is.
    if (!strokes) return;
    const Result<void> saved =
        JobSignatures(session_.db()).save(job, occasion, *strokes, ctx_.now());
    if (!saved)
        ctx_.message(saved.kind() == FailureKind::Conflict ? QStringLiteral("该业务已有这份签名！")
                                                           : QStringLiteral("签名保存失败！"));
    // Reads again after a failure too. After a conflict this shows the signature already stored
    // and disables its button.
    load();
}

}  // namespace rs
