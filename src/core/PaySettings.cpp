/*
 * Carries the pay settings between PaySettings and the ini file. Reading falls back to defaults,
 * while writing loads the file first and gives up without saving when that fails. The switches and
 * the settlement date have separate writers, so saving one leaves the other's keys alone.
 */
#include "core/PaySettings.h"

#include <QRegularExpression>

#include "core/IniFile.h"
#include "core/db/TextForms.h"

namespace rs {

double PaySettings::repairRate() const { return textToNumber(mcwx); }
double PaySettings::salesRate() const { return textToNumber(mcxs); }

namespace {
const QString kPay = QStringLiteral("gzz");
const QString kLast = QStringLiteral("上次");
const QString kDefaultDate = QStringLiteral("20100101");
}  // namespace

// Eight digits are tried first and mean midnight: 20100101 gives 2010-01-01 00:00. An impossible
// date such as 20110230, or a text in neither form, gives an invalid QDateTime.
QDateTime parseSettlementDate(const QString& text) {
    const QString s = trimBlanks(text);
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    if (auto m = digits.match(s); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    static const QRegularExpression written(
        QStringLiteral("^(\\d+)年(\\d+)月(\\d+)日(?:(\\d+)时)?(?:(\\d+)分)?(?:(\\d+)秒)?$"));
    if (auto m = written.match(s); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A part left out is captured as an empty text, which toInt turns into 0: 2011年2月17日15时
        // gives 15:00:00.
        const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (d.isValid() && t.isValid()) return QDateTime(d, t);
    }
    return {};
}

PaySettings readPaySettings(const QString& iniPath) {
    PaySettings s;
    // Each key is read from a fresh look at the file, as the file may be
    // edited by hand between logins.
    auto read = [&](const QString& section, const QString& key, const QString& def) {
        IniFile ini(iniPath);
        if (!ini.load()) return def;
        return ini.value(section, key, def);
    };
    // The fields still hold their initial values here, so each one serves as its own default.
    s.sfqy = read(kPay, QStringLiteral("sfqy"), s.sfqy);
    s.jbgz = read(kPay, QStringLiteral("jbgz"), s.jbgz);
    s.mcwxlr = read(kPay, QStringLiteral("mcwxlr"), s.mcwxlr);
    s.mcwx = read(kPay, QStringLiteral("mcwx"), s.mcwx);
    s.mcxslr = read(kPay, QStringLiteral("mcxslr"), s.mcxslr);
    s.mcxs = read(kPay, QStringLiteral("mcxs"), s.mcxs);
    // A missing date reads as 2010-01-01, but one that is present and unreadable leaves
    // lastSettlement invalid.
    s.lastSettlement = parseSettlementDate(read(kLast, QStringLiteral("date"), kDefaultDate));
    return s;
}

bool writePaySwitches(const QString& iniPath, const PaySettings& s) {
    IniFile ini(iniPath);
    if (!ini.load()) return false;
    ini.setValue(kPay, QStringLiteral("sfqy"), s.sfqy);
    ini.setValue(kPay, QStringLiteral("jbgz"), s.jbgz);
    ini.setValue(kPay, QStringLiteral("mcwxlr"), s.mcwxlr);
    ini.setValue(kPay, QStringLiteral("mcwx"), s.mcwx);
    ini.setValue(kPay, QStringLiteral("mcxslr"), s.mcxslr);
    ini.setValue(kPay, QStringLiteral("mcxs"), s.mcxs);
    return ini.save();
}

bool writeLastSettlement(const QString& iniPath, const QDateTime& when) {
    IniFile ini(iniPath);
    if (!ini.load()) return false;
    ini.setValue(kLast, QStringLiteral("date"), dateTimeText(when));
    return ini.save();
}

}  // namespace rs
