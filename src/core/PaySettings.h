#pragma once

#include <QDateTime>
#include <QString>

namespace rs {

// The pay settlement's switches and rates (section gzz of soft.ini) and the
// date of the last settlement (section 上次). The values stay the texts read;
// the helpers below apply the file's rules.
struct PaySettings {
    QString sfqy = QStringLiteral("真");
    QString jbgz = QStringLiteral("真");
    QString mcwxlr = QStringLiteral("真");
    QString mcwx = QStringLiteral("0.1");
    QString mcxslr = QStringLiteral("真");
    QString mcxs = QStringLiteral("0.1");
    QDateTime lastSettlement;

    // Any value but "假" keeps settlement enabled.
    bool settlementEnabled() const { return sfqy != QStringLiteral("假"); }
    // Only "真" counts as yes for the other switches.
    bool includeBaseSalary() const { return jbgz == QStringLiteral("真"); }
    bool repairCommission() const { return mcwxlr == QStringLiteral("真"); }
    bool salesCommission() const { return mcxslr == QStringLiteral("真"); }
    double repairRate() const;
    double salesRate() const;
};

// Reads soft.ini key by key; a missing file, section or key gives the default.
PaySettings readPaySettings(const QString& iniPath);
// Writes the gzz keys (used by the settings window).
bool writePaySwitches(const QString& iniPath, const PaySettings& s);
// Writes 上次/date in the date-time text form after a settlement.
bool writeLastSettlement(const QString& iniPath, const QDateTime& when);
// 20100101 or 2011年2月17日15时30分20秒 (and its shortened forms).
QDateTime parseSettlementDate(const QString& text);

}  // namespace rs
