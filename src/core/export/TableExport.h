#pragma once

#include <QString>
#include <functional>

#include "core/export/ExportSource.h"

namespace rs {

enum class ExportFormat { Xlsx, Csv };

enum class ExportStatus {
    Ok,
    Cancelled,    // the user stopped it: no file was written
    ReadFailed,   // the list could not be read: no file was written
    WriteFailed,  // the file could not be written: an older file of that name is kept
    TooManyRows,  // more rows than a workbook sheet holds (use CSV)
};

// Rows written so far and in all; false stops the export.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// The most data rows one workbook sheet takes (its 1,048,576 rows less the
// header).
inline constexpr qint64 kMaxSheetRows = 1048575;

// Writes the source's rows under a header row of its column headers to path.
// The file is written under a temporary name beside path and renamed over it
// only when complete, so a cancelled or failed export leaves no half file
// (and an older file of that name as it was).
//
// Workbook (.xlsx): one sheet named sheetName; numbers as numbers, dates with
// a date format, date-times with a date-time format; text always as text.
// CSV: UTF-8 with a byte-order mark, comma separated, CRLF line ends, fields
// quoted when they hold a comma, quote or line break (quotes doubled);
// numbers in their plain form, dates as 2011-02-17 and 2011-02-17 15:30:00;
// a text cell that a spreadsheet would read as a formula (starting with = + -
// @, tab or CR) gets a leading apostrophe.
ExportStatus exportTable(ExportSource& source, const QString& path, ExportFormat format,
                         const QString& sheetName, const ExportProgress& progress = {});

// The CSV field for one cell, as exportTable writes it.
QString csvField(const QVariant& cell, CellKind kind);

}  // namespace rs
