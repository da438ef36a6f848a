/*
 * Registers, loads and changes repair jobs, counts and pages them by status, searches and exports
 * them, and saves the repair record with its fees. One column list drives loading, registration
 * and intake changes, so the three agree on names and conversions. Searches first collect the
 * matching 流水号 keys in ascending order and give them to a JobRowSource. Paging takes the
 * database's change mark before it reads anything and uses it for both the cached total and the
 * remembered page ends, which are reused only while that mark stays the same.
 */
#include "jobs/JobStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cctype>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/KeyList.h"
#include "core/db/Numbers.h"
#include "core/db/TableColumns.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "jobs/JobReminders.h"
#include "people/StaffStore.h"
#include "stock/CatalogueStore.h"
#include "stock/PresetStore.h"

namespace rs {

namespace {

const QString kJobs = QStringLiteral("\"维修业务\"");

// A null that still carries the string type, so it is bound as SQL NULL and not as an empty text.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// A time that was never set is stored as NULL; fromDbDateTime() is the way back in the column list
// below.
QVariant dbDateTime(const QDateTime& dt) {
    return dt.isValid() ? QVariant(toDbDateTime(dt)) : nullText();
}

// A job as registration writes it and the processing window reads it.
QVector<TableColumn<Job>> jobColumnList() {
    using Col = ColumnsOf<Job>;
    // The member pointer is captured by value because the two functions live on in the column
    // table after this call has returned.
    const auto time = [](const QString& name, QDateTime Job::*field) {
        return TableColumn<Job>{
            name, [field](Job& j, const QVariant& v) { j.*field = fromDbDateTime(v); },
            [field](const Job& j) { return dbDateTime(j.*field); }};
    };
    const auto text = [](const QString& name, QString Job::*field) {
        return Col::field(name, field);
    };
    // A column added here is read by find() and written by insert() and updateIntake() at once.
    // One that registration must not write belongs in kLaterColumns too.
    return {
        Col::field(QStringLiteral("业务编号"), &Job::number),
        text(QStringLiteral("接修类型"), &Job::intakeKind),
        time(QStringLiteral("接修日期"), &Job::intakeTime),
        time(QStringLiteral("预约时间"), &Job::appointment),
        text(QStringLiteral("客户名称"), &Job::customer),
        text(QStringLiteral("联系电话"), &Job::phone),
        text(QStringLiteral("手机"), &Job::mobile),
        text(QStringLiteral("电子邮件"), &Job::email),
        text(QStringLiteral("地址"), &Job::address),
        text(QStringLiteral("维修品牌"), &Job::brand),
        text(QStringLiteral("维修机器"), &Job::machine),
        text(QStringLiteral("维修型号"), &Job::model),
        text(QStringLiteral("机器外观"), &Job::casing),
        text(QStringLiteral("随机附件"), &Job::accessories),
        text(QStringLiteral("报修故障"), &Job::fault),
        text(QStringLiteral("保修类型"), &Job::warranty),
        text(QStringLiteral("维修人员"), &Job::technician),
        text(QStringLiteral("序列号"), &Job::serial),
        {QStringLiteral("购机时间"),
         [](Job& j, const QVariant& v) { j.purchaseDate = fromDbDateTime(v).date(); },
         [](const Job& j) {
             // Only the day of purchase is kept: reading drops a time of day and writing uses the
             // date form.
             return j.purchaseDate.isValid() ? QVariant(toDbDate(j.purchaseDate)) : nullText();
         }},
        text(QStringLiteral("厂家单号"), &Job::makerOrderNo),
        Col::position(QStringLiteral("维修状态"), &Job::status),
        time(QStringLiteral("完成时间"), &Job::completed),
        text(QStringLiteral("故障原因"), &Job::repairMeasures),
    };
}
// Must stay below kJobs and the helpers it uses, and is built once when the program starts.
const TableColumns<Job> kJob(QStringLiteral("维修业务"), jobColumnList());
// What the processing window writes later: neither registration nor a
// change of the intake writes them.
const QStringList kLaterColumns{QStringLiteral("完成时间"), QStringLiteral("故障原因")};

}  // namespace

// Only asks for a number and stores no job. insert() treats the number in the job as a proposal,
// so the number it returns is the one to show and print.
Result<qint64> JobStore::nextJobNumber() {
    const auto next = nextNumber(db_, NumberSeries::Job);
    if (!next) return db_.lastFailure();
    return *next;
}

// An unknown number is not a failure: it gives a successful result holding an empty optional.
Result<std::optional<Job>> JobStore::find(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"业务编号\" = ?").arg(kJob.list(), kJob.table()),
        {number});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) {
        // next() returns false both at the end of the rows and on a read error; without this test
        // a damaged database would look like a missing job.
        if (q.lastError().isValid()) return fail(q.lastError().text());
        return std::optional<Job>();
    }
    Job j = kJob.read(q);
    return std::optional<Job>(std::move(j));
}

