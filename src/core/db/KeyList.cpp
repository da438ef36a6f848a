/*
 * Reads lists of row keys with as little work per row as possible, and sorts them. readKeys steps
 * an SQLite statement directly on the handle borrowed from Qt's driver, while a PostgreSQL
 * connection goes through QSqlQuery; both paths convert the further columns to the same types, so
 * a row callback need not know the backend. Failures met along the way are reported to the
 * Database with the statement's text. sortKeys stands apart from the database and works in place.
 */
#include "core/db/KeyList.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <bit>
#include <vector>

#include "core/db/Database.h"

namespace rs {

namespace {

// The handle stays the property of Qt's driver: it is used here for statements and must not be
// closed.
sqlite3* handleOf(Database& db) {
    if (!db.isOpen()) return nullptr;
    const QVariant h = db.connection().driver()->handle();
    // The cast below is valid only for a variant that really holds an sqlite3*; another driver's
    // handle has another type name and gives null.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// index counts from 1, as SQLite's parameters do. Types not listed are bound as the text QVariant
// makes of them.
bool bind(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (v.isNull()) return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
        case QMetaType::Double:
            return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
        default: {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; text is destroyed on return,
            // long before the statement is stepped.
            return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
}

// Goes by the type of the value stored in this row, not by the column's declaration, so one column
// may give a qlonglong in one row and a double in the next.
QVariant columnValue(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(stmt, c));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, c);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                     sqlite3_column_bytes(stmt, c));
        case SQLITE_BLOB:
            // QByteArray copies the bytes, which is needed because SQLite's pointer is valid only
            // until the next step.
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                              sqlite3_column_bytes(stmt, c));
        default:
            return {};
    }
}

// A server's rows come through the driver, forward only; whole numbers of
// any width are handed on as qlonglong, as SQLite's are.
std::optional<QVector<qint64>> readServerKeys(Database& db, const QString& sql,
                                              const QVariantList& binds,
                                              const std::function<void(const QVariantList&)>& row) {
    QSqlQuery q = db.query(sql, binds);
    if (!q.isActive()) return std::nullopt;
    QVector<qint64> keys;
    // The column count matters only to the callback; without one the loop reads nothing but the
    // key.
    const int columns = row ? q.record().count() : 0;
    QVariantList values;
    while (q.next()) {
        keys.push_back(q.value(0).toLongLong());
        if (!row) continue;
        values.clear();
        for (int c = 1; c < columns; ++c) {
            const QVariant v = q.value(c);
            // A null from the driver can still carry its column's type. Sending it to UnknownType
            // makes it an invalid QVariant, as columnValue gives for NULL.
            switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
                case QMetaType::UnknownType:
                    values << QVariant();
                    break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Short:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                    values << QVariant(v.toLongLong());
                    break;
                default:
                    values << v;
            }
        }
        row(values);
    }
    // The query had started well, so an error met while fetching shows only here, and is passed on
    // to db.
    if (q.lastError().isValid()) {
        db.noteFailure(q.lastError().text(), sql);
        return std::nullopt;
    }
    return keys;
}

}  // namespace

// row is called while the query is still running. When the result is nothing it may already have
// seen some rows, so whatever it gathered must then be dropped.
std::optional<QVector<qint64>> readKeys(Database& db, const QString& sql, const QVariantList& binds,
                                        const std::function<void(const QVariantList&)>& row) {
    if (db.backend() == Backend::Postgres) return readServerKeys(db, sql, binds, row);
    sqlite3* h = handleOf(db);
    if (!h) {
        db.noteFailure(QStringLiteral("the database is not open"), sql);
        return std::nullopt;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // A failed prepare leaves stmt null, so there is nothing to finalize on this way out.
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        db.noteFailure(QString::fromUtf8(sqlite3_errmsg(h)), sql);
        return std::nullopt;
    }
    bool ok = true;
    // Stops at the first value that fails, leaving ok false so that the statement is never
    // stepped.
    for (int i = 0; i < binds.size() && ok; ++i) ok = bind(stmt, i + 1, binds[i]);
    QVector<qint64> keys;
    const int columns = row ? sqlite3_column_count(stmt) : 0;
    QVariantList values;
    // Keeps a defined value when a failed bind skips the loop; ok then chooses the message.
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // A NULL key is read as 0, as toLongLong gives on the server path.
        keys.push_back(sqlite3_column_int64(stmt, 0));
        if (!row) continue;
        values.clear();
        for (int c = 1; c < columns; ++c) values << columnValue(stmt, c);
        // values is cleared and filled again for the next row, so the callback must copy what it
        // wants to keep.
        row(values);
    }
    if (!ok || rc != SQLITE_DONE) {
        // The message is fetched before sqlite3_finalize, as later calls on the connection may
        // replace it.
        db.noteFailure(ok ? QString::fromUtf8(sqlite3_errmsg(h))
                          : QStringLiteral("a value could not be bound"),
                       sql);
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    sqlite3_finalize(stmt);
    return keys;
}

std::optional<QVector<qint64>> readKeys(Database& db, const QString& sql,
                                        const QVariantList& binds) {
    return readKeys(db, sql, binds, {});
}

void sortKeys(QVector<qint64>& keys) {
    // Also keeps an empty list from minmax_element, whose iterators could not be dereferenced.
    if (keys.size() < 2) return;
    const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
    const qint64 min = *lo;
    // The number of values from the lowest to the highest key, both included: -3 to 4 gives 8. A
    // million keys allow 4,004,096 words, so they use the bitmap up to a span of about 256
    // million.
    const quint64 span = quint64(*hi) - quint64(min) + 1;
    // The bitmap may take a few times the memory of the keys, no more.
    if (span / 64 > quint64(keys.size()) * 4 + 4096) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<quint64> bits(size_t(span / 64 + 1), 0);
    // A bit tells that a key is present, not how often. With duplicates the bitmap would give back
    // too few keys, so std::sort takes over; keys has not been changed by then.
    bool duplicates = false;
    for (qint64 k : keys) {
        // With min 100, key 170 has offset 70: word 1, bit 6. It is later rebuilt as 100 + 1 * 64
        // + 6 = 170.
        const quint64 i = quint64(k) - quint64(min);
        quint64& word = bits[size_t(i / 64)];
        const quint64 bit = quint64(1) << (i % 64);
        duplicates = duplicates || (word & bit);
        word |= bit;
    }
    if (duplicates) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    // Without duplicates there are as many set bits as keys, so out ends exactly at keys.size().
    // word & (word - 1) clears the lowest set bit, so a word with bits 1 and 3 gives 1, then 3.
    qsizetype out = 0;
    for (size_t w = 0; w < bits.size(); ++w)
        for (quint64 word = bits[w]; word; word &= word - 1)
            keys[out++] = qint64(quint64(min) + w * 64 + quint64(std::countr_zero(word)));
}

}  // namespace rs
