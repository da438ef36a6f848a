/*
 * Collects a query's first column; next() returns false both at the end and on an error, so the
 * error is checked after the loop.
 */
#include "stock/TextColumn.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/db/Database.h"

namespace rs {

Result<QStringList> readTexts(Database& db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = db.query(sql, binds);
    if (!q.isActive()) return db.lastFailure();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

}  // namespace rs