Result<qint64> JobStore::insert(const Job& job, const std::function<bool(qint64)>& alsoStore) {
    // Every job starts waiting.
    Job registered = job;
    // The caller's job is const and may carry another status, so the copy is what gets written.
    registered.status = kWaiting;
    const QString sql = kJob.insertStatement(kLaterColumns);
    // The statement is built once, while its values are built inside the callback, since the
    // number to store is known only there.
    const std::optional<qint64> number = insertNumbered(
        db_, NumberSeries::Job, job.number, NumberUse::Proposed, "job registration", [&](qint64 n) {
            // The order matters: the job's row is written first, so alsoStore can add rows that
            // refer to it. The first step that returns false stops the later ones and fails the
            // registration.
            return db_.exec(sql, kJob.insertValues(n, registered, kLaterColumns)) &&
                   markJobChanged(db_, n) && (!alsoStore || alsoStore(n));
        });
    if (!number) return db_.lastFailure();
    return *number;
}

Result<void> JobStore::updateIntake(const Job& job) {
    // The status has its own operations (status changes, pickup, cancel).
    const QStringList leftOut = kLaterColumns + QStringList{QStringLiteral("维修状态")};
    // Tells a statement that failed from one that ran and matched no row. SQLite and PostgreSQL
    // both count matched rows, so saving unchanged values is not taken for a missing job.
    int changed = 0;
    const bool ok =
        db_.exec(kJob.updateStatement(leftOut), kJob.updateValues(job, leftOut), &changed);
    if (!ok) return db_.lastFailure();
    if (changed == 0)
        return fail(FailureKind::NotFound, QStringLiteral("job %1 is not there").arg(job.number));
    return {};
}

// The states ticked here must select the same jobs as tickedStates(), because exportStates() takes
// its rows from this query and its size from countInStates().
ListQuery JobStore::statusList(const JobStatusFilter& filter) {
    ListQuery q;
    q.table = kJobs;
    q.columns = jobGridColumns();
    q.orderBy = QStringLiteral("\"业务编号\"");
    QStringList states;
    if (filter.waiting) states << QString::number(kWaiting);
    if (filter.inProgress) states << QString::number(kInProgress);
    if (filter.dispatched) states << QString::number(kDispatched);
    if (filter.finished) states << QString::number(kFinished);
    if (filter.awaitingPickup) states << QString::number(kAwaitingPickup);
    // With nothing ticked there is no condition at all, so the list holds every job and not none.
    if (!states.isEmpty())
        q.where = QStringLiteral("\"维修状态\" IN (") + states.join(QStringLiteral(", ")) + ')';
    return q;
}

namespace {

// The fixed order also matters to page(), which joins these values into the key of its remembered
// page ends: the same ticks must always give the same text.
QStringList tickedStates(const JobStatusFilter& f) {
    QStringList states;
    if (f.waiting) states << QString::number(kWaiting);
    if (f.inProgress) states << QString::number(kInProgress);
    if (f.dispatched) states << QString::number(kDispatched);
    if (f.finished) states << QString::number(kFinished);
    if (f.awaitingPickup) states << QString::number(kAwaitingPickup);
    return states;
}

}  // namespace

// For callers that hold no mark of their own. page() passes the one it took, so that its count and
// its page ends are judged by the same state of the data.
Result<qint64> JobStore::countInStates(const JobStatusFilter& filter) {
    return countInStates(filter, db_.changeMark());
}

