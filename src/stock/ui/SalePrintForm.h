#pragma once

#include <QString>
#include <memory>

#include "stock/SalesStore.h"

class QTextDocument;

namespace rs {

// The printed sales document: the head, the customer, the lines and the total.
QString saleFormHtml(const SaleListRow& head, const SoldLines& lines);
// The form as an A4 document, ready to preview, print or write as PDF.
std::unique_ptr<QTextDocument> saleFormDocument(const SaleListRow& head, const SoldLines& lines);

}  // namespace rs
