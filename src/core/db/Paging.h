#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include "core/db/Result.h"

namespace rs {

class Database;

constexpr int kPageSize = 200;

// Which rows a page shows. A page shows the last (up to) 200 rows of the
// first page × 200 rows, so the last page of a list that is not a multiple
// of 200 long overlaps the page before it and is always full.
struct PageWindow {
    qint64 recordCount = 0;
    qint64 pageCount = 0;
    qint64 page = 1;
    qint64 offset = 0;
    qint64 limit = 0;
    // 共有N页 共有M条数据 每页显示200条数据
    QString summary() const;
};

// A page text that is not a whole number of at least 1 reads as page 1.
qint64 parsePageText(const QString& pageText);
qint64 pageCountFor(qint64 recordCount);
PageWindow pageWindow(qint64 recordCount, qint64 page);

// A list of one table or view: columns, condition (may be empty, with its
// bound values) and ordering. Texts are the program's own SQL, never user input.
struct ListQuery {
    QString table;  // quoted identifier or a fixed FROM clause
    QString columns = QStringLiteral("*");
    QString where;  // without WHERE
    QVariantList binds;
    QString orderBy;  // without ORDER BY
    // A unique column the list is ordered by, ascending (orderBy is then
    // exactly this column; may be rowid). When set, a page first reads its
    // keys from the nearer end of the list, then only its rows: the last
    // page of a long list costs what the first one does, and the skipped
    // rows are passed in the narrowest index instead of the whole rows.
    QString key;
};

struct PagedRows {
    PageWindow window;
    QSqlQuery rows;  // exactly the rows of the page, in list order
};

// Counts the rows of the list, then fetches only the rows of the page asked
// for with LIMIT/OFFSET.
Result<PagedRows> fetchPage(Database& db, const ListQuery& list, const QString& pageText);
Result<PagedRows> fetchPage(Database& db, const ListQuery& list, qint64 page);
// The rows of a page whose window is known, for lists counted another way.
Result<PagedRows> fetchWindow(Database& db, const ListQuery& list, const PageWindow& window);
// All rows of the list in order (search results and handed-over lists are
// shown whole).
QSqlQuery fetchAll(Database& db, const ListQuery& list);
Result<qint64> countRows(Database& db, const ListQuery& list);

}  // namespace rs
