// The one rule by which money is added up.
#include "core/db/Money.h"

#include <QTest>
#include <cmath>

using namespace rs;

class MoneyTest : public QObject {
    Q_OBJECT
  private slots:
    void amountsCountToTheCent_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole") << 12.0 << qint64(1200);
        QTest::newRow("two decimals") << 19.99 << qint64(1999);
        // In binary this sum is 0.30000000000000004; rounding to the nearest cent still gives 30.
        QTest::newRow("a sum of binary fractions") << 0.1 + 0.2 << qint64(30);
        // 0.125 is exact in binary, so 12.5 cents is a true tie and becomes 13.
        QTest::newRow("half a cent rounds away from zero") << 0.125 << qint64(13);
        QTest::newRow("negative") << -0.125 << qint64(-13);
        QTest::newRow("not a number") << std::nan("") << qint64(0);
        // 1e302 cents do not fit in a qint64, so the amount counts as 0, as not-a-number does.
        QTest::newRow("beyond any shop's amounts") << 1e300 << qint64(0);
    }
    void amountsCountToTheCent() {
        QFETCH(double, amount);
        QFETCH(qint64, cents);
        QCOMPARE(toCents(amount), cents);
    }

    void sumsAddWholeCents() {
        MoneySum s;
        for (int i = 0; i < 10; ++i) s.add(0.1);
        QCOMPARE(s.cents(), 100);
        QCOMPARE(s.value(), 1.0);  // a plain double sum gives 0.9999999999999999
        MoneySum t;
        // Adding one sum to another adds its cents: 100 - 30 = 70, read back as 0.7.
        t.add(-0.3);
        s.add(t);
        QCOMPARE(s.value(), 0.7);
    }
};

QTEST_GUILESS_MAIN(MoneyTest)
#include "money_test.moc"
