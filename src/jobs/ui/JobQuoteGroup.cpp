#include "jobs/ui/JobQuoteGroup.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <tuple>

#include "core/AppContext.h"
#include "core/db/TextForms.h"
#include "jobs/JobSums.h"
#include "jobs/ui/ProcessingControls.h"
#include "widgets/LimitedTextEdit.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

JobQuoteGroup::JobQuoteGroup(AppContext& ctx, UnsavedChanges& unsaved, QWidget* parent)
    : QGroupBox(QStringLiteral("报价"), parent), ctx_(ctx) {
    setObjectName(QStringLiteral("分组框3"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(3);
    auto feeEdit = [&](const QString& name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setFixedWidth(110);
        form->addRow(label, e);
        // The total follows every change, typed or set by the program.
        connect(e, &QLineEdit::textChanged, this, &JobQuoteGroup::updateTotal);
        return e;
    };
    // The boxes must stay empty until total_ is created below: a text change runs updateTotal,
    // which uses all three boxes and total_, and these are null until then.
    partCost_ = feeEdit(QStringLiteral("编_配件费用"), QStringLiteral("配件费"));
    // QLineEdit has no signal for a mouse press, so the press is caught in eventFilter.
    partCost_->installEventFilter(this);
    repairFee_ = feeEdit(QStringLiteral("编_维修费"), QStringLiteral("维修费"));
    serviceFee_ = feeEdit(QStringLiteral("编_服务费"), QStringLiteral("服务费"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("编_合计"));
    total_->setTextFormat(Qt::PlainText);
    total_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("合  计"), total_);
    note_ = new LimitedTextEdit(250, this);
    note_->setObjectName(QStringLiteral("编_费用说明"));
    note_->setFixedSize(110, 56);
    form->addRow(QStringLiteral("费用说明"), note_);
    QPushButton* save = button(QStringLiteral("超级按钮5"), QStringLiteral("保存修改数据"), this);
    form->addRow(save);
    connect(save, &QPushButton::clicked, this, &JobQuoteGroup::saveClicked);

    // The quote is typed here and kept only by 保存修改数据.
    unsaved.watch({partCost_, repairFee_, serviceFee_, note_});
    unsaved.setSaveButton(save);
}

bool JobQuoteGroup::eventFilter(QObject* watched, QEvent* event) {
    // A press in the part cost box recomputes it from the parts lines.
    if (watched == partCost_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        recomputePartCost();
    // The press still goes on to the box, which takes the focus and places its text cursor as
    // usual.
    return QGroupBox::eventFilter(watched, event);
}

void JobQuoteGroup::showJob(std::optional<qint64> job, const std::optional<JobQuote>& quote) {
    // Set before the boxes, because recomputePartCost does nothing without a job. While they are
    // filled one by one, quoteShown can carry a mix of old and new figures; the last one sent has
    // them all.
    job_ = job;
    serviceFee_->setText(quote ? numberText(quote->serviceFee) : QString());
    repairFee_->setText(quote ? numberText(quote->repairFee) : QString());
    note_->setText(quote ? quote->note : QString());
    if (job) {
        recomputePartCost();
    } else {
        partCost_->clear();
        // Cleared last, since emptying a filled fee box makes updateTotal write a total again.
        total_->clear();
    }
}

void JobQuoteGroup::recomputePartCost() {
    // If the sum gives the text already shown, textChanged does not fire, and neither the total
    // nor quoteShown is touched.
    if (job_) partCost_->setText(numberText(partCost(lines_)));
}

void JobQuoteGroup::updateTotal() {
    total_->setText(
        numberText(quoteTotal(textToNumber(partCost_->text()), textToNumber(repairFee_->text()),
                              textToNumber(serviceFee_->text()))));
    // Sent after the total is written, because shown() reads it back from the label.
    emit quoteShown(shown());
}

ShownQuote JobQuoteGroup::shown() const {
    return {partCost_->text(), repairFee_->text(), serviceFee_->text(), total_->text()};
}

std::optional<QuoteFigures> JobQuoteGroup::checkedQuote() {
    // Each fee is read here, once: a field that holds no number as a whole
    // (empty, or "50元") leaves the quote unsaved.
    const QuoteFigures quote{strictNumber(partCost_->text()), strictNumber(repairFee_->text()),
                             strictNumber(serviceFee_->text()), strictNumber(total_->text()),
                             note_->text()};
    // A figure beyond what a shop can charge (or a sum that overflows) is
    // refused before anything is written.
    double sum = 0;
    const std::tuple<QLineEdit*, const char16_t*, std::optional<double>> fees[] = {
        {partCost_, u"配件费", quote.partCost},
        {repairFee_, u"维修费", quote.repairFee},
        {serviceFee_, u"服务费", quote.serviceFee}};
    for (const auto& [fee, name, value] : fees) {
        if (value && !isUsableAmount(*value)) {
            ctx_.message(amountOutOfRangeText(QString::fromUtf16(name)));
            fee->setFocus();
            return std::nullopt;
        }
        // A fee is charged, never paid out: a refund is booked in the ledger.
        if (value && *value < 0) {
            ctx_.message(QString::fromUtf16(name) + QStringLiteral("不能为负数！"));
            fee->setFocus();
            return std::nullopt;
        }
        sum += value.value_or(0);
    }
    if (!isUsableAmount(sum)) {
        ctx_.message(amountOutOfRangeText(QStringLiteral("合计")));
        repairFee_->setFocus();
        return std::nullopt;
    }
    return quote;
}

}  // namespace rs
