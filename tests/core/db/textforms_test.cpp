/*
 * Pins down how numbers, dates and search texts are turned into displayed, stored or typed form
 * and back. Where a slot has a twin ending in _data, QtTest runs it once for each row the twin
 * adds, and QFETCH picks up that row's values. Several slots bear the name of the function they
 * test and hide it inside the class, which is why those calls are written with rs:: in front.
 */
#include "core/db/TextForms.h"

#include <QTest>
#include <cmath>

using namespace rs;

class TextFormsTest : public QObject {
    Q_OBJECT
  private slots:
    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("trailing zero") << 12.50 << "12.5";
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("two hundred") << 200.0 << "200";
        QTest::newRow("fraction") << 0.1 << "0.1";
        QTest::newRow("negative") << -75.25 << "-75.25";
        // Seven digits before the point and six after make 13 significant digits, the most that
        // are kept. The sum in the next row is 0.30000000000000004 in binary and loses its tail at
        // that limit.
        QTest::newRow("13 digits") << 1234567.890123 << "1234567.890123";
        QTest::newRow("rounded to 13") << 0.1 + 0.2 << "0.3";
        // A whole number of 13 digits is still written out in full, not with an exponent.
        QTest::newRow("big whole") << 1234567890123.0 << "1234567890123";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(rs::numberText(value), text);
    }

    void missingValuesAreEmpty() {
        // A missing value gives empty text, which keeps it distinct from a real 0, shown as "0".
        QCOMPARE(rs::numberText(QVariant()), QString());
        QCOMPARE(rs::dateTimeText(QDateTime()), QString());
        QCOMPARE(yesNoText(true), QStringLiteral("真"));
        QCOMPARE(yesNoText(false), QStringLiteral("假"));
    }

    void dateTimeText_data() {
        QTest::addColumn<QDateTime>("dt");
        QTest::addColumn<QString>("text");
        const QDate d(2011, 2, 17);
        // Zero parts are dropped from the end only: 15:00:00 ends at the hour, and midnight shows
        // the date alone. With 7 seconds past midnight the zero hour and minute must stay, since a
        // later part follows them.
        QTest::newRow("seconds") << QDateTime(d, QTime(15, 30, 20)) << "2011年2月17日15时30分20秒";
        QTest::newRow("minutes") << QDateTime(d, QTime(9, 5, 0)) << "2011年2月17日9时5分";
        QTest::newRow("hour") << QDateTime(d, QTime(15, 0, 0)) << "2011年2月17日15时";
        QTest::newRow("midnight") << QDateTime(d, QTime(0, 0, 0)) << "2011年2月17日";
        QTest::newRow("midnight and seconds")
            << QDateTime(d, QTime(0, 0, 7)) << "2011年2月17日0时0分7秒";
    }
    void dateTimeText() {
        QFETCH(QDateTime, dt);
        QFETCH(QString, text);
        QCOMPARE(rs::dateTimeText(dt), text);
    }

    void keys() {
        QCOMPARE(dateKey(QDate(2011, 3, 5)), QStringLiteral("2011-3-5"));
        QCOMPARE(dateKey(QDate(2011, 2, 17)), QStringLiteral("2011-2-17"));
        // Keys carry no leading zeros and stop at the minute, so 9:05:59 becomes 9:5 and the
        // seconds are cut, not rounded.
        QCOMPARE(dateTimeKey(QDateTime(QDate(2011, 2, 17), QTime(9, 5, 59))),
                 QStringLiteral("2011-2-17 9:5"));
    }

    void storedDatesCompareByRange() {
        // Stored dates are compared as plain text, which matches calendar order only with
        // two-digit days: "09" sorts before "10", while "9" would sort after it.
        const QString a = toDbDateTime(QDateTime(QDate(2011, 2, 9), QTime(23, 0)));
        const QString b = toDbDate(QDate(2011, 2, 10));
        QVERIFY(a < b);
        QCOMPARE(fromDbDateTime(a), QDateTime(QDate(2011, 2, 9), QTime(23, 0)));
        // A date stored without a time reads back as midnight of that day.
        QCOMPARE(fromDbDateTime(b), QDateTime(QDate(2011, 2, 10), QTime(0, 0)));
        QVERIFY(!fromDbDateTime(QVariant()).isValid());
    }

    // The stored form is read digit by digit; anything else, and values the
    // calendar or the clock has not, go through the general forms as before.
    void storedDateTimesRead_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("read");
        QTest::newRow("stored form")
            << "2011-02-17 15:30:20" << QDateTime(QDate(2011, 2, 17), QTime(15, 30, 20));
        QTest::newRow("midnight") << "2025-06-16 00:00:00"
                                  << QDateTime(QDate(2025, 6, 16), QTime(0, 0));
        QTest::newRow("leap day") << "2012-02-29 23:59:59"
                                  << QDateTime(QDate(2012, 2, 29), QTime(23, 59, 59));
        // An impossible day makes the whole value invalid and does not roll over into March. An
        // impossible hour, in the next row, costs only the time: the day is kept at midnight.
        QTest::newRow("no such day") << "2011-02-30 10:00:00" << QDateTime();
        QTest::newRow("no such hour: the day")
            << "2011-02-17 25:00:00" << QDateTime(QDate(2011, 2, 17), QTime(0, 0));
        QTest::newRow("minutes only")
            << "2011-02-17 15:30" << QDateTime(QDate(2011, 2, 17), QTime(15, 30));
        QTest::newRow("date only") << "2011-02-17" << QDateTime(QDate(2011, 2, 17), QTime(0, 0));
        // Full-width digits are refused in stored dates, although textToNumber accepts them in
        // typed numbers.
        QTest::newRow("full-width digits") << "２０１１-02-17 15:30:20" << QDateTime();
        QTest::newRow("letters") << "2011-02-1x 15:30:20" << QDateTime();
        QTest::newRow("year 0") << "0000-01-01 00:00:00" << QDateTime();
    }
    void storedDateTimesRead() {
        QFETCH(QString, stored);
        QFETCH(QDateTime, read);
        QCOMPARE(fromDbDateTime(stored), read);
    }

    void textToNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << "12.50" << 12.5;
        QTest::newRow("full-width digits") << "１２．５" << 12.5;
        // The number at the start counts and the rest is ignored, so "12abc" is 12; text that does
        // not start with a number gives 0.
        QTest::newRow("leading number") << "12abc" << 12.0;
        // The first blank is the full-width space, which has to be skipped like an ordinary one.
        QTest::newRow("blanks around") << "　 3 " << 3.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("negative") << "-0.25" << -0.25;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("rate") << "0.1" << 0.1;
    }
    void textToNumber() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(rs::textToNumber(text), number);
    }

    void strictNumberNeedsTheWholeText() {
        // Surrounding blanks and full-width digits are accepted, but what remains must be a number
        // to its last character. An empty optional reports failure, which textToNumber's 0 cannot
        // tell from a typed zero.
        QCOMPARE(strictNumber(QStringLiteral(" 25 ")), std::optional<double>(25));
        QCOMPARE(strictNumber(QStringLiteral("２５")), std::optional<double>(25));
        QVERIFY(!strictNumber(QStringLiteral("25元")));
        QVERIFY(!strictNumber(QString()));
        QVERIFY(!strictNumber(QStringLiteral("abc")));
    }

    // What a quantity or price cell's editor hands the grid.
    void cellNumbersAreReadOnceWhereTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("read");
        QTest::newRow("whole") << "3" << std::optional<double>(3);
        QTest::newRow("decimal") << "2.25" << std::optional<double>(2.25);
        QTest::newRow("zero") << "0" << std::optional<double>(0);
        // An emptied cell means 0 here, whereas strictNumber gives no value for empty text.
        QTest::newRow("empty counts as 0") << "" << std::optional<double>(0);
        QTest::newRow("blanks count as 0") << "　 " << std::optional<double>(0);
        QTest::newRow("a point alone") << "." << std::optional<double>();
        QTest::newRow("trailing point") << "5." << std::optional<double>(5);
        QTest::newRow("leading zero") << "05" << std::optional<double>(5);
        QTest::newRow("full-width") << "１.５" << std::optional<double>(1.5);
        // An empty optional means that the entry is refused: negative numbers, a point without
        // digits and trailing text all end there.
        QTest::newRow("negative") << "-1" << std::optional<double>();
        QTest::newRow("no number") << "两个" << std::optional<double>();
        QTest::newRow("number then text") << "3个" << std::optional<double>();
    }
    void cellNumbersAreReadOnceWhereTyped() {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, read);
        QCOMPARE(cellNumber(typed), read);
    }

    void generalFormIsWhatIsShown() {
        // 0.1 * 3 is 0.30000000000000004 in binary; the general form is the number that its
        // displayed text stands for, 0.3.
        QCOMPARE(generalForm(0.1 * 3), 0.3);
        QCOMPARE(rs::numberText(generalForm(0.1 * 3)), QStringLiteral("0.3"));
        QCOMPARE(generalForm(12.5 * 3), 37.5);
        QCOMPARE(generalForm(-0.0), 0.0);
        // -0.0 and 0.0 compare equal, so only the sign bit shows that the minus sign is really
        // gone.
        QVERIFY(!std::signbit(generalForm(-0.0)));
        QCOMPARE(generalForm(std::nan("")), 0.0);
    }

    void blanksAndWidths() {
        QCOMPARE(trimBlanks(QStringLiteral("　 张三 　")), QStringLiteral("张三"));
        // Only the ends are trimmed; a blank inside a name stays.
        QCOMPARE(trimBlanks(QStringLiteral("张 三")), QStringLiteral("张 三"));
        QVERIFY(isBlank(QStringLiteral("　　 ")));
        QVERIFY(!isBlank(QStringLiteral("　x")));
        QCOMPARE(toHalfWidth(QStringLiteral("ＹＷ－１２　ａ")), QStringLiteral("YW-12 a"));
    }

    void likePatternsTakeWildcardsLiterally() {
        // The typed percent sign is escaped with a backslash and the outer two are the wildcards,
        // giving %50\%% once the C++ escapes are read. SQLite has no default escape character, so
        // a LIKE using this pattern must name the backslash in an ESCAPE clause.
        QCOMPARE(likeContains(QStringLiteral("50%")), QStringLiteral("%50\\%%"));
        // A typed backslash is doubled as well; left single, it would escape the closing wildcard
        // and turn it into a literal percent sign.
        QCOMPARE(likeContains(QStringLiteral("a_b\\")), QStringLiteral("%a\\_b\\\\%"));
        QCOMPARE(likeStartsWith(QStringLiteral("张")), QStringLiteral("张%"));
    }
};

QTEST_GUILESS_MAIN(TextFormsTest)
#include "textforms_test.moc"
