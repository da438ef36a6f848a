/*
 * Runs a dialog around one table of records, in which every change works on the record whose id is
 * held in shownId_. Cursor moves in the table lead to showRow, which stores that id and lets the
 * derived window fill its fields through rowChosen. Adding, changing and removing each build an
 * AccountAdmin, run the caller's function on it and pass the result to report, which shows a
 * refusal or lets the work go on. Adding and removing then read the list again through readRows.
 * The derived window supplies its refusal texts with setRefusals; until then the general failure
 * text stands for each refusal.
 */
#include "core/ui/AdminListWindow.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "core/AccountAdmin.h"
#include "core/AppContext.h"
#include "core/Session.h"
#include "widgets/CursorTableView.h"

namespace rs {

AdminListWindow::AdminListWindow(AppContext& ctx, Session& session, QWidget* parent,
                                 const QString& title, const QStringList& headers,
                                 const QString& tableName)
    : QDialog(parent), ctx_(ctx), session_(session) {
    setWindowTitle(title);
    setObjectName(title);

    // The first column names the record, a second its scheme.
    model_ = new RecordTableModel<AdminListEntry>(this);
    QVector<RecordColumn<AdminListEntry>> columns;
    // The column number is captured by value because the function outlives the loop. Columns after
    // the second stay empty.
    for (int c = 0; c < headers.size(); ++c)
        columns.push_back({headers[c], [c](const AdminListEntry& e) {
                               return c == 0 ? e.name : c == 1 ? e.scheme : QString();
                           }});
    model_->setColumns(columns);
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

// A row outside the list, such as -1 for no current row, leaves no record chosen; rowChosen is not
// called then, so the fields keep what they held.
void AdminListWindow::showRow(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        shownId_.reset();
        return;
    }
    // Set before rowChosen, so that selectedId() already names the new record while the fields are
    // being filled.
    shownId_ = model_->rowKey(row).toLongLong();
    rowChosen(row);
}

QPushButton* AdminListWindow::button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default, so without this Enter in an edit field could
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

void AdminListWindow::setRows(const QVector<AdminListEntry>& rows, std::optional<qint64> keepId) {
    model_->setRecords(rows, [](const AdminListEntry& e) { return QVariant(e.id); });
    // The old id may not be in the new list. It is dropped here and comes back only through
    // showRow, when the kept row is selected.
    shownId_.reset();
    const int row = keepId ? model_->findKey(*keepId) : -1;
    if (row >= 0)
        table_->selectRow(row);
    else
        table_->clearSelection();
}

void AdminListWindow::selectRow(int row) {
    // Selecting the row that is already current moves no cursor and so would not refill the form;
    // showRow is then called directly. The test must come before selectRow, which changes the
    // current row.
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

// The focus is set after the message has been answered, so that the user ends up in the field at
// fault. The constant false lets a caller return this call directly.
bool AdminListWindow::refuse(const QString& text, QWidget* focus) {
    ctx_.message(text);
    if (focus) focus->setFocus();
    return false;
}

void AdminListWindow::reload(std::optional<qint64> keepId, bool keepLast) {
    auto rows = readRows();
    if (!rows) {
        // After a failed read the old rows go too, so no action can work on a record from a list
        // that is out of date.
        setRows({}, std::nullopt);
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    // keepLast wins over keepId, but an empty list leaves keepId as it was given.
    if (keepLast && !rows->isEmpty()) keepId = rows->last().id;
    setRows(*rows, keepId);
}

void AdminListWindow::setRefusals(const QMap<AdminResult, Refusal>& refusals) {
    refusals_ = refusals;
    // Inserted after the caller's map is copied, so these two texts replace any entry the caller
    // gave for the same results. They have no field to focus.
    refusals_.insert(AdminResult::LastAdministrator,
                     {QStringLiteral("至少要保留一个有用户管理权限的用户!"), nullptr});
    refusals_.insert(AdminResult::LastSchemeAdministrator,
                     {QStringLiteral("至少要保留一个有权限管理权限的用户!"), nullptr});
}

bool AdminListWindow::report(AdminResult r) {
    if (r == AdminResult::Ok) return true;
    const auto it = refusals_.constFind(r);
    if (it == refusals_.constEnd()) return refuse(QStringLiteral("保存失败!"), nullptr);
    return refuse(it->text, it->focus);
}

// A refused addition returns before the reload, so the list and what was typed stay as they are
// for another try.
bool AdminListWindow::addRecord(const Change& add) {
    AccountAdmin admin(session_.ws.accounts, session_.ws.schemes, &session_.db());
    if (!report(add(admin))) return false;
    // The new record is the last in store order.
    reload(std::nullopt, true);
    ctx_.message(QStringLiteral("添加成功!"));
    return true;
}

// The list is not read again here, so the selection and shownId_ stay as they are unless the
// change itself touches them.
bool AdminListWindow::changeSelected(const QString& prompt, const SelectedChange& change,
                                     const QString& done) {
    const auto id = requireSelection(prompt);
    if (!id) return false;
    AccountAdmin admin(session_.ws.accounts, session_.ws.schemes, &session_.db());
    if (!report(change(admin, *id))) return false;
    if (!done.isEmpty()) ctx_.message(done);
    return true;
}

bool AdminListWindow::removeSelected(const QString& prompt, const QString& question,
                                     const SelectedChange& remove) {
    const auto id = requireSelection(prompt);
    if (!id) return false;
    // The name is looked up by id, not by row, so the question names the very record that will be
    // removed.
    const AdminListEntry* chosen = model_->record(model_->findKey(*id));
    const QString name = chosen ? chosen->name : QString();
    if (ctx_.message(question.arg(name), kDefaultCaption, MsgIcon::Question,
                     MsgButtons::OkCancel) != MsgResult::Ok)
        return false;
    AccountAdmin admin(session_.ws.accounts, session_.ws.schemes, &session_.db());
    if (!report(remove(admin, *id))) return false;
    // Called without an id to keep, so no record is chosen after a removal and the next action
    // must ask for one.
    reload();
    return true;
}

}  // namespace rs
