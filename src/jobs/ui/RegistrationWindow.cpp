/*
 * Runs the intake form of a repair job in two modes, told apart by edit_: registering a new job or
 * correcting a stored one. Both constructors build the widgets, fill the choice lists, set the
 * starting values and finally mark the form clean. While registering, photos, condition marks and
 * signature are held in the window until submit hands them to the store together with the job, and
 * a timer looks up the customer's history and an earlier repair's warranty. While correcting,
 * photos and signature are stored at once, and submit writes only the intake fields and the marks.
 */
#include "jobs/ui/RegistrationWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/ClerkSettings.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "jobs/JobCondition.h"
#include "jobs/JobSignature.h"
#include "jobs/ui/ConditionChecklist.h"
#include "jobs/ui/CustomerHistoryPanel.h"
#include "jobs/ui/MachineLabel.h"
#include "jobs/ui/PhotoStrip.h"
#include "jobs/ui/SignaturePad.h"
#include "stock/PresetStore.h"
#include "widgets/FieldOrder.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {

QLineEdit* lineEdit(const QString& name, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // A maxLength of 0 means no limit of its own: the field keeps Qt's default.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// Every combo box of the window takes typed text and stores its text as is.
QComboBox* comboBox(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(8);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QDateEdit* dateEdit(const QString& name, const QDate& date, QWidget* parent) {
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Shows a text whether or not the list offers it. For a text not in the list findText gives -1,
// which selects nothing, and the edit text still carries the value, so a stored brand that has
// since left the list is shown and saved unchanged. The index must be set first, because setting
// it overwrites the edit text.
void setComboText(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text, Qt::MatchExactly));
    c->setEditText(text);
}

void clearCombo(QComboBox* c) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

}  // namespace

RegistrationWindow::RegistrationWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      session_(session),
      store_(session.db()),
      pickers_(ctx.services<JobPickers>(session)) {
    buildUi();
    fillLists();
    photos_->holdForNewJob();
    submitButton_->setText(QStringLiteral("登记"));
    showNextNumber();
    const QString clock = clockText(ctx_.now().time());
    intakeClock_->setText(clock);
    appointmentClock_->setText(clock);
    // Comes last, so that nothing filled in above can count as a change by the clerk.
    unsaved_->markClean();
}

