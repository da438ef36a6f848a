/*
 * Turns a page number into a row range and reads those rows with SQL assembled from a ListQuery. A
 * page request counts the matching rows, derives a window from that count, then selects the
 * window; a caller that already has a window enters at the last step. Bound values follow
 * placeholder order: the condition's first, then limit and offset.
 */
#include "core/db/Paging.h"

#include "core/db/Database.h"
#include "core/db/TextForms.h"

namespace rs {

QString PageWindow::summary() const {
    return QStringLiteral("共有%1页 共有%2条数据 每页显示%3条数据")
        .arg(pageCount)
        .arg(recordCount)
        .arg(kPageSize);
}

qint64 parsePageText(const QString& pageText) {
    const QString s = trimBlanks(toHalfWidth(pageText));
    // Fifteen digits always fit in qint64, so the conversion below cannot overflow.
    if (s.isEmpty() || s.size() > 15) return 1;
    for (QChar c : s)
        if (c < '0' || c > '9') return 1;
    const qint64 n = s.toLongLong();
    return n >= 1 ? n : 1;
}

qint64 pageCountFor(qint64 recordCount) {
    if (recordCount <= 0) return 0;
    // Rounds up: 400 rows give 2 pages, 401 give 3.
    return (recordCount + kPageSize - 1) / kPageSize;
}

PageWindow pageWindow(qint64 recordCount, qint64 page) {
    PageWindow w;
    w.recordCount = recordCount;
    w.pageCount = pageCountFor(recordCount);
    // Not capped at pageCount: page 9 of 450 rows keeps its number but shows the last rows.
    w.page = page < 1 ? 1 : page;
    // The first page × 200 rows, of which the last 200 are shown.
    const qint64 end =
        std::min(recordCount, w.page > recordCount ? recordCount : w.page * kPageSize);
    // With 450 rows, page 3 ends at 450 and starts at 250; an empty list gives offset 0 and limit
    // 0.
    w.offset = std::max<qint64>(0, end - kPageSize);
    w.limit = end - w.offset;
    return w;
}

namespace {
// Shared by the count and the unkeyed select, so both see the same rows.
QString fromWhere(const ListQuery& list) {
    QString sql = QStringLiteral(" FROM ") + list.table;
    if (!list.where.isEmpty()) sql += QStringLiteral(" WHERE ") + list.where;
    return sql;
}
QString selectSql(const ListQuery& list) {
    QString sql = QStringLiteral("SELECT ") + list.columns + fromWhere(list);
    if (!list.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + list.orderBy;
    return sql;
}
}  // namespace

Result<qint64> countRows(Database& db, const ListQuery& list) {
    const auto v = db.scalar(QStringLiteral("SELECT count(*)") + fromWhere(list), list.binds);
    if (!v) return db.lastFailure();
    return v->toLongLong();
}

Result<PagedRows> fetchPage(Database& db, const ListQuery& list, const QString& pageText) {
    return fetchPage(db, list, parsePageText(pageText));
}

Result<PagedRows> fetchPage(Database& db, const ListQuery& list, qint64 page) {
    const auto count = countRows(db, list);
    if (!count) return fail(count.error());
    return fetchWindow(db, list, pageWindow(*count, page));
}

Result<PagedRows> fetchWindow(Database& db, const ListQuery& list, const PageWindow& window) {
    PagedRows r;
    r.window = window;
    QVariantList binds = list.binds;
    if (list.key.isEmpty()) {
        binds << window.limit << window.offset;
        r.rows = db.query(selectSql(list) + QStringLiteral(" LIMIT ? OFFSET ?"), binds);
    } else {
        // The keys of the page from the nearer end, then their rows in order.
        const qint64 fromEnd = window.recordCount - window.offset - window.limit;
        // For 450 rows at offset 250, fromEnd is 0, so the keys are read descending with nothing
        // skipped; the outer ORDER BY restores ascending order.
        const bool backwards = fromEnd < window.offset;
        binds << window.limit << (backwards ? fromEnd : window.offset);
        const QString keys = QStringLiteral("SELECT ") + list.key + fromWhere(list) +
                             QStringLiteral(" ORDER BY ") + list.key +
                             (backwards ? QStringLiteral(" DESC") : QString()) +
                             QStringLiteral(" LIMIT ? OFFSET ?");
        r.rows =
            db.query(QStringLiteral("SELECT ") + list.columns + QStringLiteral(" FROM ") +
                         list.table + QStringLiteral(" WHERE ") + list.key +
                         QStringLiteral(" IN (") + keys + QStringLiteral(") ORDER BY ") + list.key,
                     binds);
    }
    // A query that matched no rows is still active, so an empty page is returned as a value.
    if (!r.rows.isActive()) return db.lastFailure();
    return r;
}

QSqlQuery fetchAll(Database& db, const ListQuery& list) {
    return db.query(selectSql(list), list.binds);
}

}  // namespace rs
