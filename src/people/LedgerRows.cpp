/*
 * Serves a long ledger list block by block: the ids are held in memory, and the rows behind them
 * are fetched through LedgerStore when a block is read.
 */
#include "people/LedgerRows.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "people/LedgerStore.h"

namespace rs {

QStringList ledgerGridCells(const LedgerRow& e) {
    return {e.number,      dateText(e.date.date()),
            e.typeText(),  e.customer,
            e.amountText,  e.remark,
            e.incomeKind,  e.employee,
            e.incomeNumber};
}

QVector<GridRow> LedgerRowSource::read(qsizetype first, qsizetype count) {
    QVector<GridRow> rows;
    first = std::clamp<qsizetype>(first, 0, ids_.size());
    // Limited to what is left after first: with 10 ids, first 8 and count 5 give 2 rows.
    count = std::clamp<qsizetype>(count, 0, ids_.size() - first);
    if (count == 0) return rows;
    QHash<qint64, GridRow> found;
    for (const LedgerRow& e : LedgerStore(db_).rowsWithIds(ids_.mid(first, count)).value_or({}))
        // The type goes with the row, so the grid colours it without reading
        // its text back.
        found.insert(e.id, GridRow{ledgerGridCells(e), e.id, e.type.value_or(-1)});
    rows.reserve(count);
    // Goes by ids_, so each line keeps its position; an id that was not read back gets a default
    // GridRow.
    for (qsizetype i = first; i < first + count; ++i) rows.push_back(found.value(ids_[i]));
    return rows;
}

qsizetype LedgerRowSource::find(const QVariant& id) {
    const qint64 wanted = id.toLongLong();
    // The binary search relies on ids_ being ascending, which remove preserves.
    const auto it = std::lower_bound(ids_.cbegin(), ids_.cend(), wanted);
    return it != ids_.cend() && *it == wanted ? it - ids_.cbegin() : -1;
}

void LedgerRowSource::remove(qsizetype row) {
    if (row >= 0 && row < ids_.size()) ids_.removeAt(row);
}

}  // namespace rs
