/*
 * Feeds an export its rows block by block, from a database list walked by key or from rows already
 * in memory. The list source counts its rows once when built; next() then queries for the rows
 * after the last key it read, so successive calls continue one another. Both sources mark the end
 * with an empty block, while a failed query returns nothing instead.
 */
#include "core/export/ListExportSource.h"

#include <QSqlError>
#include <QSqlRecord>
#include <limits>

#include "core/db/Database.h"

namespace rs {

ListExportSource::ListExportSource(Database& db, ListQuery list, QString key,
                                   QVector<ExportColumn> columns, CellsOf cellsOf)
    : db_(db),
      list_(std::move(list)),
      key_(std::move(key)),
      columns_(std::move(columns)),
      cellsOf_(std::move(cellsOf)) {
    const auto count = countRows(db_, list_);
    ok_ = count.ok();
    size_ = count.value_or(0);
}

std::optional<QVector<QVariantList>> ListExportSource::next(int count) {
    QVector<QVariantList> rows;
    if (done_ || count <= 0) return rows;
    // The parentheses keep an OR in the list's own condition together once the key test is added:
    // a OR b becomes (a OR b) AND key > ?.
    QString where = list_.where.isEmpty() ? QString() : '(' + list_.where + ')';
    QVariantList binds = list_.binds;
    if (lastKey_) {
        if (!where.isEmpty()) where += QStringLiteral(" AND ");
        where += key_ + QStringLiteral(" > ?");
        binds << *lastKey_;
    }
    QString sql = QStringLiteral("SELECT ") + list_.columns + QStringLiteral(", ") + key_ +
                  QStringLiteral(" FROM ") + list_.table;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + key_ + QStringLiteral(" LIMIT ?");
    // Values are bound in the order of their marks: the list's own, the last key, then the limit.
    binds << count;
    QSqlQuery q = db_.query(sql, binds);
    if (!q.isActive()) return std::nullopt;
    const int keyColumn = q.record().count() - 1;
    while (q.next()) {
        rows.push_back(cellsOf_(q));
        lastKey_ = q.value(keyColumn).toLongLong();
    }
    // A damaged page ends the walk early with an error, not with the end.
    if (q.lastError().isValid()) return std::nullopt;
    // A short block is the end. With 200 rows in blocks of 100, the third call reads none and sets
    // this.
    if (rows.size() < count) done_ = true;
    return rows;
}

std::optional<QVector<QVariantList>> FixedRowsExportSource::next(int count) {
    // A count of zero or less, or a position at the end, makes n no more than 0 and gives an empty
    // block.
    const qsizetype n = std::min<qsizetype>(count, rows_.size() - position_);
    if (n <= 0) return QVector<QVariantList>{};
    QVector<QVariantList> out = rows_.mid(position_, n);
    position_ += n;
    return out;
}

QVector<ExportColumn> textColumns(const QStringList& headers) {
    QVector<ExportColumn> out;
    for (const QString& h : headers) out.push_back({h, CellKind::Text});
    return out;
}

}  // namespace rs
