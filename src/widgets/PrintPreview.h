#pragma once

#include <QString>

#include "core/ShopDetails.h"

class QTableView;
class QTextDocument;

namespace rs {

class AppContext;

// Opens the print preview of a document on A4, from which it can be printed
// or saved as PDF.
void showPrintPreview(AppContext& ctx, QTextDocument& document, const QString& title);

// A grid as it stands on screen, as HTML under the shop's heading: its
// visible columns with their headers and texts, each cell in its text
// colour. Texts are escaped.
QString gridHtml(const QTableView& grid, const QString& title, const ShopDetails& shop = {});

}  // namespace rs
