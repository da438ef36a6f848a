#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace rs {

// How a column's cells are written: text as text, numbers as numbers, dates
// and date-times as dates that a spreadsheet can sort and add to.
enum class CellKind { Text, Number, Date, DateTime };

struct ExportColumn {
    QString header;
    CellKind kind = CellKind::Text;
    bool operator==(const ExportColumn&) const = default;
};

// The rows of a list as an export reads them: a fixed set of columns, the
// number of rows known up front, then the rows in list order a block at a
// time, so that a list of a million rows never sits in memory at once.
// Cells: QString for text; a number (or a text holding one) for numbers;
// QDate / QDateTime for dates; a null QVariant for an empty cell.
class ExportSource {
  public:
    virtual ~ExportSource() = default;
    virtual QVector<ExportColumn> columns() const = 0;
    virtual qint64 size() const = 0;
    // The next rows, at most count of them, each with one cell per column;
    // empty at the end; nothing when the rows could not be read.
    virtual std::optional<QVector<QVariantList>> next(int count) = 0;
};

}  // namespace rs