// Takes one of three ways: the whole table when nothing is ticked, a direct count over the status
// index when finished jobs are left out, and otherwise the total less the jobs that do not belong.
// The mark may be empty; then nothing is taken from the cache or put into it.
Result<qint64> JobStore::countInStates(const JobStatusFilter& filter,
                                       const std::optional<QString>& mark) {
    QStringList states = tickedStates(filter);
    // Counting the whole table is needed only with the finished jobs in the
    // list (the server counts by reading every row).
    std::optional<QVariant> total;
    if (states.isEmpty() || filter.finished) {
        // Counted again only when the data changed since (the mark is taken
        // first: a commit during the count makes the next one count again).
        if (mark && total_ && total_->first == *mark) {
            // The cached total does not depend on the ticks, so it serves every filter that needs
            // the whole table's count.
            total = total_->second;
        } else {
            total = db_.scalar(QStringLiteral("SELECT count(*) FROM ") + kJobs);
            if (!total) return db_.lastFailure();
            // One pair is kept, and a new mark replaces it. The total is stored under the mark
            // taken before the count, not under a later one.
            if (mark) total_ = std::pair{*mark, total->toLongLong()};
        }
    }
    if (states.isEmpty()) return total->toLongLong();
    const QString statusIndex = db_.indexedBy(QStringLiteral("维修业务_状态编号"));
    if (!filter.finished) {
        // Only the entries of the ticked open states are read here, usually a small part of the
        // index.
        const auto n = db_.scalar(QStringLiteral("SELECT count(*) FROM ") + kJobs + statusIndex +
                                  QStringLiteral(" WHERE \"维修状态\" IN (") +
                                  states.join(QStringLiteral(", ")) + ')');
        if (!n) return db_.lastFailure();
        return n->toLongLong();
    }
    // Finished jobs are nearly all of a long history: count the few others
    // (the open states not ticked and any value outside 0 to 4) and subtract.
    states.removeAll(QString::number(kFinished));
    QString others = QStringLiteral("\"维修状态\" < 4");
    if (!states.isEmpty())
        others +=
            QStringLiteral(" AND \"维修状态\" NOT IN (") + states.join(QStringLiteral(", ")) + ')';
    const auto below = db_.scalar(QStringLiteral("SELECT count(*) FROM ") + kJobs + statusIndex +
                                  QStringLiteral(" WHERE ") + others);
    const auto above = db_.scalar(QStringLiteral("SELECT count(*) FROM ") + kJobs + statusIndex +
                                  QStringLiteral(" WHERE \"维修状态\" > 4"));
    if (!below || !above) return db_.lastFailure();
    // With 10000 jobs and waiting and finished ticked, 30 jobs in other open states and 2 above 4
    // give 10000 - 30 - 2 = 9968.
    return total->toLongLong() - below->toLongLong() - above->toLongLong();
}

