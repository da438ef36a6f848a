#include "core/ui/AdminListWindow.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "core/AppContext.h"
#include "widgets/CursorTableView.h"

namespace rs {

AdminListWindow::AdminListWindow(AppContext& ctx, Session& session, QWidget* parent,
                                 const QString& title, const QStringList& headers,
                                 const QString& tableName)
    : QDialog(parent), ctx_(ctx), session_(session) {
    setWindowTitle(title);
    setObjectName(title);

    model_ = new TextTableModel(this);
    model_->setHeaders(headers);
    table_ = new CursorTableView(this);
    table_->setObjectName(tableName);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    // The form follows the current row however it moves (click, arrow keys,
    // Home/End, a refresh), and every action works on the record it shows.
    connect(table_, &CursorTableView::cursorMoved, this, &AdminListWindow::showRow);
}

void AdminListWindow::showRow(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        shownId_.reset();
        return;
    }
    shownId_ = model_->rowKey(row).toLongLong();
    rowChosen(row);
}

QPushButton* AdminListWindow::button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void AdminListWindow::setRows(QVector<TextTableModel::Row> rows, std::optional<qint64> keepId) {
    model_->setRows(std::move(rows));
    shownId_.reset();
    const int row = keepId ? model_->findKey(*keepId) : -1;
    if (row >= 0)
        table_->selectRow(row);
    else
        table_->clearSelection();
}

void AdminListWindow::selectRow(int row) {
    const bool alreadyCurrent = table_->currentIndex().row() == row;
    table_->selectRow(row);
    if (alreadyCurrent) showRow(row);
}

std::optional<qint64> AdminListWindow::selectedId() const { return shownId_; }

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