// edit_ is set in the initializer list because buildUi already reads it: it enables the label
// button and leaves the customer lookup unconnected for a stored job.
RegistrationWindow::RegistrationWindow(AppContext& ctx, Session& session, EditJob edit,
                                       QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      session_(session),
      store_(session.db()),
      edit_(edit),
      pickers_(ctx.services<JobPickers>(session)) {
    buildUi();
    fillLists();
    submitButton_->setText(QStringLiteral("修改"));
    loadJob(edit.number);
    photos_->showJob(edit.number);
    // Opens the folded panel only when the job has something in it. The photos must be loaded by
    // showJob before their number is asked.
    if (photos_->size() > 0 || !checklist_->marks().isEmpty()) showExtras(true);
    unsaved_->markClean();
}

// The close button, Esc and the window's own close control all arrive here; when confirmLeave
// declines, the window stays open with its fields as they are.
void RegistrationWindow::reject() {
    if (unsaved_->confirmLeave()) QDialog::reject();
}

// Called at the end of buildUi, since it lists the finished widgets. It also creates unsaved_,
// which the checklist and photo handlers connected earlier use, so neither may fire before this
// has run.
void RegistrationWindow::setUpKeyboard() {
    unsaved_ = new UnsavedChanges(ctx_, this);
    // The checklist, the photos and the signature are not in this list; they report their changes
    // through markDirty instead.
    unsaved_->watch({intakeKind_,  intakeDate_, intakeClock_, appointmentDate_, appointmentClock_,
                     name_,        phone_,      mobile_,      email_,           address_,
                     technician_,  brand_,      machine_,     model_,           casing_,
                     accessories_, fault_,      warranty_,    purchaseDate_,    makerOrderNo_,
                     serial_});
    unsaved_->setSaveButton(submitButton_);
    // Tab and Enter follow the form: the intake times, the customer, the
    // technician, the appliance column, then 登记. The clerk starts at the
    // customer's name.
    FieldOrder::install(
        {intakeKind_,
         intakeDate_,
         intakeClock_,
         appointmentDate_,
         appointmentClock_,
         name_,
         customerPick_,
         phone_,
         mobile_,
         email_,
         address_,
         technician_,
         brand_,
         machine_,
         model_,
         casing_,
         accessories_,
         fault_,
         faultPick_,
         warranty_,
         purchaseDate_,
         makerOrderNo_,
         serial_,
         checklist_->table(),
         photos_->list(),
         signButton_,
         submitButton_,
         closeButton_},
        {intakeKind_,  intakeDate_, intakeClock_, appointmentDate_, appointmentClock_,
         name_,        phone_,      mobile_,      email_,           address_,
         technician_,  brand_,      machine_,     model_,           casing_,
         accessories_, fault_,      warranty_,    purchaseDate_,    makerOrderNo_,
         serial_},
        submitButton_);
    // Leaves the read-only number out of the Tab order, while a click can still select it for
    // copying.
    numberEdit_->setFocusPolicy(Qt::ClickFocus);
    name_->setFocus();
}

void RegistrationWindow::buildUi() {
    setWindowTitle(QStringLiteral("维修业务[接机登记]"));
    setObjectName(QStringLiteral("维修业务[接机登记]"));
    resize(659, 378);

    const QDate today = ctx_.today();
    numberEdit_ = lineEdit(QStringLiteral("编_业务编号"), 0, this);
    numberEdit_->setReadOnly(true);
    numberEdit_->setAlignment(Qt::AlignCenter);
    numberEdit_->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(128, 224, 0); }"));
    intakeKind_ = comboBox(QStringLiteral("组_接修类型"), this);
    intakeKind_->addItems(intakeKinds());
    // Adding items to an empty combo box makes the first one current; -1 leaves the kind open
    // until the clerk chooses.
    intakeKind_->setCurrentIndex(-1);
    intakeDate_ = dateEdit(QStringLiteral("日_接修日期"), today, this);
    intakeClock_ = lineEdit(QStringLiteral("编_1"), 0, this);
    appointmentDate_ = dateEdit(QStringLiteral("日_预约时间"), today, this);
    appointmentClock_ = lineEdit(QStringLiteral("编_2"), 0, this);
    for (QLineEdit* clock : {intakeClock_, appointmentClock_}) {
        clock->setFrame(false);
        clock->setFixedWidth(52);
        clock->setAlignment(Qt::AlignCenter);
    }
    name_ = lineEdit(QStringLiteral("编_姓名"), 0, this);
    phone_ = lineEdit(QStringLiteral("编_电话"), 15, this);
    mobile_ = lineEdit(QStringLiteral("编_手机"), 11, this);
    // The pattern also matches an empty text, so a customer without a mobile number can be
    // entered.
    mobile_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,11}")), mobile_));
    email_ = lineEdit(QStringLiteral("编_电子邮件"), 255, this);
    address_ = lineEdit(QStringLiteral("编_地址"), 255, this);
    technician_ = comboBox(QStringLiteral("组_技术员"), this);
    brand_ = comboBox(QStringLiteral("组_维修品牌"), this);
    machine_ = comboBox(QStringLiteral("组_机器"), this);
    model_ = comboBox(QStringLiteral("组_型号"), this);
    casing_ = comboBox(QStringLiteral("组_外观"), this);
    accessories_ = comboBox(QStringLiteral("组_附件"), this);
    fault_ = lineEdit(QStringLiteral("组_故障"), 255, this);
    warranty_ = comboBox(QStringLiteral("组_保修类型"), this);
    warranty_->addItems(warrantyTypes());
    // The first type stands for "not chosen yet": checkWarranty may replace it, but no other type
    // the clerk has picked.
    warranty_->setCurrentIndex(0);
    purchaseDate_ = dateEdit(QStringLiteral("日_购机时间"), today, this);
    makerOrderNo_ = lineEdit(QStringLiteral("编_厂家单号"), 255, this);
    serial_ = lineEdit(QStringLiteral("编_备注"), 255, this);

    auto* customerPick = customerPick_ = new QPushButton(QStringLiteral("选择"), this);
    customerPick->setObjectName(QStringLiteral("按_客户选择"));
    auto* faultPick = faultPick_ = new QPushButton(QStringLiteral("选择"), this);
    faultPick->setObjectName(QStringLiteral("按_故障选择"));
    for (QPushButton* b : {customerPick, faultPick}) {
        b->setAutoDefault(false);
        b->setFixedWidth(48);
    }

    auto withButton = [this](QWidget* field, QWidget* extra) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(field, 1);
        row->addWidget(extra);
        return row;
    };

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Each row takes either a single widget or, with a null field, a layout of two widgets. Only a
    // single widget becomes the label's buddy. The control goes into the column after its label,
    // so the left half uses columns 0 and 1 and the right half 2 and 3.
    auto addRow = [&](int row, int col, const QString& label, QWidget* field, QLayout* layout) {
        auto* l = new QLabel(label, this);
        grid->addWidget(l, row, col);
        if (field) {
            l->setBuddy(field);
            grid->addWidget(field, row, col + 1);
        } else {
            grid->addLayout(layout, row, col + 1);
        }
    };
    addRow(0, 0, QStringLiteral("业务编号"), numberEdit_, nullptr);
    addRow(1, 0, QStringLiteral("接修类型"), intakeKind_, nullptr);
    addRow(2, 0, QStringLiteral("接修日期"), nullptr, withButton(intakeDate_, intakeClock_));
    addRow(3, 0, QStringLiteral("预约时间"), nullptr,
           withButton(appointmentDate_, appointmentClock_));
    addRow(4, 0, QStringLiteral("客户名称"), nullptr, withButton(name_, customerPick));
    addRow(5, 0, QStringLiteral("联系电话"), phone_, nullptr);
    addRow(6, 0, QStringLiteral("手    机"), mobile_, nullptr);
    addRow(7, 0, QStringLiteral("电子邮件"), email_, nullptr);
    addRow(8, 0, QStringLiteral("地    址"), address_, nullptr);
    addRow(9, 0, QStringLiteral("维修人员"), technician_, nullptr);
    addRow(0, 2, QStringLiteral("维修品牌"), brand_, nullptr);
    addRow(1, 2, QStringLiteral("维修机器"), machine_, nullptr);
    addRow(2, 2, QStringLiteral("机器型号"), model_, nullptr);
    addRow(3, 2, QStringLiteral("机器外观"), casing_, nullptr);
    addRow(4, 2, QStringLiteral("随机附件"), accessories_, nullptr);
    addRow(5, 2, QStringLiteral("报修故障"), nullptr, withButton(fault_, faultPick));
    addRow(6, 2, QStringLiteral("保修类型"), warranty_, nullptr);
    addRow(7, 2, QStringLiteral("购机时间"), purchaseDate_, nullptr);
    addRow(8, 2, QStringLiteral("厂家单号"), makerOrderNo_, nullptr);
    addRow(9, 2, QStringLiteral("序 列 号"), serial_, nullptr);

    // What the machine looks like: the checklist and the photos, stored with
    // the job.
    // Folded away until the clerk opens it (外观/照片), so that the form is
    // as compact as ever for a shop that takes no photos.
    auto* extras = extras_ = new QTabWidget(this);
    extras->setObjectName(QStringLiteral("选择夹_外观"));
    // showExtras adds this height to the window and takes it off again, so it has to stay the same
    // whether the panel is open or folded.
    extras->setFixedHeight(240);
    extras->hide();
    checklist_ = new ConditionChecklist(extras);
    photos_ = new PhotoStrip(ctx_, session_.db(), extras);
    extras->addTab(checklist_, QStringLiteral("外观检查"));
    extras->addTab(photos_, QStringLiteral("照片"));
    // The marks are written only by submit, in both modes, so ticking one always leaves something
    // unsaved.
    connect(checklist_, &ConditionChecklist::edited, this, [this] { unsaved_->markDirty(); });
    connect(photos_, &PhotoStrip::photosChanged, this, [this, extras] {
        // On a stored job the strip has already written the change, so there is nothing left to
        // save. While registering, the pictures are only held and would be lost on leaving.
        if (!edit_) unsaved_->markDirty();
        extras->setTabText(1, photos_->size() > 0 ? QStringLiteral("照片(%1)").arg(photos_->size())
                                                  : QStringLiteral("照片"));
    });

    auto* buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("外形框2"));
    buttons->setFrameShape(QFrame::StyledPanel);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(6, 4, 6, 4);
    submitButton_ = new QPushButton(buttons);
    submitButton_->setObjectName(QStringLiteral("按钮_登记"));
    submitButton_->setAutoDefault(false);
    auto* close = closeButton_ = new QPushButton(QStringLiteral("关闭"), buttons);
    close->setObjectName(QStringLiteral("按钮_关闭"));
    close->setAutoDefault(false);
    signButton_ = new QPushButton(QStringLiteral("客户签名…"), buttons);
    signButton_->setObjectName(QStringLiteral("按钮_客户签名"));
    signButton_->setAutoDefault(false);
    signButton_->setToolTip(QStringLiteral("客户在签名板上签名，确认机器状况并同意维修条款"));
    signState_ = new QLabel(QStringLiteral("客户未签名"), buttons);
    signState_->setObjectName(QStringLiteral("标_签名状态"));
    extrasButton_ = new QPushButton(QStringLiteral("外观/照片 ▾"), buttons);
    extrasButton_->setObjectName(QStringLiteral("按钮_外观照片"));
    extrasButton_->setAutoDefault(false);
    extrasButton_->setCheckable(true);
    connect(extrasButton_, &QPushButton::toggled, this, &RegistrationWindow::showExtras);
    buttonRow->addWidget(extrasButton_);
    buttonRow->addWidget(signButton_);
    buttonRow->addWidget(signState_);
    buttonRow->addStretch(1);
    // The machine's label of the job just registered (or corrected): one key.
    labelButton_ = new QPushButton(QStringLiteral("打印标签(F8)"), buttons);
    labelButton_->setObjectName(QStringLiteral("按钮_打印机器标签"));
    labelButton_->setAutoDefault(false);
    labelButton_->setShortcut(QKeySequence(Qt::Key_F8));
    // A stored job has its number already. While registering, the button (and with it F8) waits
    // until submit has stored a job and set lastRegistered_, and from then on prints the label of
    // the latest one, even though the form has been emptied.
    labelButton_->setEnabled(edit_.has_value());
    connect(labelButton_, &QPushButton::clicked, this, [this] {
        if (edit_)
            previewMachineLabel(ctx_, session_, edit_->number);
        else if (lastRegistered_)
            previewMachineLabel(ctx_, session_, *lastRegistered_);
    });
    buttonRow->addWidget(labelButton_);
    buttonRow->addWidget(submitButton_);
    buttonRow->addWidget(close);

    // A machine brought back under an earlier job's warranty.
    warrantyReturn_ = new QLabel(this);
    warrantyReturn_->setObjectName(QStringLiteral("标_返修提示"));
    warrantyReturn_->setStyleSheet(QStringLiteral("QLabel { color: rgb(200, 0, 0); }"));
    warrantyReturn_->setTextFormat(Qt::PlainText);
    warrantyReturn_->setWordWrap(true);
    warrantyReturn_->hide();
    grid->addWidget(warrantyReturn_, 10, 0, 1, 4);

    // The customer's history: beside the form once there is some.
    history_ = new CustomerHistoryPanel(this);
    history_->setFixedWidth(360);
    history_->hide();
    connect(history_, &CustomerHistoryPanel::picked, this, &RegistrationWindow::fillFromHistory);
    connect(history_, &CustomerHistoryPanel::left, this, [this] { name_->setFocus(); });
    auto* historyKey = new QShortcut(QKeySequence(Qt::Key_F9), this);
    // F9 does nothing while the customer has no history, as the list is hidden then.
    connect(historyKey, &QShortcut::activated, this, [this] {
        if (history_->isVisible()) history_->list()->setFocus();
    });
    // Waits for a pause in typing, since each start begins the 300 ms anew: with keys at 0, 100
    // and 200 ms, the database is asked once, at about 500 ms.
    lookUp_ = new QTimer(this);
    lookUp_->setSingleShot(true);
    lookUp_->setInterval(300);
    connect(lookUp_, &QTimer::timeout, this, [this] {
        lookUpCustomer();
        checkWarranty();
    });
    if (!edit_) {
        // textEdited comes from the user's editing and not from setText. Filling these fields from
        // the history therefore does not start a lookup that would replace the list being picked
        // from.
        for (QLineEdit* e : {name_, phone_, mobile_, serial_})
            connect(e, &QLineEdit::textEdited, lookUp_, qOverload<>(&QTimer::start));
        // Unlike textEdited, this signal also reports changes made by the program, so setting or
        // clearing the machine in code starts the timer too. clearPerJobFields stops it for that
        // reason.
        connect(machine_, &QComboBox::currentTextChanged, lookUp_, qOverload<>(&QTimer::start));
    }

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addLayout(grid, 1);
    top->addWidget(history_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 8);
    outer->setSpacing(8);
    outer->addLayout(top);
    outer->addWidget(extras);
    outer->addStretch(1);
    outer->addWidget(buttons);

    // activated is sent for the user's choice only, not for setCurrentIndex. Code that sets the
    // machine itself, such as loadJob and fillFromHistory, has to see to the model list on its
    // own.
    connect(machine_, &QComboBox::activated, this, &RegistrationWindow::machineChosen);
    connect(customerPick, &QPushButton::clicked, this, &RegistrationWindow::pickCustomer);
    connect(faultPick, &QPushButton::clicked, this, &RegistrationWindow::pickFault);
    connect(submitButton_, &QPushButton::clicked, this, &RegistrationWindow::submit);
    connect(signButton_, &QPushButton::clicked, this, &RegistrationWindow::sign);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setUpKeyboard();
}

