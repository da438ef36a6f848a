/*
 * Turns a grid model into a source of rows for export. Headers and cell kinds are first paired
 * into columns. A text model read in blocks then hands over its own source, while other models
 * have their shown texts copied into a fixed list, which later changes to the grid do not touch.
 */
#include "widgets/GridExport.h"

#include "core/export/ListExportSource.h"
#include "widgets/RecordTableModel.h"
#include "widgets/TextTableModel.h"

namespace rs {

namespace {

QVector<ExportColumn> columnsOf(const QStringList& headers, const QVector<CellKind>& kinds) {
    QVector<ExportColumn> columns;
    // kinds may be shorter than headers: with three headers and one kind, the second and third
    // columns become Text.
    for (int c = 0; c < headers.size(); ++c)
        columns.push_back({headers[c], c < kinds.size() ? kinds[c] : CellKind::Text});
    return columns;
}

// The shown texts of every row; an empty cell is exported as no value.
template <class Model>
std::unique_ptr<ExportSource> shownRows(const Model& model, QVector<ExportColumn> columns) {
    QVector<QVariantList> rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList cells;
        for (int c = 0; c < columns.size(); ++c) {
            const QString text = model.cellText(r, c);
            // An invalid QVariant marks the cell as having no value, which differs from an empty
            // string.
            cells << (text.isEmpty() ? QVariant() : QVariant(text));
        }
        rows.push_back(cells);
    }
    // columns is moved here, after the loop that needs its size.
    return std::make_unique<FixedRowsExportSource>(std::move(columns), std::move(rows));
}

}  // namespace

std::unique_ptr<ExportSource> gridExportSource(const TextTableModel& model,
                                               const QVector<CellKind>& kinds) {
    QVector<ExportColumn> columns = columnsOf(model.headers(), kinds);
    // Rows of such a model are not walked through cellText, so the whole list is not copied here.
    if (model.isBlockRead()) return std::make_unique<GridRowsExportSource>(model.source(), columns);
    return shownRows(model, std::move(columns));
}

std::unique_ptr<ExportSource> gridExportSource(const RecordTableModelBase& model,
                                               const QVector<CellKind>& kinds) {
    return shownRows(model, columnsOf(model.headers(), kinds));
}

}  // namespace rs
