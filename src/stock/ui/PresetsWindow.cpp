/*
 * Edits lists of short texts kept by category: a left grid selects the category, a right grid
 * lists its entries, and two boxes hold the text and salary to store. A cursor move on the left
 * runs showCategory, which sets category_, rebuilds the columns and reads the entries from the
 * store; a move on the right copies a job title into the boxes. Add and rename share storeTyped,
 * and after a successful write the list is read again, not patched. When the window is a picker,
 * activating an entry of the opener's category leaves its text in picked_ and accepts the dialog.
 */
#include "stock/ui/PresetsWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "widgets/CursorTableView.h"
#include "widgets/FormControls.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {

const QString kDuplicate = QStringLiteral("增加失败!有重名!");

// The switch names each opener and has no default, so a compiler can warn when a new one is left
// out. The return after it serves only a value outside the enum.
PresetCategory firstCategory(PresetsWindow::Opener opener) {
    switch (opener) {
        case PresetsWindow::Opener::Menu:
            return PresetCategory::Brand;
        case PresetsWindow::Opener::FaultPicker:
            return PresetCategory::Fault;
        case PresetsWindow::Opener::RepairMeasuresPicker:
            return PresetCategory::FaultCause;
    }
    return PresetCategory::Brand;
}

// The category a picker hands entries of; nothing for the menu.
std::optional<PresetCategory> pickCategory(PresetsWindow::Opener opener) {
    // firstCategory gives the menu a category too, so the menu must be singled out here; otherwise
    // activating a brand there would close the window as a pick.
    if (opener == PresetsWindow::Opener::Menu) return std::nullopt;
    return firstCategory(opener);
}