// Finds the page's job numbers through an index first and reads the full rows for those numbers
// only. The start is the cheapest of the list's two ends and the page ends remembered from earlier
// calls.
Result<JobPage> JobStore::page(const JobStatusFilter& filter, const QString& pageText) {
    JobPage p;
    // Taken before anything is read: a commit after it makes the next page
    // count and walk afresh.
    const std::optional<QString> dataMark = db_.changeMark();
    const Result<qint64> count = countInStates(filter, dataMark);
    if (!count) return fail(count.error());
    p.window = pageWindow(*count, parsePageText(pageText));
    const PageWindow& w = p.window;
    // Nothing to show: the window alone goes back, with its counts for the display.
    if (w.limit <= 0) return p;

    // The page's numbers come from the nearer end of the list.
    const qint64 fromEnd = w.recordCount - w.offset - w.limit;
    bool backwards = fromEnd < w.offset;
    qint64 skip = backwards ? fromEnd : w.offset;
    const QStringList states = tickedStates(filter);
    // Either walk (业务编号, 维修状态) in number order, skipping the jobs of
    // other states, or sort the jobs of the ticked states taken from
    // (维修状态, 业务编号). Walking costs the entries passed, sorting the
    // jobs that match: a few open states sort, most of the history walks.
    // On the server the planner chooses between the two itself.
    bool walk = true;
    // With no state ticked each entry passed is a hit, so walking needs no comparison.
    if (!states.isEmpty() && db_.backend() == Backend::Sqlite) {
        const auto total = db_.scalar(QStringLiteral("SELECT count(*) FROM ") + kJobs);
        // Assumes the matching jobs lie evenly in the history. For 100 matches among 10000 jobs,
        // the first 50 cost about 50 * 10000 / 100 = 5000 entries, more than 4 * 100, so they are
        // sorted. For 8000 matches, skipping 1000 costs about 1050 * 10000 / 8000 = 1313 entries,
        // well below 32000, so the index is walked.
        const double passed =
            double(skip + w.limit) * double(total ? total->toLongLong() : 0) / double(*count);
        walk = passed <= 4.0 * double(*count);
    }
    // A walk starts at the nearest page end passed before when that is
    // nearer than the list's ends.
    std::optional<qint64> from;
    if (walk && dataMark) {
        const QString statesKey = states.join(',');
        // Remembered positions hold for one set of states, one count and one mark only. If any of
        // them differs, the same position could belong to another job, so all are dropped.
        if (marks_.states != statesKey || marks_.count != *count || marks_.dataMark != dataMark)
            marks_ = PageMarks{statesKey, *count, dataMark, {}};
        // The nearest remembered position at or after the page's end; the lookup below it, stepped
        // back once, gives the nearest one before the page's start.
        const auto after = marks_.numberAt.lower_bound(w.offset + w.limit);
        auto before = marks_.numberAt.lower_bound(w.offset);
        if (before != marks_.numberAt.begin()) {
            --before;
            // Going on to the next page costs nothing: with a mark at position 549 and offset 550
            // the skip is 550 - 549 - 1 = 0, and the walk starts just above that job's number.
            if (w.offset - before->first - 1 < skip) {
                skip = w.offset - before->first - 1;
                backwards = false;
                from = before->second;
            }
        }
        // Compared with the skip as the test above may have lowered it, so the nearest start wins.
        // Going back from offset 500 to 450 with 50 rows finds the mark at 500, skips 0 and reads
        // downwards from it.
        if (after != marks_.numberAt.end() && after->first - (w.offset + w.limit) < skip) {
            skip = after->first - (w.offset + w.limit);
            backwards = true;
            from = after->second;
        }
    }
    // This inner query yields job numbers only. The index named follows the choice made above:
    // number first for walking, status first for sorting.
    QString keys = QStringLiteral("SELECT \"业务编号\" FROM ") + kJobs +
                   db_.indexedBy(walk ? QStringLiteral("维修业务_编号状态")
                                      : QStringLiteral("维修业务_状态编号"));
    QStringList where;
    QVariantList binds;
    // Needed with a remembered start too, because the skip counts only jobs in the ticked states.
    if (!states.isEmpty())
        where << QStringLiteral("\"维修状态\" IN (") + states.join(QStringLiteral(", ")) + ')';
    if (from) {
        where << (backwards ? QStringLiteral("\"业务编号\" < ?")
                            : QStringLiteral("\"业务编号\" > ?"));
        binds << *from;
    }
    if (!where.isEmpty()) keys += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    keys += backwards ? QStringLiteral(" ORDER BY \"业务编号\" DESC")
                      : QStringLiteral(" ORDER BY \"业务编号\"");
    keys += QStringLiteral(" LIMIT ? OFFSET ?");
    // The binds go by position: the remembered number, when there is one, comes first in the text,
    // then the limit, then the skip.
    binds << w.limit << skip;
    // The outer order puts the page in ascending number order again, whichever way the inner query
    // ran.
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT ") + jobGridColumns() + QStringLiteral(" FROM ") + kJobs +
                      QStringLiteral(" WHERE \"业务编号\" IN (") + keys +
                      QStringLiteral(") ORDER BY \"业务编号\""),
                  binds);
    if (!q.isActive()) return db_.lastFailure();
    p.rows.reserve(int(w.limit));
    while (q.next()) p.rows.push_back(jobGridRecord(q));
    // A damaged page ends the walk early with an error, not with the end.
    if (q.lastError().isValid()) return fail(q.lastError().text());
    // Only a full page is remembered, because its last row is then surely at offset + limit - 1. A
    // page at offset 100 with 50 rows records positions 100 and 149, which serve the pages after
    // and before it.
    if (walk && dataMark && p.rows.size() == w.limit) {
        marks_.numberAt[w.offset] = p.rows.front().number;
        marks_.numberAt[w.offset + w.limit - 1] = p.rows.back().number;
    }
    return p;
}

