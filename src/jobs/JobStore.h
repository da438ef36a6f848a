#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/db/Paging.h"
#include "core/db/Result.h"
#include "core/export/ExportSource.h"
#include "jobs/Job.h"
#include "jobs/JobList.h"
#include "jobs/JobParts.h"
#include "jobs/JobReminders.h"
#include "jobs/JobRows.h"

namespace rs {

class Database;

// Which states the processing window lists; no state ticked lists every job.
struct JobStatusFilter {
    bool waiting = true;          // 选待修
    bool inProgress = true;       // 选在修
    bool dispatched = true;       // 选已派工
    bool awaitingPickup = false;  // 选待取
    bool finished = false;        // 选以完工
};

// The fields the job search offers, in the order of its drop-down list.
enum class JobSearchField { JobNumber, Serial, Customer, Phone, Brand, Machine, Model, Address };

struct JobPage {
    PageWindow window;
    QVector<JobGridRecord> rows;
};

// The stored quote of a job (费用), as numbers; a missing value is null.
struct JobQuote {
    QVariant partCost;    // 配件费用
    QVariant repairFee;   // 维修费
    QVariant serviceFee;  // 服务费
    QVariant total;       // 合计
    QString note;         // 费用说明
};

// The quote as the quote group read it from what the clerk typed: each fee
// a number, or nothing where its field held no number as a whole (then the
// quote is not saved).
struct QuoteFigures {
    std::optional<double> partCost;
    std::optional<double> repairFee;
    std::optional<double> serviceFee;
    std::optional<double> total;
    QString note;
};

struct RepairRecordResult {
    bool jobFound = false;       // the job still exists
    bool hadQuote = false;       // a 费用 row existed before the save
    bool quoteSaved = false;     // the 费用 row was written
    bool measuresSaved = false;  // 故障原因 was written
    bool finished = false;       // the job is picked up: nothing was written
};

// What the registration window's lists offer, each in stored order.
struct IntakeChoices {
    QStringList brands;       // 品牌
    QStringList machines;     // 家电
    QStringList casings;      // 外观
    QStringList accessories;  // 附件
    QStringList technicians;  // 员工管理.姓名
};

// The statements of registration and of the processing workbench: jobs,
// their lists and searches, the repair record and the quote.
class JobStore {
  public:
    explicit JobStore(Database& db) : db_(db) {}

    // The jobs' reminders of the main window on this day; a failure when a
    // count could not be read.
    Result<JobReminders> reminders(const QDate& today, const ReminderDays& days);

    // The number a new job gets; a failure when the database cannot say.
    Result<qint64> nextJobNumber();
    // The job; nothing when there is no such job.
    Result<std::optional<Job>> find(qint64 number);
    // Registers a new job with status 0 in one transaction, under the
    // number claimed for it (claimNumber): job.number when it is still free,
    // else the next free one. The number given; a failure when nothing was
    // stored. alsoStore, when given, stores what comes with the job (its
    // photos, checklist and signature) in the same transaction under the
    // number given; false from it stores nothing.
    Result<qint64> insert(const Job& job, const std::function<bool(qint64 number)>& alsoStore = {});
    // Writes the intake data of an existing job (not its number, status,
    // completion time or repair measures); NotFound when no row was changed.
    Result<void> updateIntake(const Job& job);

    // A page of the jobs in the ticked states, ascending by job number. The
    // page's 200 job numbers are read from an index first (from the nearer
    // end of the list), then their rows.
    Result<JobPage> page(const JobStatusFilter& filter, const QString& pageText);
    // The number of jobs in the ticked states (every job when none is).
    Result<qint64> countInStates(const JobStatusFilter& filter);
    // Every job whose field contains the text (% and _ taken literally), in
    // registration order, read in blocks as shown.
    Result<std::shared_ptr<JobRowSource>> search(JobSearchField field, const QString& text);
    // For a search that collects every match before it can show one (one
    // that no index of the file answers: one character, or two with a case;
    // on the server any): its first `wanted` matches in registration order,
    // read from the table, when they are among the oldest kSearchHeadJobs
    // jobs; nothing otherwise, and for the searches an index answers.
    // search() of the same text lists exactly these first, so that a window
    // can show them at once and add the rest under them after.
    static constexpr qint64 kSearchHeadJobs = 20000;
    std::optional<QVector<qint64>> searchHead(JobSearchField field, const QString& text,
                                              qsizetype wanted);
    // Every job of a list request, in registration order, read in blocks.
    Result<std::shared_ptr<JobRowSource>> requested(const JobListRequest& request);

    // Every job of the ticked states (all pages, ascending job number) for an
    // export, as the grid shows them under these headers; read in blocks.
    // Null when the jobs cannot be counted.
    std::unique_ptr<ExportSource> exportStates(const JobStatusFilter& filter,
                                               const QStringList& headers);
    // The jobs of a search or list request for an export, as the grid shows
    // them under these headers; read in blocks.
    static std::unique_ptr<ExportSource> exportListed(std::shared_ptr<JobRowSource> jobs,
                                                      const QStringList& headers);

    // The job's 费用 row; nothing when it has none.
    Result<std::optional<JobQuote>> findQuote(qint64 number);
    // The job's 检修配件 lines, as JobParts reads them.
    Result<QVector<JobPartLine>> usedParts(qint64 number);

    // Stores a warranty type chosen for a job; NotFound when no row changed.
    Result<void> setWarranty(qint64 number, const QString& warranty);
    // The save of the repair record: stamps 完成时间 with now (to the
    // minute), inserts or updates the 费用 row, and writes 故障原因. A quote
    // that cannot be stored does not stop the repair measures.
    RepairRecordResult saveRepairRecord(qint64 number, const QuoteFigures& quote,
                                        const QString& repairMeasures, const QDateTime& now);

    Result<IntakeChoices> intakeChoices();
    // The models of one appliance (家电型号), in stored order.
    Result<QStringList> modelsOf(const QString& machine);

    static QString searchColumn(JobSearchField field);
    // The text the job-number search looks for: with "YW-" in it (after
    // full-width forms became half-width, any case) the half-width text
    // without its first three characters, else the text as typed.
    static QString jobNumberSearchText(const QString& typed);
    static ListQuery statusList(const JobStatusFilter& filter);

  private:
    Database& db_;
    // Where the pages of a long list walked in number order began and
    // ended, as the pager passed them (the position in the list → the job
    // number there), so that the page next to one seen, or near it, is
    // reached from that number instead of walking from an end. Kept while
    // the list and the data are unchanged (Database::changeMark).
    struct PageMarks {
        QString states;
        qint64 count = -1;
        std::optional<QString> dataMark;
        std::map<qint64, qint64> numberAt;
    };
    PageMarks marks_;
    // countInStates with the data's mark taken before it (a page takes one
    // mark for its count and its page ends).
    Result<qint64> countInStates(const JobStatusFilter& filter, const std::optional<QString>& mark);
    // The number of jobs, with the data's mark when it was counted.
    std::optional<std::pair<QString, qint64>> total_;
};

}  // namespace rs
