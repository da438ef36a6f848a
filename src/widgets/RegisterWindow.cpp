/*
 * Joins a grid, a search row, a pager and an edit panel into one dialog and drives the panel
 * through hooks that the derived window implements. A cursor move runs onCursorMoved, which
 * records the row in shownRow_, has showRow load it and then marks the panel clean; the buttons
 * and typed input change editMode_, which decides whether 保存 reaches save. Paging, searching and
 * closing go on only when confirmLeave of the UnsavedChanges object returns true. The grid, pager,
 * mode label and buttons stay null until their make function has run, so the derived window must
 * build them before a mode is set or a row is read.
 */
#include "widgets/RegisterWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/AppContext.h"
#include "core/db/TextForms.h"
#include "widgets/CursorTableView.h"
#include "widgets/FormControls.h"
#include "widgets/RecordTableModel.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {
const QString kAddingText = QStringLiteral("您正在【添加】记录！添加完成点击【保存】即可。");
const QString kModifyingText = QStringLiteral("您正在【修改】记录！修改完成点击【保存】即可。");
// onNewOrCancel compares the button's text with these captions to tell which of its two jobs a
// click means, so the caption is state and not just a label.
const QString kNewCaption = QStringLiteral("新建");
const QString kCancelCaption = QStringLiteral("取消");
}  // namespace

RegisterWindow::RegisterWindow(AppContext& ctx, const QString& title, const Texts& texts,
                               QWidget* parent)
    : QDialog(parent), ctx_(ctx), texts_(texts) {
    setObjectName(title);
    setWindowTitle(title);
    // Made before any part, since makeGrid, makePager and makeActions all use it.
    unsaved_ = new UnsavedChanges(ctx_, this);
    unsaved_->setActiveWhen([this] { return editMode_ != EditMode::None; });
    unsaved_->setDiscard([this] {
        if (newButton_) newButton_->setText(kNewCaption);
        // Ended here explicitly, because onCursorMoved leaves the mode standing when
        // keepModeOnMove_ is set. The reload after it puts the stored values back, or empties the
        // panel when cursorRow gives -1.
        setEditMode(EditMode::None);
        onCursorMoved(cursorRow());
    });
    // Typing is never lost: typing into the record the panel shows starts
    // 修改, typing into an empty panel starts 新建 (the typed text kept), so
    // that 保存, Ctrl+S and the question at closing cover it.
    connect(unsaved_, &UnsavedChanges::touched, this, &RegisterWindow::editorTouched);
}

// Chooses the mode by what the panel shows: a loaded row means modifying, no row means adding.
// startingMode_ makes a touch that arrives while this runs return at once.
void RegisterWindow::editorTouched(QWidget* editor) {
    if (editMode_ != EditMode::None || startingMode_) return;
    startingMode_ = true;
    if (cursorRow() >= 0) {
        setEditMode(EditMode::Modifying);
    } else if (newButton_) {
        auto* line = qobject_cast<QLineEdit*>(editor);
        auto* combo = qobject_cast<QComboBox*>(editor);
        // Taken before onNewOrCancel, because startAdding prepares the panel and can overwrite the
        // box. An editor that is neither a line edit nor a combo box gets nothing put back.
        const QString typed = line ? line->text() : combo ? combo->currentText() : QString();
        onNewOrCancel();  // empties the panel for a new record
        if (line) line->setText(typed);
        if (combo) {
            const int index = combo->findText(typed);
            // A fixed list can take the text back only through a matching item; an editable box
            // gets the raw text as well, so a value outside the list survives.
            if (index >= 0) combo->setCurrentIndex(index);
            if (combo->isEditable()) combo->setEditText(typed);
        }
        // onNewOrCancel ends with markClean, so the editor is touched again once its text is back.
        if (line || combo) unsaved_->touch(editor);
    }
    startingMode_ = false;
}

// QDialog sends Escape and the window's close box through reject as well, so this one check covers
// them together with 关闭.
void RegisterWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

