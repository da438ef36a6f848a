#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

namespace rs {

class Database;

// Reads the first column of every row of a query as whole numbers, straight
// from SQLite. Long lists are shown from their keys (a million of them for a
// search that matches every job): read through QSqlQuery, each key would cost
// a QVariant and several calls; read here, they cost a few nanoseconds each.
// On PostgreSQL the rows come through QSqlQuery, forward only. Nothing when
// the query fails.
std::optional<QVector<qint64>> readKeys(Database& db, const QString& sql,
                                        const QVariantList& binds = {});
// As readKeys, and hands the further columns of each row, in order, to `row`
// as the values QSqlQuery gives (whole numbers as qlonglong, reals as double,
// texts as QString, null as an invalid value), so that sums over them come
// out exactly as sums over the rows read through QSqlQuery.
std::optional<QVector<qint64>> readKeys(Database& db, const QString& sql, const QVariantList& binds,
                                        const std::function<void(const QVariantList&)>& row);

// Sorts keys ascending. Row ids are dense, so a bitmap over their range sorts
// a million of them in linear time; scattered keys fall back to std::sort.
void sortKeys(QVector<qint64>& keys);

}  // namespace rs
