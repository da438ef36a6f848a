/*
 * Lets the clerk take back parts of one stored sale. The constructor reads the document's lines
 * and fills the table with one row per line, in the order of lines_, which accept() relies on to
 * pair a typed figure with its line. The caller must check loaded() before running the dialog.
 * accept() checks every row before anything is stored, hands the requests to SalesReturns in one
 * call, keeps the result in done_ and then offers the printed form, whose body
 * saleReturnFormHtml() builds.
 */
#include "stock/ui/SaleReturnDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/Money.h"
#include "core/db/TextForms.h"
#include "stock/PartStore.h"
#include "widgets/PrintedForm.h"

namespace rs {

namespace {
// The 本次退货 column; it must agree with its place in the header labels and in the cells of each row.
constexpr int kReturnColumn = 6;
}

SaleReturnDialog::SaleReturnDialog(AppContext& ctx, Session& session, const QString& document,
                                   QWidget* parent)
    : QDialog(parent), ctx_(ctx), session_(session), document_(document) {
    setWindowTitle(QStringLiteral("销售退货"));
    setObjectName(QStringLiteral("销售退货"));
    table_ = new QTableWidget(0, 7, this);
    table_->setObjectName(QStringLiteral("表格_退货"));
    table_->setHorizontalHeaderLabels({QStringLiteral("配件编号"), QStringLiteral("名称"),
                                       QStringLiteral("型号"), QStringLiteral("售出"),
                                       QStringLiteral("已退"), QStringLiteral("单价"),
                                       QStringLiteral("本次退货")});
    table_->verticalHeader()->hide();
    // Every column in sight: the figures as wide as they need, the name the rest.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for the whole header, which sets every section and would undo this
    // one.
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // By keyboard: a figure typed on the line and Enter, Tab on to 确定退货
    // and Enter; Esc gives up.
    table_->setTabKeyNavigation(false);
    auto* ok = new QPushButton(QStringLiteral("确定退货"), this);
    ok->setObjectName(QStringLiteral("按钮_确定退货"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("单据 ") + document, this));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(table_, 1);
    box->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SaleReturnDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 300);

    // On a failed read loaded_ stays false and the table stays empty, and the caller drops the
    // dialog without showing it.
    const Result<QVector<ReturnableLine>> lines = SalesReturns(session.db()).lines(document);
    if (!lines) {
        ctx_.message(lines.kind() == FailureKind::NotFound ? QStringLiteral("该单据已不存在！")
                                                           : kReadFailedText);
        return;
    }
    lines_ = *lines;
    bool anyLeft = false;
    // One line with something left is enough to go on. A document without lines also ends in the
    // message below.
    for (const ReturnableLine& l : lines_) anyLeft = anyLeft || l.left() > 0;
    if (!anyLeft) {
        ctx_.message(QStringLiteral("该单据已全部退货！"));
        return;
    }
    for (const ReturnableLine& l : lines_) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        const QStringList cells{PartStore::shownNumber(l.partNumber),
                                l.name,
                                l.model,
                                numberText(l.sold),
                                numberText(l.returned),
                                numberText(l.unitPrice),
                                QStringLiteral("0")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // A line already returned in full stays listed but locked at 0, which accept() lets
            // through and skips.
            item->setFlags(c == kReturnColumn && l.left() > 0
                               ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                               : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table_->setItem(row, c, item);
        }
    }
    table_->setCurrentCell(0, kReturnColumn);
    // Set last, so both early returns above leave it false.
    loaded_ = true;
}