QHBoxLayout* RegisterWindow::makeSearchRow(const QString& fieldName, const QStringList& fields,
                                           const QString& textName, const QString& buttonName) {
    auto* row = new QHBoxLayout;
    searchField_ = new QComboBox(this);
    searchField_->setObjectName(fieldName);
    searchField_->addItems(fields);
    searchText_ = new QLineEdit(this);
    searchText_->setObjectName(textName);
    auto* start = new QPushButton(QStringLiteral("开始"), this);
    start->setObjectName(buttonName);
    // Push buttons in a QDialog are auto-default. Left on, Enter in the search box could search
    // twice: through returnPressed and through the dialog's default button.
    start->setAutoDefault(false);
    searchButton_ = start;
    row->addWidget(searchField_);
    row->addWidget(searchText_, 1);
    row->addWidget(start);
    connect(start, &QPushButton::clicked, this, &RegisterWindow::onSearch);
    // Enter in the search box starts the search, as a scanner types a
    // number and presses Enter.
    connect(searchText_, &QLineEdit::returnPressed, this, &RegisterWindow::onSearch);
    return row;
}

// Call it after makeSearchRow, which creates the row and the three search widgets that the tab
// order links.
QComboBox* RegisterWindow::makeDisplayFilter(QHBoxLayout* searchRow, const QString& name,
                                             const QStringList& items) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItems(items);
    searchRow->insertWidget(0, box);
    // Index 1 is the gap between the filter and the search field. The stretch and the search box
    // both have factor 1, so they share the spare width.
    searchRow->insertStretch(1, 1);
    // Tab goes through the row from the left, the filter first.
    setTabOrder(box, searchField_);
    // setTabOrder puts its second widget behind its first, so the pairs are linked from left to
    // right.
    setTabOrder(searchField_, searchText_);
    setTabOrder(searchText_, searchButton_);
    return box;
}

CursorTableView* RegisterWindow::makeGrid(const QString& name, RecordTableModelBase* model,
                                          std::initializer_list<int> widths) {
    grid_ = makeRowGrid(name, model, this);
    grid_->horizontalHeader()->setStretchLastSection(true);
    int c = 0;
    // The column advances for a 0 too: widths 80, 0, 120 set columns 0 and 2 and leave column 1
    // alone.
    for (int w : widths) {
        if (w > 0) grid_->setColumnWidth(c, w);
        ++c;
    }
    unsaved_->guard(grid_);
    // A new list shows no row in the panel until the cursor moves.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { shownRow_ = -1; });
    connect(grid_, &CursorTableView::cursorMoved, this, [this](int row) {
        // Moves made while onDelete takes a row out are skipped; onDelete reports the final row
        // itself.
        if (!removingRow_) onCursorMoved(row);
    });
    return grid_;
}

PagerBar* RegisterWindow::makePager(const QString& prefix, const PagerBar::Look& look) {
    pager_ = new PagerBar(prefix, this, look);
    pager_->setLeaveCheck([this] { return unsaved_->confirmLeave(); });
    connect(pager_, &PagerBar::pageChosen, this, [this] { showPage(); });
    return pager_;
}

QHBoxLayout* RegisterWindow::makeActions(QWidget* panel) {
    auto* row = new QHBoxLayout;
    modeLabel_ = new QLabel(panel);
    modeLabel_->setObjectName(QStringLiteral("标签_操作"));
    modeLabel_->setTextFormat(Qt::PlainText);
    modeLabel_->setStyleSheet(QStringLiteral("color: red;"));
    row->addWidget(modeLabel_, 1);
    auto button = [&](const QString& name, const QString& text) {
        QPushButton* b = compactButton(name, text, panel);
        row->addWidget(b);
        return b;
    };
    // Each call appends to the row, so the order of creation is the order on screen.
    newButton_ = button(QStringLiteral("按钮_新建"), kNewCaption);
    QPushButton* modify = button(QStringLiteral("按钮_修改"), QStringLiteral("修改"));
    QPushButton* saveButton = button(QStringLiteral("按钮_保存"), QStringLiteral("保存"));
    QPushButton* remove = button(QStringLiteral("按钮_删除"), QStringLiteral("删除"));
    QPushButton* close = button(QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));
    unsaved_->setSaveButton(saveButton);
    connect(newButton_, &QPushButton::clicked, this, &RegisterWindow::onNewOrCancel);
    connect(modify, &QPushButton::clicked, this, &RegisterWindow::onModify);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        // Outside a mode the click does nothing. The mode is passed on so that the window can tell
        // a new record from a changed one.
        if (editMode_ != EditMode::None) save(editMode_);
    });
    connect(remove, &QPushButton::clicked, this, &RegisterWindow::onDelete);
    // The slot is virtual, so the click reaches the override above and its question about unsaved
    // work.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

