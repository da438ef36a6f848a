/*
 * Turns the colours picked for a resistor's bands into the text of its value, without doing
 * arithmetic on it. The colour table and a colour's place in the enum decide which swatches a band
 * offers and what they mean, and pick() asks them before it stores anything. A digit or tolerance
 * pick fills one cell, while a multiplier pick looks up a row of cells in the table for the
 * current mode. ResistorDisplay::value() then joins the cells from left to right. The three tables
 * are indexed by ResistorColour, so they have to follow its order.
 */
#include "stock/ResistorCode.h"

namespace rs {

namespace {

struct ColourRow {
    const char16_t* label;
    Rgb rgb;
    const char16_t* multiplier;  // null: not a multiplier colour
    const char16_t* tolerance;   // null: not a tolerance colour
};

const ColourRow kColours[kResistorColourCount] = {
    {u"Black(黑色)", {0, 0, 0}, u"×1", nullptr},
    {u"Brown(棕色)", {128, 0, 0}, u"×10", u"1%"},
    {u"Red(红色)", {255, 0, 0}, u"×100", u"2%"},
    {u"Orange(橙色)", {255, 128, 0}, u"×1000", nullptr},
    {u"Yellow(黄色)", {255, 255, 0}, u"×10000", nullptr},
    {u"Green(绿色)", {0, 224, 128}, u"×100000", u"0.5%"},
    {u"Blue(蓝色)", {0, 0, 255}, u"×1000000", u"0.25%"},
    {u"Purple(紫色)", {128, 0, 128}, nullptr, u"0.1%"},
    {u"Grey(灰色)", {128, 128, 128}, nullptr, u"0.05%"},
    {u"White(白色)", {255, 255, 255}, nullptr, nullptr},
    {u"Gold(金色)", {216, 216, 0}, u"×0.1", u"5%"},
    {u"Silver(银色)", {192, 192, 192}, u"×0.01", u"10%"},
};

const ColourRow& row(ResistorColour c) { return kColours[int(c)]; }

// Black to White stand at 0 to 9 in the enum, so the position is the digit: Red is 2. Gold and
// Silver come after White and have none.
std::optional<int> digitOf(ResistorColour c) {
    if (c >= ResistorColour::Black && c <= ResistorColour::White) return int(c);
    return std::nullopt;
}

// The cells a multiplier sets; a null cell keeps its text.
struct MultiplierCells {
    const char16_t* separator1;
    const char16_t* separator2;
    const char16_t* unit;
    const char16_t* unit2;
    const char16_t* prefix;
};

// Indexed by colour, Black to Blue then Gold and Silver at their places.
const MultiplierCells kFiveBand[kResistorColourCount] = {
    {u"", u"", u"", nullptr, nullptr},    // ×1       102
    {u".", u"", u"K", nullptr, nullptr},  // ×10      1.02K
    {u"", u".", u"K", nullptr, nullptr},  // ×100     10.2K
    {u"", u"", u"K", nullptr, nullptr},   // ×1000    102K
    {u".", u"", u"M", nullptr, nullptr},  // ×10000   1.02M
    {u"", u".", u"M", nullptr, nullptr},  // ×100000  10.2M
    {u"", u"", u"M", nullptr, nullptr},   // ×1000000 102M
    {},
    {},
    {},
    {u"", u".", u"", nullptr, nullptr},  // ×0.1     10.2
    {u".", u"", u"", nullptr, nullptr},  // ×0.01    1.02
};

// 4-band readings for the digits 1 and 0 in the comments. Gold clears the
// "0." that Silver puts in front, or 1-0-Silver-Gold would read 0.1.0.
const MultiplierCells kFourBand[kResistorColourCount] = {
    {u"", u"", u"", u"", u""},    // ×1       10
    {u"", u"", u"0", u"", u""},   // ×10      100
    {u".", u"", u"K", u"", u""},  // ×100     1.0K
    {u"", u"", u"K", u"", u""},   // ×1000    10K
    {u"", u"", u"0", u"K", u""},  // ×10000   100K
    {u".", u"", u"M", u"", u""},  // ×100000  1.0M
    {u"", u"", u"M", u"", u""},   // ×1000000 10M
    {},
    {},
    {},
    {u".", u"", u"", u"", u""},   // ×0.1     1.0
    {u"", u"", u"", u"", u"0."},  // ×0.01    0.10
};

// Empty text is not null, so it clears the cell; that is how a new multiplier wipes the point or
// unit of the one before.
void set(QString& cell, const char16_t* text) {
    if (text) cell = QString::fromUtf16(text);
}

}  // namespace

QString resistorColourLabel(ResistorColour colour) { return QString::fromUtf16(row(colour).label); }

Rgb resistorColourRgb(ResistorColour colour) { return row(colour).rgb; }

bool bandOffersColour(ResistorBand band, ResistorColour colour) {
    switch (band) {
        case ResistorBand::Digit1:
            // Black is 0, and value_or turns the missing digit of Gold and Silver into 0 as well,
            // so one test keeps the three out of the first band.
            return digitOf(colour).value_or(0) > 0;
        case ResistorBand::Digit2:
        case ResistorBand::Digit3:
            return digitOf(colour).has_value();
        case ResistorBand::Multiplier:
            return row(colour).multiplier != nullptr;
        case ResistorBand::Tolerance:
            return row(colour).tolerance != nullptr;
    }
    return false;
}

QString swatchHint(ResistorBand band, ResistorColour colour) {
    if (!bandOffersColour(band, colour)) return {};
    switch (band) {
        case ResistorBand::Digit1:
        case ResistorBand::Digit2:
        case ResistorBand::Digit3:
            // The check at the top guarantees a digit here, so the optional is read without
            // another test; the two pointers below rely on it too.
            return QString::number(*digitOf(colour));
        case ResistorBand::Multiplier:
            return QString::fromUtf16(row(colour).multiplier);
        case ResistorBand::Tolerance:
            return QString::fromUtf16(row(colour).tolerance);
    }
    return {};
}

// The third digit is left out by mode and not by being empty, since setMode keeps the old one in
// its cell when it goes to 4 bands.
QString ResistorDisplay::value(ResistorMode mode) const {
    return prefix + digit1 + separator1 + digit2 + separator2 +
           (mode == ResistorMode::FiveBand ? digit3 : QString()) + unit + unit2;
}

void ResistorReader::setMode(ResistorMode mode) {
    mode_ = mode;
    ResistorDisplay& d = display_;
    // prefix and unit2 must be cleared here because the 5-band table never sets them: a "0." left
    // by a 4-band Silver would stay in front of the 5-band values.
    d.prefix.clear();
    d.digit1 = QStringLiteral("1");
    d.separator1 = mode == ResistorMode::FourBand ? QStringLiteral(".") : QString();
    d.digit2 = QStringLiteral("0");
    d.separator2.clear();
    if (mode == ResistorMode::FiveBand) d.digit3 = QStringLiteral("2");
    d.unit = QStringLiteral("K");
    d.unit2.clear();
}

bool ResistorReader::pick(ResistorBand band, ResistorColour colour) {
    if (!bandOffersColour(band, colour)) return false;
    if (band == ResistorBand::Digit3 && mode_ == ResistorMode::FourBand) return false;
    bands_[int(band)] = colour;
    switch (band) {
        case ResistorBand::Digit1:
            display_.digit1 = swatchHint(band, colour);
            break;
        case ResistorBand::Digit2:
            display_.digit2 = swatchHint(band, colour);
            break;
        case ResistorBand::Digit3:
            display_.digit3 = swatchHint(band, colour);
            break;
        case ResistorBand::Multiplier:
            applyMultiplier(colour);
            break;
        case ResistorBand::Tolerance:
            display_.tolerance = swatchHint(band, colour);
            break;
    }
    return true;
}

// With the digits 4 and 7 in 4-band mode, Brown sets the unit "0" and reads 470; Red then sets "."
// and "K" and reads 4.7K. The digits may be picked before or after, as they have cells of their
// own.
void ResistorReader::applyMultiplier(ResistorColour colour) {
    const bool four = mode_ == ResistorMode::FourBand;
    // Purple, Grey and White have rows without texts, but pick() has refused them by now, as
    // kColours gives them no multiplier.
    const MultiplierCells& m = (four ? kFourBand : kFiveBand)[int(colour)];
    set(display_.separator1, m.separator1);
    set(display_.separator2, m.separator2);
    set(display_.unit, m.unit);
    set(display_.unit2, m.unit2);
    set(display_.prefix, m.prefix);
    // The hidden third digit is cleared by ×1 in 4-band mode.
    if (four && colour == ResistorColour::Black) display_.digit3.clear();
}

}  // namespace rs
