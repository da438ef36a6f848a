/*
 * Writes the rows of an ExportSource to a CSV or XLSX file that appears under its final name only
 * when complete. exportTable creates a temporary file beside the target and hands it to writeCsv
 * or writeXlsx, and both let RowReader pull the blocks, report progress and notice cancelling.
 * Cells are converted by the kind of their column through numberOf, dateTimeOf and textOf. On any
 * status but Ok the temporary file is deleted by its owner and the target stays as it was.
 */
#include "core/export/TableExport.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/db/TextForms.h"

namespace rs {

namespace {

// Also the interval of progress reports, so a cancel takes effect after at most this many further
// rows.
constexpr int kBlockRows = 500;
// The longest text a workbook cell holds.
constexpr int kMaxCellText = 32767;

// A number cell's value, or nothing when the cell holds something else (a
// text typed into a number column of an old file, say).
std::optional<double> numberOf(const QVariant& cell) {
    if (cell.isNull()) return std::nullopt;
    switch (cell.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: {
            const double v = cell.toDouble();
            return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
        }
        default:
            break;
    }
    // Anything not held as a number is judged by its text, which must be a number as a whole:
    // full-width １２ gives 12, while 12个 gives nothing and stays text.
    const auto v = strictNumber(cell.toString());
    return v && std::isfinite(*v) ? v : std::nullopt;
}

// A date as stored (2011-02-17 15:30:00) or as a grid shows it
// (2011年2月17日15时30分).
QDateTime dateTimeOf(const QVariant& cell) {
    if (cell.typeId() == QMetaType::QDateTime) return cell.toDateTime();
    // Typed dates are taken directly; only other values go through the text parsers below.
    if (cell.typeId() == QMetaType::QDate) return QDateTime(cell.toDate(), QTime(0, 0));
    const QDateTime stored = fromDbDateTime(cell);
    if (stored.isValid()) return stored;
    static const QRegularExpression shown(
        QStringLiteral("^(\\d+)年(\\d+)月(\\d+)日(?:(\\d+)时)?(?:(\\d+)分)?(?:(\\d+)秒)?$"));
    const auto m = shown.match(cell.toString().trimmed());
    if (!m.hasMatch()) return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A time piece that is absent is captured as an empty text, which toInt turns into 0, so
    // 2011年2月17日15时 means 15:00:00.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return d.isValid() && t.isValid() ? QDateTime(d, t) : QDateTime();
}

QString textOf(const QVariant& cell) { return cell.isNull() ? QString() : cell.toString(); }

// A text that a spreadsheet would take for a formula.
bool looksLikeFormula(const QString& text) {
    if (text.isEmpty()) return false;
    const QChar c = text.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

QString quoted(const QString& text) {
    // A field holding a comma, quote or line break would split its row, so it is put in quotes
    // with inner quotes doubled: a"b,c becomes "a""b,c". Other fields stay bare.
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    QString q = text;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

// The file the rows are written to first: beside the target, so that the
// final rename stays on one file system.
std::unique_ptr<QTemporaryFile> partialFileFor(const QString& path) {
    // For list.csv the name is .list.csv.partial- and six characters that QTemporaryFile picks.
    // The file is deleted with the returned object unless moveIntoPlace succeeds; null means it
    // could not be created.
    const QFileInfo target(path);
    auto f =
        std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                         target.fileName() + QStringLiteral(".partial-XXXXXX"));
    if (!f->open()) return nullptr;
    return f;
}

// Replaces target by the complete file in one step.
bool moveIntoPlace(QTemporaryFile& partial, const QString& target) {
    const QByteArray from = QFile::encodeName(partial.fileName());
    const QByteArray to = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0) return false;
    // Automatic removal stays on until the rename has worked, so a failed rename still cleans up
    // the partial file.
    partial.setAutoRemove(false);
    return true;
}

// Drives a source from its first block to its last for both writers and turns the outcome of
// source, writer and progress into one status. It keeps references to the source and the progress
// function, so both must outlive it.
class RowReader {
  public:
    RowReader(ExportSource& source, const ExportProgress& progress)
        : source_(source), progress_(progress), total_(source.size()) {}
    // Calls write for each row; the status it ended with.
    template <typename Write>
    ExportStatus run(Write write) {
        qint64 done = 0;
        // Progress is reported once before anything is read, so a cancel at that point costs no
        // query.
        if (progress_ && !progress_(0, total_)) return ExportStatus::Cancelled;
        for (;;) {
            auto block = source_.next(kBlockRows);
            // Nothing and an empty block differ: the first is a read error, the second the normal
            // end. Mixing them up would pass off a truncated file as complete.
            if (!block) return ExportStatus::ReadFailed;
            if (block->isEmpty()) break;
            for (const QVariantList& row : *block)
                if (!write(row)) return ExportStatus::WriteFailed;
            done += block->size();
            // The list can have grown since it was counted. With 1000 rows counted and 1500
            // written, the report is 1500 of 1500, never more than the total. A cancel after the
            // last block still counts.
            if (progress_ && !progress_(done, std::max(total_, done)))
                return ExportStatus::Cancelled;
        }
        return ExportStatus::Ok;
    }