void RegistrationWindow::fillLists() {
    // Lists that cannot be read are offered empty; the clerk can still type.
    const IntakeChoices choices = store_.intakeChoices().value_or({});
    const std::pair<QComboBox*, const QStringList*> lists[] = {
        {brand_, &choices.brands},
        {machine_, &choices.machines},
        {casing_, &choices.casings},
        {technician_, &choices.technicians},
        {accessories_, &choices.accessories}};
    for (const auto& [box, items] : lists) {
        box->addItems(*items);
        // addItems has just made the first entry current; without this an untouched field would be
        // stored with the first brand, machine or technician of its list.
        clearCombo(box);
    }
    checklist_->setItems(
        PresetStore(session_.db()).texts(PresetCategory::Condition).value_or(QStringList()));
}

// The number shown is a forecast and reserves nothing. The one that counts is returned by
// store_.insert, and submit tells the clerk when the two differ. When no number can be read, the
// bare prefix is shown.
void RegistrationWindow::showNextNumber() {
    const auto next = store_.nextJobNumber();
    numberEdit_->setText(next ? jobNumberText(*next) : QStringLiteral("YW-"));
}

void RegistrationWindow::loadJob(qint64 number) {
    numberEdit_->setText(jobNumberText(number));
    // Two outcomes are kept apart: a failed Result is a read error and is reported, while an empty
    // optional inside a good Result means there is no such job, and the fields keep what buildUi
    // gave them.
    const Result<std::optional<Job>> found = store_.find(number);
    if (!found) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    const std::optional<Job>& job = *found;
    if (!job) return;
    // A job without a stored time shows today and the current time.
    const QDateTime now = ctx_.now();
    const QDateTime intake = job->intakeTime.isValid() ? job->intakeTime : now;
    const QDateTime appointment = job->appointment.isValid() ? job->appointment : now;
    intakeDate_->setDate(intake.date());
    intakeClock_->setText(clockText(intake.time()));
    appointmentDate_->setDate(appointment.date());
    appointmentClock_->setText(clockText(appointment.time()));
    name_->setText(job->customer);
    phone_->setText(job->phone);
    mobile_->setText(job->mobile);
    email_->setText(job->email);
    address_->setText(job->address);
    serial_->setText(job->serial);
    fault_->setText(job->fault);
    setComboText(accessories_, job->accessories);
    setComboText(casing_, job->casing);
    setComboText(machine_, job->machine);
    // The model list offers the loaded machine's models.
    model_->addItems(store_.modelsOf(job->machine).value_or({}));
    // Has to follow addItems, which makes the first model current when it fills the empty box.
    setComboText(model_, job->model);
    setComboText(technician_, job->technician);
    setComboText(intakeKind_, job->intakeKind);
    setComboText(brand_, job->brand);
    setComboText(warranty_, job->warranty);
    purchaseDate_->setDate(job->purchaseDate.isValid() ? job->purchaseDate : ctx_.today());
    makerOrderNo_->setText(job->makerOrderNo);
    checklist_->showMarks(JobCondition(session_.db()).marks(number).value_or({}));
    const auto signature =
        JobSignatures(session_.db()).find(number, SignatureOccasion::Intake).value_or(std::nullopt);
    // A signature that cannot be read counts as none here, so the button stays enabled; if the
    // save then ends in a Conflict, sign has a message of its own for it.
    showSignatureState(signature.has_value());
}

