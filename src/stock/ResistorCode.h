#pragma once

#include <QString>
#include <optional>

namespace rs {

// The colours of a banded resistor, in the order of the colour chart.
enum class ResistorColour {
    Black,
    Brown,
    Red,
    Orange,
    Yellow,
    Green,
    Blue,
    Purple,
    Grey,
    White,
    Gold,
    Silver
};
constexpr int kResistorColourCount = 12;

// The five bands of the drawing; a 4-band resistor has no third digit.
enum class ResistorBand { Digit1, Digit2, Digit3, Multiplier, Tolerance };
constexpr int kResistorBandCount = 5;

enum class ResistorMode { FourBand, FiveBand };

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// "Black(黑色)" … "Silver(银色)", the chart's row labels.
QString resistorColourLabel(ResistorColour colour);
Rgb resistorColourRgb(ResistorColour colour);
// Whether the band's column of the chart has a swatch of this colour.
bool bandOffersColour(ResistorBand band, ResistorColour colour);
// What a swatch means in its column: the digit ("0"–"9"), the multiplier
// ("×1" … "×1000000", "×0.1", "×0.01") or the tolerance ("1%" … "10%");
// empty for a colour the column does not offer.
QString swatchHint(ResistorBand band, ResistorColour colour);

// The row of text cells that reads as the value: the digits in band order
// with a decimal point and unit letters placed by the multiplier, and the
// tolerance apart.
struct ResistorDisplay {
    QString prefix;  // "0." before the digits (4-band ×0.01)
    QString digit1;
    QString separator1;  // "." after the first digit
    QString digit2;
    QString separator2;  // "." after the second digit
    QString digit3;      // not shown in 4-band mode
    QString unit;        // "K", "M", or the "0" that makes 4-band ×10 read 100
    QString unit2;       // the "K" of 4-band ×10000 (100K)
    QString tolerance;

    // The cells left of the tolerance as they read in this mode: 1.0K, 10.2K.
    QString value(ResistorMode mode) const;
};

// Reads a resistor from the colours picked for its bands. The value is not
// computed numerically: each multiplier places a decimal point and a unit
// after the digits, so 1-0-Red reads 1.0K in 4-band and 1-0-2-Red reads
// 10.2K in 5-band mode.
class ResistorReader {
  public:
    // Before a mode is chosen the reader works as a 5-band one, with every
    // cell empty.
    ResistorMode mode() const { return mode_; }
    // Switches the mode and shows the mode's example value (1.0K for 4 bands,
    // 102K for 5); the band colours and the tolerance stay.
    void setMode(ResistorMode mode);

    // Colours a band and sets the cells it decides. False, with nothing
    // changed, for a colour the band's column does not offer and for the
    // third digit in 4-band mode.
    bool pick(ResistorBand band, ResistorColour colour);

    const ResistorDisplay& display() const { return display_; }
    std::optional<ResistorColour> bandColour(ResistorBand band) const { return bands_[int(band)]; }

  private:
    void applyMultiplier(ResistorColour colour);

    ResistorMode mode_ = ResistorMode::FiveBand;
    ResistorDisplay display_;
    std::optional<ResistorColour> bands_[kResistorBandCount];
};

}  // namespace rs
