#include "core/ui/AdminListWindow.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "core/AppContext.h"

namespace rs {

AdminListWindow::AdminListWindow(AppContext& ctx, Session& session, QWidget* parent,
                                 const QString& title, const QStringList& headers,
                                 const QString& tableName)
    : QDialog(parent), ctx_(ctx), session_(session) {
    setWindowTitle(title);
    setObjectName(title);

    model_ = new TextTableModel(this);
    model_->setHeaders(headers);
    table_ = new QTableView(this);
    table_->setObjectName(tableName);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    connect(table_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { rowChosen(i.row()); });
    connect(table_, &QTableView::activated, this,
            [this](const QModelIndex& i) { rowChosen(i.row()); });
}

QPushButton* AdminListWindow::button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void AdminListWindow::setRows(QVector<TextTableModel::Row> rows, std::optional<qint64> keepId) {
    model_->setRows(std::move(rows));
    const int row = keepId ? model_->findKey(*keepId) : -1;
    if (row >= 0)
        table_->selectRow(row);
    else
        table_->clearSelection();
}

void AdminListWindow::selectRow(int row) {
    table_->selectRow(row);
    rowChosen(row);
}

std::optional<qint64> AdminListWindow::selectedId() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return model_->rowKey(rows.first().row()).toLongLong();
}

std::optional<qint64> AdminListWindow::requireSelection(const QString& prompt) {
    const auto id = selectedId();
    if (!id) ctx_.message(prompt);
    return id;
}

bool AdminListWindow::refuse(const QString& text, QWidget* focus) {
    ctx_.message(text);
    if (focus) focus->setFocus();
    return false;
}

}  // namespace rs