// Reached from the button's toggled signal and from the constructor. setChecked below can send
// toggled and so call this method again: with the window on screen the first test ends that second
// call, and before the window is shown it works out the same size, because the height changes only
// in the last step.
void RegistrationWindow::showExtras(bool shown) {
    if (shown == extras_->isVisible()) return;
    // The window grows by the panel and gives the room back when it folds.
    const int grow = extras_->height() + layout()->spacing();
    const int before = height();
    extras_->setVisible(shown);
    extrasButton_->setChecked(shown);
    extrasButton_->setText(shown ? QStringLiteral("外观/照片 ▴") : QStringLiteral("外观/照片 ▾"));
    resize(width(), std::max(minimumSizeHint().height(), before + (shown ? grow : -grow)));
}

// For a job not yet registered the button stays enabled after signing, so the customer can sign
// again and the new strokes replace the held ones.
void RegistrationWindow::showSignatureState(bool signed_) {
    signState_->setText(signed_ ? QStringLiteral("客户已签名") : QStringLiteral("客户未签名"));
    // A stored signature is evidence: it is not signed again.
    signButton_->setEnabled(!(edit_ && signed_));
}

// A cancelled pad returns nothing and leaves an earlier signature as it was. While registering,
// the strokes wait in intakeSignature_ for submit; on a stored job they are saved here at once, so
// the form is not marked as changed.
void RegistrationWindow::sign() {
    const auto strokes = askSignature(ctx_, SignatureOccasion::Intake,
                                      readShopDetails(session_.paths().settingsFile()).terms, this);
    if (!strokes) return;
    if (!edit_) {
        // Stored with the job when it is registered.
        intakeSignature_ = strokes;
        unsaved_->markDirty();
        showSignatureState(true);
        return;
    }
    const Result<void> saved =
        JobSignatures(session_.db())
            .save(edit_->number, SignatureOccasion::Intake, *strokes, ctx_.now());
    if (!saved) {
        ctx_.message(saved.kind() == FailureKind::Conflict ? QStringLiteral("该业务已有接机签名！")
                                                           : QStringLiteral("签名保存失败！"));
        return;
    }
    showSignatureState(true);
}

