#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace rs {

// The clerk's conveniences in soft.ini: how many days make a job untouched
// ([提醒] 未动天数) and a finished machine uncollected ([提醒] 未取天数), how
// many dated daily backups are kept ([备份] 每日保留, 0: none made), and the
// customer message templates ([通知] 收机, 报价, 取机), and whether a
// pickup waits for the customer's signature ([签名] 取机须签名, 1 or 0), the
// days of warranty a pickup gives by the job's 保修类型 ([保修] 待查 … 无保修;
// 0 gives none) and whether a registration adds a customer not yet in
// 客户管理 ([客户] 登记时加入, 1 or 0). A missing or unreadable value takes
// its default.
struct ClerkSettings {
    int untouchedDays = 7;
    int uncollectedDays = 30;
    int keptDailyBackups = 30;
    QString receivedTemplate = defaultReceivedTemplate();
    QString quoteTemplate = defaultQuoteTemplate();
    QString pickupTemplate = defaultPickupTemplate();
    bool pickupSignatureRequired = false;
    QVector<int> warrantyDays = defaultWarrantyDays();  // by warrantyKinds()
    bool addCustomersAtIntake = true;

    // The days of warranty for a kind; one typed by hand takes the default.
    int warrantyDaysFor(const QString& kind) const;
    static constexpr int kDefaultWarrantyDays = 90;
    static QVector<int> defaultWarrantyDays();  // 90 each, 无保修 0

    static constexpr int kMaxDays = 3650;

    static QString defaultReceivedTemplate();
    static QString defaultQuoteTemplate();
    static QString defaultPickupTemplate();
};

// The kinds of warranty: 待查, 保内, 保外, 合同保修, 维修保修, 无保修.
QStringList warrantyKinds();

ClerkSettings readClerkSettings(const QString& iniPath);
bool writeClerkSettings(const QString& iniPath, const ClerkSettings& settings);

}  // namespace rs
