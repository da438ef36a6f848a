/*
 * Keeps a two-column table of checklist items, a tick and a note for each, and turns it into
 * condition marks and back. setItems rebuilds the rows, showMarks lays stored marks over them, and
 * marks reads the ticked rows out again. loading_ is set while code fills the table, so edited
 * reaches the owner only for changes made by the clerk.
 */
#include "jobs/ui/ConditionChecklist.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rs {

ConditionChecklist::ConditionChecklist(QWidget* parent) : QWidget(parent) {
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("表格_外观检查"));
    table_->setHorizontalHeaderLabels({QStringLiteral("检查项目"), QStringLiteral("备注")});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setTabKeyNavigation(false);
    hint_ = new QLabel(
        QStringLiteral(
            "还没有外观检查项目：可在 基本信息 → 外观检查 中添加（如外壳划痕、屏幕破损）。"),
        this);
    hint_->setObjectName(QStringLiteral("标_外观提示"));
    hint_->setWordWrap(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(table_, 1);
    box->addWidget(hint_);
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Filling the table raises itemChanged as well; without this check, loading would be
        // reported as an edit.
        if (loading_) return;
        // A note written ticks its item.
        if (item->column() == 1 && !item->text().trimmed().isEmpty()) {
            QTableWidgetItem* tick = table_->item(item->row(), 0);
            if (tick && tick->checkState() != Qt::Checked) {
                // Setting the tick raises itemChanged again from inside this handler. The flag
                // swallows that inner call, so one note typed gives one edited signal.
                loading_ = true;
                tick->setCheckState(Qt::Checked);
                loading_ = false;
            }
        }
        emit edited();
    });
    setItems({});
}

int ConditionChecklist::addRow(const QString& item) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* tick = new QTableWidgetItem(item);
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    tick->setCheckState(Qt::Unchecked);
    table_->setItem(row, 0, tick);
    auto* note = new QTableWidgetItem;
    note->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    table_->setItem(row, 1, note);
    return row;
}

void ConditionChecklist::setItems(const QStringList& items) {
    loading_ = true;
    // Rows are added in the order of items_, so an item's index there is also its row; showMarks
    // relies on this.
    items_ = items;
    table_->setRowCount(0);
    for (const QString& item : items) addRow(item);
    if (table_->rowCount() > 0) table_->setCurrentCell(0, 0);
    hint_->setVisible(items.isEmpty());
    loading_ = false;
}

void ConditionChecklist::clearMarks() { setItems(items_); }

void ConditionChecklist::showMarks(const QVector<ConditionMark>& marks) {
    setItems(items_);
    // Must be set again, because setItems has just cleared it.
    loading_ = true;
    for (const ConditionMark& m : marks) {
        // With two items offered, a mark for an unknown third gets row 2. It is not added to
        // items_, so the next clearMarks removes the row.
        int row = items_.indexOf(m.item);
        if (row < 0) row = addRow(m.item);
        table_->item(row, 0)->setCheckState(Qt::Checked);
        table_->item(row, 1)->setText(m.note);
    }
    loading_ = false;
}

QVector<ConditionMark> ConditionChecklist::marks() const {
    QVector<ConditionMark> out;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QTableWidgetItem* tick = table_->item(row, 0);
        // A row without a tick is left out even if it has a note, so unticking an item drops its
        // note from the result.
        if (!tick || tick->checkState() != Qt::Checked) continue;
        const QTableWidgetItem* note = table_->item(row, 1);
        out.push_back({tick->text(), note ? note->text().trimmed() : QString()});
    }
    return out;
}

}  // namespace rs
