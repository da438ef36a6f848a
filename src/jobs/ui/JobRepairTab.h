#pragma once

#include <QWidget>
#include <optional>

namespace rs {

class AppContext;
class LimitedTextEdit;
class UnsavedChanges;
struct JobPickers;

// The tab 维修处理 of the processing window: the reported fault (read only)
// and the repair measures, typed or picked from the presets with 选择. The
// measures are kept by the window's 保存修改数据.
class JobRepairTab : public QWidget {
    Q_OBJECT
  public:
    // pickers: the window's hooks, read when 选择 is clicked; the measures
    // box is watched by unsaved.
    JobRepairTab(AppContext& ctx, const JobPickers& pickers, UnsavedChanges& unsaved,
                 QWidget* parent = nullptr);

    // The job 选择 picks for; nothing: it says so.
    void setJob(std::optional<qint64> job) { job_ = job; }
    void showFault(const QString& fault);
    void showMeasures(const QString& measures);
    QString measures() const;

  private:
    void pickMeasures();

    AppContext& ctx_;
    const JobPickers& pickers_;
    UnsavedChanges& unsaved_;
    std::optional<qint64> job_;
    LimitedTextEdit* fault_ = nullptr;
    LimitedTextEdit* measures_ = nullptr;
};

}  // namespace rs
