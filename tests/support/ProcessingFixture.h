#pragma once

#include <QList>
#include <QString>

#include "stock/PartRecord.h"

class QTableView;
class QWidget;

namespace rs {
class JobProcessingWindow;
class PartsGridModel;
}  // namespace rs

namespace rs::test {

class FakeContext;
class TestWorkspace;

// Drives the processing window's parts and settlement controls the way a
// user does. Failures are reported through qWarning and a false result, so
// tests wrap the calls in QVERIFY.

// A job n in state s for customer 客户n, repaired by 技师n, fault 故障n.
bool addJob(TestWorkspace& w, qint64 number, int status);
// A stocked part PJ-n named 配件n, model M-n.
PartRecord addStockPart(TestWorkspace& w, qint64 number, double stock, double purchasePrice,
                        double salePrice);

// Answers the next inventory picker by double-clicking the rows of these
// part numbers, in order, then closing it. Other modal windows are refused.
void pickParts(FakeContext& ctx, const QList<qint64>& partNumbers);

// Double-clicks a parts-grid cell, types the text key by key into the editor
// that opens (what the editor refuses is not typed) and commits it with Enter. False when no editor
// opened. The window must be shown with the tab 更换配件 current.
bool typeIntoPartCell(JobProcessingWindow& win, int row, int column, const QString& text);

// The parts grid 配件表格 of the tab 更换配件 and its model.
QTableView* partsGrid(QWidget& win);
PartsGridModel* partsModel(QWidget& win);

// Clicks the button with this objectName.
void clickButton(QWidget& w, const QString& name);
// The text of a line edit or label with this objectName.
QString controlText(QWidget& w, const QString& name);

}  // namespace rs::test
