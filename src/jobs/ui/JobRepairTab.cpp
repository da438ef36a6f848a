/*
 * Lays out the reported fault and the repair measures side by side and passes their texts in and
 * out. The window fills both boxes through showFault and showMeasures and reads measures() back
 * when it saves. job_ only decides whether picking a preset is allowed; it does not load anything.
 */
#include "jobs/ui/JobRepairTab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "jobs/ui/JobPickers.h"
#include "jobs/ui/ProcessingControls.h"
#include "widgets/LimitedTextEdit.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

// ctx, pickers and unsaved are kept as references and must outlive the tab. Hooks assigned to the
// same JobPickers object later are therefore seen at the next click.
JobRepairTab::JobRepairTab(AppContext& ctx, const JobPickers& pickers, UnsavedChanges& unsaved,
                           QWidget* parent)
    : QWidget(parent), ctx_(ctx), pickers_(pickers), unsaved_(unsaved) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);

    auto* faultGroup = new QGroupBox(QStringLiteral("报修故障"), this);
    faultGroup->setObjectName(QStringLiteral("分组框1"));
    fault_ = new LimitedTextEdit(250, faultGroup);
    fault_->setObjectName(QStringLiteral("编_故障"));
    // The fault is part of the intake data and is not saved from here, which is also why only the
    // measures box is watched below.
    fault_->setReadOnly(true);
    fault_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background-color: rgb(192, 192, 192); }"));
    auto* faultBox = new QVBoxLayout(faultGroup);
    faultBox->setContentsMargins(4, 4, 4, 4);
    faultBox->addWidget(fault_);

    auto* measuresGroup = new QGroupBox(QStringLiteral("维修措施"), this);
    measuresGroup->setObjectName(QStringLiteral("分组框2"));
    measures_ = new LimitedTextEdit(250, measuresGroup);
    measures_->setObjectName(QStringLiteral("编_故障原因"));
    measures_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background-color: rgb(236, 236, 236); }"));
    QPushButton* pick = button(QStringLiteral("超级按钮1"), QStringLiteral("选择"), measuresGroup);
    auto* measuresBox = new QVBoxLayout(measuresGroup);
    measuresBox->setContentsMargins(4, 4, 4, 4);
    measuresBox->addWidget(measures_, 1);
    measuresBox->addWidget(pick, 0, Qt::AlignRight);
    connect(pick, &QPushButton::clicked, this, &JobRepairTab::pickMeasures);

    // The boxes take the room the tab has; the job grid above gets the rest.
    for (LimitedTextEdit* e : {fault_, measures_}) {
        e->setMinimumHeight(48);
        // Ignored drops the size hint, so the minimum of 48 is the only height the boxes ask for.
        e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    }
    row->addWidget(faultGroup, 1);
    row->addWidget(measuresGroup, 1);
    unsaved_.watch(measures_);
}

void JobRepairTab::showFault(const QString& fault) { fault_->setText(fault); }

// Replaces the whole text, so a caller that loads a job has to mark the changes clean afterwards,
// as the window does.
void JobRepairTab::showMeasures(const QString& measures) { measures_->setText(measures); }

QString JobRepairTab::measures() const { return measures_->text(); }

void JobRepairTab::pickMeasures() {
    if (!job_) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    // The hook may be unset; the button then does nothing.
    if (!pickers_.repairMeasures) return;
    if (const auto text = pickers_.repairMeasures()) {
        // The picked text replaces what was typed, it is not added to it. A pick that returns
        // nothing leaves the box as it was.
        measures_->setText(*text);
        // Loading a job fills the box with the same setText, so a pick is reported as a change
        // explicitly.
        unsaved_.touch(measures_);
    }
}

}  // namespace rs
