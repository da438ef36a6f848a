/*
 * Lists jobs for follow-up and reads and fills in their follow-up rows. The page, the export and
 * the search all decode a job through listRow(), so the column list in kList fixes both what is
 * selected and how it is read. page() and exportFinished() share the condition and order of
 * finishedList(), while search() takes row ids from JobStore and fetches their lines in blocks.
 * find() and save() work on the separate 回访 table by job number, and save() never inserts.
 */
#include "jobs/FollowUpStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "jobs/Job.h"
#include "jobs/JobRows.h"
#include "jobs/JobStore.h"
#include "people/StaffStore.h"

namespace rs {

namespace {

const QString kJobs = QStringLiteral("\"维修业务\"");

// The columns of a grid line, in grid order.
QVector<TableColumn<FollowUpListRow>> listColumnList() {
    using F = FollowUpListRow;
    // Makes a date column from a name and a member: one function converts the stored value into
    // the row, the other converts it back.
    const auto time = [](const QString& name, QDateTime F::*field) {
        return TableColumn<F>{name,
                              [field](F& r, const QVariant& v) { r.*field = fromDbDateTime(v); },
                              [field](const F& r) { return QVariant(toDbDateTime(r.*field)); }};
    };
    QVector<TableColumn<F>> columns{
        ColumnsOf<F>::field(QStringLiteral("业务编号"), &F::number),
        time(QStringLiteral("接修日期"), &F::intakeTime),
        time(QStringLiteral("完成时间"), &F::completed),
    };
    return columns + jobLineTableColumns<F>();
}
// The order of these definitions matters: kListColumns is computed from kList during static
// initialization, so kList has to come first.
const TableColumns<FollowUpListRow> kList(QStringLiteral("维修业务"), listColumnList());
const QString kListColumns = kList.list();

FollowUpListRow listRow(const QSqlQuery& q) { return kList.read(q); }

}  // namespace

QStringList FollowUpListRow::cells() const {
    // Keeps the order of listColumnList(). The export writes these same texts, so a change of
    // order here also shifts its cells against the columns passed to it.
    return QStringList{jobNumberText(number), dateTimeText(intakeTime), dateTimeText(completed)} +
           lineTexts();
}

namespace {
// The rows shared by the page and the export. The paging key is not set here: page() copies it
// from orderBy, and exportFinished() passes the same column itself.
ListQuery finishedList() {
    ListQuery list;
    list.table = kJobs;
    list.columns = kListColumns;
    list.where = QStringLiteral("\"维修状态\" = %1").arg(int(kFinished));
    list.orderBy = QStringLiteral("\"业务编号\"");
    return list;
}
}  // namespace

std::unique_ptr<ExportSource> FollowUpStore::exportFinished(QVector<ExportColumn> columns) {
    auto source =
        std::make_unique<ListExportSource>(db_, finishedList(), QStringLiteral("\"业务编号\""),
                                           std::move(columns), [](const QSqlQuery& q) {
                                               QVariantList cells;
                                               for (const QString& c : listRow(q).cells())
                                                   cells << c;
                                               return cells;
                                           });
    if (!source->ok()) return nullptr;
    return source;
}

Result<FollowUpPage> FollowUpStore::page(const QString& pageText) {
    ListQuery list = finishedList();
    list.key = list.orderBy;
    FollowUpPage p;
    // Finished jobs are nearly all of a long history: the job list counts
    // them without walking it.
    JobStatusFilter finished{false, false, false, false, true};
    const Result<qint64> count = JobStore(db_).countInStates(finished);
    if (!count) return fail(count.error());
    p.window = pageWindow(*count, parsePageText(pageText));
    Result<PagedRows> paged = fetchWindow(db_, list, p.window);
    if (!paged) return fail(paged.error());
    // The window returned with the rows replaces the one computed from the count, so that the page
    // reported and its rows agree.
    p.window = paged->window;
    p.rows.reserve(int(paged->window.limit));
    while (paged->rows.next()) p.rows.push_back(listRow(paged->rows));
    // next() returns false at the end and on an error alike; without this check a broken read
    // would pass for a short page.
    if (paged->rows.lastError().isValid()) return fail(paged->rows.lastError().text());
    return p;
}

Result<QVector<FollowUpListRow>> FollowUpStore::search(FollowUpSearchField field,
                                                       const QString& text) {
    // The job search finds the same jobs (contains, % and _ literal, the
    // job number also as YW-n) from its trigram and column indexes instead
    // of reading every whole row; their lines are then read by row id.
    JobSearchField jobField = JobSearchField::JobNumber;
    switch (field) {
        case FollowUpSearchField::JobNumber:
            jobField = JobSearchField::JobNumber;
            break;
        case FollowUpSearchField::Serial:
            jobField = JobSearchField::Serial;
            break;
        case FollowUpSearchField::Customer:
            jobField = JobSearchField::Customer;
            break;
        case FollowUpSearchField::Phone:
            jobField = JobSearchField::Phone;
            break;
    }
    const auto found = JobStore(db_).search(jobField, text);
    if (!found) return fail(found.error());
    const QVector<qint64>& ids = (*found)->rowIds();
    QVector<FollowUpListRow> rows;
    rows.reserve(ids.size());
    constexpr qsizetype kChunk = 500;
    // 1200 ids are read as 500, 500 and 200, which bounds the placeholders in one statement. ORDER
    // BY sorts only within a block, so the order of the whole result rests on rowIds() being
    // ascending. With no ids no query runs.
    for (qsizetype first = 0; first < ids.size(); first += kChunk) {
        const qsizetype n = std::min(kChunk, ids.size() - first);
        QVariantList binds;
        binds.reserve(n);
        for (qsizetype i = first; i < first + n; ++i) binds << ids[i];
        QSqlQuery q = db_.query(
            QStringLiteral("SELECT ") + kListColumns + QStringLiteral(" FROM ") + kJobs +
                QStringLiteral(" WHERE \"流水号\" IN (") + QStringLiteral("?, ").repeated(n - 1) +
                QStringLiteral("?) ORDER BY \"流水号\""),
            binds);
        if (!q.isActive()) return db_.lastFailure();
        while (q.next()) rows.push_back(listRow(q));
        if (q.lastError().isValid()) return fail(q.lastError().text());
    }
    return rows;
}

// Takes the row with the lowest rowid should a job have several. An empty optional means that the
// query worked and found none, which callers can tell from a failure.
Result<std::optional<FollowUp>> FollowUpStore::find(qint64 jobNumber) {
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"回访形式\", \"回访人\", \"回访结果\", \"备注\" "
                                 "FROM \"回访\" WHERE \"业务编号\" = ? ORDER BY rowid"),
                  {jobNumber});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) {
        if (q.lastError().isValid()) return fail(q.lastError().text());
        return std::optional<FollowUp>();
    }
    return std::optional<FollowUp>(FollowUp{q.value(0).toString(), q.value(1).toString(),
                                            q.value(2).toString(), q.value(3).toString()});
}

FollowUpStore::SaveResult FollowUpStore::save(qint64 jobNumber, const FollowUp& f) {
    int changed = 0;
    if (!db_.exec(QStringLiteral("UPDATE \"回访\" SET \"回访形式\" = ?, \"回访人\" = ?, "
                                 "\"回访结果\" = ?, \"备注\" = ? WHERE \"业务编号\" = ?"),
                  {f.form, f.caller, f.result, f.note, jobNumber}, &changed))
        return SaveResult::Failed;
    // An UPDATE that matches no row still succeeds, so the row count is what tells NoRow from
    // Saved.
    return changed > 0 ? SaveResult::Saved : SaveResult::NoRow;
}

Result<QStringList> FollowUpStore::staffNames() { return StaffStore(db_).names(); }

}  // namespace rs
