/*
 * Shows the shop's settings file as a dialog of six tabbed pages and writes it back. The
 * constructor reads the file and has one builder per page create the editors, which are kept in
 * members. Once all editors exist, watchEditors registers them for the unsaved-changes question
 * that reject asks. On save the rates are checked first, then the editors are gathered into
 * PaySettings, ShopDetails and ClerkSettings, and each of these is written by its own function to
 * the same path.
 */
#include "core/ui/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/ClerkSettings.h"
#include "core/PaySettings.h"
#include "core/Session.h"
#include "core/db/TextForms.h"
#include "widgets/Labels.h"
#include "widgets/UnsavedChanges.h"

namespace rs {

namespace {
// The pay switches are held as text, not as bool; save puts one of these two words into each.
const QString kYes = QStringLiteral("真");
const QString kNo = QStringLiteral("假");

QCheckBox* checkBox(const QString& name, const QString& text, bool checked, QWidget* parent) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

// Setting the limit also cuts a text that is already longer, so a stored rate of more than 20
// characters is shown shortened.
QLineEdit* rateBox(const QString& name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaxLength(20);
    return e;
}
}  // namespace

// The order matters at the end: the page builders assign the editor members, and watchEditors
// copies those pointers, so it has to come after the last addTab.
SettingsWindow::SettingsWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QDialog(parent), ctx_(ctx), iniPath_(session.paths().settingsFile()) {
    setWindowTitle(QStringLiteral("软件设置"));
    setObjectName(QStringLiteral("软件设置"));
    resize(420, 330);

    // The file as it is now, not the copy read at login: what is shown is
    // what the next login will read.
    const PaySettings s = readPaySettings(iniPath_);
    enabled_ = checkBox(QStringLiteral("选_启用工资结算"), QStringLiteral("启用工资结算"),
                        s.settlementEnabled(), this);
    baseSalary_ = checkBox(QStringLiteral("选_基本工资"), QStringLiteral("计入职务基本工资"),
                           s.includeBaseSalary(), this);
    repairCommission_ = checkBox(QStringLiteral("选_维修提成"), QStringLiteral("维修收入提成"),
                                 s.repairCommission(), this);
    repairRate_ = rateBox(QStringLiteral("编_维修提成比例"), s.mcwx, this);
    salesCommission_ = checkBox(QStringLiteral("选_销售提成"), QStringLiteral("销售收入提成"),
                                s.salesCommission(), this);
    salesRate_ = rateBox(QStringLiteral("编_销售提成比例"), s.mcxs, this);

    auto* group = new QGroupBox(QStringLiteral("工资结算"), this);
    group->setObjectName(QStringLiteral("外形框_工资结算"));
    auto* form = new QFormLayout(group);
    form->addRow(enabled_);
    form->addRow(baseSalary_);
    form->addRow(repairCommission_);
    form->addRow(QStringLiteral("维修提成比例"), repairRate_);
    form->addRow(salesCommission_);
    form->addRow(QStringLiteral("销售提成比例"), salesRate_);

    auto* note = new QLabel(
        QStringLiteral("提成比例为0到1之间的小数，如0.1即10%。设置在下次登录时生效。"), this);
    note->setObjectName(QStringLiteral("标签_提示"));
    note->setWordWrap(true);

    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("按钮_保存"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit would
    // then press one. With this off on both buttons, Enter neither saves nor cancels.
    save->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &SettingsWindow::save);
    // 取消 is the clerk's own choice to drop what was typed: no question.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* payPage = new QWidget(this);
    auto* payBox = new QVBoxLayout(payPage);
    payBox->addWidget(group);
    payBox->addWidget(note);
    payBox->addStretch(1);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("选择夹_设置"));
    pages->addTab(payPage, QStringLiteral("工资结算"));
    // Only this builder is handed its values; the other four read the file themselves.
    pages->addTab(buildShopPage(readShopDetails(iniPath_)), QStringLiteral("店铺信息"));
    pages->addTab(buildReminderPage(), QStringLiteral("提醒与备份"));
    pages->addTab(buildMessagePage(), QStringLiteral("客户通知"));
    pages->addTab(buildEvidencePage(), QStringLiteral("签名、照片与标签"));
    pages->addTab(buildWarrantyPage(), QStringLiteral("保修与客户"));

    // The layout takes the window as parent and becomes its layout; the pages get all the spare
    // height, as only they have a stretch factor.
    auto* box = new QVBoxLayout(this);
    box->addWidget(pages, 1);
    box->addLayout(buttons);
    watchEditors(save);
}

