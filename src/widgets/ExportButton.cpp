/*
 * Runs a whole export from one click: ask for a path, derive the format from it, build the row
 * source, write with progress, then report the result. The rows come from the factory given at
 * construction, called anew for each export. Every outcome after a path is chosen ends in a
 * message through ctx_, which is held by reference and must outlive the button.
 */
#include "widgets/ExportButton.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>

#include "core/AppContext.h"
#include "core/export/TableExport.h"

namespace rs {

ExportButton::ExportButton(AppContext& ctx, QString title, SourceFactory factory, QWidget* parent)
    : QPushButton(QStringLiteral("导出"), parent),
      ctx_(ctx),
      title_(std::move(title)),
      factory_(std::move(factory)) {
    setObjectName(QStringLiteral("按_导出"));
    setToolTip(QStringLiteral("把列表中的全部记录（所有页）导出为Excel或CSV文件"));
    // Inside a dialog a push button is otherwise auto-default, and Enter could start an export.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &ExportButton::exportList);
}

void ExportButton::exportList() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be unknown or not exist; the home folder then stands in.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QString proposed = folder + '/' + title_ + '-' +
                             ctx_.today().toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(".xlsx");
    const QString path = ctx_.saveFileName(
        proposed, QStringLiteral("Excel工作簿(*.xlsx);;CSV文件(*.csv)"), QStringLiteral("xlsx"));
    // An empty path ends the export without a message, before any source is built.
    if (path.isEmpty()) return;
    // The suffix of the returned path decides, not the filter picked: "a.CSV" gives CSV, while any
    // other suffix or none gives a workbook.
    const ExportFormat format =
        QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0
            ? ExportFormat::Csv
            : ExportFormat::Xlsx;
    // An empty factory counts as a failed read, just like one that returns null.
    std::unique_ptr<ExportSource> source = factory_ ? factory_() : nullptr;
    if (!source) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    const qint64 total = source->size();
    ExportStatus status;
    {
        // Shown only when the export takes more than a moment.
        QProgressDialog progress(QStringLiteral("正在导出……"), QStringLiteral("取消"), 0, 1000,
                                 window());
        progress.setObjectName(QStringLiteral("导出进度"));
        progress.setWindowTitle(QStringLiteral("导出"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // Without these two the dialog would reset and hide itself on reaching 1000, while
        // exportTable may still be working.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        status = exportTable(*source, path, format, title_, [&](qint64 done, qint64 all) {
            progress.setLabelText(QStringLiteral("正在导出……%1 / %2 条").arg(done).arg(all));
            // Progress is scaled to thousandths, so 250 of 2000 rows gives 125. The product is
            // 64-bit and is narrowed only after the division; an empty list stays at 0.
            progress.setValue(all > 0 ? int(done * 1000 / all) : 0);
            // For a window-modal dialog setValue also processes events, so a click on Cancel is
            // seen here and passed to exportTable as false.
            return !progress.wasCanceled();
        });
    }
    // The progress dialog is already destroyed here, so it does not stand beside the message.
    switch (status) {
        case ExportStatus::Ok:
            ctx_.message(QStringLiteral("导出成功！共%1条记录。\n%2")
                             .arg(total)
                             .arg(QDir::toNativeSeparators(path)),
                         QStringLiteral("导出"));
            break;
        case ExportStatus::Cancelled:
            ctx_.message(QStringLiteral("已取消导出，没有写入文件。"), QStringLiteral("导出"));
            break;
        case ExportStatus::ReadFailed:
            ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
            break;
        case ExportStatus::WriteFailed:
            ctx_.message(QStringLiteral("导出失败！请检查文件是否正被其他程序打开、"
                                        "目录是否可写、磁盘空间是否足够。"),
                         QStringLiteral("导出"), MsgIcon::Error);
            break;
        case ExportStatus::TooManyRows:
            ctx_.message(QStringLiteral("记录数超过Excel工作表的上限（1048575条），"
                                        "请导出为CSV文件。"),
                         QStringLiteral("导出"), MsgIcon::Warning);
            break;
    }
}

}  // namespace rs
