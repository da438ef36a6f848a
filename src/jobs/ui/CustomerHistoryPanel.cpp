/*
 * Lists a customer's earlier jobs, sales and customer records and lets the clerk pick one by
 * keyboard or mouse. showEntries keeps a copy of the entries and builds one table row for each in
 * the same order, so pickCurrent can use the row as an index into entries_. Enter and a double
 * click both lead to pickCurrent, which emits picked; Esc emits left. What happens with the entry
 * is up to the receiver.
 */
#include "jobs/ui/CustomerHistoryPanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/db/TextForms.h"

namespace rs {

namespace {

QString kindText(HistoryEntry::Kind kind) {
    switch (kind) {
        case HistoryEntry::Kind::Job:
            return QStringLiteral("维修");
        case HistoryEntry::Kind::Sale:
            return QStringLiteral("销售");
        case HistoryEntry::Kind::Customer:
            return QStringLiteral("客户");
    }
    return {};
}

}  // namespace

CustomerHistoryPanel::CustomerHistoryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("框_客户历史"));
    setFrameShape(QFrame::StyledPanel);
    title_ = new QLabel(QStringLiteral("客户历史(F9)"), this);
    title_->setObjectName(QStringLiteral("标_客户历史"));
    list_ = new QTableWidget(0, 5, this);
    list_->setObjectName(QStringLiteral("表_客户历史"));
    list_->setHorizontalHeaderLabels({QStringLiteral("类别"), QStringLiteral("编号"),
                                      QStringLiteral("日期"), QStringLiteral("内容"),
                                      QStringLiteral("状态")});
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTabKeyNavigation(false);
    list_->setWordWrap(false);
    list_->setToolTip(QStringLiteral("回车或双击：把这条记录的客户（维修记录连同机器）填入登记表"));
    // Needed so that eventFilter sees Enter and Esc before the table handles them.
    list_->installEventFilter(this);
    // The row and column of the signal are not needed, since the double click has already made
    // that cell current.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { pickCurrent(); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(2);
    box->addWidget(title_);
    box->addWidget(list_, 1);
}

void CustomerHistoryPanel::showEntries(const QVector<HistoryEntry>& entries) {
    entries_ = entries;
    // Going through zero rows discards the old cells and the old cursor before the new rows are
    // made.
    list_->setRowCount(0);
    list_->setRowCount(int(entries.size()));
    int jobs = 0, sales = 0;
    for (int row = 0; row < entries.size(); ++row) {
        const HistoryEntry& e = entries[row];
        // The comparison adds 1 or 0. Two jobs, one sale and one customer record give 维修2次，销售1次;
        // customer records are listed but not counted.
        jobs += e.kind == HistoryEntry::Kind::Job;
        sales += e.kind == HistoryEntry::Kind::Sale;
        // One text for each of the five columns, in header order; an invalid date leaves its cell
        // empty.
        const QString cells[] = {kindText(e.kind), e.number,
                                 e.date.isValid() ? dateKey(e.date) : QString(), e.summary,
                                 e.state};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            list_->setItem(row, c, item);
        }
    }
    title_->setText(QStringLiteral("客户历史(F9)：维修%1次，销售%2次").arg(jobs).arg(sales));
    list_->resizeColumnsToContents();
    if (list_->rowCount() > 0) list_->setCurrentCell(0, 0);
}

void CustomerHistoryPanel::pickCurrent() {
    const int row = list_->currentRow();
    // An empty list has current row -1, so nothing is emitted.
    if (row >= 0 && row < entries_.size()) emit picked(entries_[row]);
}

bool CustomerHistoryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickCurrent();
            // Returning true consumes the key, so neither the table nor a window around it acts on
            // the same Enter; Esc below is treated alike.
            return true;
        }
        if (key == Qt::Key_Escape) {
            emit left();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace rs
