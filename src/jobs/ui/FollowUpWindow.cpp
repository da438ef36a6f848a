/*
 * Lists finished jobs by page or by search and edits the follow-up record of the job under the
 * cursor. A page or a search result reaches the grid through showRows; a cursor move then loads
 * that job's record into the fields, or clears them when there is no row. shownJob_ ties the parts
 * together: it names the job that save() writes to and that a new list tries to keep selected.
 * Loading and clearing end by marking the fields clean, so that just the clerk's own typing counts
 * as unsaved.
 */
#include "jobs/ui/FollowUpWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "core/export/ListExportSource.h"
#include "jobs/Job.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/ProcessingControls.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/GridExport.h"
#include "widgets/PagerBar.h"
#include "widgets/RecordTableModel.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {

// The grid's columns, each showing one field of the line.
QVector<RecordColumn<FollowUpListRow>> gridColumns() {
    using R = FollowUpListRow;
    using Column = RecordColumn<R>;
    // The member pointer is captured by value, because the column calls its getter long after this
    // function has returned.
    auto date = [](const char16_t* header, QDateTime R::*field) {
        return Column(QString::fromUtf16(header),
                      [field](const R& r) { return dateTimeText(r.*field); });
    };
    // The two dates must stay at positions 1 and 2: buildUi sets the widths and buildPagerRow the
    // export kinds by these numbers.
    return QVector<Column>{Column(QStringLiteral("业务编号"),
                                  [](const R& r) { return jobNumberText(r.number); }),
                           date(u"接修日期", &R::intakeTime), date(u"完成时间", &R::completed)} +
           jobLineColumns<R>();
}

// The search drop-down, in the order of FollowUpSearchField.
const QStringList kSearchItems{QStringLiteral("业务编号"), QStringLiteral("序列号"),
                               QStringLiteral("客户名称"), QStringLiteral("电话")};

// A combo box whose text may be typed; the text is what is stored.
QComboBox* textCombo(const QString& name, const QStringList& items, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Qt makes the first item current when an empty combo box is filled; without this reset a
    // choice nobody made would look like input.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

void setComboText(QComboBox* c, const QString& text) {
    // A stored text that is not among the items gives index -1 and is still shown by the next
    // line. The index has to be set first, since changing it replaces the edit text.
    c->setCurrentIndex(c->findText(text, Qt::MatchExactly));
    c->setEditText(text);
}

}  // namespace

FollowUpWindow::FollowUpWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QDialog(parent), ctx_(ctx), store_(session.db()) {
    // Must exist before the list is first filled: that can move the cursor, and both outcomes of
    // onCursorMoved call markClean on it.
    unsaved_ = new UnsavedChanges(ctx_, this);
    buildUi();
    refreshList();
    caller_->addItems(store_.staffNames().value_or({}));
    caller_->setCurrentIndex(-1);
    caller_->setEditText(QString());

    unsaved_->watch({form_, caller_, result_, note_});
    // Only a shown job's follow-up can be saved.
    unsaved_->setActiveWhen([this] { return shownJob_.has_value(); });
    // Found by the object name given in buildFollowUpGroup; if the name changes there, this lookup
    // returns null.
    unsaved_->setSaveButton(findChild<QPushButton*>(QStringLiteral("按钮1")));
    unsaved_->guard(grid_);
    // No: the stored record comes back before the clerk moves on.
    unsaved_->setDiscard([this] {
        // The reload also marks the fields clean, so the discarded text is not asked about again.
        if (shownJob_) loadFollowUp(*shownJob_);
    });
    unsaved_->markClean();
    searchEdit_->setFocus();
}

void FollowUpWindow::reject() {
    // QDialog sends both Escape and the window's close button through reject(), so this one check
    // covers them; when it says no, the dialog stays open.
    if (unsaved_->confirmLeave()) QDialog::reject();
}

void FollowUpWindow::buildUi() {
    setObjectName(QStringLiteral("客户回访"));
    setWindowTitle(QStringLiteral("客户回访"));
    resize(618, 459);

    model_ = new RecordTableModel<FollowUpListRow>(this);
    model_->setColumns(gridColumns());
    grid_ = new CursorTableView(this);
    grid_->setObjectName(QStringLiteral("回访表格"));
    // Comes before any use of selectionModel(), because setting a model gives the view a new
    // selection model.
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    // Measured with the header's font, so the width follows the font in use; the sample text has
    // two digits for month, day, hour and minute, the longest form.
    const QFontMetrics metrics = grid_->horizontalHeader()->fontMetrics();
    // The dates read like 2011年12月31日23时59分.
    for (int c : {1, 2})
        grid_->setColumnWidth(
            c, metrics.horizontalAdvance(QStringLiteral("2000年12月31日23时59分")) + 12);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    root->addWidget(buildSearchRow());
    root->addWidget(grid_, 1);
    root->addWidget(buildPagerRow());
    root->addWidget(buildFollowUpGroup());

    // Connected before the constructor fills the list, so that a cursor move caused by the first
    // page already reaches the fields.
    connect(grid_, &CursorTableView::cursorMoved, this, &FollowUpWindow::onCursorMoved);
}

