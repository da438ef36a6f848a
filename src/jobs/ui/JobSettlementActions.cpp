/*
 * Carries the counter's actions on the current job: status, warranty, deposits, pickup with
 * settlement, and cancellation. The window hands in the job with setJob and the fee texts with
 * setQuote and loads the widgets through showIntake and showState; the handlers read job_ and
 * quote_ at the moment of a click. Taking a deposit, picking up and cancelling first need a chosen
 * job that is not finished, then ask the clerk, then write to the session's database and emit a
 * signal for the window. The listeners may move the cursor to another job, so a handler copies the
 * job number first and compares it with job_ before it touches the widgets again.
 */
#include "jobs/ui/JobSettlementActions.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/AppContext.h"
#include "core/ClerkSettings.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"
#include "jobs/JobDeposits.h"
#include "jobs/JobSums.h"
#include "jobs/JobWarranty.h"
#include "jobs/ui/CustomerMessageCopy.h"
#include "jobs/ui/DepositDialog.h"
#include "jobs/ui/JobPrintForms.h"
#include "jobs/ui/ProcessingControls.h"
#include "jobs/ui/SignaturePad.h"
#include "widgets/ChoiceBox.h"

namespace rs {

namespace {

// Used both by the check made before an action and for the answer of the write itself, so the
// clerk reads the same words whichever of the two finds the job settled.
const QString kAlreadySettled = QStringLiteral("该业务已经结算过，请勿重复结算！");
const QString kFinishedNotCancellable = QStringLiteral("该业务已经取机结算，不能取消维修！");

// A stored text that is not among the items gives index -1 and is still shown, as edit text. The
// text is set second because selecting an item in an editable combo box rewrites its edit field.
void setComboText(ChoiceBox* c, const QString& text) {
    c->showStored(c->findText(text, Qt::MatchExactly));
    c->setEditText(text);
}

}  // namespace

// settlement_ and store_ work on the session's database. clerk_ is read once, here, so the
// proposed warranty days are those in force when the group was built; pickup reads the signature
// setting afresh instead.
JobSettlementActions::JobSettlementActions(AppContext& ctx, Session& session, QWidget* parent)
    : QGroupBox(QStringLiteral("信息"), parent),
      ctx_(ctx),
      session_(session),
      settlement_(session.db()),
      store_(session.db()),
      clerk_(readClerkSettings(session.paths().settingsFile())) {
    setObjectName(QStringLiteral("分组框4"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(6, 4, 6, 4);
    form->setVerticalSpacing(6);
    // Wide enough for a completion time such as 2011年12月31日23时59分.
    const int fieldWidth = std::max(
        120, fontMetrics().horizontalAdvance(QStringLiteral("2000年12月31日23时59分")) + 16);
    statusBox_ = new ChoiceBox(this);
    statusBox_->setObjectName(QStringLiteral("组_维修状态"));
    // The row index doubles as the job status in showState and statusChosen, so the items must
    // stay in numeric order with kWaiting at index 0.
    for (int s = kWaiting; s <= kFinished; ++s) statusBox_->addItem(jobStatusText(s));
    statusBox_->setCurrentIndex(-1);
    statusBox_->setFixedWidth(fieldWidth);
    form->addRow(QStringLiteral("维修状态"), statusBox_);
    warranty_ = new ChoiceBox(this);
    warranty_->setObjectName(QStringLiteral("组_保修类型"));
    warranty_->setEditable(true);
    // A warranty type typed by hand and confirmed with Enter does not become a new item of the
    // list.
    warranty_->setInsertPolicy(QComboBox::NoInsert);
    warranty_->addItems(warrantyTypes());
    warranty_->setCurrentIndex(-1);
    warranty_->setFixedWidth(fieldWidth);
    form->addRow(QStringLiteral("保修类型"), warranty_);
    serial_ = new QLabel(this);
    serial_->setObjectName(QStringLiteral("编_备注"));
    // A serial number holding characters such as < or & is shown literally instead of being read
    // as rich text.
    serial_->setTextFormat(Qt::PlainText);
    serial_->setFixedWidth(fieldWidth);
    form->addRow(QStringLiteral("序 列 号"), serial_);
    completed_ = new QLineEdit(this);
    completed_->setObjectName(QStringLiteral("编_完成时间"));
    completed_->setReadOnly(true);
    completed_->setFixedWidth(fieldWidth);
    form->addRow(QStringLiteral("完成时间"), completed_);
    // Deposits taken for the job, and 收定金 to take one.
    deposit_ = new QLabel(this);
    deposit_->setObjectName(QStringLiteral("标_定金"));
    QPushButton* depositButton =
        button(QStringLiteral("按钮_收定金"), QStringLiteral("收定金"), this);
    auto* depositRow = new QHBoxLayout;
    depositRow->addWidget(deposit_, 1);
    depositRow->addWidget(depositButton);
    form->addRow(QStringLiteral("已收定金"), depositRow);
    // The warranty's end: proposed by the kind of warranty, changed before
    // the pickup is confirmed; its first day is the pickup's, "不保修".
    warrantyEnd_ = new QDateEdit(this);
    warrantyEnd_->setObjectName(QStringLiteral("日_保修截止"));
    warrantyEnd_->setCalendarPopup(true);
    warrantyEnd_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    warrantyEnd_->setFixedWidth(fieldWidth);
    // Stays disabled until showWarranty finds a job whose end may still be chosen; proposeWarranty
    // takes the enabled state as its permission to change the date.
    warrantyEnd_->setEnabled(false);
    form->addRow(QStringLiteral("保 修 至"), warrantyEnd_);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancelButton = button(QStringLiteral("按钮2"), QStringLiteral("取消维修"), this);
    QPushButton* pickupButton =
        button(QStringLiteral("按钮_取机"), QStringLiteral("取机结算"), this);
    buttons->addWidget(cancelButton);
    buttons->addWidget(pickupButton);
    form->addRow(buttons);

    // A ready text about the job at the cursor for the customer.
    auto* messageKind = new QComboBox(this);
    messageKind->setObjectName(QStringLiteral("组_客户通知"));
    // The index is cast to CustomerMessageKind when the text is copied, so the names must stand in
    // the order of that enum.
    for (const char16_t* name : kCustomerMessageNames)
        messageKind->addItem(QString::fromUtf16(name));
    QPushButton* copy = button(QStringLiteral("按_复制通知"), QStringLiteral("复制通知"), this);
    copy->setToolTip(QStringLiteral("把给客户的通知（店名、业务编号、机器、金额）复制到剪贴板"));
    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(messageKind, 1);
    messageRow->addWidget(copy, 1);
    form->addRow(messageRow);

    // Only a user's choice is stored, never a value the window loads, an
    // arrow key or the wheel.
    connect(statusBox_, &ChoiceBox::chosen, this, &JobSettlementActions::statusChosen);
    connect(warranty_, &ChoiceBox::chosen, this, &JobSettlementActions::warrantyChosen);
    connect(cancelButton, &QPushButton::clicked, this, &JobSettlementActions::cancel);
    connect(depositButton, &QPushButton::clicked, this, &JobSettlementActions::takeDeposit);
    // pickup is reached from this button and from the status box, and each way brings its own
    // words for a job that is settled already.
    connect(pickupButton, &QPushButton::clicked, this,
            [this] { pickup(QStringLiteral("请勿重复取机！！")); });
    // job_ is looked at when the button is clicked, not when it is connected; with no current job
    // the number is handed on as nullopt.
    connect(copy, &QPushButton::clicked, this, [this, messageKind] {
        copyCustomerMessage(ctx_, session_,
                            job_ ? std::optional<qint64>(job_->number) : std::nullopt,
                            CustomerMessageKind(messageKind->currentIndex()));
    });
}

// The end of the warranty is proposed from the job record and not from this box, so showIntake and
// showState may be called in either order.
void JobSettlementActions::showIntake(const Job& job) {
    setComboText(warranty_, job.warranty);
    serial_->setText(job.serial);
}

// Reads the deposit and the warranty from the database on each call, which is why it also serves
// to put the group right after a refused change or a pickup.
void JobSettlementActions::showState(const Job& job) {
    // A status outside the known range selects nothing rather than a wrong row.
    statusBox_->showStored(job.status >= kWaiting && job.status <= kFinished ? job.status : -1);
    completed_->setText(job.status == kFinished ? dateTimeText(job.completed)
                                                : QStringLiteral("未完成"));
    showDeposit(job.number);
    showWarranty(job);
}

void JobSettlementActions::showWarranty(const Job& job) {
    // The outer result tells whether the read worked, the inner optional whether the job has a
    // warranty record. Both cases without a record end as nullopt: a finished job then shows 不保修,
    // an open one gets a proposal.
    const auto stored = JobWarranty(session_.db()).find(job.number).value_or(std::nullopt);
    warrantyInherited_ = stored && stored->returnOf;
    if (job.status == kFinished || warrantyInherited_) {
        // Given already, or inherited from the job it returned under.
        const QDate ends = stored ? stored->ends : QDate();
        // The minimum goes down before the date is set, because a date edit raises a date below
        // its minimum and an end already past would be shown wrongly. The special text appears
        // when the date equals the minimum, so a job without a valid end is put on that day and
        // reads 不保修.
        warrantyEnd_->setMinimumDate(QDate(2000, 1, 1));
        warrantyEnd_->setSpecialValueText(QStringLiteral("不保修"));
        warrantyEnd_->setDate(ends.isValid() ? ends : warrantyEnd_->minimumDate());
        warrantyEnd_->setEnabled(false);
        warrantyEnd_->setToolTip(warrantyInherited_
                                     ? QStringLiteral("保修期内返修（原单%1），保修期不延长")
                                           .arg(jobNumberText(*stored->returnOf))
                                     : QString());
        return;
    }
    warrantyEnd_->setToolTip(QStringLiteral("取机时给出的保修期，确认取机前可以修改"));
    // Must come before proposeWarranty, which returns at once while the box is disabled.
    warrantyEnd_->setEnabled(true);
    proposeWarranty(job.warranty);
}

// Overwrites the date in the box, also one the clerk changed by hand, so picking another warranty
// type starts from a new proposal. When warrantyEndFor gives no valid date, today is set; as the
// minimum it reads 不保修, and confirmedWarrantyEnd turns it back into no date.
void JobSettlementActions::proposeWarranty(const QString& kind) {
    if (!warrantyEnd_->isEnabled()) return;
    const QDate today = ctx_.today();
    warrantyEnd_->setMinimumDate(today);
    warrantyEnd_->setSpecialValueText(QStringLiteral("不保修"));
    const QDate ends = warrantyEndFor(today, clerk_.warrantyDaysFor(kind));
    warrantyEnd_->setDate(ends.isValid() ? ends : today);
}

// Today stands for no warranty. If today is the 10th, a box on the 10th gives an invalid date and
// a box on the 11th gives the 11th. An inherited end that has passed also comes out as none.
QDate JobSettlementActions::confirmedWarrantyEnd() const {
    const QDate ends = warrantyEnd_->date();
    return ends > ctx_.today() ? ends : QDate();
}

// A failed read shows a question mark, so that it is not mistaken for a job without deposits.
void JobSettlementActions::showDeposit(qint64 job) {
    const Result<double> held = JobDeposits(session_.db()).outstanding(job);
    deposit_->setText(held ? numberText(*held) : QStringLiteral("?"));
}

// The finished state is checked before the amount is asked for. take can still answer Conflict if
// the job was settled while the dialog was open, and the clerk then gets the same text.
void JobSettlementActions::takeDeposit() {
    if (!job_) {
        ctx_.message(QStringLiteral("请选择一条业务记录！"));
        return;
    }
    if (isFinished(*job_)) {
        ctx_.message(QStringLiteral("该业务已经取机结算，不能再收定金！"));
        return;
    }
    DepositDialog dialog(ctx_, jobNumberText(job_->number), this);
    if (ctx_.execModal(&dialog) != QDialog::Accepted) return;
    const qint64 job = job_->number;
    const Result<qint64> taken =
        JobDeposits(session_.db()).take(job, dialog.amount(), ctx_.today(), session_.user);
    if (!taken) {
        ctx_.message(taken.kind() == FailureKind::Conflict
                         ? QStringLiteral("该业务已经取机结算，不能再收定金！")
                         : QStringLiteral("添加数据出错！"));
        return;
    }
    showDeposit(job);
    emit depositTaken(job);
}

// Empties the widgets but leaves job_ and quote_ as they are; it is setJob with nothing that makes
// the buttons ask for a record.
void JobSettlementActions::clear() {
    statusBox_->showStored(-1);
    completed_->clear();
    deposit_->clear();
    warrantyEnd_->setEnabled(false);
    // A date edit cannot be empty, so it is set to its minimum, where this single blank is shown
    // in place of the date. An empty string would not do, since Qt takes it as having no special
    // text and would show the date.
    warrantyEnd_->setSpecialValueText(QStringLiteral(" "));
    warrantyEnd_->setMinimumDate(QDate(2000, 1, 1));
    warrantyEnd_->setDate(warrantyEnd_->minimumDate());
    warrantyInherited_ = false;
    setComboText(warranty_, QString());
    serial_->clear();
}

// The listed flag spares the query when it is set. A row that says unfinished may be out of date,
// so the stored status decides then. If that cannot be read the job counts as unfinished, and the
// settlement call that follows reports a finished job itself.
bool JobSettlementActions::isFinished(const ListedJob& job) {
    if (job.finished) return true;
    const Result<std::optional<int>> stored = settlement_.status(job.number);
    return stored && *stored == kFinished;
}

void JobSettlementActions::warrantyChosen(int index) {
    if (!job_ || index < 0) return;
    // Stored at once, without waiting for the window's save button. The new end is proposed after
    // the write has succeeded, so a failure leaves the date that belongs to the stored type.
    if (!store_.setWarranty(job_->number, warranty_->itemText(index))) {
        ctx_.message(QStringLiteral("修改失败"));
        return;
    }
    proposeWarranty(warranty_->itemText(index));
}

void JobSettlementActions::statusChosen(int index) {
    if (!job_ || index < 0) return;
    const qint64 job = job_->number;
    // Whatever was refused or given up, the box shows the stored status.
    const auto showStored = [this, job] {
        // Message boxes and the pickup's signals run before this, and the window may show another
        // job by then; its widgets must not be filled with this job's state.
        if (!job_ || job_->number != job) return;
        if (const auto stored = store_.find(job); stored && *stored) showState(**stored);
    };
    if (isFinished(*job_)) {
        ctx_.message(kAlreadySettled);
        showStored();
        return;
    }
    // Finishing a job is not a plain status change: it goes through the whole pickup with its
    // questions. Afterwards the box is set from the database, so it returns to the old status if
    // the clerk backed out and stays on finished if the pickup was booked.
    if (index == kFinished) {
        pickup(kAlreadySettled);
        showStored();
        return;
    }
    // setStatus can still answer Finished although isFinished said no, when the job was settled in
    // between. After Changed the box needs no reset, as it shows the clerk's choice already.
    switch (settlement_.setStatus(job, index)) {
        case JobSettlement::StatusResult::Changed:
            emit statusChanged(job);
            break;
        case JobSettlement::StatusResult::Finished:
            ctx_.message(kAlreadySettled);
            showStored();
            break;
        case JobSettlement::StatusResult::Failed:
            ctx_.message(QStringLiteral("修改失败"));
            showStored();
            break;
    }
}

// Asks, checks the figures and takes the signature before anything is written; up to pickupSigned
// each return leaves the job as it was.
void JobSettlementActions::pickup(const QString& refusal) {
    if (!job_) {
        ctx_.message(QStringLiteral("请选择一条业务记录！"));
        return;
    }
    if (isFinished(*job_)) {
        ctx_.message(refusal);
        return;
    }
    // The figures as they stand on screen, saved or not, and the parts the
    // pickup will take from stock.
    const Result<QVector<JobPartLine>> lines = JobParts(session_.db()).lines(job_->number);
    // Without the lines the question could not name the parts that will leave the stock, so the
    // pickup stops here.
    if (!lines) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    QString question = QStringLiteral("其配件费用为：") + quote_.partCost +
                       QStringLiteral("\r\n其维修费用为：") + quote_.repairFee +
                       QStringLiteral("\r\n其服务费用为：") + quote_.serviceFee +
                       QStringLiteral("\r\n        合计：") + quote_.total;
    // With deposits taken: what they pay and what is left to pay (or to
    // give back).
    const Result<double> held = JobDeposits(session_.db()).outstanding(job_->number);
    if (!held) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    // Compared in whole cents, so a tiny remainder of floating-point arithmetic does not count as
    // a deposit.
    if (toCents(*held) > 0) {
        const qint64 charged = toCents(textToNumber(quote_.total));
        // With a total of 180 and 50 held, 18000 - 5000 leaves 13000 cents and the question says
        // 应付余额 130. With 200 held the rest is -2000 cents, and it says 退还定金 20 instead.
        const qint64 rest = charged - toCents(*held);
        question +=
            QStringLiteral("\r\n    已付定金：") + numberText(*held) +
            (rest >= 0 ? QStringLiteral("\r\n    应付余额：") + numberText(fromCents(rest))
                       : QStringLiteral("\r\n    退还定金：") + numberText(fromCents(-rest)));
    }
    if (const QVector<StockTaken> due = stockDue(*lines); !due.isEmpty())
        question += QStringLiteral("\r\n尚未从库存扣除的配件将一并扣除：") + stockMovesText(due);
    if (ctx_.message(question, QStringLiteral("确认取机？"), MsgIcon::Question,
                     MsgButtons::OkCancel) != MsgResult::Ok)
        return;

    const qint64 job = job_->number;
    // The three fees are parsed from the same kind of text the question shows. The total is not
    // handed over, and an invalid warranty end means that none is given.
    const PickupRequest request{job, textToNumber(quote_.partCost), textToNumber(quote_.repairFee),
                                textToNumber(quote_.serviceFee), confirmedWarrantyEnd()};
    // Gives the name of the first unusable figure, or an empty text. It is checked before the
    // signature so that the customer does not sign for a pickup that is then turned down.
    if (const QString figure = unusablePickupFigure(request); !figure.isEmpty()) {
        ctx_.message(amountOutOfRangeText(figure));
        return;
    }
    // Where the shop asks for it, the customer signs for the machine before
    // the pickup is booked; the signature is stored with the pickup.
    std::optional<SignatureStrokes> signature;
    // Read from the file at each pickup, so a change of the setting counts without opening the
    // window again.
    if (readClerkSettings(session_.paths().settingsFile()).pickupSignatureRequired) {
        signature = askSignature(ctx_, SignatureOccasion::Pickup, {}, this);
        if (!signature) {
            ctx_.message(QStringLiteral("取机须由客户签名，本次未取机。"));
            return;
        }
    }
    if (const Result<void> done = pickupSigned(request, signature); !done) {
        // Conflict: another counter settled the job since it was loaded.
        ctx_.message(done.kind() == FailureKind::Conflict ? refusal
                                                          : QStringLiteral("添加数据出错！"));
        return;
    }
    // Listeners refresh the list here and may call setJob, so job_ can be empty or another job on
    // the next line; from here on the copied number is used.
    emit pickedUp(job);
    // Still listed: show it settled, with its completion time.
    if (job_ && job_->number == job)
        if (const auto stored = store_.find(job); stored && *stored) showState(**stored);
    // The list has moved on, maybe to another customer's job: the receipt is
    // offered for the job just picked up, whatever the cursor shows now.
    if (ctx_.message(QStringLiteral("取机成功！是否打印取机凭证？"), kDefaultCaption,
                     MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        emit printRequested(JobForm::PickupReceipt, job);
}

// Without a signature the pickup is booked by itself. With one, pickup and signature share an
// outer transaction and the same time; a return before commit leaves it uncommitted, so the pickup
// does not stand without its signature. The failure of the pickup is passed on unchanged, because
// the caller tells Conflict from other kinds.
Result<void> JobSettlementActions::pickupSigned(const PickupRequest& request,
                                                const std::optional<SignatureStrokes>& signature) {
    const QDateTime now = ctx_.now();
    if (!signature) return settlement_.pickup(request, now);
    Database& db = session_.db();
    Transaction tx(db, "pickup with signature");
    if (!tx.active()) return db.lastFailure();
    if (Result<void> done = settlement_.pickup(request, now); !done) return done;
    if (Result<void> signed_ =
            JobSignatures(db).save(request.jobNumber, SignatureOccasion::Pickup, *signature, now);
        !signed_)
        return signed_;
    if (!tx.commit()) return db.lastFailure();
    return {};
}

// Asks once for the cancellation and, where money is held, a second time for the deposit. Nothing
// is written until both are answered.
void JobSettlementActions::cancel() {
    if (!job_) {
        ctx_.message(QStringLiteral("请选择一条业务记录！"));
        return;
    }
    const qint64 job = job_->number;
    if (isFinished(*job_)) {
        ctx_.message(kFinishedNotCancellable);
        return;
    }
    if (ctx_.message(
            QStringLiteral("你确定要取消【") + jobNumberText(job) + QStringLiteral("】维修"),
            kDefaultCaption, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // A deposit taken: given back to the customer, or kept.
    auto deposits = JobSettlement::DepositOnCancel::Keep;
    const Result<double> held = JobDeposits(session_.db()).outstanding(job);
    if (!held) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    if (toCents(*held) > 0) {
        const MsgResult answer =
            ctx_.message(QStringLiteral("该业务已收定金%1元，是否退还给客户？\r\n"
                                        "是：退还（记一笔支出）　否：不退（定金留作收入）")
                             .arg(numberText(*held)),
                         kDefaultCaption, MsgIcon::Question, MsgButtons::YesNoCancel);
        // Cancel in this second question gives up the whole cancellation, while No goes on and
        // keeps the deposit.
        if (answer == MsgResult::Cancel) return;
        if (answer == MsgResult::Yes) deposits = JobSettlement::DepositOnCancel::Refund;
    }
    // The choice about the deposit travels with the cancellation in one call. Finished covers a
    // job settled while the questions were open.
    switch (settlement_.cancel(job, deposits, ctx_.today())) {
        case JobSettlement::CancelResult::Cancelled:
            emit cancelled(job);
            break;
        case JobSettlement::CancelResult::Finished:
            ctx_.message(kFinishedNotCancellable);
            break;
        case JobSettlement::CancelResult::Failed:
            ctx_.message(QStringLiteral("出错了"));
            break;
    }
}

}  // namespace rs