QGridLayout* RegisterWindow::makePanel(const QString& name) {
    auto* panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* form = new QGridLayout(panel);
    form->setContentsMargins(8, 6, 8, 6);
    return form;
}

void RegisterWindow::placeFields(QGridLayout* form,
                                 std::initializer_list<std::pair<QWidget*, QWidget*>> fields,
                                 int perRow) {
    int i = 0;
    for (const auto& [label, editor] : fields) {
        // Each field takes two grid columns. With perRow 3, the fifth field has i = 4: row 1,
        // label in column 2, editor in column 3. perRow must be above 0, as it divides.
        form->addWidget(label, i / perRow, (i % perRow) * 2);
        form->addWidget(editor, i / perRow, (i % perRow) * 2 + 1);
        ++i;
    }
    for (int c = 0; c < perRow; ++c) form->setColumnStretch(c * 2 + 1, 1);
}

QComboBox* RegisterWindow::textCombo(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // By default Enter in an editable combo box adds the typed text to its list; this keeps the
    // list as it was filled.
    c->setInsertPolicy(QComboBox::NoInsert);
    // The width hint follows the minimum length of 8 characters and not the longest item, so a
    // long entry does not widen the panel.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

QLineEdit* RegisterWindow::numberBox(const QString& name, bool decimals, int maxLength,
                                     QWidget* parent) {
    QLineEdit* box = namedLineEdit(name, maxLength, parent);
    // Every part of the pattern is optional, so an empty box or a lone minus passes too: text the
    // box accepts is not yet a number. The box owns the validator.
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(decimals ? QStringLiteral("-?[0-9]*\\.?[0-9]*")
                                    : QStringLiteral("-?[0-9]*")),
        box));
    return box;
}

bool RegisterWindow::filled(std::initializer_list<Required> fields) {
    // Stops at the first blank field, so the order of the list is the order in which messages
    // appear over repeated saves.
    for (const Required& r : fields) {
        if (!isBlank(r.text)) continue;
        ctx_.message(r.message);
        r.field->setFocus();
        return false;
    }
    return true;
}

bool RegisterWindow::usableAmounts(std::initializer_list<QLineEdit*> boxes) {
    for (QLineEdit* box : boxes) {
        const auto value = strictNumber(box->text());
        // Text that strictNumber gives no value for is let through; only a parsed number out of
        // range is refused here.
        if (value && !isUsableAmount(*value)) {
            ctx_.message(QStringLiteral("金额超出范围！"));
            box->setFocus();
            return false;
        }
    }
    return true;
}

void RegisterWindow::watchEditors(std::initializer_list<QWidget*> editors) {
    unsaved_->watch(editors);
}

// Changes just the mode and its label. The caption of 新建 and the contents of the editors are the
// caller's business.
void RegisterWindow::setEditMode(EditMode mode) {
    editMode_ = mode;
    modeLabel_->setText(mode == EditMode::Adding      ? kAddingText
                        : mode == EditMode::Modifying ? kModifyingText
                                                      : QString());
}

void RegisterWindow::markClean() { unsaved_->markClean(); }

bool RegisterWindow::confirmLeave() { return unsaved_->confirmLeave(); }

