#pragma once

#include <memory>

#include "core/export/ExportSource.h"

namespace rs {

class RecordTableModelBase;
class TextTableModel;

// The rows a grid holds, for a list that is shown whole (a search, a
// handed-over list, the staff, a month of the ledger): the headers and cell
// texts of the grid, with numbers and dates read back from their shown form
// by the column kinds given (columns beyond them are text). A grid that reads
// a long list in blocks is exported from its source, block by block.
std::unique_ptr<ExportSource> gridExportSource(const TextTableModel& model,
                                               const QVector<CellKind>& kinds);
// The same for a grid of typed records, its rows as the grid shows them.
std::unique_ptr<ExportSource> gridExportSource(const RecordTableModelBase& model,
                                               const QVector<CellKind>& kinds);

}  // namespace rs