// Gives the bare column name; searchTarget() quotes it before it goes into SQL.
QString JobStore::searchColumn(JobSearchField field) {
    switch (field) {
        case JobSearchField::JobNumber:
            return QStringLiteral("业务编号");
        case JobSearchField::Serial:
            return QStringLiteral("序列号");
        case JobSearchField::Customer:
            return QStringLiteral("客户名称");
        case JobSearchField::Phone:
            return QStringLiteral("联系电话");
        case JobSearchField::Brand:
            return QStringLiteral("维修品牌");
        case JobSearchField::Machine:
            return QStringLiteral("维修机器");
        case JobSearchField::Model:
            return QStringLiteral("维修型号");
        case JobSearchField::Address:
            return QStringLiteral("地址");
    }
    return {};
}

QString JobStore::jobNumberSearchText(const QString& typed) {
    return numberSearchText(typed, QStringLiteral("YW-"));
}

namespace {

// The narrow index each search reads instead of the whole rows, and the
// column of the trigram index that answers it (empty: none).
struct SearchPlan {
    // Used in search()'s last branch, where the typed text has to be compared with each entry.
    const char16_t* index;
    const char16_t* trigramColumn;
    std::optional<BigramColumn> bigrams = std::nullopt;  // two characters
};

// Serial, brand, machine and model have neither a trigram nor a pair column, so in a SQLite file
// they are answered by reading their narrow index. Customer and address have both.
SearchPlan searchPlan(JobSearchField field) {
    switch (field) {
        case JobSearchField::JobNumber:
            return {u"维修业务_编号状态", u"业务编号"};
        case JobSearchField::Serial:
            return {u"维修业务_序列号", nullptr};
        case JobSearchField::Customer:
            return {u"维修业务_客户", u"客户名称", BigramColumn::Name};
        case JobSearchField::Phone:
            return {u"维修业务_电话", u"联系电话"};
        case JobSearchField::Brand:
            return {u"维修业务_品牌", nullptr};
        case JobSearchField::Machine:
            return {u"维修业务_机器", nullptr};
        case JobSearchField::Model:
            return {u"维修业务_型号", nullptr};
        case JobSearchField::Address:
            return {u"维修业务_地址", u"地址", BigramColumn::Address};
    }
    return {u"", nullptr};
}

// What a search of the field looks for and in which expression.
struct SearchTarget {
    QString wanted;  // the typed text (a job number with its prefix)
    QString tested;  // the column, or the job number's text form
    SearchPlan plan;
};

// search() and searchHead() both build their test here, so the two look for the same text in the
// same expression. The job number is a number in the table and is cast to text so that LIKE can
// find a part of it.
SearchTarget searchTarget(JobSearchField field, const QString& text) {
    const bool byNumber = field == JobSearchField::JobNumber;
    return {byNumber ? JobStore::jobNumberSearchText(text) : text,
            byNumber ? QStringLiteral("CAST(\"业务编号\" AS TEXT)")
                     : ident(JobStore::searchColumn(field)),
            searchPlan(field)};
}

}  // namespace

// Each way below ends with 流水号 keys in ascending order; the rowids of the two search tables serve
// as those keys. The branches run from the most selective index to the plain scan, which takes
// whatever the others cannot answer, such as a part of a serial number in a SQLite file.
Result<std::shared_ptr<JobRowSource>> JobStore::search(JobSearchField field, const QString& text) {
    const auto [wanted, tested, plan] = searchTarget(field, text);
    std::optional<QVector<qint64>> ids;
    // True only when the field has a pair index and the text is one that index can answer; both
    // backends use it, each with its own query.
    const bool pair = plan.bigrams && bigramAnswers(wanted);
    if (db_.backend() == Backend::Postgres && pair) {
        // The pairs' index finds the jobs; LIKE only confirms them.
        ids = readKeys(db_,
                       QStringLiteral("SELECT \"流水号\" FROM ") + kJobs +
                           QStringLiteral(" WHERE rs_bigrams(") + tested +
                           QStringLiteral(") @> ARRAY[?::text] AND ") + db_.likeTest(tested) +
                           QStringLiteral(" ORDER BY \"流水号\""),
                       {wanted, likeContains(wanted)});
    } else if (db_.backend() == Backend::Postgres) {
        // The server's trigram indexes answer a contained text directly.
        ids =
            readKeys(db_,
                     QStringLiteral("SELECT \"流水号\" FROM ") + kJobs + QStringLiteral(" WHERE ") +
                         db_.likeTest(tested) + QStringLiteral(" ORDER BY \"流水号\""),
                     {likeContains(wanted)});
    } else if (plan.trigramColumn && trigramAnswers(wanted)) {
        // Comes back in row-id order.
        ids = readKeys(db_,
                       QStringLiteral("SELECT rowid FROM \"维修业务检索\" WHERE ") +
                           ident(QString::fromUtf16(plan.trigramColumn)) +
                           QStringLiteral(" MATCH ? ORDER BY rowid"),
                       {trigramPhrase(wanted)});
    } else if (pair) {
        // One token of the two-character index, exactly the jobs that
        // contain the pair; in row-id order.
        ids = readKeys(db_,
                       QStringLiteral("SELECT rowid FROM \"维修业务检索二字\" WHERE "
                                      "\"维修业务检索二字\" MATCH ? ORDER BY rowid"),
                       {bigramToken(*plan.bigrams, wanted)});
    } else {
        // A contained text cannot be looked up in an ordinary index, so this reads the index from
        // end to end, which is still less than reading the whole rows.
        ids = readKeys(db_,
                       QStringLiteral("SELECT \"流水号\" FROM ") + kJobs +
                           db_.indexedBy(QString::fromUtf16(plan.index)) +
                           QStringLiteral(" WHERE ") + db_.likeTest(tested),
                       {likeContains(wanted)});
        // The index delivers its entries by column value, so the keys are put in order here.
        if (ids) sortKeys(*ids);
    }
    // An empty optional means the reading failed. A search without hits has an empty list and
    // gives a source with no rows.
    if (!ids) return db_.lastFailure();
    return std::make_shared<JobRowSource>(db_, std::move(*ids));
}