QWidget* FollowUpWindow::buildSearchRow() {
    // The position in kSearchItems is later cast to FollowUpSearchField, so the two orders must
    // agree.
    const JobSearchRow s = jobSearchRow(kSearchItems, this);
    searchField_ = s.field;
    searchEdit_ = s.text;
    connect(s.start, &QPushButton::clicked, this, &FollowUpWindow::search);
    connect(searchEdit_, &QLineEdit::returnPressed, this, &FollowUpWindow::search);
    return s.frame;
}

QWidget* FollowUpWindow::buildPagerRow() {
    pager_ = jobPager(this);
    // refreshList replaces the rows without asking about unsaved input; for a page change the
    // question is this check, while search() asks on its own.
    pager_->setLeaveCheck([this] { return unsaved_->confirmLeave(); });
    connect(pager_, &PagerBar::pageChosen, this, &FollowUpWindow::refreshList);
    // A page stands for every finished job; a search is exported as listed.
    const QVector<CellKind> kinds{CellKind::Text, CellKind::DateTime, CellKind::DateTime};
    // The function reads pageShown_ when it is called, not when the button is built, so the export
    // follows what the grid shows at that moment.
    pager_->addTrailing(new ExportButton(
        ctx_, QStringLiteral("客户回访"),
        [this, kinds]() -> std::unique_ptr<ExportSource> {
            if (!pageShown_) return gridExportSource(*model_, kinds);
            QVector<ExportColumn> columns = textColumns(model_->headers());
            // kinds covers the first three columns, the number and the two dates; the columns
            // after them keep the kind textColumns gave them.
            for (int c = 0; c < kinds.size(); ++c) columns[c].kind = kinds[c];
            return store_.exportFinished(columns);
        },
        pager_));
    return pager_;
}

QWidget* FollowUpWindow::buildFollowUpGroup() {
    auto* group = new QGroupBox(QStringLiteral("回访信息"), this);
    group->setObjectName(QStringLiteral("分组框1"));
    jobNumber_ = new QLineEdit(group);
    jobNumber_->setObjectName(QStringLiteral("编_业务编号"));
    jobNumber_->setReadOnly(true);
    jobNumber_->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(128, 224, 0); }"));
    form_ = textCombo(
        QStringLiteral("组_回访形式"),
        {QStringLiteral("电话回访"), QStringLiteral("邮件回访"), QStringLiteral("上门回访")},
        group);
    // Starts without items; the constructor adds the staff names from the store.
    caller_ = textCombo(QStringLiteral("组_回访人"), {}, group);
    result_ = textCombo(QStringLiteral("组_回访结果"),
                        {QStringLiteral("一般"), QStringLiteral("满意"), QStringLiteral("不满意")},
                        group);
    note_ = new QPlainTextEdit(group);
    note_->setObjectName(QStringLiteral("编_备注"));
    note_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the note.
    note_->setTabChangesFocus(true);
    note_->setFixedHeight(72);
    QPushButton* saveButton = button(QStringLiteral("按钮1"), QStringLiteral("保存"), group);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("业务编号"), jobNumber_);
    fields->addRow(QStringLiteral("回访形式"), form_);
    fields->addRow(QStringLiteral("回 访 人"), caller_);
    fields->addRow(QStringLiteral("回访结果"), result_);
    auto* remarks = new QFormLayout;
    remarks->addRow(QStringLiteral("备    注"), note_);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(saveButton);
    remarks->addRow(saveRow);

    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 4, 6, 4);
    row->addLayout(fields, 1);
    row->addLayout(remarks, 2);
    connect(saveButton, &QPushButton::clicked, this, &FollowUpWindow::save);
    return group;
}

// ---- The list ---------------------------------------------------------------

void FollowUpWindow::refreshList() {
    // A failed read is not told apart from an empty page in the grid: both show no rows, but the
    // failure hands showPageWindow a null window. pageShown_ is set either way, so the export
    // still stands for all finished jobs.
    const Result<FollowUpPage> page = store_.page(pager_->pageText());
    pageShown_ = true;
    showRows(page ? page->rows : QVector<FollowUpListRow>());
    showPageWindow(ctx_, *pager_, page ? &page->window : nullptr);
}

