#include "stock/ui/SalesWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextDocument>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/Money.h"
#include "core/db/TextForms.h"
#include "stock/PartStore.h"
#include "stock/SalesReturns.h"
#include "stock/ui/PartsInventoryWindow.h"
#include "stock/ui/SaleGridModels.h"
#include "stock/ui/SalePrintForm.h"
#include "stock/ui/SaleReturnDialog.h"
#include "widgets/CursorTableView.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintedForm.h"
#include "widgets/ScanDetector.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

SalesWindow::SalesWindow(AppContext& ctx, Session& session, std::optional<QString> documentNumber,
                         QWidget* parent)
    : QDialog(parent), ctx_(ctx), session_(session), store_(session.db()) {
    setObjectName(QStringLiteral("销售管理"));
    setWindowTitle(QStringLiteral("销售管理"));
    resize(704, 545);
    unsaved_ = new UnsavedChanges(ctx_, this);
    buildUi();
    proposeNumber();
    const QStringList names = store_.handlerNames().value_or(QStringList{});
    for (QComboBox* box : {handler_, handlerSearch_}) {
        box->addItems(names);
        box->setCurrentIndex(-1);
    }
    if (documentNumber) {
        // Opened on one document (from the ledger or a report): it is the
        // chosen one, its lines shown.
        showDocuments(listed(store_.document(*documentNumber)));
        if (documentsModel_->rowCount() > 0) {
            documentsGrid_->setCurrentIndex(documentsModel_->index(0, 0));
            chooseDocument(0);
        }
    } else
        fillPage();

    // The document being composed is the panel; browsing the stored ones
    // below never touches it, so only closing can lose it. A document needs
    // at least one part before it can be saved at all.
    unsaved_->watch({date_, number_, handler_, customer_, phone_, address_, payment_});
    unsaved_->setActiveWhen([this] { return linesModel_->rowCount() > 0; });
    unsaved_->setSaveButton(findChild<QPushButton*>(QStringLiteral("按钮_保存")));
    unsaved_->markClean();
    // A sale at the counter starts with the customer.
    customer_->setFocus();
}

// QDialog routes Escape and the title bar's close button here, and the 关闭 button is connected to
// the same slot, so one question covers these ways out.
void SalesWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

// ---- Composing a document ---------------------------------------------------

void SalesWindow::proposeNumber() {
    // A failed proposal leaves the number empty for the clerk to type. The proposal is kept apart
    // from the field so that save can tell whether the clerk changed it.
    proposedNumber_ = store_.proposeNumber(ctx_.now()).value_or(QString());
    number_->setText(proposedNumber_);
}

void SalesWindow::pickCustomer() {
    if (!customerPicker_) return;
    const std::optional<CustomerContact> contact = customerPicker_();
    // Leaving the picker without a choice keeps whatever customer was entered before.
    if (!contact) return;
    customer_->setText(contact->name);
    phone_->setText(contact->phone);
    address_->setText(contact->address);
    for (QWidget* field : {customer_, phone_, address_}) unsaved_->touch(field);
}

void SalesWindow::importParts() {
    // The inventory stays open so that several parts can be picked.
    PartsInventoryWindow inventory(ctx_, session_, std::nullopt,
                                   PartsInventoryWindow::Use::PickForSale, this);
    // Picks arrive while execModal is still running, so rows are added behind the open inventory.
    // The connection ends with the local window when this method returns.
    connect(&inventory, &PartsInventoryWindow::partPicked, this, &SalesWindow::addPickedPart);
    ctx_.execModal(&inventory);
}

void SalesWindow::addPickedPart(const PartRecord& part) {
    if (linesModel_->holdsPart(part.number)) {
        ctx_.message(QStringLiteral("该配件已经增加过!请勿重复添加!"));
        return;
    }
    SaleLine line;
    line.partNumber = part.number;
    line.name = part.name;
    line.model = part.model;
    line.unitPrice = part.salePrice;
    line.purchasePrice = part.purchasePrice;
    linesModel_->appendLine(line);
    unsaved_->markDirty();
}