MachineKey RegistrationWindow::machineKey() const {
    return {phone_->text(), mobile_->text(), machine_->currentText(), serial_->text()};
}

void RegistrationWindow::lookUpCustomer() {
    // The guard is needed although typing starts no lookup on a stored job: pickCustomer starts
    // the timer in either mode.
    if (edit_) return;
    const Result<QVector<HistoryEntry>> found =
        CustomerHistory(session_.db())
            .find(name_->text(), phone_->text(), mobile_->text(), ctx_.today());
    // An unreadable history is no reason to stop a registration.
    showHistory(found.value_or(QVector<HistoryEntry>()));
}

// The entries are replaced before the visibility test, so a list that stays open still shows the
// new result. Only a change between some and no entries resizes the window: the list is 360 wide
// and the row's spacing is 8, so a window of 659 widens to 1027.
void RegistrationWindow::showHistory(const QVector<HistoryEntry>& entries) {
    const bool shown = !entries.isEmpty();
    history_->showEntries(entries);
    if (shown == history_->isVisible()) return;
    // The window widens by the list and gives the room back without it.
    const int grow = history_->width() + 8;
    const int before = width();
    history_->setVisible(shown);
    // Makes the layout take the shown or hidden list into account before the minimum size hint is
    // read below.
    layout()->activate();
    resize(std::max(minimumSizeHint().width(), before + (shown ? grow : -grow)), height());
}