void FollowUpWindow::showRows(const QVector<FollowUpListRow>& rows) {
    // The job number becomes the key of each row, which findKey needs to find the shown job again
    // at its new position.
    model_->setRecords(rows, [](const FollowUpListRow& r) { return QVariant(r.number); });
    // The fields keep the shown job; the cursor stays on it while it is listed.
    const int row = shownJob_ ? model_->findKey(*shownJob_) : -1;
    if (row >= 0)
        grid_->selectionModel()->setCurrentIndex(
            model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FollowUpWindow::search() {
    const QString text = searchEdit_->text();
    // Tested before the question about unsaved input, so an empty search does not make the clerk
    // decide about the record first.
    if (isBlank(text)) {
        ctx_.message(QStringLiteral("搜索条件不能为空！"));
        searchEdit_->setFocus();
        return;
    }
    // Asked before the store is read, so a clerk who stays keeps the list and the fields as they
    // were.
    if (!unsaved_->confirmLeave()) return;
    // currentIndex() is -1 when nothing is chosen, which would be no valid field; it becomes 0,
    // the first entry.
    const auto field = FollowUpSearchField(std::max(0, searchField_->currentIndex()));
    const Result<QVector<FollowUpListRow>> found = store_.search(field, text);
    // Cleared before the failure return as well: after a failed search the export gives the
    // emptied grid and not every finished job.
    pageShown_ = false;
    if (!found) {
        showRows({});
        pager_->setSummary(QString());
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    const QVector<FollowUpListRow>& rows = *found;
    showRows(rows);
    // No match is a normal result, reported in the pager's summary; a message box is kept for a
    // failed read.
    pager_->setSummary(rows.isEmpty() ? QStringLiteral("没有搜索到相关记录")
                                      : QStringLiteral("共搜索到%1条记录").arg(rows.size()));
}

// ---- The follow-up record ---------------------------------------------------

void FollowUpWindow::onCursorMoved(int row) {
    // There is no record when the cursor is on no row; the fields are then emptied so they cannot
    // be saved to the job shown before.
    const FollowUpListRow* line = model_->record(row);
    if (!line) {
        clearFields();
        return;
    }
    // The cursor kept on the shown job after a new list must not replace
    // what the clerk has typed for it.
    if (shownJob_ == line->number) return;
    loadFollowUp(line->number);
}

void FollowUpWindow::clearFields() {
    // With no shown job save() refuses and the unsaved check is inactive.
    shownJob_.reset();
    jobNumber_->clear();
    for (QComboBox* c : {caller_, result_, form_}) setComboText(c, QString());
    note_->setPlainText(QString());
    // Has to come last, because emptying the watched fields above changes them.
    unsaved_->markClean();
}

// Overwrites the fields without asking, so unsaved input must be settled before this is called.
void FollowUpWindow::loadFollowUp(qint64 number) {
    shownJob_ = number;
    jobNumber_->setText(jobNumberText(number));
    // A job that has not been picked up has no follow-up: empty fields.
    const FollowUp f = ctx_.foundOrTold(store_.find(number)).value_or(FollowUp{});
    setComboText(caller_, f.caller);
    setComboText(result_, f.result);
    setComboText(form_, f.form);
    note_->setPlainText(f.note);
    unsaved_->markClean();
}

void FollowUpWindow::save() {
    if (!shownJob_) {
        ctx_.message(QStringLiteral("请选择一个回访记录！"));
        return;
    }
    // The three choices are required, while the note may stay empty.
    if (caller_->currentText().isEmpty() || result_->currentText().isEmpty() ||
        form_->currentText().isEmpty()) {
        ctx_.message(QStringLiteral("请填写回访记录！"));
        return;
    }
    // Filled by position: form, caller, result, note. All four are texts, so a swapped pair would
    // compile and store values in the wrong fields. When the save fails the fields are not marked
    // clean, so the typed text stays and leaving still asks.
    const FollowUp f{form_->currentText(), caller_->currentText(), result_->currentText(),
                     note_->toPlainText()};
    // A job without a follow-up row (not picked up yet) cannot take one:
    // saying nothing would lose what was typed without a word.
    if (store_.save(*shownJob_, f) != FollowUpStore::SaveResult::Saved)
        ctx_.message(QStringLiteral("出错了~！"));
    else
        unsaved_->markClean();
}

}  // namespace rs
