#pragma once

#include <QDialog>
#include <optional>

#include "stock/SalesReturns.h"

class QTableWidget;

namespace rs {

class AppContext;
struct Session;

// 销售退货: the lines of a sales document with what was sold and what came
// back already; 本次退货 is typed per line (a whole number up to what is
// left). 确定 returns them in one transaction, tells the refund and offers
// the printed 退货单.
class SaleReturnDialog : public QDialog {
    Q_OBJECT
  public:
    SaleReturnDialog(AppContext& ctx, Session& session, const QString& document,
                     QWidget* parent = nullptr);

    // false when the document's lines could not be read (told already) or
    // nothing is left to return (told).
    bool loaded() const { return loaded_; }
    QTableWidget* table() const { return table_; }
    void accept() override;
    // The return stored by 确定.
    std::optional<SaleReturn> done() const { return done_; }

  private:
    AppContext& ctx_;
    Session& session_;
    QString document_;
    QVector<ReturnableLine> lines_;
    QTableWidget* table_ = nullptr;
    bool loaded_ = false;
    std::optional<SaleReturn> done_;
};

// The printed 退货单 of a return.
QString saleReturnFormHtml(const QString& document, const SaleReturn& r,
                           const QVector<ReturnableLine>& lines,
                           const QVector<ReturnRequest>& returned, const QString& customer,
                           const QDate& day);

}  // namespace rs