void RegistrationWindow::fillFromHistory(const HistoryEntry& e) {
    name_->setText(e.name);
    phone_->setText(e.phone);
    mobile_->setText(e.mobile);
    // A sale without an e-mail address leaves the one already in the form alone; the other kinds
    // of entry overwrite it even with an empty one.
    if (!e.email.isEmpty() || e.kind != HistoryEntry::Kind::Sale) email_->setText(e.email);
    address_->setText(e.address);
    QList<QWidget*> touched{name_, phone_, mobile_, email_, address_};
    if (e.kind == HistoryEntry::Kind::Job) {
        // The same machine again: its brand, type, model and serial number.
        setComboText(brand_, e.brand);
        setComboText(machine_, e.machine);
        // Setting the machine in code does not send activated, so the model list is refilled by
        // hand, and before the model is set, so that the model can be found among this machine's
        // entries.
        machineChosen();
        setComboText(model_, e.model);
        serial_->setText(e.serial);
        touched << brand_ << machine_ << model_ << serial_;
    }
    for (QWidget* field : touched) unsaved_->touch(field);
    // Called directly, so that the notice for the filled-in machine appears without waiting for
    // the timer.
    checkWarranty();
    // On with the form: the technician after the customer, the fault after
    // the machine.
    (e.kind == HistoryEntry::Kind::Job ? static_cast<QWidget*>(fault_)
                                       : static_cast<QWidget*>(technician_))
        ->setFocus();
}

// Runs after a pause in typing, after a pick from the history and once more at the start of a
// registration. The result stays in warrantyMatch_, where submit takes it to link the return to
// the earlier job.
void RegistrationWindow::checkWarranty() {
    if (edit_) return;
    const Result<std::optional<WarrantyMatch>> found =
        JobWarranty(session_.db()).match(machineKey(), intakeDate_->date());
    // A failed read is treated like no match, so it does not stop the registration.
    warrantyMatch_ = found ? *found : std::nullopt;
    if (!warrantyMatch_) {
        warrantyReturn_->hide();
        return;
    }
    warrantyReturn_->setText(
        QStringLiteral("保修期内返修：原单%1，保修至%2（保修期不延长）")
            .arg(jobNumberText(warrantyMatch_->job), dateText(warrantyMatch_->ends)));
    warrantyReturn_->show();
    // A repair under warranty is a 维修保修 unless the clerk chose a kind.
    const QString kind = warranty_->currentText().trimmed();
    // Empty is the state after clearPerJobFields and the first type is that of a freshly opened
    // window; neither is a choice by the clerk. Any other text stands, even when the warranty
    // matches.
    if (kind.isEmpty() || kind == warrantyTypes().first())
        setComboText(warranty_, QStringLiteral("维修保修"));
}

