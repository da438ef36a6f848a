#include "jobs/FollowUpStore.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "jobs/Job.h"
#include "jobs/JobStore.h"

namespace rs {

namespace {

const QString kJobs = QStringLiteral("\"维修业务\"");

// The columns of a grid line, in grid order.
const QString kListColumns = QStringLiteral(
    "\"业务编号\", \"接修日期\", \"完成时间\", \"客户名称\", \"联系电话\", \"手机\", "
    "\"电子邮件\", \"维修品牌\", \"维修机器\", \"维修型号\"");

FollowUpListRow listRow(const QSqlQuery& q) {
    FollowUpListRow r;
    r.number = q.value(0).toLongLong();
    r.cells.reserve(10);
    r.cells << jobNumberText(r.number) << dateTimeText(fromDbDateTime(q.value(1)))
            << dateTimeText(fromDbDateTime(q.value(2)));
    for (int c = 3; c < 10; ++c) r.cells << q.value(c).toString();
    return r;
}

QString searchColumn(FollowUpSearchField field) {
    switch (field) {
        case FollowUpSearchField::JobNumber:
            return QStringLiteral("业务编号");
        case FollowUpSearchField::Serial:
            return QStringLiteral("序列号");
        case FollowUpSearchField::Customer:
            return QStringLiteral("客户名称");
        case FollowUpSearchField::Phone:
            return QStringLiteral("联系电话");
    }
    return {};
}

}  // namespace

namespace {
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
                                               for (const QString& c : listRow(q).cells) cells << c;
                                               return cells;
                                           });
    if (!source->ok()) return nullptr;
    return source;
}

FollowUpPage FollowUpStore::page(const QString& pageText) {
    const ListQuery list = finishedList();
    FollowUpPage p;
    PagedRows paged = fetchPage(db_, list, pageText);
    p.window = paged.window;
    p.ok = paged.ok;
    if (!paged.ok) return p;
    p.rows.reserve(int(paged.window.limit));
    while (paged.rows.next()) p.rows.push_back(listRow(paged.rows));
    return p;
}

std::optional<QVector<FollowUpListRow>> FollowUpStore::listRows(const ListQuery& list) {
    QSqlQuery q = fetchAll(db_, list);
    if (!q.isActive()) return std::nullopt;
    QVector<FollowUpListRow> rows;
    while (q.next()) rows.push_back(listRow(q));
    return rows;
}

std::optional<QVector<FollowUpListRow>> FollowUpStore::search(FollowUpSearchField field,
                                                              const QString& text) {
    ListQuery q;
    q.table = kJobs;
    q.columns = kListColumns;
    q.orderBy = QStringLiteral("\"流水号\"");
    if (field == FollowUpSearchField::JobNumber) {
        q.where = QStringLiteral("CAST(\"业务编号\" AS TEXT) LIKE ? ESCAPE '\\'");
        q.binds = {likeContains(JobStore::jobNumberSearchText(text))};
    } else {
        q.where = ident(searchColumn(field)) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        q.binds = {likeContains(text)};
    }
    return listRows(q);
}

std::optional<FollowUp> FollowUpStore::find(qint64 jobNumber) {
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"回访形式\", \"回访人\", \"回访结果\", \"备注\" "
                                 "FROM \"回访\" WHERE \"业务编号\" = ? ORDER BY rowid"),
                  {jobNumber});
    if (!q.isActive() || !q.next()) return std::nullopt;
    return FollowUp{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString()};
}

FollowUpStore::SaveResult FollowUpStore::save(qint64 jobNumber, const FollowUp& f) {
    int changed = 0;
    if (!db_.exec(QStringLiteral("UPDATE \"回访\" SET \"回访形式\" = ?, \"回访人\" = ?, "
                                 "\"回访结果\" = ?, \"备注\" = ? WHERE \"业务编号\" = ?"),
                  {f.form, f.caller, f.result, f.note, jobNumber}, &changed))
        return SaveResult::Failed;
    return changed > 0 ? SaveResult::Saved : SaveResult::NoRow;
}

QStringList FollowUpStore::staffNames() {
    QStringList out;
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"姓名\" FROM \"员工管理\" ORDER BY \"流水号\""));
    while (q.next()) out << q.value(0).toString();
    return out;
}

}  // namespace rs