  private:
    ExportSource& source_;
    const ExportProgress& progress_;
    qint64 total_;
};

ExportStatus writeCsv(ExportSource& source, QFile& file, const ExportProgress& progress) {
    const QVector<ExportColumn> columns = source.columns();
    auto line = [&](const QStringList& fields) {
        const QByteArray bytes = fields.join(',').toUtf8() + QByteArrayLiteral("\r\n");
        return file.write(bytes) == bytes.size();
    };
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding; without it
    // Chinese text may open garbled.
    if (file.write("\xEF\xBB\xBF", 3) != 3) return ExportStatus::WriteFailed;
    QStringList header;
    for (const ExportColumn& c : columns) header << csvField(c.header, CellKind::Text);
    if (!line(header)) return ExportStatus::WriteFailed;
    RowReader reader(source, progress);
    const ExportStatus s = reader.run([&](const QVariantList& row) {
        QStringList fields;
        // A row shorter than the columns is padded with empty fields, so every line has the same
        // number of them.
        for (int c = 0; c < columns.size(); ++c)
            fields << csvField(c < row.size() ? row[c] : QVariant(), columns[c].kind);
        return line(fields);
    });
    if (s != ExportStatus::Ok) return s;
    // QFile buffers its writes, so a full disk may show only at this flush.
    return file.flush() ? ExportStatus::Ok : ExportStatus::WriteFailed;
}

lxw_datetime toLxw(const QDateTime& dt) {
    return {dt.date().year(), dt.date().month(),  dt.date().day(),
            dt.time().hour(), dt.time().minute(), double(dt.time().second())};
}

// Takes a file name because the library opens the file itself. Once the workbook exists, every
// path has to run on to workbook_close, which is why errors are carried in ok and s instead of
// returned at once.
ExportStatus writeXlsx(ExportSource& source, const QString& file, const QString& sheetName,
                       const ExportProgress& progress) {
    const QVector<ExportColumn> columns = source.columns();
    const QByteArray fileName = QFile::encodeName(file);
    // Rows go straight to disk as they are written, so memory stays flat.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Lets the zipped workbook grow past the 4 GB limit of the plain zip format.
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(fileName.constData(), &options);
    if (!book) return ExportStatus::WriteFailed;
    // Excel allows 31 characters in a sheet name and forbids the ones replaced here. Each is
    // swapped for a single underscore, so the name stays within the limit: a/b becomes a_b.
    QString name = sheetName.left(31);
    for (QChar c : {'[', ']', ':', '*', '?', '/', '\\'}) name.replace(c, '_');
    const QByteArray sheetUtf8 = (name.isEmpty() ? QStringLiteral("Sheet1") : name).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    lxw_format* headerFormat = workbook_add_format(book);
    format_set_bold(headerFormat);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(book);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");

    // The sheet is null when the library refuses the name; the header and the rows are then
    // skipped.
    bool ok = sheet != nullptr;
    for (int c = 0; ok && c < columns.size(); ++c) {
        const double width = columns[c].kind == CellKind::DateTime ? 20
                             : columns[c].kind == CellKind::Date   ? 12
                                                                   : 14;
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        ok = worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].header.toUtf8().constData(),
                                    headerFormat) == LXW_NO_ERROR;
    }
    ExportStatus s = ok ? ExportStatus::Ok : ExportStatus::WriteFailed;
    if (s == ExportStatus::Ok) {
        // Row 0 holds the header. r is raised before a row is written, so the first data row lands
        // in row 1. In constant memory mode rows must be written in rising order, as a finished
        // row is already on disk.
        lxw_row_t r = 0;
        RowReader reader(source, progress);
        s = reader.run([&](const QVariantList& row) {
            // exportTable checks the size before starting, but that number is only what the source
            // announced; this stops a list that turns out longer, and the export ends as
            // WriteFailed.
            if (qint64(r) >= kMaxSheetRows) return false;
            ++r;
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant cell = c < row.size() ? row[c] : QVariant();
                if (cell.isNull()) continue;
                lxw_error e = LXW_NO_ERROR;
                const auto col = lxw_col_t(c);
                switch (columns[c].kind) {
                    case CellKind::Number:
                        if (const auto v = numberOf(cell)) {
                            e = worksheet_write_number(sheet, r, col, *v, nullptr);
                            break;
                        }
                        // A value in a number column that is no number is kept as text instead of
                        // being lost.
                        [[fallthrough]];
                    case CellKind::Text: {
                        // Text is written as a string cell, which a spreadsheet does not evaluate,
                        // so it needs no apostrophe as in csvField. An empty text leaves the cell
                        // unwritten.
                        const QString t = textOf(cell);
                        if (!t.isEmpty())
                            e = worksheet_write_string(
                                sheet, r, col, t.left(kMaxCellText).toUtf8().constData(), nullptr);
                        break;
                    }
                    case CellKind::Date:
                    case CellKind::DateTime: {
                        const QDateTime dt = dateTimeOf(cell);
                        if (!dt.isValid()) break;
                        lxw_datetime when = toLxw(dt);
                        e = worksheet_write_datetime(
                            sheet, r, col, &when,
                            columns[c].kind == CellKind::Date ? dateFormat : dateTimeFormat);
                        break;
                    }
                }
                if (e != LXW_NO_ERROR) return false;
            }
            return true;
        });
    }
    // The workbook is assembled and zipped here; it must be closed either way
    // to free it.
    const lxw_error closed = workbook_close(book);
    // A failure to close matters only if all went well before; an earlier Cancelled or ReadFailed
    // is kept as the real reason.
    if (s == ExportStatus::Ok && closed != LXW_NO_ERROR) s = ExportStatus::WriteFailed;
    return s;
}

}  // namespace

