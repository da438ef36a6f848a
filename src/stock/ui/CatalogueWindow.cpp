/*
 * Shows a two-level catalogue and edits it through the store. A cursor move in the name grid sets
 * selectedName_, and the model list is then read for that name, so the listing and the model edits
 * go by the same value. After a successful add or removal the list it touched is read again from
 * the store instead of being patched in place. The two edit boxes are watched separately, and an
 * add marks only its own box clean.
 */
#include "stock/ui/CatalogueWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "widgets/CursorTableView.h"
#include "widgets/FormControls.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {

const QString kErrorCaption = QStringLiteral("错误");

}  // namespace

CatalogueWindow::CatalogueWindow(AppContext& ctx, Session& session, CatalogueKind kind,
                                 QWidget* parent)
    : QDialog(parent), ctx_(ctx), store_(session.db(), kind), kind_(kind) {
    // The widgets come first: fillNames() writes into the grid and the model list, and the
    // watchers below are attached to the edit boxes.
    buildUi();
    fillNames();
    unsavedName_ = new UnsavedChanges(ctx_, this);
    unsavedName_->watch(nameEdit_);
    // Saving runs the same slot as the button. The slot returns nothing, so a refused or failed
    // add shows only in the box not having been marked clean.
    unsavedName_->setSave([this] { onAddName(); });
    unsavedModel_ = new UnsavedChanges(ctx_, this);
    unsavedModel_->watch(modelEdit_);
    unsavedModel_->setSave([this] { onAddModel(); });
    // A model typed for one name must not go to another unasked.
    unsavedModel_->guard(nameGrid_);
    nameEdit_->setFocus();
}

void CatalogueWindow::reject() {
    // Both boxes must agree to the closing. The && stops at the first refusal, so the model is not
    // asked about once the name has kept the window open.
    if (unsavedName_->confirmLeave() && unsavedModel_->confirmLeave()) QDialog::reject();
}

void CatalogueWindow::buildUi() {
    const bool parts = kind_ == CatalogueKind::Parts;
    const QString title = parts ? QStringLiteral("配件信息") : QStringLiteral("家电信息");
    setObjectName(title);
    setWindowTitle(title);
    resize(443, 340);

    nameModel_ = new RecordTableModel<QString>(this);
    nameModel_->setColumns({{parts ? QStringLiteral("配件名称") : QStringLiteral("家电名称"),
                             [](const QString& name) { return name; }}});
    nameGrid_ = makeRowGrid(QStringLiteral("配件表格"), nameModel_, this);
    nameGrid_->horizontalHeader()->setStretchLastSection(true);
    nameGrid_->setFixedWidth(104);

    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("编_类别"));
    nameEdit_->setFixedWidth(104);
    QPushButton* addName =
        namedButton(QStringLiteral("超级按钮1"), QStringLiteral("增加类别"), this);
    QPushButton* removeName =
        namedButton(QStringLiteral("超级按钮2"), QStringLiteral("删除类别"), this);
    for (QPushButton* b : {addName, removeName}) b->setFixedWidth(104);

    auto* left = new QVBoxLayout;
    left->addWidget(nameGrid_, 1);
    left->addWidget(nameEdit_);
    left->addWidget(addName);
    left->addWidget(removeName);

    modelList_ = new QTreeWidget(this);
    modelList_->setObjectName(QStringLiteral("列_配件型号"));
    modelList_->setColumnCount(1);
    modelList_->setHeaderLabels({QStringLiteral("型号")});
    modelList_->setRootIsDecorated(false);
    modelList_->setSelectionMode(QAbstractItemView::SingleSelection);

    modelEdit_ = new QLineEdit(this);
    modelEdit_->setObjectName(QStringLiteral("编_型号"));
    // The parts catalogue selects the whole model text when the mouse is
    // released in it, so that typing replaces it.
    if (parts) modelEdit_->installEventFilter(this);
    QPushButton* addModel =
        namedButton(QStringLiteral("按钮_元件新增"), QStringLiteral("增 加"), this);
    QPushButton* removeModel =
        namedButton(QStringLiteral("按钮_元件删除"), QStringLiteral("删 除"), this);
    QPushButton* close = namedButton(QStringLiteral("按钮_关闭"), QStringLiteral("关 闭"), this);

    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(new QLabel(QStringLiteral("配件型号"), this));
    modelRow->addWidget(modelEdit_, 1);
    modelRow->addWidget(addModel);
    modelRow->addWidget(removeModel);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(close);

    auto* right = new QVBoxLayout;
    right->addWidget(modelList_, 1);
    right->addLayout(modelRow);
    right->addLayout(closeRow);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addLayout(left);
    root->addLayout(right, 1);

    connect(nameGrid_, &CursorTableView::cursorMoved, this, &CatalogueWindow::onNameMoved);
    connect(addName, &QPushButton::clicked, this, &CatalogueWindow::onAddName);
    connect(nameEdit_, &QLineEdit::returnPressed, this, &CatalogueWindow::onAddName);
    connect(removeName, &QPushButton::clicked, this, &CatalogueWindow::onRemoveName);
    connect(addModel, &QPushButton::clicked, this, &CatalogueWindow::onAddModel);
    connect(modelEdit_, &QLineEdit::returnPressed, this, &CatalogueWindow::onAddModel);
    connect(removeModel, &QPushButton::clicked, this, &CatalogueWindow::onRemoveModel);
    // reject() is virtual, so the button reaches the override above with its questions, as Escape
    // does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event) {
    // After the edit box has handled the release itself, which would undo a
    // selection made before it.
    if (watched == modelEdit_ && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, modelEdit_, &QLineEdit::selectAll);
    // The release is passed on, not consumed: the edit box handles it first, and the zero timer
    // selects the text once control is back in the event loop.
    return QDialog::eventFilter(watched, event);
}

