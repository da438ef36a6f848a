#include "jobs/ui/CustomerHistoryPanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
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
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("表_客户历史"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({QStringLiteral("类别"), QStringLiteral("编号"), QStringLiteral("日期"),
                            QStringLiteral("内容"), QStringLiteral("状态")});
    list_->header()->setStretchLastSection(true);
    list_->setToolTip(QStringLiteral("回车或双击：把这条记录的客户（维修记录连同机器）填入登记表"));
    list_->installEventFilter(this);
    connect(list_, &QTreeWidget::itemActivated, this, [this] { pickCurrent(); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(2);
    box->addWidget(title_);
    box->addWidget(list_, 1);
}

void CustomerHistoryPanel::showEntries(const QVector<HistoryEntry>& entries) {
    entries_ = entries;
    list_->clear();
    int jobs = 0, sales = 0;
    for (const HistoryEntry& e : entries) {
        jobs += e.kind == HistoryEntry::Kind::Job;
        sales += e.kind == HistoryEntry::Kind::Sale;
        auto* item = new QTreeWidgetItem(
            list_, {kindText(e.kind), e.number, e.date.isValid() ? dateKey(e.date) : QString(),
                    e.summary, e.state});
        item->setToolTip(4, e.state);
    }
    title_->setText(QStringLiteral("客户历史(F9)：维修%1次，销售%2次").arg(jobs).arg(sales));
    for (int c = 0; c < 4; ++c) list_->resizeColumnToContents(c);
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

void CustomerHistoryPanel::pickCurrent() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row >= 0 && row < entries_.size()) emit picked(entries_[row]);
}

bool CustomerHistoryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickCurrent();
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
