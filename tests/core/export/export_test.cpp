/*
 * Checks that table rows come out right both as CSV text and as an .xlsx workbook. A test builds
 * an export source, from fixed rows or from a filtered job list, hands it to exportTable with a
 * path and a format, and checks the returned status and mostly the file as well. CSV files are
 * read back directly, while workbooks go through a Python script, so that an independent reader
 * reports cell types and formats. Two further tests cover an export stopped from its progress
 * callback and a folder that does not exist.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "TestWorkspace.h"
#include "core/db/Database.h"
#include "core/export/ListExportSource.h"
#include "core/export/TableExport.h"
#include "jobs/JobStore.h"

using namespace rs;
using rs::test::TestWorkspace;

namespace {

const QVector<ExportColumn> kColumns = {{QStringLiteral("名称"), CellKind::Text},
                                        {QStringLiteral("数量"), CellKind::Number},
                                        {QStringLiteral("日期"), CellKind::Date},
                                        {QStringLiteral("时间"), CellKind::DateTime}};

// Text that a spreadsheet would run, quote-worthy text, numbers of each sign,
// a date and a date-time, and empty cells.
QVector<QVariantList> trickyRows() {
    // Two number cells hold strings: "12" can be turned into a number, "不是数" cannot. QVariant() is
    // the empty cell, and each row still has four values so that the columns line up.
    return {
        {QStringLiteral("=1+2"), -5, QDate(2011, 2, 17),
         QDateTime(QDate(2011, 2, 17), QTime(15, 30, 20))},
        {QStringLiteral("a,b \"c\""), 1234.5, QVariant(), QVariant()},
        {QStringLiteral("两行\n文字"), QStringLiteral("12"), QDate(2010, 1, 1), QVariant()},
        {QStringLiteral("@cmd"), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("+86-138"), 0.1, QVariant(), QVariant()},
        {QStringLiteral("-x"), QStringLiteral("不是数"), QVariant(), QVariant()},
    };
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The workbook read back by Debian's openpyxl (the system's Python, whatever
// else is first on PATH): the sheet's title, its row count and,
// for the first rows, each cell as [python type, value, number format].
QJsonObject readWorkbook(const QString& path, int shownRows) {
    // str() makes the values comparable as text, so a date cell becomes "2011-02-17 00:00:00". An
    // empty cell gives NoneType and '' rather than the word None. The row count covers the whole
    // sheet, while the cells stop at the second argument.
    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "rows = list(ws.iter_rows())\n"
        "cells = [[[type(c.value).__name__, '' if c.value is None else str(c.value), "
        "c.number_format] for c in r] for r in rows[:int(sys.argv[2])]]\n"
        "print(json.dumps({'title': ws.title, 'rows': len(rows), 'cells': cells}))\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), script, path, QString::number(shownRows)});
    // A Python that does not start or finish within 60 seconds, or a script that raises, gives an
    // empty object. Its title and row count then read as "" and 0, so the caller's comparisons
    // fail.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Row 0 is the header, so the source's row n is row n + 1 here. The row has to be below the
// shownRows given to readWorkbook.
QStringList cell(const QJsonObject& book, int row, int column) {
    QStringList out;
    for (const auto& v : book[QStringLiteral("cells")].toArray()[row].toArray()[column].toArray())
        out << v.toString();
    return out;
}

}  // namespace

class ExportTest : public QObject {
    Q_OBJECT
  private slots:
    void csvHasBomQuotingAndNoFormulas() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        FixedRowsExportSource source(kColumns, trickyRows());
        QCOMPARE(exportTable(source, path, ExportFormat::Csv, QStringLiteral("表")),
                 ExportStatus::Ok);
        // A text starting with =, +, - or @ gets an apostrophe in front, while the number -5 stays
        // bare. A comma, a quote or a line break puts the cell in quotes, with inner quotes
        // doubled. The break inside a cell stays a lone line feed, whereas records end in carriage
        // return and line feed.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "名称,数量,日期,时间\r\n"
            "'=1+2,-5,2011-02-17,2011-02-17 15:30:20\r\n"
            "\"a,b \"\"c\"\"\",1234.5,,\r\n"
            "\"两行\n文字\",12,2010-01-01,\r\n"
            "'@cmd,,,\r\n"
            "'+86-138,0.1,,\r\n"
            "'-x,不是数,,\r\n";
        QCOMPARE(QString::fromUtf8(readAll(path)), QString::fromUtf8(expected));
    }

    void workbookKeepsNumbersDatesAndText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        FixedRowsExportSource source(kColumns, trickyRows());
        QCOMPARE(exportTable(source, path, ExportFormat::Xlsx, QStringLiteral("配件管理")),
                 ExportStatus::Ok);
        const QJsonObject book = readWorkbook(path, 7);
        QCOMPARE(book[QStringLiteral("title")].toString(), QStringLiteral("配件管理"));
        QCOMPARE(book[QStringLiteral("rows")].toInt(), 7);
        QCOMPARE(cell(book, 0, 1), (QStringList{"str", "数量", "General"}));
        // A text that looks like a formula stays a text cell.
        QCOMPARE(cell(book, 1, 0), (QStringList{"str", "=1+2", "General"}));
        QCOMPARE(cell(book, 1, 1), (QStringList{"int", "-5", "General"}));
        // openpyxl returns a datetime for a plain date too, with the time at midnight; the number
        // format is what tells the two kinds apart.
        QCOMPARE(cell(book, 1, 2), (QStringList{"datetime", "2011-02-17 00:00:00", "yyyy-mm-dd"}));
        QCOMPARE(cell(book, 1, 3),
                 (QStringList{"datetime", "2011-02-17 15:30:20", "yyyy-mm-dd hh:mm:ss"}));
        QCOMPARE(cell(book, 2, 1), (QStringList{"float", "1234.5", "General"}));
        QCOMPARE(cell(book, 2, 2), (QStringList{"NoneType", "", "General"}));
        // A number kept as text in an old file is still a number.
        QCOMPARE(cell(book, 3, 1), (QStringList{"int", "12", "General"}));
        QCOMPARE(cell(book, 3, 0), (QStringList{"str", "两行\n文字", "General"}));
        QCOMPARE(cell(book, 6, 1), (QStringList{"str", "不是数", "General"}));
    }

    // Every page of a filtered job list, not the page shown: 450 waiting
    // jobs among others are three pages of 200.
    void filteredListExportsEveryPage() {
        TestWorkspace tw;
        {
            Transaction tx(tw.db());
            // Every seventh job gets status 3 and the others 0. Of 520 jobs 74 are multiples of 7
            // (7 to 518), which leaves 446 with status 0.
            for (int n = 1; n <= 520; ++n)
                QVERIFY(
                    tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", "
                                           "\"客户名称\") VALUES (?, ?, ?)"),
                            {n, n % 7 == 0 ? 3 : 0, QStringLiteral("客户%1").arg(n)}));
            QVERIFY(tx.commit());
        }
        JobStatusFilter waitingOnly{true, false, false, false, false};
        JobStore store(tw.db());
        auto source = store.exportStates(waitingOnly,
                                         {QStringLiteral("业务编号"), QStringLiteral("维修状态")});
        QVERIFY(source);
        QCOMPARE(source->size(), 446);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("jobs.xlsx"));
        QCOMPARE(exportTable(*source, path, ExportFormat::Xlsx, QStringLiteral("维修业务")),
                 ExportStatus::Ok);
        const QJsonObject book = readWorkbook(path, 3);
        QCOMPARE(book[QStringLiteral("rows")].toInt(), 447);
        // The stored number 1 arrives as the text YW-1 and status 0 as its label: the source hands
        // over display text, not raw columns.
        QCOMPARE(cell(book, 1, 0), (QStringList{"str", "YW-1", "General"}));
        QCOMPARE(cell(book, 1, 1), (QStringList{"str", "等待处理", "General"}));
        QCOMPARE(cell(book, 2, 0), (QStringList{"str", "YW-2", "General"}));

        // The same list as CSV: the header and one line per job.
        auto again = store.exportStates(waitingOnly, {QStringLiteral("业务编号")});
        const QString csv = dir.filePath(QStringLiteral("jobs.csv"));
        QCOMPARE(exportTable(*again, csv, ExportFormat::Csv, {}), ExportStatus::Ok);
        const QStringList lines = QString::fromUtf8(readAll(csv)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 448);  // the last line end leaves an empty piece
        // Piece 0 is the header, so piece 446 is the last of the 446 jobs. 520 leaves 2 when
        // divided by 7 and is therefore a waiting job.
        QCOMPARE(lines[446], QStringLiteral("YW-520"));
    }

    // A cancelled export leaves no file of its own and an older file as it was.
    void cancelledExportLeavesNoFile() {
        QVector<QVariantList> rows;
        for (int i = 0; i < 1200; ++i)
            rows.push_back({QStringLiteral("行%1").arg(i), i, QVariant(), QVariant()});
        for (ExportFormat format : {ExportFormat::Csv, ExportFormat::Xlsx}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("list"));
            // The temporary QFile closes at the end of the statement and leaves an empty file,
            // which plays the older export.
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            FixedRowsExportSource source(kColumns, rows);
            qint64 seen = 0;
            qint64 announced = 0;
            const ExportStatus s = exportTable(source, path, format, QStringLiteral("表"),
                                               [&](qint64 done, qint64 total) {
                                                   seen = done;
                                                   announced = total;
                                                   // Returning false asks exportTable to stop. The
                                                   // first report of 500 or more rows does so, and
                                                   // since seen must be exactly 500, no further report
                                                   // may follow it.
                                                   return done < 500;
                                               });
            QCOMPARE(s, ExportStatus::Cancelled);
            QCOMPARE(seen, 500);
            QCOMPARE(announced, 1200);
            // Hidden files are listed too, so a leftover temporary file with a leading dot would
            // be noticed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("list")});
            QCOMPARE(QFileInfo(path).size(), 0);
        }
    }

    void unwritableFolderFails() {
        FixedRowsExportSource source(kColumns, trickyRows());
        QCOMPARE(exportTable(source, QStringLiteral("/nonexistent-folder/list.csv"),
                             ExportFormat::Csv, {}),
                 ExportStatus::WriteFailed);
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(ExportTest)
#include "export_test.moc"