// Clearing the list would also lose the model already typed, so its text is saved first and put
// back, whether or not the new machine's list contains it. If the models cannot be read, the list
// is just empty.
void RegistrationWindow::machineChosen() {
    const QString model = model_->currentText();
    model_->clear();
    model_->addItems(store_.modelsOf(machine_->currentText()).value_or({}));
    setComboText(model_, model);
}

void RegistrationWindow::pickCustomer() {
    // The window works without a customer picker; the button then does nothing.
    if (!pickers_.customer) return;
    const auto c = pickers_.customer();
    if (!c) return;
    // setText sends no textEdited, so the lookup has to be started here. It fires only once
    // control is back in the event loop, and so reads the fields as filled in below.
    lookUp_->start();
    name_->setText(c->name);
    phone_->setText(c->phone);
    mobile_->setText(c->mobile);
    email_->setText(c->email);
    address_->setText(c->address);
    // The clerk chose them: they count as typed.
    for (QWidget* field : {name_, phone_, mobile_, email_, address_}) unsaved_->touch(field);
}

void RegistrationWindow::pickFault() {
    if (!pickers_.fault) return;
    if (const auto text = pickers_.fault()) {
        fault_->setText(*text);
        unsaved_->touch(fault_);
    }
}

// Stops at the first blank field, names it and puts the cursor there. The technician must stay
// last in the table: a correction, which does not require one, simply checks two entries instead
// of three.
bool RegistrationWindow::checkRequired(bool technicianRequired) {
    struct Check {
        QWidget* field;
        QString text;
        const char16_t* message;
    };
    const Check checks[] = {{name_, name_->text(), u"请输入姓名"},
                            {machine_, machine_->currentText(), u"请输入维修机器"},
                            {technician_, technician_->currentText(), u"请填写技术员"}};
    for (int i = 0; i < (technicianRequired ? 3 : 2); ++i) {
        if (!isBlank(checks[i].text)) continue;
        ctx_.message(QString::fromUtf16(checks[i].message));
        checks[i].field->setFocus();
        return false;
    }
    return true;
}

bool RegistrationWindow::clocksReadable() {
    // Which time could not be read, so that the clerk knows what to mend.
    const std::pair<QLineEdit*, const char16_t*> clocks[] = {
        {intakeClock_, u"接修日期的时间无法识别！请按“时:分”填写，如 15:30。"},
        {appointmentClock_, u"预约时间的时间无法识别！请按“时:分”填写，如 15:30。"}};
    for (const auto& [clock, message] : clocks) {
        if (parseClockText(clock->text())) continue;
        ctx_.message(QString::fromUtf16(message));
        clock->setFocus();
        // Selects the unreadable time, so that typing replaces it.
        clock->selectAll();
        return false;
    }
    return true;
}

std::optional<Job> RegistrationWindow::jobFromFields() const {
    const auto number = jobNumberFromText(numberEdit_->text());
    const auto intakeTime = parseClockText(intakeClock_->text());
    const auto appointmentTime = parseClockText(appointmentClock_->text());
    // submit has already checked both clocks with clocksReadable, so in practice this catches a
    // number field without a readable job number. The texts below are passed on as they stand in
    // the fields.
    if (!number || !intakeTime || !appointmentTime) return std::nullopt;
    Job j;
    j.number = *number;
    j.intakeKind = intakeKind_->currentText();
    j.intakeTime = QDateTime(intakeDate_->date(), *intakeTime);
    j.appointment = QDateTime(appointmentDate_->date(), *appointmentTime);
    j.customer = name_->text();
    j.phone = phone_->text();
    j.mobile = mobile_->text();
    j.email = email_->text();
    j.address = address_->text();
    j.brand = brand_->currentText();
    j.machine = machine_->currentText();
    j.model = model_->currentText();
    j.casing = casing_->currentText();
    j.accessories = accessories_->currentText();
    j.fault = fault_->text();
    j.warranty = warranty_->currentText();
    j.technician = technician_->currentText();
    j.serial = serial_->text();
    j.purchaseDate = purchaseDate_->date();
    j.makerOrderNo = makerOrderNo_->text();
    return j;
}