// Runs in two stages: first every row is checked and the requests gathered, then they are stored
// together. Any return before done_ is set leaves the dialog open with the typed figures in place.
void SaleReturnDialog::accept() {
    QVector<ReturnRequest> requests;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const ReturnableLine& l = lines_[row];
        const auto n = strictNumber(table_->item(row, kReturnColumn)->text());
        // The test for a value comes first because the others dereference it. With 3 left, 0 to 3
        // pass, 2.5 fails against its floor of 2, and 4 and -1 are out of range.
        if (!n || *n < 0 || *n != std::floor(*n) || *n > l.left()) {
            ctx_.message(QStringLiteral("%1的退货数量应为0到%2之间的整数！")
                             .arg(PartStore::shownNumber(l.partNumber), numberText(l.left())));
            table_->setCurrentCell(row, kReturnColumn);
            return;
        }
        // 0 is a valid entry meaning that nothing of this line comes back, so it makes no request.
        if (*n > 0) requests.push_back({l.partNumber, *n});
    }
    if (requests.isEmpty()) {
        ctx_.message(QStringLiteral("请填写要退货的数量！"));
        return;
    }
    // Taken once, so the stored return and the printed form carry the same date.
    const QDate day = ctx_.today();
    const Result<SaleReturn> r = SalesReturns(session_.db()).returnLines(document_, requests, day);
    // The store can still refuse figures that passed above, since lines_ is as old as the opening
    // of the dialog.
    if (!r) {
        ctx_.message(r.kind() == FailureKind::Conflict ? QStringLiteral("该单据已全部退货！")
                     : r.kind() == FailureKind::NotFound
                         ? QStringLiteral("该单据已不存在！")
                         : QStringLiteral("退货失败！配件可能已从库存中删除，或数量已被退过。"));
        return;
    }
    // Kept before the question about printing: the return is already stored, and answering No does
    // not undo it.
    done_ = *r;
    // This hides the dialog and sets its result, but the object lives on, so the question and the
    // preview below can still use its members.
    QDialog::accept();
    if (ctx_.message(
            QStringLiteral("退货成功！应退还客户%1元。是否打印退货单？").arg(numberText(r->refund)),
            kDefaultCaption, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    // The customer comes from the stored sale. If the read fails the form is still printed, with
    // the name left blank.
    const auto customer = session_.db().scalar(
        QStringLiteral("SELECT \"客户\" FROM \"销售管理\" WHERE \"单据编号\" = ?"), {document_});
    // Built from the inside out: the return's own body, then the page around it under the shop's
    // details, then a document for the shop's paper. lines_ supplies names and prices as they were
    // loaded.
    auto doc = formDocument(
        formPageHtml(shop, QStringLiteral("退货单"),
                     saleReturnFormHtml(document_, *r, lines_, requests,
                                        customer ? customer->toString() : QString(), day)),
        shop.paper, QStringLiteral("退货单"));
    previewForm(ctx_, *doc, shop.paper, QStringLiteral("退货单 ") + r->number);
}

QString saleReturnFormHtml(const QString& document, const SaleReturn& r,
                           const QVector<ReturnableLine>& lines,
                           const QVector<ReturnRequest>& returned, const QString& customer,
                           const QDate& day) {
    // One arg() call with all the texts fills the places in a single pass, so a customer name
    // containing %2 is printed as it is and not replaced.
    QString html = QStringLiteral(
                       "<p>退货编号：%1<br>原销售单据：%2<br>客户：%3<br>退货日期：%4</p>"
                       "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                       "<tr><th>名称</th><th>型号</th><th>数量</th><th>单价</th><th>金额</th></tr>")
                       .arg(formText(r.number), formText(document), formText(customer),
                            day.toString(u"yyyy-MM-dd"));
    // A request carries just the part number and quantity, so name, model and price are found in
    // the matching line. The rows follow the order of the requests. The amount is quantity times
    // price, taken through cents: 3 at 12.5 prints 37.5.
    for (const ReturnRequest& q : returned)
        for (const ReturnableLine& l : lines)
            if (l.partNumber == q.partNumber)
                html += QStringLiteral(
                            "<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td>"
                            "<td align=\"right\">%4</td><td align=\"right\">%5</td></tr>")
                            .arg(formText(l.name), formText(l.model), numberText(q.quantity),
                                 numberText(l.unitPrice),
                                 numberText(fromCents(toCents(q.quantity * l.unitPrice))));
    // The total is the refund recorded with the return, not a sum of the rows printed above.
    return html +
           QStringLiteral("</table><p>退款合计：%1 元</p><p><br>客户签字：______________</p>")
               .arg(numberText(r.refund));
}

}  // namespace rs
