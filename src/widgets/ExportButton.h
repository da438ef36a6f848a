#pragma once

#include <QPushButton>
#include <functional>
#include <memory>

#include "core/export/ExportSource.h"

namespace rs {

class AppContext;

// 导出 (按_导出) of a list window: the clerk picks a file in the save dialog,
// whose type (Excel workbook or CSV) decides the format, and every row of
// what the window lists (the whole filter or search, not only the page
// shown) is written, with a cancellable progress dialog for long lists.
class ExportButton : public QPushButton {
    Q_OBJECT
  public:
    // The source of the rows as the window lists them at the moment of the
    // click; null when the list cannot be read.
    using SourceFactory = std::function<std::unique_ptr<ExportSource>()>;
    // title names the sheet and the proposed file (title-2011-02-17.xlsx).
    ExportButton(AppContext& ctx, QString title, SourceFactory factory, QWidget* parent = nullptr);

    void exportList();

  private:
    AppContext& ctx_;
    QString title_;
    SourceFactory factory_;
};

}  // namespace rs
