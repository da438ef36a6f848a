/*
 * Loads and stores the shop's details as one section of an INI file. Reading starts from the
 * struct's defaults and replaces them with what the file holds, so a file that fails to load
 * yields plain defaults. The four free-text fields are escaped on writing and unescaped on
 * reading, and the two helpers must stay exact inverses. Paper is stored by name, with one name
 * table serving both directions.
 */
#include "core/ShopDetails.h"

#include "core/IniFile.h"

namespace rs {

namespace {

const QString kSection = QStringLiteral("店铺");

// INI values are single lines: line breaks and the escape character are
// written as \n and \\.
QString escapeLines(const QString& text) {
    QString out;
    for (const QChar c : text) {
        // Doubling the backslash keeps a typed \n apart from a real line break: C:\new is stored
        // as C:\\new and reads back unchanged.
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

QString unescapeLines(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            // Steps past the escaped character, so the second backslash of a pair cannot start
            // another escape.
            const QChar next = text[++i];
            out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

QString paperName(Paper paper) {
    switch (paper) {
        case Paper::A4:
            return QStringLiteral("A4");
        case Paper::A5:
            return QStringLiteral("A5");
        case Paper::Roll80:
            return QStringLiteral("80mm");
        case Paper::Roll58:
            return QStringLiteral("58mm");
    }
    return {};
}

std::optional<Paper> paperFromName(const QString& name) {
    // A new paper must be added to this list too, or its stored name reads back as A4.
    for (Paper p : {Paper::A4, Paper::A5, Paper::Roll80, Paper::Roll58})
        if (paperName(p).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return p;
    return std::nullopt;
}

ShopDetails readShopDetails(const QString& iniPath) {
    ShopDetails s;
    IniFile ini(iniPath);
    if (!ini.load()) return s;
    s.name = unescapeLines(ini.value(kSection, QStringLiteral("name"), {}));
    s.address = unescapeLines(ini.value(kSection, QStringLiteral("address"), {}));
    s.phone = unescapeLines(ini.value(kSection, QStringLiteral("phone"), {}));
    s.terms = unescapeLines(ini.value(kSection, QStringLiteral("terms"), {}));
    s.paper = paperFromName(ini.value(kSection, QStringLiteral("paper"), {})).value_or(Paper::A4);
    bool ok = false;
    const int photos = ini.value(kSection, QStringLiteral("photos"), {}).trimmed().toInt(&ok);
    // An absent, non-numeric or out-of-range count is ignored, not clamped: 7 leaves the default
    // of 4, while 0 is accepted.
    if (ok && photos >= 0 && photos <= ShopDetails::kMaxPhotosOnRepairOrder)
        s.photosOnRepairOrder = photos;
    s.partLabelStock = ini.value(kSection, QStringLiteral("partLabels"), {}).trimmed();
    s.machineLabelStock = ini.value(kSection, QStringLiteral("machineLabels"), {}).trimmed();
    return s;
}

bool writeShopDetails(const QString& iniPath, const ShopDetails& shop) {
    IniFile ini(iniPath);
    if (!ini.load()) return false;
    ini.setValue(kSection, QStringLiteral("name"), escapeLines(shop.name));
    ini.setValue(kSection, QStringLiteral("address"), escapeLines(shop.address));
    ini.setValue(kSection, QStringLiteral("phone"), escapeLines(shop.phone));
    ini.setValue(kSection, QStringLiteral("terms"), escapeLines(shop.terms));
    ini.setValue(kSection, QStringLiteral("paper"), paperName(shop.paper));
    ini.setValue(kSection, QStringLiteral("photos"), QString::number(shop.photosOnRepairOrder));
    ini.setValue(kSection, QStringLiteral("partLabels"), shop.partLabelStock);
    ini.setValue(kSection, QStringLiteral("machineLabels"), shop.machineLabelStock);
    return ini.save();
}

}  // namespace rs
