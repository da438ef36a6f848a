/*
 * Turns stored jobs into grid lines. One column list both names the columns in the SELECT and
 * fills a record from its result, so the two cannot drift apart. The row source holds just the
 * ascending row ids and queries the records for whichever block is asked for; finding a job and
 * removing a line work on that same id list.
 */
#include "jobs/JobRows.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/Database.h"

namespace rs {

namespace {

// The job grid's columns of 维修业务, in grid order.
QVector<TableColumn<JobGridRecord>> jobGridColumnList() {
    using G = JobGridRecord;
    using Col = ColumnsOf<G>;
    QVector<TableColumn<G>> columns{
        Col::field(QStringLiteral("业务编号"), &G::number),
        {QStringLiteral("维修状态"), [](G& r, const QVariant& v) { r.status = jobStatusOf(v); },
         [](const G& r) { return QVariant(int(r.status)); }},
        Col::field(QStringLiteral("接修类型"), &G::intakeKind),
    };
    columns += jobLineTableColumns<G>();
    columns += {
        Col::field(QStringLiteral("机器外观"), &G::casing),
        Col::field(QStringLiteral("随机附件"), &G::accessories),
        Col::field(QStringLiteral("维修人员"), &G::technician),
        Col::field(QStringLiteral("地址"), &G::address),
    };
    return columns;
}

const TableColumns<JobGridRecord> kJobGrid(QStringLiteral("维修业务"), jobGridColumnList());

}  // namespace

QString jobGridColumns() { return kJobGrid.list(); }

QStringList JobLine::lineTexts() const {
    return {customer, phone, mobile, email, brand, machine, model};
}

QStringList JobGridRecord::cells() const {
    // The order here is kept by hand and has to match the column list above: 3 texts, then the 7
    // of lineTexts(), then 4.
    return QStringList{jobNumberText(number), jobStatusText(status), intakeKind} + lineTexts() +
           QStringList{casing, accessories, technician, address};
}

JobGridRecord jobGridRecord(const QSqlQuery& q, int first) { return kJobGrid.read(q, first); }

QVector<KeyedRecord<JobGridRecord>> JobRowSource::read(qsizetype first, qsizetype count) {
    QVector<KeyedRecord<JobGridRecord>> rows;
    first = std::clamp<qsizetype>(first, 0, ids_.size());
    // Clamped after first, so the upper bound cannot be negative: with 10 ids, first 8 and count 5
    // give 2 rows.
    count = std::clamp<qsizetype>(count, 0, ids_.size() - first);
    if (count == 0) return rows;
    QVariantList binds;
    binds.reserve(count);
    for (qsizetype i = first; i < first + count; ++i) binds << ids_[i];
    const QString marks = QStringLiteral("?, ").repeated(count - 1) + QStringLiteral("?");
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"流水号\", ") + jobGridColumns() +
                      QStringLiteral(" FROM \"维修业务\" WHERE \"流水号\" IN (") + marks + ')',
                  binds);
    // IN promises no order, so the rows are keyed by row id and put back in list order below. An
    // id whose row is gone yields a default record, which keeps the block at count entries.
    QHash<qint64, KeyedRecord<JobGridRecord>> found;
    while (q.next()) {
        JobGridRecord r = jobGridRecord(q, 1);
        const qint64 number = r.number;
        found.insert(q.value(0).toLongLong(), {number, std::move(r)});
    }
    rows.reserve(count);
    for (qsizetype i = first; i < first + count; ++i) rows.push_back(found.value(ids_[i]));
    return rows;
}

qsizetype JobRowSource::find(const QVariant& jobNumber) {
    const auto id = db_.scalar(
        QStringLiteral("SELECT \"流水号\" FROM \"维修业务\" WHERE \"业务编号\" = ?"), {jobNumber});
    if (!id) return -1;
    // Relies on the ids being ascending. With ids 3, 7, 9, row id 7 gives 1, while 8 stops at 9
    // and gives -1: the job exists but is not in this list.
    const auto it = std::lower_bound(ids_.cbegin(), ids_.cend(), id->toLongLong());
    return it != ids_.cend() && *it == id->toLongLong() ? it - ids_.cbegin() : -1;
}

void JobRowSource::remove(qsizetype row) {
    // Drops the id from the list and leaves the database alone; later rows move up by one.
    if (row >= 0 && row < ids_.size()) ids_.removeAt(row);
}

}  // namespace rs
