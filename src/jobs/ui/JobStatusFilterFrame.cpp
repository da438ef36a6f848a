/*
 * Shows one coloured check box for each of five job states and turns their ticks into the filter
 * for the job list. The constructor stores each box under its state's value and filter() reads it
 * back by the same constant, so those values must be distinct and stay within 0 to 4. A click
 * first asks mayChange_; when that agrees, changed() goes out and a listener can call filter() for
 * the new ticks.
 */
#include "jobs/ui/JobStatusFilterFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "jobs/Job.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/ProcessingControls.h"

namespace rs {

JobStatusFilterFrame::JobStatusFilterFrame(std::function<bool()> mayChange, QWidget* parent)
    : QFrame(parent), mayChange_(std::move(mayChange)) {
    setObjectName(QStringLiteral("外形框1"));
    setFrameShape(QFrame::StyledPanel);
    QHBoxLayout* row = rowLayout(this);
    const std::pair<const char16_t*, int> boxes[] = {{u"选待修", kWaiting},
                                                     {u"选在修", kInProgress},
                                                     {u"选已派工", kDispatched},
                                                     {u"选待取", kAwaitingPickup},
                                                     {u"选以完工", kFinished}};
    for (const auto& [name, status] : boxes) {
        auto* c = new QCheckBox(jobStatusText(status), this);
        c->setObjectName(QString::fromUtf16(name));
        // The starting ticks rest on the numeric order of the states: those numbered below
        // kAwaitingPickup begin ticked.
        c->setChecked(status < kAwaitingPickup);
        const QColor color = jobStatusColor(status);
        c->setStyleSheet(QStringLiteral("QCheckBox { background-color: rgb(%1, %2, %3); "
                                        "padding: 2px 4px; }")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
        // Every box refreshes the list at once, once unsaved figures of the
        // shown job are dealt with; a clerk who stays keeps the old list.
        connect(c, &QCheckBox::clicked, this, [this, c](bool ticked) {
            // The box has already flipped when clicked arrives, so a refusal sets the opposite of
            // ticked. setChecked() does not emit clicked, so putting it back does not run this
            // handler again. An empty mayChange_ counts as consent.
            if (mayChange_ && !mayChange_()) {
                c->setChecked(!ticked);
                return;
            }
            emit changed();
        });
        row->addWidget(c);
        boxes_[status] = c;
    }
}

// The values go in by position, so their order must match JobStatusFilter.
JobStatusFilter JobStatusFilterFrame::filter() const {
    return {boxes_[kWaiting]->isChecked(), boxes_[kInProgress]->isChecked(),
            boxes_[kDispatched]->isChecked(), boxes_[kAwaitingPickup]->isChecked(),
            boxes_[kFinished]->isChecked()};
}

}  // namespace rs
