/*
 * Shows jobs in a grid, fed either with a finished set of rows or with a source that reads them in
 * blocks. jobs_ holds the source while one is shown; switching to plain rows or clearing drops it,
 * so it does not outlast the list it belongs to.
 */
#include "jobs/ui/JobGridModel.h"

#include "jobs/Job.h"

namespace rs {

QColor jobStatusColor(int status) {
    switch (status) {
        case kWaiting:
            return QColor(255, 255, 0);
        case kInProgress:
            return QColor(0, 224, 128);
        case kDispatched:
            return QColor(128, 224, 0);
        case kAwaitingPickup:
            return QColor(0, 255, 255);
        case kFinished:
            return QColor(192, 192, 192);
        default:
            // An unknown status gives an invalid QColor, which names no colour, rather than one
            // that belongs to another state.
            return {};
    }
}

JobGridModel::JobGridModel(QObject* parent) : RecordTableModel<JobGridRecord>(parent) {
    using Column = RecordColumn<JobGridRecord>;
    using R = JobGridRecord;
    setColumns(
        QVector<Column>{
            Column(QStringLiteral("业务编号"), [](const R& r) { return jobNumberText(r.number); }),
            Column(QStringLiteral("维修状态"), [](const R& r) { return jobStatusText(r.status); })
                .withBackground([](const R& r) { return jobStatusColor(r.status); }),
            fieldColumn<R>(u"接修类型", &R::intakeKind)} +
        jobLineColumns<R>() +
        QVector<Column>{
            fieldColumn<R>(u"机器外观", &R::casing), fieldColumn<R>(u"随机附件", &R::accessories),
            fieldColumn<R>(u"维修人员", &R::technician), fieldColumn<R>(u"地址", &R::address)});
}

void JobGridModel::setJobRows(const QVector<JobGridRecord>& rows) {
    jobs_.reset();
    // The job number serves as the key of each row.
    setRecords(rows, [](const JobGridRecord& r) { return QVariant(r.number); });
}

void JobGridModel::setJobSource(std::shared_ptr<JobRowSource> jobs) {
    // Copied before the next line moves the parameter away, so the model keeps its own share of
    // the source.
    jobs_ = jobs;
    setSource(std::move(jobs));
}

void JobGridModel::clearRows() {
    jobs_.reset();
    RecordTableModel<JobGridRecord>::clearRows();
}

}  // namespace rs