// Creates the editors as children of the page, so Qt deletes them with it; the members only point
// to them. The limits count characters: 40 for name and phone, 80 for the address, none for the
// terms.
QWidget* SettingsWindow::buildShopPage(const ShopDetails& shop) {
    auto* page = new QWidget(this);
    auto line = [&](const QString& name, const QString& text, int maxLength) {
        auto* e = new QLineEdit(text, page);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        return e;
    };
    shopName_ = line(QStringLiteral("编_店铺名称"), shop.name, 40);
    shopAddress_ = line(QStringLiteral("编_店铺地址"), shop.address, 80);
    shopPhone_ = line(QStringLiteral("编_店铺电话"), shop.phone, 40);
    terms_ = new QPlainTextEdit(shop.terms, page);
    terms_->setObjectName(QStringLiteral("编_保修条款"));
    // Tab moves on to the paper box instead of putting a tab character into the terms.
    terms_->setTabChangesFocus(true);
    paper_ = new QComboBox(page);
    paper_->setObjectName(QStringLiteral("组_纸张"));
    // Each item carries the Paper value as its data. Selecting here and reading in save both go by
    // that data, so the order and the wording of the items can change without harm to the stored
    // choice.
    for (Paper p : {Paper::A4, Paper::A5, Paper::Roll80, Paper::Roll58})
        paper_->addItem(paperName(p), int(p));
    paper_->setCurrentIndex(paper_->findData(int(shop.paper)));

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("店铺名称"), shopName_);
    form->addRow(QStringLiteral("地址"), shopAddress_);
    form->addRow(QStringLiteral("电话"), shopPhone_);
    form->addRow(QStringLiteral("保修条款"), terms_);
    form->addRow(QStringLiteral("打印纸张"), paper_);
    auto* hint =
        new QLabel(QStringLiteral("店铺信息印在派工单、取机凭证、维修单、销售单据和收支清单的抬头。"
                                  "80mm与58mm为小票打印机卷纸。"),
                   page);
    hint->setWordWrap(true);
    form->addRow(hint);
    return page;
}

// The lower bounds differ on purpose of meaning: the two reminders need at least 1 day, while 0
// backups is a valid choice that turns the daily backup off. kMaxDays is the upper bound of all
// three, the number of backups included.
QWidget* SettingsWindow::buildReminderPage() {
    const ClerkSettings s = readClerkSettings(iniPath_);
    auto* page = new QWidget(this);
    auto spin = [&](const QString& name, int value, int min, const QString& suffix) {
        auto* b = new QSpinBox(page);
        b->setObjectName(name);
        // The range has to be set before the value. A new spin box accepts 0 to 99, so a value of
        // 120 set first would be cut to 99 and then stay there.
        b->setRange(min, ClerkSettings::kMaxDays);
        b->setValue(value);
        b->setSuffix(suffix);
        return b;
    };
    untouchedDays_ = spin(QStringLiteral("编_未动天数"), s.untouchedDays, 1, QStringLiteral(" 天"));
    uncollectedDays_ =
        spin(QStringLiteral("编_未取天数"), s.uncollectedDays, 1, QStringLiteral(" 天"));
    keptBackups_ =
        spin(QStringLiteral("编_每日备份保留"), s.keptDailyBackups, 0, QStringLiteral(" 份"));
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("业务未变动提醒"), untouchedDays_);
    form->addRow(QStringLiteral("完工未取机提醒"), uncollectedDays_);
    form->addRow(QStringLiteral("每日备份保留"), keptBackups_);
    auto* hint = new QLabel(
        QStringLiteral("未变动：未完工的业务在这些天里没有状态、报价或配件的变动。"
                       "未取机：等待取机的业务在这些天里没有变动。\n"
                       "每天第一次启动时自动备份到beifen目录（按日期命名），只保留最近的份数；"
                       "0为不做每日备份。"),
        page);
    hint->setWordWrap(true);
    form->addRow(hint);
    return page;
}

// Blank boxes are accepted here; save is what replaces a blank template with its default text.
QWidget* SettingsWindow::buildMessagePage() {
    const ClerkSettings s = readClerkSettings(iniPath_);
    auto* page = new QWidget(this);
    auto line = [&](const QString& name, const QString& text) {
        auto* e = new QLineEdit(text, page);
        e->setObjectName(name);
        e->setMaxLength(300);
        return e;
    };
    receivedTemplate_ = line(QStringLiteral("编_收机通知"), s.receivedTemplate);
    quoteTemplate_ = line(QStringLiteral("编_报价通知"), s.quoteTemplate);
    pickupTemplate_ = line(QStringLiteral("编_取机通知"), s.pickupTemplate);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("收机通知"), receivedTemplate_);
    form->addRow(QStringLiteral("报价通知"), quoteTemplate_);
    form->addRow(QStringLiteral("取机通知"), pickupTemplate_);
    auto* hint = new QLabel(QStringLiteral("可用的替换项：{店名} {店铺电话} {客户} {业务编号} "
                                           "{机器} {金额}。清空一项即恢复默认内容。"),
                            page);
    hint->setWordWrap(true);
    form->addRow(hint);
    return page;
}

