#pragma once

#include <QPageLayout>
#include <QString>
#include <memory>

#include "core/ShopDetails.h"

class QImage;
class QPagedPaintDevice;
class QTextDocument;

namespace rs {

class AppContext;

// What every printed form shares: the shop's heading and terms, and the
// layout of a form on sheets (A4, A5) or on the roll of a receipt printer
// (80 mm, 58 mm: one narrow column, the page as tall as the form).

bool isRollPaper(Paper paper);
// The heading: the shop's name (the program's name when none is set), its
// address and phone, and the form's title. Every text is escaped.
QString formHeaderHtml(const ShopDetails& shop, const QString& title);
// The shop's terms under a form; empty when there are none.
QString formFooterHtml(const ShopDetails& shop);
// Wraps a form's body into a whole page of HTML with the shared style.
QString formPageHtml(const ShopDetails& shop, const QString& title, const QString& body);
// Stored text as HTML: escaped, line breaks kept.
QString formText(const QString& text);

// A document of the form's HTML with the text size of the paper.
std::unique_ptr<QTextDocument> formDocument(const QString& html, Paper paper, const QString& title);
// The page of the paper; a roll's page is as tall as the laid-out document.
QPageLayout formPageLayout(QTextDocument& document, Paper paper);
// Sets the device's page to the paper and paints the document on it, page
// after page.
void printForm(QTextDocument& document, Paper paper, QPagedPaintDevice* device);
// Opens the print preview of a form laid out for the paper; from there it
// goes to the printer the user picks.
void previewForm(AppContext& ctx, QTextDocument& document, Paper paper, const QString& title);

}  // namespace rs
