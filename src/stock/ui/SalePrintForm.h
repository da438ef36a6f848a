#pragma once

#include <QString>
#include <memory>

#include "core/ShopDetails.h"
#include "stock/SalesStore.h"

class QTextDocument;

namespace rs {

// The printed sales document under the shop's heading: the head, the
// customer, the lines and the total; one narrow column on a receipt roll.
QString saleFormHtml(const SaleListRow& head, const SoldLines& lines, const ShopDetails& shop = {});
// The form as a document for the shop's paper, ready for printForm /
// previewForm.
std::unique_ptr<QTextDocument> saleFormDocument(const SaleListRow& head, const SoldLines& lines,
                                                const ShopDetails& shop = {});

}  // namespace rs