void SalesWindow::scanPart(const QString& code) {
    scanBox_->clear();
    const std::optional<qint64> number = scannedNumber(code, QStringLiteral("PJ-"));
    if (!number) {
        ctx_.message(QStringLiteral("扫到的不是配件编号：") + code);
        return;
    }
    const Result<std::optional<PartRecord>> found = PartStore(session_.db()).find(*number);
    if (!found) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    if (!*found) {
        ctx_.message(QStringLiteral("没有编号为PJ-%1的配件！").arg(*number));
        return;
    }
    const PartRecord& part = **found;
    // One more of a part already listed, one of a new one: as the quantity
    // typed, within the stock.
    int row = -1;
    for (int r = 0; r < linesModel_->rowCount(); ++r)
        if (linesModel_->record(r)->partNumber == part.number) row = r;
    const double quantity = (row >= 0 ? linesModel_->record(row)->quantity : 0) + 1;
    const Result<bool> over = store_.exceedsStock(part.number, quantity);
    if (!over || *over) {
        ctx_.message(over ? QStringLiteral("你所填写的数量已经超过库存量！")
                          : QStringLiteral("数据库出错！"));
        return;
    }
    if (row < 0) {
        addPickedPart(part);
        row = linesModel_->rowCount() - 1;
    }
    SaleLine line = *linesModel_->record(row);
    line.quantity = quantity;
    line.total = generalForm(line.quantity * line.unitPrice);
    linesModel_->setRecord(row, line);
    recomputeTotal();
    unsaved_->markDirty();
}

void SalesWindow::lineEdited(int row, int column) {
    if (column != kSaleLineQuantity && column != kSaleLinePrice) return;
    const SaleLine* typed = linesModel_->record(row);
    if (!typed) return;
    unsaved_->markDirty();
    // The cell editor read the typed text (a cell left empty is 0); the
    // figures are kept as their general form shows them ("5." and "05" are 5).
    SaleLine line = *typed;
    line.quantity = generalForm(line.quantity);
    line.unitPrice = generalForm(line.unitPrice);
    const auto show = [&](const QString& message) {
        linesModel_->setRecord(row, line);
        recomputeTotal();
        if (!message.isEmpty()) ctx_.message(message);
    };
    if (!isUsableAmount(line.quantity) || !isUsableAmount(line.unitPrice) ||
        !isUsableAmount(line.quantity * line.unitPrice)) {
        (column == kSaleLineQuantity ? line.quantity : line.unitPrice) = 0;
        line.total = 0;
        return show(QStringLiteral("金额超出范围！"));
    }
    // Stock is counted in whole pieces: a fractional quantity would make it
    // fractional.
    if (column == kSaleLineQuantity && !isWholeQuantity(line.quantity)) {
        line.quantity = 0;
        line.total = 0;
        return show(QStringLiteral("数量必须是整数！"));
    }
    line.total = generalForm(line.quantity * line.unitPrice);
    show(QString());

    const Result<bool> over = store_.exceedsStock(line.partNumber, line.quantity);
    if (!over || *over) {
        line.quantity = 0;
        line.total = 0;
        show(over ? QStringLiteral("你所填写的数量已经超过库存量！")
                  : QStringLiteral("数据库出错！"));
    }
}

void SalesWindow::removeLine() {
    // The range check catches both -1, meaning no line chosen, and an index beyond the rows now
    // present.
    if (chosenLine_ < 0 || chosenLine_ >= linesModel_->rowCount()) {
        ctx_.message(QStringLiteral("请选择一条要删除的记录！"));
        return;
    }
    {
        // The next line is not chosen by removing this one.
        const QSignalBlocker quiet(linesGrid_);
        // The blocker mutes only signals sent by the grid itself, such as the cursorMoved that
        // writes chosenLine_; the model and the selection model still notify the view.
        linesModel_->removeRowAt(chosenLine_);
        linesGrid_->selectionModel()->clear();
    }
    chosenLine_ = -1;
    recomputeTotal();
    unsaved_->markDirty();
}

void SalesWindow::recomputeTotal() {
    // The sum of the lines' totals, shown in general form (12.5 + 3.7 shows 16.2).
    total_->setText(numberText(SalesStore::total(linesModel_->lines())));
}

// Shows the message first and moves the focus afterwards, so the clerk lands in the field to
// correct once the message is closed.
bool SalesWindow::refuse(const QString& text, QWidget* focus) {
    ctx_.message(text);
    if (focus) focus->setFocus();
    return false;
}

