/*
 * Prepares jobs and parts in the database and then works the processing window through its
 * widgets, found by object name. Grid edits go through real mouse and key events, so the delegate
 * and its editor take part as they do for a user. Inventory pickers are answered by a handler
 * placed in the FakeContext, which must be set before the step that opens the picker.
 */
#include "ProcessingFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "TestWorkspace.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/PartsGridModel.h"
#include "stock/PartStore.h"
#include "stock/ui/PartsInventoryWindow.h"

namespace rs::test {

bool addJob(TestWorkspace& w, qint64 number, int status) {
    return w.exec(
        QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\", "
                       "\"客户名称\", \"维修人员\", \"报修故障\") VALUES (?, ?, ?, ?, ?)"),
        {number, status, QStringLiteral("客户%1").arg(number), QStringLiteral("技师%1").arg(number),
         QStringLiteral("故障%1").arg(number)});
}

PartRecord addStockPart(TestWorkspace& w, qint64 number, double stock, double purchasePrice,
                        double salePrice) {
    PartRecord p;
    p.number = number;
    p.name = QStringLiteral("配件%1").arg(number);
    p.model = QStringLiteral("M-%1").arg(number);
    p.quantity = stock;
    p.purchasePrice = purchasePrice;
    p.salePrice = salePrice;
    // The record is returned whether or not it was stored; a failed save shows only as this
    // warning.
    if (PartStore(w.db()).add(p) != PartStore::SaveResult::Saved) qWarning("part not stored");
    return p;
}

void pickParts(FakeContext& ctx, const QList<qint64>& partNumbers) {
    // The numbers are captured by value because the handler runs after this function has returned.
    // It stays installed and answers later pickers the same way until onModal is replaced.
    ctx.onModal = [partNumbers](QDialog* dialog) {
        auto* inventory = qobject_cast<PartsInventoryWindow*>(dialog);
        if (!inventory) return int(QDialog::Rejected);
        auto* grid = inventory->findChild<QTableView*>(QStringLiteral("配件表格"));
        for (qint64 n : partNumbers) {
            const QString shown = QStringLiteral("PJ-%1").arg(n);
            int row = 0;
            // Compares the displayed text of column 0, so part 7 is found as PJ-7; ending with row
            // equal to rowCount means no match.
            while (row < grid->model()->rowCount() &&
                   grid->model()->index(row, 0).data().toString() != shown)
                ++row;
            if (row == grid->model()->rowCount()) {
                qWarning("part not listed in the inventory");
                continue;
            }
            const QModelIndex index = grid->model()->index(row, 0);
            grid->setCurrentIndex(index);
            // Emitting the signal directly needs no visible cell. The current index is set first,
            // as a real double click would have done, for slots that read it.
            emit grid->doubleClicked(index);
        }
        return int(QDialog::Rejected);
    };
}

QTableView* partsGrid(QWidget& win) { return child<QTableView>(win, u"配件表格"); }

// Null when the grid's model is of another class.
PartsGridModel* partsModel(QWidget& win) {
    return qobject_cast<PartsGridModel*>(partsGrid(win)->model());
}

bool typeIntoPartCell(JobProcessingWindow& win, int row, int column, const QString& text) {
    QTableView* grid = rs::test::partsGrid(win);
    // The row and column are those of the PartsGridModel itself, since the grid shows it without a
    // proxy in between.
    const QModelIndex index = rs::test::partsModel(win)->index(row, column);
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    // A closed editor may linger until deleted; take the open one.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    if (!editor) return false;
    // One key event per character, so the editor's validator sees each as
    // typed (QTest::keyClicks cannot send Chinese characters).
    editor->selectAll();
    // Empties the selected old value, so the new text replaces it; with an empty text the editor
    // is left blank.
    QTest::keyClick(editor, Qt::Key_Delete);
    for (const QChar ch : text) {
        // The key code is 0 because the line edit inserts the event's text, not its key. sendEvent
        // delivers at once, so each character is handled before the next is sent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(editor, &press);
        QCoreApplication::sendEvent(editor, &release);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text on its next turn of the loop.
    QCoreApplication::processEvents();
    // True tells that an editor opened and got the keys, not that the value was accepted; check
    // the model for that.
    return true;
}

void clickButton(QWidget& w, const QString& name) {
    auto* b = w.findChild<QAbstractButton*>(name);
    if (!b) qFatal("missing button");
    // click() does nothing on a disabled button, so a test that needs the effect has to check for
    // it.
    b->click();
}

QString controlText(QWidget& w, const QString& name) {
    // A line edit wins over a label of the same name.
    if (auto* e = w.findChild<QLineEdit*>(name)) return e->text();
    if (auto* l = w.findChild<QLabel*>(name)) return l->text();
    qFatal("missing control");
}

}  // namespace rs::test
