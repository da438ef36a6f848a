#pragma once

#include <QGroupBox>
#include <optional>

#include "jobs/JobParts.h"
#include "jobs/JobStore.h"

class QLabel;
class QLineEdit;

namespace rs {

class AppContext;
class LimitedTextEdit;
class UnsavedChanges;

// The fee boxes as the clerk sees them, for the pickup question and its
// figures.
struct ShownQuote {
    QString partCost;    // 编_配件费用
    QString repairFee;   // 编_维修费
    QString serviceFee;  // 编_服务费
    QString total;       // 编_合计
};

// The group 报价 of the processing window: part cost, repair fee, service
// fee, their total, the note and 保存修改数据. The total follows every change
// of a fee box; the part cost is the sum of the job's parts lines as the
// parts tab holds them, computed when a job is shown, when a line is edited
// or removed and when the clerk presses the box (a cost typed by hand stays
// until then).
class JobQuoteGroup : public QGroupBox {
    Q_OBJECT
  public:
    // The fee boxes and the note are watched by unsaved, the save button
    // named to it.
    JobQuoteGroup(AppContext& ctx, UnsavedChanges& unsaved, QWidget* parent = nullptr);

    // Shows the job's stored quote and the part cost of its lines; no job
    // clears the group.
    void showJob(std::optional<qint64> job, const std::optional<JobQuote>& quote);
    // The job's parts lines, kept for the next computation of the part cost.
    void setLines(const QVector<JobPartLine>& lines) { lines_ = lines; }
    // The part cost from the lines of the shown job.
    void recomputePartCost();
    // The quote to save; nothing, after saying so, when a figure or the total
    // is beyond a usable amount.
    std::optional<QuoteFigures> checkedQuote();
    ShownQuote shown() const;

  signals:
    void saveClicked();
    // Any fee box changed, typed or set by the program.
    void quoteShown(const ShownQuote& quote);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void updateTotal();

    AppContext& ctx_;
    QVector<JobPartLine> lines_;
    std::optional<qint64> job_;
    QLineEdit* partCost_ = nullptr;
    QLineEdit* repairFee_ = nullptr;
    QLineEdit* serviceFee_ = nullptr;
    QLabel* total_ = nullptr;
    LimitedTextEdit* note_ = nullptr;
};

}  // namespace rs
