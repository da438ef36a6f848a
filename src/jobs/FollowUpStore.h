#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

#include "core/db/Paging.h"
#include "core/db/Result.h"
#include "core/export/ExportSource.h"
#include "jobs/JobRows.h"

namespace rs {

class Database;

// The fields the follow-up search offers, in the order of its drop-down list.
enum class FollowUpSearchField { JobNumber, Serial, Customer, Phone };

// One line of the follow-up grid: a job with its dates and the texts shown.
struct FollowUpListRow : JobLine {
    QDateTime intakeTime;  // 接修日期
    QDateTime completed;   // 完成时间

    // The 10 texts of the grid line: YW-n, the two dates as 2011年2月17日16时33分,
    // 客户名称 … 维修型号.
    QStringList cells() const;
};

struct FollowUpPage {
    PageWindow window;
    QVector<FollowUpListRow> rows;
};

// One 回访 row: how the customer was reached, by whom, the outcome and remarks.
struct FollowUp {
    QString form;    // 回访形式
    QString caller;  // 回访人
    QString result;  // 回访结果
    QString note;    // 备注
};

// The statements of the follow-up window. The pickup opens an empty 回访
// row for each job; this store only fills it in.
class FollowUpStore {
  public:
    explicit FollowUpStore(Database& db) : db_(db) {}

    // A page of the finished jobs (status 已完成), ascending by job number.
    Result<FollowUpPage> page(const QString& pageText);
    // Every job, in any state, whose field contains the text (% and _ taken
    // literally), in registration order.
    Result<QVector<FollowUpListRow>> search(FollowUpSearchField field, const QString& text);

    // Every finished job (all pages, job-number order) for an export under
    // these columns; read in blocks. Null when the jobs cannot be counted.
    std::unique_ptr<ExportSource> exportFinished(QVector<ExportColumn> columns);

    // The follow-up row of a job; nothing when the job has none (it has not
    // been picked up).
    Result<std::optional<FollowUp>> find(qint64 jobNumber);

    enum class SaveResult {
        Saved,
        NoRow,   // the job has no follow-up row: nothing was stored
        Failed,  // the statement failed
    };
    SaveResult save(qint64 jobNumber, const FollowUp& followUp);

    // Who can make a follow-up: every employee's 姓名 in staff order.
    Result<QStringList> staffNames();

  private:
    Database& db_;
};

}  // namespace rs
