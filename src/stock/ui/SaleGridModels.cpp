/*
 * Builds the columns and rows of the three sales grids. Each column pairs a header with a function
 * that turns a record into cell text, so what a grid shows is decided in the constructors. The
 * composing grid writes typed figures back into its lines, while totals are worked out by
 * SalesWindow. Stored documents arrive as a whole list or through a source read in blocks, and
 * both ways end as SaleDocumentRow. Refunds are held beside the rows and looked up by document
 * number when a cell is drawn.
 */
#include "stock/ui/SaleGridModels.h"

#include "core/db/TextForms.h"
#include "stock/PartStore.h"

namespace rs {

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

const QColor kSettledColour(0, 128, 128);
const QColor kCreditColour(255, 0, 0);

// Takes a pointer to member, so one function serves the double fields of both SaleLine and
// SoldLine.
template <class T>
RecordColumn<T> figure(const QString& header, double T::*field) {
    return RecordColumn<T>(
        header, [field](const T& l) { return numberText(l.*field); }, kRight);
}

RecordColumn<SaleLine> typedFigure(const QString& header, double SaleLine::*field) {
    // Writes the typed number into its field and leaves the line's total as it was;
    // SalesWindow::lineEdited checks the figure and recomputes the total.
    return figure(header, field).withNumberEdit([field](SaleLine& l, double typed) {
        l.*field = typed;
        return true;
    });
}

}  // namespace

SaleLinesModel::SaleLinesModel(QObject* parent) : RecordTableModel<SaleLine>(parent) {
    using C = RecordColumn<SaleLine>;
    // The order must match SaleLineColumn, because lineEdited tells quantity from price by column
    // number.
    setColumns({
        C(QStringLiteral("配件编号"),
          [](const SaleLine& l) { return PartStore::shownNumber(l.partNumber); }),
        C(QStringLiteral("名称"), [](const SaleLine& l) { return l.name; }),
        C(QStringLiteral("型号"), [](const SaleLine& l) { return l.model; }),
        typedFigure(QStringLiteral("数量"), &SaleLine::quantity),
        typedFigure(QStringLiteral("单价"), &SaleLine::unitPrice),
        figure(QStringLiteral("总价"), &SaleLine::total),
        C(QString(), [](const SaleLine& l) { return numberText(l.purchasePrice); }),
    });
}

QVector<SaleLine> SaleLinesModel::lines() const {
    QVector<SaleLine> out;
    out.reserve(rowCount());
    // Rows without a record are skipped, so the result can be shorter than rowCount().
    for (int r = 0; r < rowCount(); ++r)
        if (const SaleLine* l = record(r)) out.push_back(*l);
    return out;
}

SaleDocumentsModel::SaleDocumentsModel(QObject* parent)
    : RecordTableModel<SaleDocumentRow>(parent) {
    using R = SaleDocumentRow;
    using C = RecordColumn<R>;
    // The date list leaves every column but the date and the number empty.
    const auto full = [](QString (*text)(const SaleListRow&)) {
        // The parameter is a plain function pointer, so lambdas with captures cannot go through
        // it; the 退货 column captures this and therefore tests datesOnly itself.
        return [text](const R& r) { return r.datesOnly ? QString() : text(r.document); };
    };
    setColumns({
        C(QStringLiteral("结账"), full([](const SaleListRow& d) {
              return d.onCredit() ? QStringLiteral("赊账") : QStringLiteral("已结账");
          }))
            .withForeground([](const R& r) {
                // An invalid colour, since this row has no 结账 text to paint.
                if (r.datesOnly) return QColor();
                return r.document.onCredit() ? kCreditColour : kSettledColour;
            }),
        C(QStringLiteral("单据日期"), [](const R& r) { return dateTimeText(r.document.date); }),
        C(QStringLiteral("单据编号"), [](const R& r) { return r.document.number; }),
        C(QStringLiteral("经手人"), full([](const SaleListRow& d) { return d.handler; })),
        C(QStringLiteral("客户"), full([](const SaleListRow& d) { return d.customer; })),
        C(QStringLiteral("电话"), full([](const SaleListRow& d) { return d.phone; })),
        C(QStringLiteral("地址"), full([](const SaleListRow& d) { return d.address; })),
        C(QStringLiteral("退货"),
          [this](const R& r) {
              // value() gives 0 for a document missing from the hash, so one without returns stays
              // blank; 12.5 paid back reads 已退12.5.
              const double back = refunded_.value(r.document.number);
              return r.datesOnly || back <= 0 ? QString()
                                              : QStringLiteral("已退") + numberText(back);
          }).withForeground([](const R&) { return kCreditColour; }),
    });
}

