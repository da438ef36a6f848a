/*
 * Serves ledger rows block by block from a list of ids held in memory, fetching the rows
 * themselves through LedgerStore.
 */
#include "people/LedgerRows.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/Database.h"
#include "people/LedgerStore.h"

namespace rs {

QVector<KeyedRecord<LedgerRow>> LedgerRowSource::read(qsizetype first, qsizetype count) {
    QVector<KeyedRecord<LedgerRow>> rows;
    first = std::clamp<qsizetype>(first, 0, ids_.size());
    // With 300 ids, a request for 100 from position 250 is cut to 50.
    count = std::clamp<qsizetype>(count, 0, ids_.size() - first);
    if (count == 0) return rows;
    QHash<qint64, LedgerRow> found;
    // rowsWithIds leaves out ids it does not find, so rows are matched by id, not by position.
    for (LedgerRow& e : LedgerStore(db_).rowsWithIds(ids_.mid(first, count)).value_or({}))
        found.insert(e.id, std::move(e));
    rows.reserve(count);
    // A row deleted meanwhile comes back without a key.
    for (qsizetype i = first; i < first + count; ++i) {
        const auto it = found.constFind(ids_[i]);
        rows.push_back(it != found.cend() ? KeyedRecord<LedgerRow>{it->id, *it}
                                          : KeyedRecord<LedgerRow>{});
    }
    return rows;
}

qsizetype LedgerRowSource::find(const QVariant& id) {
    const qint64 wanted = id.toLongLong();
    // The binary search relies on ascending ids: in 3, 7, 12, looking for 8 stops at 12 and gives
    // -1.
    const auto it = std::lower_bound(ids_.cbegin(), ids_.cend(), wanted);
    return it != ids_.cend() && *it == wanted ? it - ids_.cbegin() : -1;
}

void LedgerRowSource::remove(qsizetype row) {
    // Drops the id from the list alone; later rows move up one.
    if (row >= 0 && row < ids_.size()) ids_.removeAt(row);
}

}  // namespace rs