// Gives the first hits early, while the whole search may still take long. Keys are in the order
// search() uses, so the head is the beginning of the full answer. An empty optional means only
// that there is no head to show, for whatever reason, and the full search has to give the answer.
std::optional<QVector<qint64>> JobStore::searchHead(JobSearchField field, const QString& text,
                                                    qsizetype wanted) {
    const auto [searched, tested, plan] = searchTarget(field, text);
    const bool server = db_.backend() == Backend::Postgres;
    // The searches the file's indexes answer take no head: they are quick
    // whole. On the server every long answer visits its rows for their ids.
    if (!server && ((plan.bigrams && bigramAnswers(searched)) ||
                    (plan.trigramColumn && trigramAnswers(searched))))
        return std::nullopt;
    // The key of the last job within the head's range. OFFSET counts from 0, hence the minus 1;
    // with fewer jobs than that there is no such row.
    const auto bound = db_.scalar(QStringLiteral("SELECT \"流水号\" FROM ") + kJobs +
                                      QStringLiteral(" ORDER BY \"流水号\" LIMIT 1 OFFSET ?"),
                                  {kSearchHeadJobs - 1});
    // A short history is searched whole at once.
    if (!bound || bound->isNull()) return std::nullopt;
    auto ids = readKeys(db_,
                        QStringLiteral("SELECT \"流水号\" FROM ") + kJobs +
                            QStringLiteral(" WHERE \"流水号\" <= ? AND ") + db_.likeTest(tested) +
                            QStringLiteral(" ORDER BY \"流水号\" LIMIT ?"),
                        {*bound, likeContains(searched), wanted});
    // Too few hits near the start say nothing about the rest: with 50 wanted and 12 found, a head
    // of 12 could be taken for the whole answer.
    if (!ids || ids->size() < wanted) return std::nullopt;
    return ids;
}

// The request supplies the table, the condition and its values. The condition is placed straight
// after WHERE, so it must not be empty. The order of the request's query is not used; the keys are
// sorted here as for a search.
Result<std::shared_ptr<JobRowSource>> JobStore::requested(const JobListRequest& request) {
    const ListQuery q = request.query(db_);
    auto ids = readKeys(
        db_,
        QStringLiteral("SELECT \"流水号\" FROM ") + q.table + QStringLiteral(" WHERE ") + q.where,
        q.binds);
    if (!ids) return db_.lastFailure();
    sortKeys(*ids);
    return std::make_shared<JobRowSource>(db_, std::move(*ids));
}

std::unique_ptr<ExportSource> JobStore::exportStates(const JobStatusFilter& filter,
                                                     const QStringList& headers) {
    // A failed count gives a null pointer, so the caller must test the source before using it.
    const Result<qint64> count = countInStates(filter);
    if (!count) return nullptr;
    ListQuery list = statusList(filter);
    auto source = std::make_unique<ListExportSource>(
        db_, list, QStringLiteral("\"业务编号\""), textColumns(headers), [](const QSqlQuery& q) {
            // The cells go through the same record as the grid's rows, so the export shows the
            // texts the grid shows.
            QVariantList cells;
            for (const QString& c : jobGridRecord(q).cells()) cells << c;
            return cells;
        });
    // count(*) over the finished jobs would walk the history.
    source->setSize(*count);
    return source;
}

