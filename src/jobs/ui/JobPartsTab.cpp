#include "jobs/ui/JobPartsTab.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "widgets/BalloonLabel.h"
#include "widgets/NumberCellDelegate.h"
#include "widgets/TextTableModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "stock/PartStore.h"
#include "jobs/ui/JobPickers.h"

namespace rs {

JobPartsTab::JobPartsTab(AppContext& ctx, Session& session, JobProcessingWindow& window,
                         const Controls& controls)
    : QObject(&window),
      ctx_(ctx),
      session_(session),
      window_(window),
      c_(controls),
      parts_(session.db()) {
    // Only quantity and price are typed; a double click opens the cell.
    c_.model->setColumnEditable(kPartQuantityColumn, true);
    c_.model->setColumnEditable(kPartPriceColumn, true);
    c_.grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    auto* numbers = new NumberCellDelegate(c_.grid);
    c_.grid->setItemDelegateForColumn(kPartQuantityColumn, numbers);
    c_.grid->setItemDelegateForColumn(kPartPriceColumn, numbers);

    connect(c_.importButton, &QPushButton::clicked, this, &JobPartsTab::importParts);
    connect(c_.removeButton, &QPushButton::clicked, this, &JobPartsTab::removePart);
    connect(c_.deductButton, &QPushButton::clicked, this, &JobPartsTab::deductStock);
    c_.help->setBalloonHtml(helpHtml());
    // cellEdited comes from a user's committed edit only, never from the
    // program filling the grid.
    connect(c_.model, &TextTableModel::cellEdited, this,
            [this](int row, int column) { cellEdited(row, column); });
}

QString JobPartsTab::helpHtml() {
    return QStringLiteral(
        "帮助：<br><hr color=red><br>1.点击导入配件按钮可以打开配件管理，从中选择配件双击添加！"
        "<br><br>2.如果你要删除一行不需要的,那么点击那一行然后点击删除就可以了!<br><br>"
        "<font color=red>双击数量或者单价可以修改，其他不允许修改。</font>");
}

void JobPartsTab::importParts() {
    const auto job = window_.currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    // The inventory stays open so that several parts can be handed over;
    // each goes to the job that was selected when it opened.
    const auto& pick = window_.pickers().parts;
    if (!pick) return;
    pick(&window_, [this, job = *job](const PartRecord& part) { addPickedPart(job, part); });
}

void JobPartsTab::addPickedPart(qint64 job, const PartRecord& part) {
    const QString shown = PartStore::shownNumber(part.number);
    for (int r = 0; r < c_.model->rowCount(); ++r) {
        if (c_.model->cellText(r, kPartNumberColumn) == shown) {
            ctx_.message(QStringLiteral("该配件已经增加过!请勿重复添加!"));
            return;
        }
    }
    // The row is shown only once it is stored, so the grid never lists a
    // part the job does not have.
    switch (parts_.add(job, part)) {
        case JobParts::AddResult::Added:
            c_.model->appendRow(
                {shown, part.name, part.model, QStringLiteral("0"), numberText(part.salePrice),
                 QStringLiteral("0"), numberText(part.purchasePrice)},
                part.number);
            break;
        case JobParts::AddResult::AlreadyListed:
            ctx_.message(QStringLiteral("该配件已经增加过!请勿重复添加!"));
            break;
        case JobParts::AddResult::Failed:
            ctx_.message(QStringLiteral("插入失败"));
            break;
    }
}

void JobPartsTab::cellEdited(int row, int column) {
    if (column != kPartQuantityColumn && column != kPartPriceColumn) return;
    const auto job = window_.currentJob();
    const QVariant part = c_.model->rowKey(row);
    if (!job || !part.isValid()) return;
    const JobParts::Edit e =
        parts_.editLine(*job, part.toLongLong(), c_.model->cellText(row, kPartQuantityColumn),
                        c_.model->cellText(row, kPartPriceColumn));
    c_.model->setCellText(row, kPartQuantityColumn, e.quantity);
    c_.model->setCellText(row, kPartPriceColumn, e.price);
    c_.model->setCellText(row, kPartTotalColumn, e.total);
    window_.recomputePartCost();
    switch (e.outcome) {
        case JobParts::Edit::Outcome::OverStock:
            ctx_.message(QStringLiteral("你所填写的数量已经超过库存量！"));
            break;
        case JobParts::Edit::Outcome::OutOfRange:
            ctx_.message(QStringLiteral("金额超出范围！"));
            break;
        case JobParts::Edit::Outcome::StoreFailed:
            ctx_.message(QStringLiteral("数据库出错！"));
            break;
        case JobParts::Edit::Outcome::Stored:
        case JobParts::Edit::Outcome::Refused:
            break;
    }
}

void JobPartsTab::removePart() {
    const auto job = window_.currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("请选择业务数据！"));
        return;
    }
    const QModelIndex cursor = c_.grid->currentIndex();
    const QVariant part = cursor.isValid() ? c_.model->rowKey(cursor.row()) : QVariant();
    if (!part.isValid()) {
        ctx_.message(QStringLiteral("请选择一个要删除的数据！"));
        return;
    }
    if (!parts_.remove(*job, part.toLongLong())) {
        ctx_.message(QStringLiteral("出错啦！"));
        return;
    }
    c_.model->removeRowAt(cursor.row());
    window_.recomputePartCost();
}

void JobPartsTab::deductStock() {
    const auto job = window_.currentJob();
    if (!job) {
        ctx_.message(QStringLiteral("请选择一条记录"));
        return;
    }
    ctx_.message(parts_.deduct(*job) ? QStringLiteral("已扣除！") : QStringLiteral("数据库出错！"));
}

}  // namespace rs