// A value that fits its column's kind returns at once in a plain form that needs no quoting. One
// that does not fit leaves the switch and is written as text, so nothing typed is lost. A null
// cell gives an empty field.
QString csvField(const QVariant& cell, CellKind kind) {
    if (cell.isNull()) return {};
    switch (kind) {
        case CellKind::Number:
            if (const auto v = numberOf(cell)) return numberText(*v);
            break;
        case CellKind::Date:
        case CellKind::DateTime: {
            const QDateTime dt = dateTimeOf(cell);
            if (dt.isValid())
                return kind == CellKind::Date ? dt.date().toString(Qt::ISODate) : toDbDateTime(dt);
            break;
        }
        case CellKind::Text:
            break;
    }
    // Numbers have returned above, so -5 in a number column stays a number, while in a text column
    // it becomes '-5. The apostrophe is added before quoting and so ends up inside the quotes:
    // =A1,B1 becomes "'=A1,B1".
    const QString text = textOf(cell);
    return quoted(looksLikeFormula(text) ? '\'' + text : text);
}

ExportStatus exportTable(ExportSource& source, const QString& path, ExportFormat format,
                         const QString& sheetName, const ExportProgress& progress) {
    // Checked before any file is created, so a list too long for one sheet fails without work; CSV
    // has no such limit.
    if (format == ExportFormat::Xlsx && source.size() > kMaxSheetRows)
        return ExportStatus::TooManyRows;
    auto partial = partialFileFor(path);
    if (!partial) return ExportStatus::WriteFailed;
    ExportStatus s;
    if (format == ExportFormat::Csv) {
        s = writeCsv(source, *partial, progress);
        partial->close();
    } else {
        // Closed so that the library can open the file by name. The object still owns the name and
        // deletes the file if the export fails.
        partial->close();
        s = writeXlsx(source, partial->fileName(), sheetName, progress);
    }
    if (s != ExportStatus::Ok) return s;
    return moveIntoPlace(*partial, path) ? ExportStatus::Ok : ExportStatus::WriteFailed;
}

}  // namespace rs