CursorTableView* grid(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    CursorTableView* view = makeRowGrid(name, model, parent);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// The row the user (or the program) selected; -1 when none is. A row the
// focus alone made current is not selected.
int selectedRow(const QAbstractItemView* view) {
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Makes the row current and selects it in the same call. selectedRow reads the selection, so
// moving the current index alone would leave the window acting as if nothing were chosen.
void putCursorOn(QAbstractItemView* view, int row) {
    view->selectionModel()->setCurrentIndex(
        view->model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The entries' grid: the category's name over the texts, and for job titles
// the base salary.
QVector<RecordColumn<PresetEntry>> entryColumns(PresetCategory category) {
    using C = RecordColumn<PresetEntry>;
    // Both columns are returned for every category, and showCategory hides column 1 outside job
    // titles. The salary must therefore stay at index 1.
    return {
        C(PresetStore::categoryText(category), [](const PresetEntry& e) { return e.text; }),
        C(
            QStringLiteral("基本工资"), [](const PresetEntry& e) { return numberText(e.salary); },
            Qt::AlignRight | Qt::AlignVCenter)};
}

}  // namespace

PresetsWindow::PresetsWindow(AppContext& ctx, Session& session, Opener opener, QWidget* parent)
    : QDialog(parent), ctx_(ctx), store_(session.db()), opener_(opener) {
    // Must exist before the first cursor move, because onEntryMoved calls it once a job title is
    // shown.
    unsaved_ = new UnsavedChanges(ctx_, this);
    buildUi();
    // The window always passes the first category before the opener's; each
    // cursor move shows its category.
    putCursorOn(categoryGrid_, 0);
    // Category values start at 1 and rows at 0, in the same order: the category with value 3 sits
    // in row 2.
    putCursorOn(categoryGrid_, int(firstCategory(opener_)) - 1);

    // Typed text is kept by 增加, or by 修改 when it was typed over a job
    // title the grid showed in the boxes.
    unsaved_->watch({content_, salary_});
    unsaved_->setSave([this] {
        if (category_ == PresetCategory::JobTitle && selectedEntry())
            onRename();
        else
            onAdd();
    });
    // The guards go on after the two opening cursor moves, so those run without them.
    unsaved_->guard(categoryGrid_);
    unsaved_->guard(entryGrid_);
    unsaved_->markClean();
    // A picker starts in the entries, where Enter takes one.
    if (opener_ == Opener::Menu)
        content_->setFocus();
    else
        entryGrid_->setFocus();
}

// In a QDialog the Escape key and the window's own close button also end in reject, so asking here
// covers them along with 关闭. A pick leaves through accept and does not pass this question.
void PresetsWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

void PresetsWindow::buildUi() {
    setObjectName(QStringLiteral("基本信息"));
    setWindowTitle(QStringLiteral("基本信息"));
    resize(419, 318);

    categoryModel_ = new RecordTableModel<PresetCategory>(this);
    categoryModel_->setColumns(
        {{QStringLiteral("基本信息"), [](PresetCategory c) { return PresetStore::categoryText(c); },
          Qt::AlignCenter}});
    QVector<PresetCategory> categories;
    // Fills the rows in the order of the enum values, 1 up to the count. The constructor computes
    // its start row from this, so sorting or skipping a category here would put the cursor on the
    // wrong one.
    for (int c = 1; c <= kPresetCategoryCount; ++c) categories.push_back(PresetCategory(c));
    categoryModel_->setRecords(categories, [](PresetCategory c) { return QVariant(int(c)); });
    categoryGrid_ = grid(QStringLiteral("基本表格"), categoryModel_, this);
    categoryGrid_->setFixedWidth(126);

    entryModel_ = new RecordTableModel<PresetEntry>(this);
    // A starting set of columns only; showCategory replaces it with the heading of the category
    // shown.
    entryModel_->setColumns(entryColumns(PresetCategory::JobTitle));
    entryGrid_ = grid(QStringLiteral("基本表格1"), entryModel_, this);

    auto* grids = new QHBoxLayout;
    grids->addWidget(categoryGrid_);
    grids->addWidget(entryGrid_, 1);

    content_ = new QLineEdit(this);
    content_->setObjectName(QStringLiteral("编_内容"));
    salaryLabel_ = new QLabel(QStringLiteral("基本工资"), this);
    salaryLabel_->setObjectName(QStringLiteral("标签_基本工资"));
    salary_ = new QLineEdit(this);
    salary_->setObjectName(QStringLiteral("编_基本工资"));
    // Limits typing to an optional minus, digits and one point. Unfinished input such as "-", "."
    // or an empty box still matches, so salaryFor has to parse the text again before it is stored.
    salary_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), salary_));
    salary_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("内  容"), this));
    fields->addWidget(content_, 1);
    fields->addWidget(salaryLabel_);
    fields->addWidget(salary_, 1);

    QPushButton* add = namedButton(QStringLiteral("按钮_增加"), QStringLiteral("增加"), this);
    QPushButton* rename = namedButton(QStringLiteral("按钮_修改"), QStringLiteral("修改"), this);
    QPushButton* remove = namedButton(QStringLiteral("按钮_删除"), QStringLiteral("删除"), this);
    QPushButton* close = namedButton(QStringLiteral("按钮4"), QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {add, rename, remove, close}) buttons->addWidget(b);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addLayout(grids, 1);
    root->addLayout(fields);
    root->addLayout(buttons);

    // These connections must be in place before the constructor moves the category cursor, since
    // that move is what first fills the entries.
    connect(categoryGrid_, &CursorTableView::cursorMoved, this, &PresetsWindow::onCategoryMoved);
    connect(entryGrid_, &CursorTableView::cursorMoved, this, &PresetsWindow::onEntryMoved);
    // A double click, or Enter on the selected entry.
    connect(entryGrid_, &CursorTableView::activated, this,
            [this](const QModelIndex& index) { onEntryActivated(index.row()); });
    connect(add, &QPushButton::clicked, this, &PresetsWindow::onAdd);
    connect(rename, &QPushButton::clicked, this, &PresetsWindow::onRename);
    connect(remove, &QPushButton::clicked, this, &PresetsWindow::onDelete);
    // reject is virtual, so the call through QDialog's member pointer still reaches the override
    // above and its question.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<PresetCategory> PresetsWindow::selectedCategory() const {
    const int row = selectedRow(categoryGrid_);
    if (row < 0) return std::nullopt;
    // Dereferenced without a check because the category rows are set once in buildUi and never
    // change, so a selected row has a record.
    return *categoryModel_->record(row);
}

const PresetEntry* PresetsWindow::selectedEntry() const {
    const int row = selectedRow(entryGrid_);
    return row < 0 ? nullptr : entryModel_->record(row);
}

// Also serves as the refresh after a write, called with the category already shown. category_ is
// set first because fillEntries reads from it.
void PresetsWindow::showCategory(PresetCategory category) {
    category_ = category;
    const bool jobTitles = category == PresetCategory::JobTitle;
    entryModel_->setColumns(entryColumns(category));
    entryGrid_->setColumnHidden(1, !jobTitles);
    // Title and salary share the width; another category's text takes it all.
    if (jobTitles) entryGrid_->setColumnWidth(0, 138);
    salaryLabel_->setVisible(jobTitles);
    salary_->setVisible(jobTitles);
    fillEntries();
}

void PresetsWindow::fillEntries() {
    // A failed read shows the message and then an empty list, so the previous category's entries
    // do not remain under the new heading.
    const Result<QVector<PresetEntry>> read = store_.entries(category_);
    if (!read) ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
    // The text is the entry's key in the store.
    entryModel_->setRecords(read.value_or(QVector<PresetEntry>{}),
                            [](const PresetEntry& e) { return QVariant(e.text); });
}