// The page mixes two groups of settings: the signature switch belongs to ClerkSettings, while the
// photo count and both label stocks belong to ShopDetails. That is why both are read, and save
// puts each value back into its own group.
QWidget* SettingsWindow::buildEvidencePage() {
    const ClerkSettings s = readClerkSettings(iniPath_);
    const ShopDetails shop = readShopDetails(iniPath_);
    auto* page = new QWidget(this);
    pickupSignature_ =
        checkBox(QStringLiteral("选_取机须签名"), QStringLiteral("取机结算时须由客户签名"),
                 s.pickupSignatureRequired, page);
    repairOrderPhotos_ = new QSpinBox(page);
    repairOrderPhotos_->setObjectName(QStringLiteral("编_维修单照片数"));
    repairOrderPhotos_->setRange(0, ShopDetails::kMaxPhotosOnRepairOrder);
    repairOrderPhotos_->setValue(shop.photosOnRepairOrder);
    repairOrderPhotos_->setSuffix(QStringLiteral(" 张"));
    // Fills a box with the stocks offered for one kind of label. The stored text goes through
    // chosenLabelStock together with that list, and the box then shows the resulting stock's name.
    // Save stores the text shown, so the names from labelStockName are stored data as well as
    // labels.
    const auto stockBox = [page](const QString& name, const QVector<LabelStock>& stocks,
                                 const QString& chosen) {
        auto* box = new QComboBox(page);
        box->setObjectName(name);
        for (LabelStock s : stocks) box->addItem(labelStockName(s));
        box->setCurrentText(labelStockName(chosenLabelStock(chosen, stocks)));
        return box;
    };
    partLabels_ = stockBox(QStringLiteral("组_配件标签"), partLabelStocks(), shop.partLabelStock);
    machineLabels_ =
        stockBox(QStringLiteral("组_机器标签"), machineLabelStocks(), shop.machineLabelStock);
    auto* form = new QFormLayout(page);
    form->addRow(pickupSignature_);
    form->addRow(QStringLiteral("维修单上的照片"), repairOrderPhotos_);
    form->addRow(QStringLiteral("配件标签纸"), partLabels_);
    form->addRow(QStringLiteral("机器标签纸"), machineLabels_);
    auto* hint = new QLabel(
        QStringLiteral(
            "勾选后，取机结算要等客户在签名板上签名才完成；不勾选时，可在机器检修"
            "窗口的“外观与签名”页让客户补签。维修单上印机器照片的缩略图，0为不印。\n"
            "标签纸：40×30、50×30、60×40mm为标签打印机的单张标签；A4为整张不干胶标签纸。"),
        page);
    hint->setWordWrap(true);
    form->addRow(hint);
    return page;
}

// One spin box is made per warranty kind, in the order of warrantyKinds(). The index is the only
// link between a kind, its box in warrantyDays_ and its number in ClerkSettings::warrantyDays, so
// all three must keep the same order.
QWidget* SettingsWindow::buildWarrantyPage() {
    const ClerkSettings s = readClerkSettings(iniPath_);
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    const QStringList kinds = warrantyKinds();
    for (int i = 0; i < kinds.size(); ++i) {
        auto* days = new QSpinBox(page);
        days->setObjectName(QStringLiteral("编_保修天数_") + kinds[i]);
        days->setRange(0, ClerkSettings::kMaxDays);
        // If fewer numbers are stored than there are kinds, the remaining boxes start at the
        // default. With 2 stored numbers, for example, the box at index 2 gets
        // kDefaultWarrantyDays.
        days->setValue(s.warrantyDays.value(i, ClerkSettings::kDefaultWarrantyDays));
        days->setSuffix(QStringLiteral(" 天"));
        warrantyDays_.push_back(days);
        form->addRow(kinds[i], days);
    }
    addCustomers_ =
        checkBox(QStringLiteral("选_登记加入客户"),
                 QStringLiteral("接机登记时把新客户加入客户管理"), s.addCustomersAtIntake, page);
    form->addRow(addCustomers_);
    auto* hint = new QLabel(
        QStringLiteral("取机结算时按业务的保修类型给出保修期（从取机日算起），确认取机前可以修改；"
                       "0天为不保修。保修期内送回的机器（电话与机器相同，或序列号相同）登记为"
                       "保修期内返修，保修期不延长。"),
        page);
    hint->setWordWrap(true);
    form->addRow(hint);
    return page;
}