std::unique_ptr<ExportSource> JobStore::exportListed(std::shared_ptr<JobRowSource> jobs,
                                                     const QStringList& headers) {
    // The export shares ownership of the row source, so the rows stay available even if the list
    // that showed them lets go of it.
    return std::make_unique<RecordRowsExportSource<JobGridRecord>>(
        std::move(jobs), textColumns(headers), [](const JobGridRecord& r) {
            QVariantList cells;
            for (const QString& c : r.cells()) cells << c;
            return cells;
        });
}

// A job without a 费用 row gives an empty optional, not zeros. The four amounts stay QVariants, so a
// fee stored as NULL can still be told from a fee of 0.
Result<std::optional<JobQuote>> JobStore::findQuote(qint64 number) {
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT \"配件费用\", \"维修费\", \"服务费\", \"合计\", \"费用说明\" "
                       "FROM \"费用\" WHERE \"业务编号\" = ?"),
        {number});
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) {
        if (q.lastError().isValid()) return fail(q.lastError().text());
        return std::optional<JobQuote>();
    }
    return std::optional<JobQuote>(
        JobQuote{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4).toString()});
}

Result<QVector<JobPartLine>> JobStore::usedParts(qint64 number) {
    return JobParts(db_).lines(number);
}

// Writes this one column, so intake values changed elsewhere since the job was loaded stay as
// stored, unlike with updateIntake(), which writes its whole set.
Result<void> JobStore::setWarranty(qint64 number, const QString& warranty) {
    int changed = 0;
    if (!db_.exec(QStringLiteral("UPDATE ") + kJobs +
                      QStringLiteral(" SET \"保修类型\" = ? WHERE \"业务编号\" = ?"),
                  {warranty, number}, &changed))
        return db_.lastFailure();
    if (changed == 0)
        return fail(FailureKind::NotFound, QStringLiteral("job %1 is not there").arg(number));
    return {};
}

