#pragma once

#include <QWidget>
#include <optional>

#include "jobs/JobParts.h"

class QPushButton;
class QTableView;

namespace rs {

class AppContext;
class PartsGridModel;
struct JobPickers;
struct PartRecord;

// The tab 更换配件 of the processing window: the parts grid of the current
// job with 导入配件, 删除, 确认从库存扣除 and 需要帮助？. Parts come from the
// inventory; every quantity and price edit is stored with the stock check;
// the grid always shows what is stored for the current job.
class JobPartsTab : public QWidget {
    Q_OBJECT
  public:
    // pickers: the window's hooks, read when 导入配件 is clicked.
    JobPartsTab(AppContext& ctx, Database& db, const JobPickers& pickers,
                QWidget* parent = nullptr);

    // The job the tab works on; its stored parts are shown (none: empty grid).
    void showJob(std::optional<qint64> job);

    PartsGridModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }

    // The balloon shown by 需要帮助？.
    static QString helpHtml();

  signals:
    // The grid's lines changed: a job was shown, a part added, edited or
    // removed.
    void linesChanged(const QVector<JobPartLine>& lines);
    // A line's figures were edited or a line was removed: the part cost of
    // the job follows.
    void partsEdited(qint64 job);

  private:
    void buildUi();
    void importParts();
    void addPickedPart(qint64 job, const PartRecord& part);
    // PJ-n from the scanner: the part added to the job as a pick adds it.
    void scanPart(const QString& code);
    void cellEdited(int row, int column);
    void removePart();
    void deductStock();

    AppContext& ctx_;
    const JobPickers& pickers_;
    JobParts parts_;
    Database& db_;
    std::optional<qint64> job_;
    PartsGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
};

}  // namespace rs
