#pragma once

#include <memory>

#include "core/export/ListExportSource.h"
#include "widgets/RecordTableModel.h"

namespace rs {

// The columns of a grid's export: its headers, with numbers and dates read
// back from their shown form by the column kinds given (columns beyond them
// are text).
QVector<ExportColumn> gridExportColumns(const QStringList& headers, const QVector<CellKind>& kinds);

// The rows a typed grid holds, for a list that is shown whole (a search, a
// handed-over list, the staff): the headers and cell texts of the grid.
std::unique_ptr<ExportSource> gridExportSource(const RecordTableModelBase& model,
                                               const QVector<CellKind>& kinds);

// The same for a grid that may read a long list in blocks (a month or a year
// of the ledger): such a list is exported from its source, block by block,
// each record's cells made by the grid's own columns.
// `rows` in the grid's columns: a list longer than the page the grid holds
// (every record a filter picks).
template <class T>
std::unique_ptr<ExportSource> gridExportSource(const RecordTableModel<T>& model,
                                               std::shared_ptr<RecordBlockSource<T>> rows,
                                               const QVector<CellKind>& kinds) {
    return std::make_unique<RecordRowsExportSource<T>>(
        std::move(rows), gridExportColumns(model.headers(), kinds),
        [columns = model.columns()](const T& record) {
            QVariantList cells;
            for (const RecordColumn<T>& c : columns) cells << (c.text ? c.text(record) : QString());
            return cells;
        });
}

template <class T>
std::unique_ptr<ExportSource> gridExportSource(const RecordTableModel<T>& model,
                                               const QVector<CellKind>& kinds) {
    if (!model.isBlockRead())
        return gridExportSource(static_cast<const RecordTableModelBase&>(model), kinds);
    return gridExportSource(model, model.source(), kinds);
}

}  // namespace rs
