#pragma once

#include <QDialog>
#include <QHash>
#include <QVector>

#include "stock/ResistorCode.h"

class QFrame;
class QLabel;

namespace rs {

class AppContext;
struct Session;

// 色环电阻辨识器: reads a banded resistor. The user clicks the band colours
// in a chart of swatches; a drawing shows the bands in those colours and a
// row of cells above reads the value and the tolerance. The reading itself
// is ResistorReader's; this window paints and forwards the clicks. Nothing
// is stored.
class ResistorWindow : public QDialog {
    Q_OBJECT
  public:
    ResistorWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    const ResistorReader& reader() const { return reader_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Swatch {
        ResistorBand band;
        ResistorColour colour;
    };

    QWidget* buildDisplay();
    QWidget* buildChart();
    QWidget* buildDrawing();
    void addSwatch(QWidget* chart, ResistorBand band, ResistorColour colour, int number);
    void setMode(ResistorMode mode);
    // Moves the multiplier column, its hint and its band for the mode.
    void placeMultiplier();
    void pick(const Swatch& swatch);
    void showHint(const Swatch& swatch);
    void showDisplay();

    ResistorReader reader_;
    QHash<QObject*, Swatch> swatches_;
    QVector<QFrame*> multiplierSwatches_;
    QVector<QFrame*> thirdDigitSwatches_;
    QFrame* bands_[kResistorBandCount] = {};
    QLabel* hints_[kResistorBandCount] = {};

    // The display cells, left to right.
    QLabel* prefix_ = nullptr;      // 标签29
    QLabel* digit1_ = nullptr;      // 标签25
    QLabel* separator1_ = nullptr;  // 标签26
    QLabel* digit2_ = nullptr;      // 标签24
    QLabel* separator2_ = nullptr;  // 标签27
    QLabel* digit3_ = nullptr;      // 标签23
    QLabel* unit_ = nullptr;        // 标签22
    QLabel* unit2_ = nullptr;       // 标签1
    QLabel* tolerance_ = nullptr;   // 标签28
};

}  // namespace rs