// Both ends are allowed: 0 and 1 pass, while 1.5, -0.1 or a text that strictNumber does not accept
// is refused with a message and the focus put in the box. On refusal text is left untouched. On
// success it gets the number as numberText writes it, not the characters as typed.
bool SettingsWindow::readRate(QLineEdit* box, QString& text) {
    const auto value = strictNumber(box->text());
    if (!value || *value < 0 || *value > 1) {
        ctx_.message(QStringLiteral("提成比例应为0到1之间的小数!"));
        box->setFocus();
        return false;
    }
    text = numberText(*value);
    return true;
}

void SettingsWindow::save() {
    // Starts from the file as it is now, so that pay fields without an editor in this window keep
    // their values in s.
    PaySettings s = readPaySettings(iniPath_);
    // The rates come first, so a bad one ends the save before anything is written. The second is
    // checked only if the first is good, which gives the user one message at a time.
    if (!readRate(repairRate_, s.mcwx) || !readRate(salesRate_, s.mcxs)) return;
    s.sfqy = enabled_->isChecked() ? kYes : kNo;
    s.jbgz = baseSalary_->isChecked() ? kYes : kNo;
    s.mcwxlr = repairCommission_->isChecked() ? kYes : kNo;
    s.mcxslr = salesCommission_->isChecked() ? kYes : kNo;
    ShopDetails shop;
    shop.name = shopName_->text().trimmed();
    shop.address = shopAddress_->text().trimmed();
    shop.phone = shopPhone_->text().trimmed();
    shop.terms = terms_->toPlainText().trimmed();
    shop.paper = Paper(paper_->currentData().toInt());
    shop.photosOnRepairOrder = repairOrderPhotos_->value();
    shop.partLabelStock = partLabels_->currentText();
    shop.machineLabelStock = machineLabels_->currentText();
    ClerkSettings clerk;
    clerk.untouchedDays = untouchedDays_->value();
    clerk.uncollectedDays = uncollectedDays_->value();
    clerk.keptDailyBackups = keptBackups_->value();
    clerk.pickupSignatureRequired = pickupSignature_->isChecked();
    // The two lists are matched by index and may differ in length; the loop stops at the shorter
    // one.
    for (int i = 0; i < warrantyDays_.size() && i < clerk.warrantyDays.size(); ++i)
        clerk.warrantyDays[i] = warrantyDays_[i]->value();
    clerk.addCustomersAtIntake = addCustomers_->isChecked();
    // Spaces alone count as blank: a template of three spaces trims to nothing and the default
    // text takes its place. Other texts are stored without the spaces around them.
    auto orDefault = [](QLineEdit* e, const QString& def) {
        const QString t = e->text().trimmed();
        return t.isEmpty() ? def : t;
    };
    clerk.receivedTemplate = orDefault(receivedTemplate_, ClerkSettings::defaultReceivedTemplate());
    clerk.quoteTemplate = orDefault(quoteTemplate_, ClerkSettings::defaultQuoteTemplate());
    clerk.pickupTemplate = orDefault(pickupTemplate_, ClerkSettings::defaultPickupTemplate());
    // The writes run in this order and stop at the first that fails. The window then stays open
    // with its editors unchanged and still counted as unsaved, so the user can press save again.
    if (!writePaySwitches(iniPath_, s) || !writeShopDetails(iniPath_, shop) ||
        !writeClerkSettings(iniPath_, clerk)) {
        ctx_.message(QStringLiteral("保存失败!"));
        return;
    }
    // Must come after the writes have succeeded; otherwise a failed save would pass as done and
    // leaving would raise no question.
    unsaved_->markClean();
    ctx_.message(QStringLiteral("保存成功!"));
    accept();
}

// Needs every page to be built, since it hands over the editor pointers as they are at this
// moment. An editor added to a page has to be added to this list too if its changes are to count
// as unsaved.
void SettingsWindow::watchEditors(QAbstractButton* saveButton) {
    unsaved_ = new UnsavedChanges(ctx_, this);
    unsaved_->watch(
        {enabled_,       baseSalary_,     repairCommission_, repairRate_,        salesCommission_,
         salesRate_,     shopName_,       shopAddress_,      shopPhone_,         terms_,
         paper_,         untouchedDays_,  uncollectedDays_,  keptBackups_,       receivedTemplate_,
         quoteTemplate_, pickupTemplate_, pickupSignature_,  repairOrderPhotos_, partLabels_,
         machineLabels_, addCustomers_});
    // The warranty boxes are registered in a loop because their number depends on warrantyKinds().
    for (QSpinBox* days : warrantyDays_) unsaved_->watch({days});
    unsaved_->setSaveButton(saveButton);
}

// If the user decides to stay, confirmLeave gives false and the window is left open. The cancel
// button calls QDialog::reject by its full name and so does not pass through here.
void SettingsWindow::reject() {
    if (!unsaved_->confirmLeave()) return;
    // Yes has saved and closed the window already.
    if (isVisible()) QDialog::reject();
}

}  // namespace rs