namespace {

// A store's documents as the grid's rows, block by block.
class DocumentRows : public RecordBlockSource<SaleDocumentRow> {
  public:
    explicit DocumentRows(std::shared_ptr<RecordBlockSource<SaleListRow>> documents)
        : documents_(std::move(documents)) {}
    qsizetype size() const override { return documents_->size(); }
    QVector<KeyedRecord<SaleDocumentRow>> read(qsizetype first, qsizetype count) override {
        QVector<KeyedRecord<SaleDocumentRow>> rows;
        // The key passes through unchanged, which lets find() hand a key straight to the wrapped
        // source. The records are moved out of the block just read.
        for (KeyedRecord<SaleListRow>& d : documents_->read(first, count))
            rows.push_back({d.key, SaleDocumentRow{std::move(d.record), false}});
        return rows;
    }
    qsizetype find(const QVariant& key) override { return documents_->find(key); }
    void remove(qsizetype row) override { documents_->remove(row); }

  private:
    std::shared_ptr<RecordBlockSource<SaleListRow>> documents_;
};

}  // namespace

void SaleDocumentsModel::setDocuments(std::shared_ptr<RecordBlockSource<SaleListRow>> documents) {
    setSource(std::make_shared<DocumentRows>(std::move(documents)));
}

void SaleDocumentsModel::setReturns(QHash<QString, double> refunded) {
    refunded_ = std::move(refunded);
    // The rows themselves have not changed, so the view must be told to redraw them. With no rows
    // the corner indexes would be invalid.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void SaleDocumentsModel::setDocuments(const QVector<SaleListRow>& rows, bool datesOnly) {
    QVector<Row> out;
    out.reserve(rows.size());
    // The document number is the key that SalesWindow reads back through rowKey().
    for (const SaleListRow& d : rows) out.push_back(Row{d.number, SaleDocumentRow{d, datesOnly}});
    setRows(std::move(out));
}

QVariantList SaleDocumentsModel::cellsOf(const SaleListRow& d) const {
    QVariantList cells;
    // Full even while the grid shows the date list. The grid's own column functions run here, so
    // the refund cell depends on the last setReturns().
    const SaleDocumentRow row{d, false};
    for (const Column& c : columns()) cells << c.text(row);
    return cells;
}

namespace {

// A total of 16.2 gives 总价[￥16.2]; without one the plain heading stands.
QString totalHeader(std::optional<double> total) {
    return total ? QStringLiteral("总价[￥") + numberText(*total) + QStringLiteral("]")
                 : QStringLiteral("总价");
}

}  // namespace

SoldLinesModel::SoldLinesModel(QObject* parent) : RecordTableModel<SoldLine>(parent) {
    using C = RecordColumn<SoldLine>;
    setColumns({
        C(QStringLiteral("名称"), [](const SoldLine& l) { return l.name; }),
        C(QStringLiteral("型号"), [](const SoldLine& l) { return l.model; }),
        figure(QStringLiteral("数量"), &SoldLine::quantity),
        figure(QStringLiteral("单价"), &SoldLine::unitPrice),
        figure(totalHeader(std::nullopt), &SoldLine::total),
    });
}

void SoldLinesModel::showLines(const SoldLines& sold) {
    // 4 is the position of the total column in the constructor's list; the two must change
    // together.
    setHeader(4, totalHeader(sold.total));
    // The rows get an empty key, so they cannot be looked up by part.
    setRecords(sold.lines, [](const SoldLine&) { return QVariant(); });
}

void SoldLinesModel::clearLines() {
    // Without this the previous document's total would stay above an empty grid.
    setHeader(4, totalHeader(std::nullopt));
    clearRows();
}

}  // namespace rs
