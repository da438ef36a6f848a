/*
 * Shows a progress dialog only when archive work lasts longer than a moment; the clock starts at
 * construction, so create the object right before the work.
 */
#include "core/ui/BackupProgress.h"

#include <QProgressDialog>

namespace rs {

namespace {
constexpr qint64 kShowAfterMs = 400;
constexpr int kSteps = 1000;
}  // namespace

BackupProgress::BackupProgress(const QString& label, QWidget* parent)
    : label_(label), parent_(parent) {
    clock_.start();
}

BackupProgress::~BackupProgress() = default;

ArchiveProgress BackupProgress::callback() {
    // Captures this, so the callback must not outlive the object.
    return [this](qint64 done, qint64 total) { update(done, total); };
}

void BackupProgress::update(qint64 done, qint64 total) {
    if (!dialog_) {
        if (clock_.elapsed() < kShowAfterMs || done >= total) return;
        dialog_ = std::make_unique<QProgressDialog>(label_, QString(), 0, kSteps, parent_);
        dialog_->setObjectName(QStringLiteral("进度_备份"));
        dialog_->setWindowTitle(label_);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
    }
    // Multiplied before dividing, to keep the fraction: 512 of 2048 gives step 250. A total of 0
    // counts as complete.
    const int step = total > 0 ? int(done * kSteps / total) : kSteps;
    // setValue of a modal progress dialog also lets the window repaint.
    if (step != dialog_->value()) dialog_->setValue(step);
}

}  // namespace rs