void PresetsWindow::onCategoryMoved(int row) {
    // A row without a record changes nothing: the category listed before stays.
    if (const PresetCategory* category = categoryModel_->record(row)) showCategory(*category);
}

void PresetsWindow::onEntryMoved(int row) {
    // Only a job title fills the boxes; other entries are typed afresh.
    const PresetEntry* entry = entryModel_->record(row);
    if (category_ != PresetCategory::JobTitle || !entry) return;
    content_->setText(entry->text);
    salary_->setText(numberText(entry->salary));
    // The boxes now hold exactly what is stored, so nothing typed is pending.
    unsaved_->markClean();
}

// Nothing means refused and already reported, while 0.0 is a real value to store; callers must
// test for presence and not for zero.
std::optional<double> PresetsWindow::salaryFor(PresetCategory category) {
    // Only job titles carry a salary.
    if (category != PresetCategory::JobTitle) return 0.0;
    // An empty or incomplete salary is refused like the database refuses a
    // duplicate, with the same message.
    const std::optional<double> salary = strictNumber(salary_->text());
    if (!salary) {
        ctx_.message(kDuplicate);
        return std::nullopt;
    }
    if (!isUsableAmount(*salary)) {
        ctx_.message(QStringLiteral("金额超出范围！"));
        salary_->setFocus();
        return std::nullopt;
    }
    return salary;
}

void PresetsWindow::onAdd() {
    // The category comes from the selected row, not from category_, so an add needs a visible
    // selection even though entries may be listed.
    const auto category = selectedCategory();
    if (!category) {
        ctx_.message(QStringLiteral("请选择基本信息!"));
        return;
    }
    storeTyped(
        *category, QStringLiteral("请输入需要增加的信息!"),
        [&](const QString& text, double salary) { return store_.add(*category, text, salary); });
}

// Checks run in order (text, salary, write), and the first to fail shows its message and ends the
// call. With a job title typed but the salary box empty, salaryFor reports it and write is never
// called. write runs before this returns, so the callers' lambdas may capture their locals by
// reference.
void PresetsWindow::storeTyped(PresetCategory category, const QString& emptyMessage,
                               const std::function<Result<void>(const QString&, double)>& write) {
    if (content_->text().isEmpty()) {
        ctx_.message(emptyMessage);
        return;
    }
    const auto salary = salaryFor(category);
    if (!salary) return;
    // A failed write leaves the boxes and their unsaved state as they are, so the text can be
    // corrected and tried again.
    if (!write(content_->text(), *salary)) {
        ctx_.message(kDuplicate);
        return;
    }
    // Comes before the refill, which can move the guarded entry cursor; by then the typed text is
    // already stored.
    unsaved_->markClean();
    showCategory(category);
}

std::optional<PresetsWindow::Chosen> PresetsWindow::chosenEntry(const QString& noEntryMessage) {
    const PresetEntry* entry = selectedEntry();
    if (!entry) {
        ctx_.message(noEntryMessage);
        return std::nullopt;
    }
    const auto category = selectedCategory();
    if (!category) {
        ctx_.message(QStringLiteral("请选择要基本信息!"));
        return std::nullopt;
    }
    // Hands out a copy of the text. The entry pointer leads into the model, whose records
    // fillEntries replaces.
    return Chosen{*category, entry->text};
}

void PresetsWindow::onRename() {
    const auto chosen = chosenEntry(QStringLiteral("请选择要修改的数据!"));
    if (!chosen) return;
    storeTyped(chosen->category, QStringLiteral("请输入需要修改的信息!"),
               [&](const QString& text, double salary) {
                   // chosen->text is the key the entry has now; text is the one typed in the box
                   // to replace it.
                   return store_.rename(chosen->category, chosen->text, text, salary);
               });
}

void PresetsWindow::onDelete() {
    const auto chosen = chosenEntry(QStringLiteral("请选择要删除的数据!"));
    if (!chosen) return;
    // The entry is removed by its text within the category. On failure the list stays as it was;
    // on success it is read again.
    if (!store_.remove(chosen->category, chosen->text)) {
        ctx_.message(QStringLiteral("删除失败!"));
        return;
    }
    showCategory(chosen->category);
}

// Takes an entry only while the opener's own category is listed. A fault picker moved over to the
// brands ignores a double click there, and the menu ignores it everywhere.
void PresetsWindow::onEntryActivated(int row) {
    const auto wanted = pickCategory(opener_);
    const PresetEntry* entry = entryModel_->record(row);
    if (!wanted || category_ != *wanted || !entry) return;
    // Set before accept, so that code running as the dialog finishes can already read pickedText.
    picked_ = entry->text;
    accept();
}

}  // namespace rs