void RegisterWindow::showFoundCount(qsizetype count) {
    pager_->showWhole();
    pager_->setSummary(count == 0 ? QStringLiteral("没有搜索到相关记录")
                                  : QStringLiteral("共搜索到%1条记录").arg(count));
}

void RegisterWindow::showReadFailed() {
    ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
}

int RegisterWindow::cursorRow() const {
    // The list can shrink after the panel was loaded: with shownRow_ 5 and 5 rows left, the result
    // is -1.
    return shownRow_ < grid_->model()->rowCount() ? shownRow_ : -1;
}

void RegisterWindow::returnToRecord(const QVariant& key) {
    const auto* model = qobject_cast<const RecordTableModelBase*>(grid_->model());
    const int row = model ? model->findKey(key) : -1;
    if (row < 0) return;
    // Reported as a cursor move: the row is loaded into the panel.
    grid_->selectionModel()->setCurrentIndex(
        model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// shownRow_ is set before showRow, so cursorRow already gives the new row while the panel loads.
// markClean comes last, because filling the editors must not count as typing.
void RegisterWindow::onCursorMoved(int row) {
    if (keepModeOnMove_)
        modeLabel_->clear();
    else
        setEditMode(EditMode::None);
    shownRow_ = row >= 0 && row < grid_->model()->rowCount() ? row : -1;
    showRow(shownRow_);
    unsaved_->markClean();
}

void RegisterWindow::onNewOrCancel() {
    if (newButton_->text() == kCancelCaption) {
        // 取消 drops the record without asking, and markClean runs after clearPanel so that emptying
        // the editors leaves no unsaved work.
        newButton_->setText(kNewCaption);
        setEditMode(EditMode::None);
        clearPanel();
        unsaved_->markClean();
        return;
    }
    newButton_->setText(kCancelCaption);
    setEditMode(EditMode::Adding);
    startAdding();
    // Values that startAdding fills in, such as a next number, are not the clerk's typing.
    unsaved_->markClean();
}

void RegisterWindow::onModify() {
    // Goes by the row loaded into the panel; a row that is merely current in the grid is not
    // enough.
    if (cursorRow() < 0) return;
    setEditMode(EditMode::Modifying);
}

void RegisterWindow::onDelete() {
    const int row = cursorRow();
    if (row < 0) {
        ctx_.message(QStringLiteral("请选择一条要删除的记录"), QStringLiteral("错误"),
                     MsgIcon::Error);
        return;
    }
    if (ctx_.message(
            QStringLiteral("你确定要删除") + deleteName(row) + QStringLiteral("这条数据吗？"),
            texts_.deleteCaption, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // The store comes first: if it refuses, the grid still shows the row.
    if (!removeRecord(row)) {
        ctx_.message(texts_.deleteFailed, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    ctx_.message(texts_.deleted, QStringLiteral("成功"));
    // The list's total and summary stay until the next page fill. The
    // cursor lands on a neighbouring row, whose record the panel then shows.
    removingRow_ = true;
    // The cast is unchecked and relies on the grid still having the model given to makeGrid.
    static_cast<RecordTableModelBase*>(grid_->model())->removeRowAt(row);
    removingRow_ = false;
    const QModelIndex current = grid_->currentIndex();
    // Needed even when the number stays the same: after row 2 of 5 is deleted, the former row 3 is
    // row 2 and its record must be loaded. An emptied list gives -1.
    onCursorMoved(current.isValid() ? current.row() : -1);
}

void RegisterWindow::onSearch() {
    if (searchText_->text().isEmpty()) {
        ctx_.message(QStringLiteral("搜索条件不能为空！"));
        searchText_->setFocus();
        return;
    }
    // Asked after the check for empty text, so the clerk is not questioned about a search that
    // will not run.
    if (!unsaved_->confirmLeave()) return;
    // A combo box with nothing chosen has index -1, which becomes field 0.
    search(std::max(0, searchField_->currentIndex()), searchText_->text());
}

}  // namespace rs