void CatalogueWindow::fillNames() {
    const Result<QStringList> read = store_.names();
    if (!read) ctx_.message(kReadFailedText, kErrorCaption, MsgIcon::Error);
    // A failed read goes on as an empty list, so no names from an earlier read stay in the grid
    // beside the error message.
    const QStringList names = read.value_or(QStringList{});
    nameModel_->setRecords(names, [](const QString& name) { return QVariant(name); });
    // The selected name is found again by its text, as its row may have shifted. With A, B, C
    // listed and B selected the row is 1; once B is removed indexOf() gives -1 and the selection
    // is dropped.
    const int row = selectedName_ ? int(names.indexOf(*selectedName_)) : -1;
    if (row < 0) {
        selectedName_.reset();
        // No cursor is set on this path, so the model list is emptied here: showModels() only
        // clears it when no name is selected.
        showModels();
        return;
    }
    // The cursor move shows the name's models again.
    nameGrid_->selectionModel()->setCurrentIndex(
        nameModel_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CatalogueWindow::showModels() {
    // Clearing comes before the check and the read, so that neither a missing selection nor a
    // failed read leaves the previous name's models on show.
    modelList_->clear();
    if (!selectedName_) return;
    const Result<QStringList> read = store_.models(*selectedName_);
    if (!read) ctx_.message(kReadFailedText, kErrorCaption, MsgIcon::Error);
    const QStringList models = read.value_or(QStringList{});
    // The items are made without a parent; addTopLevelItems() hands them to the tree, which
    // deletes them in the next clear().
    QList<QTreeWidgetItem*> items;
    items.reserve(models.size());
    for (const QString& m : models) items << new QTreeWidgetItem(QStringList{m});
    modelList_->addTopLevelItems(items);
}

void CatalogueWindow::onNameMoved(int row) {
    // The name is copied into selectedName_, which therefore stays valid when fillNames() replaces
    // the records. Without a record at the row the selection is dropped, and the model slots then
    // refuse to write.
    if (const QString* name = nameModel_->record(row))
        selectedName_ = *name;
    else
        selectedName_.reset();
    showModels();
}

void CatalogueWindow::onAddName() {
    if (isBlank(nameEdit_->text())) {
        ctx_.message(QStringLiteral("请输入类别在添加！"));
        nameEdit_->setFocus();
        return;
    }
    // Only blankness has been checked; the text goes to the store as typed. The new name is not
    // selected here, since fillNames() looks for the earlier selection.
    if (!store_.addName(nameEdit_->text())) {
        ctx_.message(QStringLiteral("添加失败！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    // Reached only once the store has taken the name. The earlier returns leave the box as
    // unsaved, so its text is still asked about on closing.
    unsavedName_->markClean();
    fillNames();
}

void CatalogueWindow::onRemoveName() {
    if (!selectedName_) {
        ctx_.message(QStringLiteral("请选择一个要删除的记录！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    // Every answer but Ok ends here, before the store is touched.
    if (ctx_.message(QStringLiteral("确认要删除吗？这样做将会删除属于这个类别的所有型号！"),
                     QStringLiteral("确认删除"), MsgIcon::Question,
                     MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!store_.removeName(*selectedName_)) {
        ctx_.message(QStringLiteral("删除失败！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    // The removed name is no longer found in the fresh list, so this also drops the selection and
    // empties the model list.
    fillNames();
}

void CatalogueWindow::onAddModel() {
    if (isBlank(modelEdit_->text())) {
        ctx_.message(QStringLiteral("请输入型号名称！"), kErrorCaption, MsgIcon::Error);
        modelEdit_->setFocus();
        return;
    }
    // A model is only stored under a name the user has selected.
    if (!selectedName_) {
        ctx_.message(QStringLiteral("请选择一个类别！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    if (!store_.addModel(*selectedName_, modelEdit_->text())) {
        ctx_.message(QStringLiteral("增加失败！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    unsavedModel_->markClean();
    // Only the models of this name have changed, so the names are not read again and the grid's
    // cursor stays where it is.
    showModels();
}

void CatalogueWindow::onRemoveModel() {
    const QList<QTreeWidgetItem*> selected = modelList_->selectedItems();
    // The list allows a single selection, so first() below is the whole of it. The name is checked
    // as well, because a model is removed by name and model together and an empty optional must
    // not be dereferenced.
    if (selected.isEmpty() || !selectedName_) {
        ctx_.message(QStringLiteral("请选择一个要删除记录！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    if (!store_.removeModel(*selectedName_, selected.first()->text(0))) {
        ctx_.message(QStringLiteral("删除失败！"), kErrorCaption, MsgIcon::Error);
        return;
    }
    showModels();
}

}  // namespace rs
