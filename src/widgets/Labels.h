#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace rs {

class AppContext;

// The label stock a shop prints on: a roll of single labels for a label
// printer (one label a page), or A4 sheets of labels.
enum class LabelStock { Label40x30, Label50x30, Label60x40, SheetA4_3x8, SheetA4_4x10 };

// "40×30mm" … "A4 3×8": the stored and shown names.
QString labelStockName(LabelStock stock);
std::optional<LabelStock> labelStockFromName(const QString& name);
bool isLabelSheet(LabelStock stock);
// The stocks parts' labels are printed on, and machines' (small labels).
QVector<LabelStock> partLabelStocks();
QVector<LabelStock> machineLabelStocks();
// The stock a setting names; the first of the choices when it names none.
LabelStock chosenLabelStock(const QString& name, const QVector<LabelStock>& choices);

// Where the labels lie on a page, in millimetres.
struct LabelGeometry {
    QSizeF page;
    QSizeF label;
    int columns = 1;
    int rows = 1;
    QPointF first;  // the top left corner of the first label
    QSizeF pitch;   // from one label's corner to the next one's
    int perPage() const { return columns * rows; }
    QRectF cell(int index) const;  // the index-th label of a page
};
LabelGeometry labelGeometry(LabelStock stock);

// What a label says, top to bottom. Every text is fitted to the label's
// width (a smaller type, then shortened with …); the code never is
// shortened: the bars and the number under them shrink to fit instead.
struct LabelContent {
    QString heading;  // the shop's name, small
    QString title;    // the part's name, or the job number in large type
    bool largeTitle = false;
    QStringList lines;  // model, customer …
    QString emphasis;   // the sale price
    QString code;       // Code 128, printed readable under the bars
};

// Draws one label into its area (device units of the painter's device),
// nothing within marginMm of its edge.
void drawLabel(QPainter& painter, const QRectF& area, const LabelContent& label,
               double marginMm = 1.5);
// Prints the labels on the stock, page after page; false when a code cannot
// be encoded or the device cannot be painted on.
bool printLabels(QPagedPaintDevice* device, LabelStock stock, const QVector<LabelContent>& labels);
// The print preview of the labels; from there to the printer the user picks.
void previewLabels(AppContext& ctx, LabelStock stock, const QVector<LabelContent>& labels,
                   const QString& title);

}  // namespace rs
