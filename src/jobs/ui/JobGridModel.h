#pragma once

#include <QColor>
#include <memory>

#include "jobs/JobRows.h"
#include "widgets/RecordTableModel.h"

namespace rs {

// The background colour of a job status (invalid for an unknown value).
QColor jobStatusColor(int status);

// A job grid's column showing one text field of its record R.
template <class R, class Owner>
RecordColumn<R> fieldColumn(const char16_t* header, QString Owner::*field) {
    return RecordColumn<R>(QString::fromUtf16(header), [field](const R& r) { return r.*field; });
}

// The columns 客户名称 … 维修型号 of a job list whose records are JobLines.
template <class R>
QVector<RecordColumn<R>> jobLineColumns() {
    return {fieldColumn<R>(u"客户名称", &JobLine::customer),
            fieldColumn<R>(u"联系电话", &JobLine::phone),
            fieldColumn<R>(u"手机", &JobLine::mobile),
            fieldColumn<R>(u"电子邮件", &JobLine::email),
            fieldColumn<R>(u"维修品牌", &JobLine::brand),
            fieldColumn<R>(u"维修机器", &JobLine::machine),
            fieldColumn<R>(u"维修型号", &JobLine::model)};
}

// The job grid: each line keeps its job number as key and its JobGridRecord;
// the 14 cells are the record's texts, the status cell (column 1) is painted
// in the colour of the record's status. A page is set as records, a search
// or a handed-over list as a JobRowSource read in blocks.
class JobGridModel : public RecordTableModel<JobGridRecord> {
  public:
    static constexpr int kStatusColumn = 1;
    explicit JobGridModel(QObject* parent = nullptr);

    // A page of jobs, each line keyed by its job number.
    void setJobRows(const QVector<JobGridRecord>& rows);
    // A long list of jobs, read in blocks as the grid shows them.
    void setJobSource(std::shared_ptr<JobRowSource> jobs);
    // The long list shown, or null while a page is shown.
    std::shared_ptr<JobRowSource> jobSource() const { return jobs_; }
    // More jobs after the last of the long list shown (ids ascending).
    void appendJobs(const QVector<qint64>& more) {
        if (jobs_) growSource(more.size(), [&] { jobs_->append(more); });
    }
    void clearRows() override;

  private:
    std::shared_ptr<JobRowSource> jobs_;
};

}  // namespace rs
