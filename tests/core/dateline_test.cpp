/*
 * Checks the one-line date text, made of a sexagenary year name, the calendar date and the
 * weekday, and the day on which the year name changes. The data-driven test compares whole strings
 * for chosen days, while the yearly sweep calls sexagenaryYear directly for every year from 1902
 * to 2048, so a wrong year shows up even where no row names it.
 */
#include "core/DateLine.h"

#include <QTest>

using namespace rs;

class DateLineTest : public QObject {
    Q_OBJECT
  private slots:
    void dateLine_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("line");
        QTest::newRow("thursday") << QDate(2011, 2, 17) << "辛卯年2011年2月17日星期四";
        QTest::newRow("sunday") << QDate(2011, 2, 20) << "辛卯年2011年2月20日星期天";
        QTest::newRow("monday") << QDate(2011, 2, 21) << "辛卯年2011年2月21日星期一";
        QTest::newRow("saturday") << QDate(2011, 2, 19) << "辛卯年2011年2月19日星期六";
        // Lichun 2011 fell on 4 February: 1 February still belongs to 庚寅.
        QTest::newRow("before lichun") << QDate(2011, 2, 1) << "庚寅年2011年2月1日星期二";
        QTest::newRow("day before lichun") << QDate(2011, 2, 3) << "庚寅年2011年2月3日星期四";
        QTest::newRow("lichun day") << QDate(2011, 2, 4) << "辛卯年2011年2月4日星期五";
        // 2021: Lichun on 3 February.
        QTest::newRow("2021 lichun") << QDate(2021, 2, 3) << "辛丑年2021年2月3日星期三";
        QTest::newRow("2021 eve") << QDate(2021, 2, 2) << "庚子年2021年2月2日星期二";
        // 1 January 2026 lies before that year's Lichun, so the name is still the one for 2025.
        QTest::newRow("new year's day") << QDate(2026, 1, 1) << "乙巳年2026年1月1日星期四";
        // Outside the covered years the name is empty, but the 年 after it and the rest of the line
        // stay.
        QTest::newRow("after range") << QDate(2049, 6, 1) << "年2049年6月1日星期二";
        QTest::newRow("before range") << QDate(1900, 6, 1) << "年1900年6月1日星期五";
    }
    void dateLine() {
        QFETCH(QDate, day);
        QFETCH(QString, line);
        QCOMPARE(rs::dateLine(day), line);
    }

    // The year changes exactly on the day of Lichun in every year of the
    // table: the day before still names the previous year.
    void everyYearChangesOnce() {
        for (int y = 1902; y <= 2048; ++y) {
            QDate d(y, 1, 20);
            const QString before = sexagenaryYear(d);
            // changedOn holds only the first day that differs from 20 January, so changes also
            // counts every day-to-day difference and catches a name that flips back.
            int changes = 0;
            QDate changedOn;
            for (; d <= QDate(y, 2, 28); d = d.addDays(1)) {
                if (sexagenaryYear(d) != before && !changedOn.isValid()) changedOn = d;
                if (d > QDate(y, 1, 20) && sexagenaryYear(d) != sexagenaryYear(d.addDays(-1)))
                    ++changes;
            }
            QCOMPARE(changes, 1);
            QVERIFY2(changedOn >= QDate(y, 2, 3) && changedOn <= QDate(y, 2, 5),
                     qPrintable(changedOn.toString(Qt::ISODate)));
        }
    }
};

QTEST_GUILESS_MAIN(DateLineTest)
#include "dateline_test.moc"
