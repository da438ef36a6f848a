#pragma once

#include <QString>

namespace rs {

// The clerk's conveniences in soft.ini: how many days make a job untouched
// ([提醒] 未动天数) and a finished machine uncollected ([提醒] 未取天数), how
// many dated daily backups are kept ([备份] 每日保留, 0: none made), and the
// customer message templates ([通知] 收机, 报价, 取机), and whether a
// pickup waits for the customer's signature ([签名] 取机须签名, 1 or 0). A
// missing or unreadable value takes its default.
struct ClerkSettings {
    int untouchedDays = 7;
    int uncollectedDays = 30;
    int keptDailyBackups = 30;
    QString receivedTemplate = defaultReceivedTemplate();
    QString quoteTemplate = defaultQuoteTemplate();
    QString pickupTemplate = defaultPickupTemplate();
    bool pickupSignatureRequired = false;

    static constexpr int kMaxDays = 3650;

    static QString defaultReceivedTemplate();
    static QString defaultQuoteTemplate();
    static QString defaultPickupTemplate();
};

ClerkSettings readClerkSettings(const QString& iniPath);
bool writeClerkSettings(const QString& iniPath, const ClerkSettings& settings);

}  // namespace rs