void RegistrationWindow::submit() {
    if (!edit_) {
        if (!checkRequired(true) || !clocksReadable()) return;
        // What the registration finds as it is stored: a warranty return
        // (the fields may have changed since the notice was shown), and
        // with it the kind of warranty.
        checkWarranty();
        const auto job = jobFromFields();
        // The photos, the ticks and the signature are stored with the job or
        // not at all.
        const QVector<ConditionMark> marks = checklist_->marks();
        const QDateTime now = ctx_.now();
        Database& db = session_.db();
        // A copy, because clearPerJobFields resets warrantyMatch_ before the closing message names
        // the earlier job.
        const std::optional<WarrantyMatch> underWarranty = warrantyMatch_;
        const bool addCustomer =
            readClerkSettings(session_.paths().settingsFile()).addCustomersAtIntake;
        // Handed to store_.insert, with the number the job is given as its argument, which may
        // differ from the one shown. The chain stops at the first step that fails and returns
        // false. A part with nothing to store (no marks, no signature, no warranty match,
        // customers not added at intake) counts as success. It dereferences job, which holds
        // because insert is called only when there is one.
        const auto extras = [&](qint64 number) {
            return photos_->storePending(number) &&
                   (marks.isEmpty() || bool(JobCondition(db).setMarks(number, marks))) &&
                   (!intakeSignature_ ||
                    bool(JobSignatures(db).save(number, SignatureOccasion::Intake,
                                                *intakeSignature_, now))) &&
                   (!underWarranty || bool(JobWarranty(db).linkReturn(number, *underWarranty,
                                                                      job->intakeTime.date()))) &&
                   (!addCustomer ||
                    bool(CustomerHistory(db).addIfUnknown(job->customer, job->phone, job->mobile,
                                                          job->email, job->address)));
        };
        // Without a job the result is made a failure, so both cases end in the same message. The
        // fields are left filled in, and the clerk can try again.
        const Result<qint64> given = job ? store_.insert(*job, extras) : Result<qint64>(fail({}));
        if (!given) {
            ctx_.message(QStringLiteral("登记失败！"));
            return;
        }
        lastRegistered_ = *given;
        labelButton_->setEnabled(true);
        labelButton_->setToolTip(QStringLiteral("打印%1的机器标签").arg(jobNumberText(*given)));
        // The number field now shows the next job's number; job still holds the one that was shown
        // for this registration, and the message below compares with that.
        showNextNumber();
        clearPerJobFields();
        // After the clearing, since a photosChanged or edited signal sent during it would mark the
        // empty form as changed.
        unsaved_->markClean();
        // Another counter took the number shown meanwhile: the clerk labels
        // the appliance with the number the job was stored under.
        QString done = *given == job->number
                           ? QStringLiteral("登记成功！")
                           : QStringLiteral("登记成功！业务编号为 %1").arg(jobNumberText(*given));
        if (underWarranty)
            done += QStringLiteral("\r\n保修期内返修：原单%1，保修至%2。")
                        .arg(jobNumberText(underWarranty->job), dateText(underWarranty->ends));
        ctx_.message(done);
        return;
    }
    if (!checkRequired(false) || !clocksReadable()) return;
    const auto job = jobFromFields();
    bool stored = false;
    if (job) {
        Transaction tx(session_.db(), "intake corrected");
        // The steps run in order and commit is reached only when both writes have succeeded, so
        // the intake fields and the marks change together. Photos and signature are absent here
        // because on a stored job they were saved when they were added.
        stored = tx.active() && store_.updateIntake(*job) &&
                 JobCondition(session_.db()).setMarks(job->number, checklist_->marks()) &&
                 tx.commit();
    }
    if (!stored) {
        ctx_.message(QStringLiteral("修改失败！"));
        return;
    }
    unsaved_->markClean();
    // Sent after the commit, so that a receiver reading the job again finds the corrected data.
    emit jobModified(job->number);
    ctx_.message(QStringLiteral("修改成功！"));
}

// Empties the form for the next machine once a job is stored. The intake, appointment and purchase
// dates and the two clock texts are not touched and carry over to the next registration.
void RegistrationWindow::clearPerJobFields() {
    for (QLineEdit* e : {serial_, address_, mobile_, phone_, name_, email_, fault_, makerOrderNo_})
        e->clear();
    for (QComboBox* c : {accessories_, casing_, model_, machine_, technician_, warranty_, brand_})
        clearCombo(c);
    intakeKind_->setCurrentIndex(-1);
    intakeKind_->setEditText(QString());
    checklist_->clearMarks();
    photos_->clearPending();
    warrantyMatch_.reset();
    warrantyReturn_->hide();
    // Clearing the machine above may have started the timer; stopped here, it does not run a
    // lookup for the empty form.
    lookUp_->stop();
    showHistory({});
    intakeSignature_.reset();
    showSignatureState(false);
}

}  // namespace rs
