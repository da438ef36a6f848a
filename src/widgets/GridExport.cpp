/*
 * Turns a grid into an export source: headers paired with cell kinds become the columns, and the
 * cell texts are copied row by row. The source works from these copies, so later changes to the
 * model do not reach it.
 */
#include "widgets/GridExport.h"

namespace rs {

QVector<ExportColumn> gridExportColumns(const QStringList& headers,
                                        const QVector<CellKind>& kinds) {
    QVector<ExportColumn> columns;
    // With three headers and one kind, columns 1 and 2 become Text; kinds beyond the headers are
    // ignored.
    for (int c = 0; c < headers.size(); ++c)
        columns.push_back({headers[c], c < kinds.size() ? kinds[c] : CellKind::Text});
    return columns;
}

std::unique_ptr<ExportSource> gridExportSource(const RecordTableModelBase& model,
                                               const QVector<CellKind>& kinds) {
    // Every row's cells as the grid shows them; an empty cell is null.
    QVector<ExportColumn> columns = gridExportColumns(model.headers(), kinds);
    QVector<QVariantList> rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList cells;
        for (int c = 0; c < columns.size(); ++c) {
            const QString text = model.cellText(r, c);
            cells << (text.isEmpty() ? QVariant() : QVariant(text));
        }
        rows.push_back(cells);
    }
    return std::make_unique<FixedRowsExportSource>(std::move(columns), std::move(rows));
}

}  // namespace rs
