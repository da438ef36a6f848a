/*
 * Loads and saves the shop's adjustable settings as text in an ini file: reminder days, daily
 * backups kept, message templates, the signature rule, warranty days per kind and the customer
 * switch. Reading starts from a default ClerkSettings and replaces a field only with a usable
 * value, so a missing or mistyped key falls back by itself. Reader and writer must use the same
 * section and key names, since a mismatch would silently bring the default back.
 */
#include "core/ClerkSettings.h"

#include "core/IniFile.h"

namespace rs {

namespace {
const QString kReminders = QStringLiteral("提醒");
const QString kBackup = QStringLiteral("备份");
const QString kMessages = QStringLiteral("通知");
const QString kSignatures = QStringLiteral("签名");
const QString kWarranty = QStringLiteral("保修");
const QString kCustomers = QStringLiteral("客户");
const QString kAddAtIntake = QStringLiteral("登记时加入");

// An out-of-range number is not clamped but dropped for def: with min 1 a stored "0" gives def,
// with min 0 it stays 0. Missing or non-numeric text fails toInt and gives def too.
int readCount(const IniFile& ini, const QString& section, const QString& key, int def, int min) {
    bool ok = false;
    const int v = ini.value(section, key, QString()).trimmed().toInt(&ok);
    return ok && v >= min && v <= ClerkSettings::kMaxDays ? v : def;
}

// Blank text counts as unset, so a template cannot be saved as empty; other text comes back
// untrimmed.
QString readText(const IniFile& ini, const QString& key, const QString& def) {
    const QString v = ini.value(kMessages, key, QString());
    return v.trimmed().isEmpty() ? def : v;
}
}  // namespace

QString ClerkSettings::defaultReceivedTemplate() {
    return QStringLiteral(
        "【{店名}】您好，您送修的{机器}已收到，业务编号{业务编号}。"
        "我们会尽快检测，有结果即通知您。");
}

QString ClerkSettings::defaultQuoteTemplate() {
    return QStringLiteral(
        "【{店名}】您好，您送修的{机器}（业务编号{业务编号}）已检测完毕，"
        "维修费用共{金额}元。同意维修请回复或来电。");
}

QString ClerkSettings::defaultPickupTemplate() {
    return QStringLiteral(
        "【{店名}】您好，您送修的{机器}（业务编号{业务编号}）已修好，"
        "应付{金额}元，请凭取机凭证到店取机。");
}

// The position in this list is the index into warrantyDays, and the names are also the ini keys.
// Renaming a kind orphans its stored days.
QStringList warrantyKinds() {
    return {QStringLiteral("待查"),     QStringLiteral("保内"),     QStringLiteral("保外"),
            QStringLiteral("合同保修"), QStringLiteral("维修保修"), QStringLiteral("无保修")};
}

QVector<int> ClerkSettings::defaultWarrantyDays() {
    QVector<int> days(warrantyKinds().size(), kDefaultWarrantyDays);
    // Relies on this kind staying last in warrantyKinds().
    days.last() = 0;  // 无保修
    return days;
}

// An unknown kind gets the default days, not 0.
int ClerkSettings::warrantyDaysFor(const QString& kind) const {
    const qsizetype i = warrantyKinds().indexOf(kind.trimmed());
    return i >= 0 && i < warrantyDays.size() ? warrantyDays[i] : kDefaultWarrantyDays;
}

ClerkSettings readClerkSettings(const QString& iniPath) {
    ClerkSettings s;
    IniFile ini(iniPath);
    if (!ini.load()) return s;
    s.untouchedDays = readCount(ini, kReminders, QStringLiteral("未动天数"), s.untouchedDays, 1);
    s.uncollectedDays =
        readCount(ini, kReminders, QStringLiteral("未取天数"), s.uncollectedDays, 1);
    s.keptDailyBackups = readCount(ini, kBackup, QStringLiteral("每日保留"), s.keptDailyBackups, 0);
    s.receivedTemplate = readText(ini, QStringLiteral("收机"), s.receivedTemplate);
    s.quoteTemplate = readText(ini, QStringLiteral("报价"), s.quoteTemplate);
    s.pickupTemplate = readText(ini, QStringLiteral("取机"), s.pickupTemplate);
    // Off unless the value is exactly "1".
    s.pickupSignatureRequired =
        ini.value(kSignatures, QStringLiteral("取机须签名"), QString()).trimmed() ==
        QStringLiteral("1");
    const QStringList kinds = warrantyKinds();
    // Indexes unchecked, so a fresh ClerkSettings must hold an entry for every kind.
    for (int i = 0; i < kinds.size(); ++i)
        s.warrantyDays[i] = readCount(ini, kWarranty, kinds[i], s.warrantyDays[i], 0);
    // The reverse of the signature switch: only "0" turns it off.
    s.addCustomersAtIntake =
        ini.value(kCustomers, kAddAtIntake, QStringLiteral("1")).trimmed() != QStringLiteral("0");
    return s;
}

bool writeClerkSettings(const QString& iniPath, const ClerkSettings& s) {
    IniFile ini(iniPath);
    // A failed load returns before save(), leaving the file unwritten.
    if (!ini.load()) return false;
    ini.setValue(kReminders, QStringLiteral("未动天数"), QString::number(s.untouchedDays));
    ini.setValue(kReminders, QStringLiteral("未取天数"), QString::number(s.uncollectedDays));
    ini.setValue(kBackup, QStringLiteral("每日保留"), QString::number(s.keptDailyBackups));
    ini.setValue(kMessages, QStringLiteral("收机"), s.receivedTemplate);
    ini.setValue(kMessages, QStringLiteral("报价"), s.quoteTemplate);
    ini.setValue(kMessages, QStringLiteral("取机"), s.pickupTemplate);
    ini.setValue(kSignatures, QStringLiteral("取机须签名"),
                 s.pickupSignatureRequired ? QStringLiteral("1") : QStringLiteral("0"));
    const QStringList kinds = warrantyKinds();
    // A shorter warrantyDays leaves the remaining kinds' keys unset here.
    for (int i = 0; i < kinds.size() && i < s.warrantyDays.size(); ++i)
        ini.setValue(kWarranty, kinds[i], QString::number(s.warrantyDays[i]));
    ini.setValue(kCustomers, kAddAtIntake,
                 s.addCustomersAtIntake ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.save();
}

}  // namespace rs
