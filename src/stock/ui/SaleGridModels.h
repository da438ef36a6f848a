#pragma once

#include <QHash>
#include <QVector>

#include "stock/SalesStore.h"
#include "widgets/RecordTableModel.h"

namespace rs {

// The columns of the lines grid 表格_销售配件.
enum SaleLineColumn : int {
    kSaleLinePart = 0,      // PJ-n
    kSaleLineName = 1,      // 名称
    kSaleLineModel = 2,     // 型号
    kSaleLineQuantity = 3,  // 数量, editable
    kSaleLinePrice = 4,     // 单价, editable
    kSaleLineTotal = 5,     // 总价
    kSaleLinePurchase = 6,  // purchase price per piece, not shown
};

// The lines of the document being composed: each row keeps its SaleLine with
// the part number as key. 数量 and 单价 take the numbers the cell editor
// read; every figure shows in the general form.
class SaleLinesModel : public RecordTableModel<SaleLine> {
    Q_OBJECT
  public:
    explicit SaleLinesModel(QObject* parent = nullptr);
    void appendLine(const SaleLine& line) { appendRow(line.partNumber, line); }
    QVector<SaleLine> lines() const;
    bool holdsPart(qint64 partNumber) const { return findKey(partNumber) >= 0; }
};

// A stored document as the documents grid lists it. The date list names
// each document by its date and number only (datesOnly).
struct SaleDocumentRow {
    SaleListRow document;
    bool datesOnly = false;
};

// The documents grid 表格_销售单据: 结账 coloured (teal settled, red on
// credit), keyed by the document number; 退货 shows what a return paid back.
class SaleDocumentsModel : public RecordTableModel<SaleDocumentRow> {
    Q_OBJECT
  public:
    explicit SaleDocumentsModel(QObject* parent = nullptr);
    void setDocuments(const QVector<SaleListRow>& rows, bool datesOnly = false);
    // A long list read in blocks as the grid shows it.
    void setDocuments(std::shared_ptr<RecordBlockSource<SaleListRow>> documents);
    // What returns paid back, by document number.
    void setReturns(QHash<QString, double> refunded);
    // The cells of a document as the grid shows it in full, for the export
    // of every page.
    QVariantList cellsOf(const SaleListRow& d) const;

  private:
    QHash<QString, double> refunded_;
};

// The lines of the chosen stored document 表格_销售历史; the total of the
// document stands in the last header.
class SoldLinesModel : public RecordTableModel<SoldLine> {
    Q_OBJECT
  public:
    explicit SoldLinesModel(QObject* parent = nullptr);
    void showLines(const SoldLines& sold);
    void clearLines();
};

}  // namespace rs