void SalesWindow::save() {
    if (payment_->currentIndex() < 0) {
        refuse(QStringLiteral("请选择结账方式!"), payment_);
        return;
    }
    if (linesModel_->rowCount() == 0) {
        refuse(QStringLiteral("没有任何销售配件记录!"), linesGrid_);
        return;
    }
    if (isBlank(number_->text())) {
        refuse(QStringLiteral("单据编号不能等于空!"), number_);
        return;
    }
    if (handler_->currentText().isEmpty()) {
        refuse(QStringLiteral("请选择经手人!"), handler_);
        return;
    }
    if (customer_->text().isEmpty()) {
        refuse(QStringLiteral("请选择客户!"), customer_);
        return;
    }
    if (ctx_.message(QStringLiteral("保存会自动从库存中扣除配件数量！确认保存吗？"),
                     QStringLiteral("是否增加？"), MsgIcon::Question,
                     MsgButtons::OkCancel) != MsgResult::Ok)
        return;

    SaleDocument doc;
    doc.number = number_->text();
    doc.date = date_->date();
    doc.handler = handler_->currentText();
    doc.customer = customer_->text();
    doc.phone = phone_->text();
    doc.address = address_->text();
    doc.payment = payment_->currentIndex() == 1 ? SalePayment::OnCredit : SalePayment::Settled;
    doc.numberProposed = doc.number == proposedNumber_;
    QString given;
    switch (store_.save(doc, linesModel_->lines(), ctx_.today(), &given)) {
        case SalesStore::SaveResult::DuplicateNumber:
            refuse(QStringLiteral("单据名重复,请重新输入!"), number_);
            return;
        case SalesStore::SaveResult::Failed:
            // Everything entered stays for another attempt.
            ctx_.message(QStringLiteral("添加数据出错！"));
            return;
        case SalesStore::SaveResult::Saved:
            break;
    }
    // Handler, customer and payment stay for the next document.
    proposeNumber();
    total_->clear();
    linesModel_->clearRows();
    chosenLine_ = -1;
    date_->setDate(ctx_.today());
    unsaved_->markClean();
    pager_->setPage(1);
    fillPage();
    // Another counter stored the proposed number meanwhile: the document
    // the customer is given carries the number it was stored under.
    ctx_.message(given == trimBlanks(doc.number)
                     ? QStringLiteral("添加成功！")
                     : QStringLiteral("添加成功！单据编号为 %1").arg(given));
}

// ---- Stored documents -------------------------------------------------------

void SalesWindow::fillPage() {
    const Result<SalePage> page = store_.page(pager_->pageText());
    if (!page) {
        // Count, summary and rows are emptied before the message, so no rows of an earlier page
        // remain under a failed read.
        pager_->setPageCount(0);
        pager_->setSummary(QString());
        showDocuments({});
        pageShown_ = true;
        showReadFailed();
        return;
    }
    pager_->setPageCount(page->window.pageCount);
    pager_->setSummary(page->window.summary());
    showDocuments(page->rows);
    // Set after showDocuments, which clears the flag. In the other order an export would take only
    // the rows on screen instead of the whole store.
    pageShown_ = true;
}

// A failed read and an empty result both give no rows; a caller that must tell them apart looks at
// the list again, as showFoundCount does.
QVector<SaleListRow> SalesWindow::listed(const Result<SaleList>& list) {
    if (list) return list->rows;
    showReadFailed();
    return {};
}

void SalesWindow::showReadFailed() {
    ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
}

void SalesWindow::showDocuments(const QVector<SaleListRow>& rows) {
    pageShown_ = false;
    showReturns();
    documentsModel_->setDocuments(rows);
    chosenDocument_ = -1;
}

void SalesWindow::showDateList(const Result<SaleList>& list) {
    pageShown_ = false;
    // The date list names each document by its date and number only.
    documentsModel_->setDocuments(listed(list), true);
    chosenDocument_ = -1;
    clearHistory();
    showFoundCount(list);
}

void SalesWindow::showSearchResult(const Result<SaleList>& list) {
    showDocuments(listed(list));
    clearHistory();
    showFoundCount(list);
}

void SalesWindow::showFoundCount(const Result<SaleList>& list) {
    pager_->showWhole();
    // After a failed read the label stays empty, because "nothing found" would be untrue.
    if (!list) return pager_->setSummary(QString());
    pager_->setSummary(list->rows.isEmpty()
                           ? QStringLiteral("没有搜索到相关记录")
                           : QStringLiteral("共搜索到%1条记录").arg(list->rows.size()));
}

void SalesWindow::showFilter(int index) {
    pager_->setPage(1);
    switch (index) {
        case 0:
            fillPage();
            break;
        case 1:
        case 2: {
            // Most of the history may be settled: the grid reads it in blocks.
            auto documents =
                store_.byPaymentBlocks(index == 1 ? SalePayment::Settled : SalePayment::OnCredit);
            if (!documents) {
                showDocuments({});
                showReadFailed();
            } else {
                pageShown_ = false;
                showReturns();
                documentsModel_->setDocuments(*documents);
                chosenDocument_ = -1;
            }
            clearHistory();
            break;
        }
        default:
            break;
    }
}

