#include "widgets/GridExport.h"

#include "core/export/ListExportSource.h"
#include "widgets/TextTableModel.h"

namespace rs {

std::unique_ptr<ExportSource> gridExportSource(const TextTableModel& model,
                                               const QVector<CellKind>& kinds) {
    QVector<ExportColumn> columns;
    const QStringList headers = model.headers();
    for (int c = 0; c < headers.size(); ++c)
        columns.push_back({headers[c], c < kinds.size() ? kinds[c] : CellKind::Text});
    if (model.isBlockRead()) return std::make_unique<GridRowsExportSource>(model.source(), columns);
    QVector<QVariantList> rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList cells;
        for (int c = 0; c < headers.size(); ++c) {
            const QString text = model.cellText(r, c);
            cells << (text.isEmpty() ? QVariant() : QVariant(text));
        }
        rows.push_back(cells);
    }
    return std::make_unique<FixedRowsExportSource>(columns, std::move(rows));
}

}  // namespace rs
