/*
 * Tests the page bar from two sides: the static calculation of where a move leads, and the buttons
 * that carry it out. The calculation runs over a table of moves, page texts, page counts and
 * rules, so it needs no widget. The button test clicks through a real bar and watches its leave
 * check, page box and pageChosen signal together.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "widgets/PagerBar.h"

using namespace rs;

// Test table columns store values by meta type, so both enums must be declared before addColumn
// and QFETCH use them.
Q_DECLARE_METATYPE(rs::PagerBar::Move)
Q_DECLARE_METATYPE(rs::PagerBar::Rule)

class PagerBarTest : public QObject {
    Q_OBJECT
  private slots:
    void target_data() {
        QTest::addColumn<PagerBar::Move>("move");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<qint64>("pageCount");
        QTest::addColumn<PagerBar::Rule>("rule");
        QTest::addColumn<qint64>("expected");  // -1: the move does nothing
        using M = PagerBar::Move;
        const auto B = PagerBar::Rule::Bounded;
        // The rules part outside the usual range: from 9 of 5, Next does nothing under Bounded but
        // goes to 10 under UntilPageCount.
        const auto U = PagerBar::Rule::UntilPageCount;
        QTest::newRow("first from 3") << M::First << "3" << qint64(5) << B << qint64(1);
        QTest::newRow("first on 1") << M::First << "1" << qint64(5) << B << qint64(-1);
        // Unreadable text is not simply page 1: First still moves to 1, while from "1" it does
        // nothing. Next does count from 1 and goes to 2.
        QTest::newRow("first from typed text") << M::First << "x" << qint64(5) << B << qint64(1);
        QTest::newRow("previous from 3") << M::Previous << "3" << qint64(5) << B << qint64(2);
        QTest::newRow("previous on 1") << M::Previous << "1" << qint64(5) << B << qint64(-1);
        // One less than the typed page, 9 - 1 = 8, with no pull back to the last page 5.
        QTest::newRow("previous from typed 9 of 5")
            << M::Previous << "9" << qint64(5) << B << qint64(8);
        QTest::newRow("next from 3") << M::Next << "3" << qint64(5) << B << qint64(4);
        QTest::newRow("next on last") << M::Next << "5" << qint64(5) << B << qint64(-1);
        QTest::newRow("next past last") << M::Next << "9" << qint64(5) << B << qint64(-1);
        QTest::newRow("next in an empty list") << M::Next << "1" << qint64(0) << B << qint64(-1);
        QTest::newRow("next from typed text") << M::Next << "页" << qint64(5) << B << qint64(2);
        QTest::newRow("last from 2") << M::Last << "2" << qint64(5) << B << qint64(5);
        QTest::newRow("last on last") << M::Last << "5" << qint64(5) << B << qint64(-1);
        QTest::newRow("last from typed 9") << M::Last << "9" << qint64(5) << B << qint64(5);
        QTest::newRow("last in an empty list") << M::Last << "1" << qint64(0) << B << qint64(-1);
        // The older rule: only the page count itself stops 下一页 and 尾页.
        QTest::newRow("until: next in an empty list")
            << M::Next << "1" << qint64(0) << U << qint64(2);
        QTest::newRow("until: next past last") << M::Next << "9" << qint64(5) << U << qint64(10);
        QTest::newRow("until: next on last") << M::Next << "5" << qint64(5) << U << qint64(-1);
        // The page count is 0 and the text says 3; the two differ, so the move goes to page 0.
        QTest::newRow("until: last in an empty list")
            << M::Last << "3" << qint64(0) << U << qint64(0);
        QTest::newRow("until: previous from 0")
            << M::Previous << "0" << qint64(0) << U << qint64(1);
    }
    void target() {
        QFETCH(PagerBar::Move, move);
        QFETCH(QString, pageText);
        QFETCH(qint64, pageCount);
        QFETCH(PagerBar::Rule, rule);
        QFETCH(qint64, expected);
        // An empty optional, meaning no move, becomes -1 so that one column can hold both
        // outcomes.
        QCOMPARE(PagerBar::target(move, pageText, pageCount, rule).value_or(-1), expected);
    }

    void buttonsAskBeforeTheyMove() {
        QWidget window;
        auto* bar = new PagerBar(QStringLiteral("配件"), &window);
        bar->setPageCount(3);
        bool mayLeave = false;
        int asked = 0;
        // Both locals are captured by reference, so setting mayLeave later changes the answer of
        // this same check.
        bar->setLeaveCheck([&] {
            ++asked;
            return mayLeave;
        });
        QSignalSpy chosen(bar, &PagerBar::pageChosen);
        auto* next = window.findChild<QPushButton*>(QStringLiteral("配件_下一页"));
        auto* box = window.findChild<QLineEdit*>(QStringLiteral("配件_当前页数"));
        QVERIFY(next && box && window.findChild<QLabel*>(QStringLiteral("配件_页数")));
        QVERIFY(box->isReadOnly());

        next->click();  // the clerk stays: nothing moves
        QCOMPARE(asked, 1);
        QCOMPARE(box->text(), QStringLiteral("1"));
        QCOMPARE(chosen.size(), 0);

        mayLeave = true;
        next->click();
        QCOMPARE(box->text(), QStringLiteral("2"));
        QCOMPARE(chosen.size(), 1);
        window.findChild<QPushButton*>(QStringLiteral("配件_尾页"))->click();
        QCOMPARE(bar->page(), 3);

        // A move that goes nowhere does not ask.
        asked = 0;
        // The bar stands on 3 of 3, so both clicks lead nowhere; the two signals counted below are
        // the earlier moves to 2 and 3.
        next->click();
        window.findChild<QPushButton*>(QStringLiteral("配件_尾页"))->click();
        QCOMPARE(asked, 0);
        QCOMPARE(chosen.size(), 2);
    }
};

QTEST_MAIN(PagerBarTest)
#include "pager_bar_test.moc"