void SalesWindow::clearHistory() { historyModel_->clearLines(); }

void SalesWindow::chooseDocument(int row) {
    chosenDocument_ = row;
    showLinesOf(row);
}

void SalesWindow::showLinesOf(int row) {
    if (row < 0) {
        clearHistory();
        return;
    }
    const QString number = documentsModel_->rowKey(row).toString();
    Result<SoldLines> read = store_.lines(number);
    // What came back is listed under what was sold, the total what the
    // document stands at now.
    const Result<QVector<SoldLine>> returned = SalesReturns(session_.db()).returnedLines(number);
    if (!read || !returned) {
        clearHistory();
        showReadFailed();
        return;
    }
    SoldLines shown = *read;
    MoneySum total;
    total.add(shown.total);
    for (const SoldLine& r : *returned) {
        shown.lines.push_back(r);
        total.add(r.total);
    }
    if (!returned->isEmpty()) shown.total = total.value();
    historyModel_->showLines(shown);
}

namespace {

// The lines a deletion could not give back to stock, for the clerk.
QString notReturnedText(const SaleRemoval& r) {
    return QStringLiteral("单据已删除。以下配件已不在库存中，数量未能退回：") +
           stockMovesText(r.notReturned);
}

}  // namespace

void SalesWindow::deleteDocument() {
    const int row = chosenDocument_;
    if (row < 0) {
        ctx_.message(QStringLiteral("请选择一条要删除的记录！"));
        return;
    }
    const QString number = documentsModel_->rowKey(row).toString();
    if (ctx_.message(QStringLiteral("确定删除[") + number + QStringLiteral("]这条数据吗?"),
                     QStringLiteral("询问"), MsgIcon::Question,
                     MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // The stock goes back and the income is taken out with the document.
    const Result<SaleRemoval> removed = store_.remove(number, ctx_.today());
    if (!removed) {
        ctx_.message(removed.kind() == FailureKind::Conflict
                         ? QStringLiteral("该单据已有退货，不能删除！")
                         : QStringLiteral("删除失败"));
        return;
    }
    // Success is not announced; only a line whose part is gone could not go
    // back to stock.
    if (!removed->notReturned.isEmpty()) ctx_.message(notReturnedText(*removed));
    clearHistory();
    pager_->setPage(1);
    // No row is chosen afterwards, so that nothing else is deleted or
    // printed without the clerk picking it.
    {
        const QSignalBlocker quiet(documentsGrid_);
        documentsModel_->removeRowAt(row);
        documentsGrid_->selectionModel()->clear();
    }
    chosenDocument_ = -1;
}

void SalesWindow::returnDocument() {
    const int row = chosenDocument_;
    if (row < 0) {
        ctx_.message(QStringLiteral("请选择一条要退货的记录！"));
        return;
    }
    const QString number = documentsModel_->rowKey(row).toString();
    SaleReturnDialog dialog(ctx_, session_, number, this);
    if (!dialog.loaded()) return;
    ctx_.execModal(&dialog);
    // The lines pane and the list show the document as it stands.
    if (dialog.done()) {
        showReturns();
        showLinesOf(row);
    }
}

void SalesWindow::showReturns() {
    // Marks only: a list that cannot read them still lists the documents.
    documentsModel_->setReturns(
        SalesReturns(session_.db()).refundedByDocument().value_or(QHash<QString, double>()));
}

void SalesWindow::printDocument() {
    const int row = chosenDocument_;
    if (row < 0) {
        ctx_.message(QStringLiteral("请选择一条要打印的记录！"));
        return;
    }
    const QString number = documentsModel_->rowKey(row).toString();
    // Head and lines are read afresh, since a row of the date list holds only date and number and
    // the document may have been deleted elsewhere meanwhile.
    const Result<SaleList> head = store_.document(number);
    const Result<SoldLines> lines = store_.lines(number);
    if (!head || !lines) {
        showReadFailed();
        return;
    }
    // The read succeeded but found nothing, which means the document is gone; first() below needs
    // at least one row.
    if (head->rows.isEmpty()) {
        ctx_.message(QStringLiteral("该单据已不存在！"));
        return;
    }
    // Read for each print, so changed shop details or paper apply without reopening the window.
    // The same details shape the form and give the preview its paper.
    const ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    auto document = saleFormDocument(head->rows.first(), *lines, shop);
    previewForm(ctx_, *document, shop.paper, QStringLiteral("销售单 ") + number);
}

}  // namespace rs