// Stamps the job, stores its fees, records the change and stores the measures in one transaction.
// Fees and measures are reported separately: an unusable fee leaves quoteSaved false, but the
// measures are still written and committed.
RepairRecordResult JobStore::saveRepairRecord(qint64 number, const QuoteFigures& quote,
                                              const QString& repairMeasures, const QDateTime& now) {
    RepairRecordResult r;
    Transaction tx(db_, "repair record save");
    if (!tx.active()) return r;

    // The stamp also tells whether the job still exists: a job cancelled
    // meanwhile must not get a 费用 row of its own again.
    // A picked-up job keeps the quote its receipt and ledger row show and
    // the completion time of its pickup.
    const QDateTime stamp(now.date(), QTime(now.time().hour(), now.time().minute()));
    int changed = 0;
    db_.exec(
        QStringLiteral("UPDATE ") + kJobs +
            QStringLiteral(" SET \"完成时间\" = ? WHERE \"业务编号\" = ? AND \"维修状态\" <> 4"),
        {toDbDateTime(stamp), number}, &changed);
    // No row was stamped, so the job is either picked up or not there. The count tells which: a
    // finished job sets both flags, a missing one leaves both false. The function ends here
    // without writing fees or measures.
    if (changed == 0) {
        const auto finished =
            db_.scalar(QStringLiteral("SELECT count(*) FROM ") + kJobs +
                           QStringLiteral(" WHERE \"业务编号\" = ? AND \"维修状态\" = 4"),
                       {number});
        r.jobFound = r.finished = finished && finished->toLongLong() > 0;
        return r;
    }
    r.jobFound = true;

    const auto count = db_.scalar(
        QStringLiteral("SELECT count(*) FROM \"费用\" WHERE \"业务编号\" = ?"), {number});
    // Decides between changing the row and adding one, and tells the caller which of the two it
    // was.
    r.hadQuote = count && count->toLongLong() > 0;

    // Every fee must be a number a shop can charge.
    const auto& [partCost, repairFee, serviceFee, total, note] = quote;
    // A figure that is absent is refused like a negative one, while 0 is accepted as a free
    // repair.
    const auto usable = [](const std::optional<double>& v) {
        return v && isUsableAmount(*v) && *v >= 0;
    };
    const QString quoteOfJob = QStringLiteral("\"业务编号\" = ?");
    // Read before the write below, since the old fees are gone afterwards.
    const Result<QVariantList> quoteBefore =
        rowsOf(db_, QStringLiteral("费用"), quoteOfJob, {number});
    // All four figures must pass, or none is stored. A count or an earlier quote that could not be
    // read also stops the write, because the choice of statement and the change record depend on
    // them.
    if (count && quoteBefore && usable(partCost) && usable(repairFee) && usable(serviceFee) &&
        usable(total)) {
        if (r.hadQuote) {
            int updated = 0;
            r.quoteSaved =
                db_.exec(QStringLiteral("UPDATE \"费用\" SET \"配件费用\" = ?, \"维修费\" = ?, "
                                        "\"服务费\" = ?, \"合计\" = ?, \"费用说明\" = ? "
                                        "WHERE \"业务编号\" = ?"),
                         {*partCost, *repairFee, *serviceFee, *total, note, number}, &updated) &&
                updated > 0;
        } else {
            r.quoteSaved = db_.exec(
                QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"配件费用\", \"维修费\", "
                               "\"服务费\", \"合计\", \"费用说明\") VALUES (?, ?, ?, ?, ?, ?)"),
                {number, *partCost, *repairFee, *serviceFee, *total, note});
        }
    }

    // The job is marked as changed only when its fees were really written, and a mark that fails
    // takes the success back.
    if (r.quoteSaved && !markJobChanged(db_, number)) r.quoteSaved = false;
    // The fees as they were and as they are now, in the operations record.
    if (r.quoteSaved) {
        const Result<QVariantList> quoteAfter =
            rowsOf(db_, QStringLiteral("费用"), quoteOfJob, {number});
        // For a first quote the list of earlier rows is empty, value(0) gives an invalid QVariant
        // and so an empty map, and the fees are recorded as new. Exactly one row is expected
        // afterwards.
        r.quoteSaved =
            quoteAfter && quoteAfter->size() == 1 &&
            recordChanges(
                db_, {QStringLiteral("维修处理"), QStringLiteral("修改"), jobNumberText(number),
                      rowChanges(quoteBefore->value(0).toMap(), quoteAfter->first().toMap(),
                                 {QStringLiteral("业务编号")})});
    }

    changed = 0;
    // No test of the status is needed, as a finished job has left the function above. An empty
    // text is stored too and so clears earlier measures.
    r.measuresSaved = db_.exec(QStringLiteral("UPDATE ") + kJobs +
                                   QStringLiteral(" SET \"故障原因\" = ? WHERE \"业务编号\" = ?"),
                               {repairMeasures, number}, &changed) &&
                      changed > 0;
    // A failed commit undoes both writes, so neither may be reported as saved. What was learned by
    // reading, such as jobFound, still stands.
    if (!tx.commit()) {
        r.quoteSaved = false;
        r.measuresSaved = false;
    }
    return r;
}

// Gives all five lists or none, so the intake form is never filled with some choices silently
// missing.
Result<IntakeChoices> JobStore::intakeChoices() {
    IntakeChoices c;
    PresetStore presets(db_);
    CatalogueStore appliances(db_, CatalogueKind::Appliances);
    // All the lists are read while this array is built; the loop below then checks each and moves
    // on to the failure or the copy. The pointers lead into c, which must outlive the array.
    const std::pair<QStringList*, Result<QStringList>> lists[] = {
        {&c.brands, presets.texts(PresetCategory::Brand)},
        {&c.machines, appliances.names()},
        {&c.casings, presets.texts(PresetCategory::Casing)},
        {&c.accessories, presets.texts(PresetCategory::Accessory)},
        {&c.technicians, StaffStore(db_).names()},
    };
    // The first failure in the array's order is the one reported.
    for (const auto& [list, read] : lists) {
        if (!read) return fail(read.error());
        *list = *read;
    }
    return c;
}

// Looks the machine up in the same catalogue that intakeChoices() takes the machine names from, so
// a name picked there can be passed on unchanged.
Result<QStringList> JobStore::modelsOf(const QString& machine) {
    return CatalogueStore(db_, CatalogueKind::Appliances).models(machine);
}

}  // namespace rs
