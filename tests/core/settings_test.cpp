/*
 * Checks how pay settings are read from an ini file and how the last settlement date is written
 * back and parsed. The file tests put raw bytes into a temporary folder of their own, read them
 * through readPaySettings() and compare the values, so no state passes between tests. The date
 * table skips the file and calls parseSettlementDate() directly.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/PaySettings.h"

using namespace rs;

namespace {
void writeIni(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void defaultsWithoutFile() {
        QTemporaryDir dir;
        // The folder is empty, so these are the defaults: all four switches on, both rates 0.1 and
        // the last settlement at midnight on 1 January 2010.
        const PaySettings s = readPaySettings(dir.filePath(QStringLiteral("soft.ini")));
        QVERIFY(s.settlementEnabled());
        QVERIFY(s.includeBaseSalary());
        QVERIFY(s.repairCommission());
        QVERIFY(s.salesCommission());
        QCOMPARE(s.repairRate(), 0.1);
        QCOMPARE(s.salesRate(), 0.1);
        QCOMPARE(s.lastSettlement, QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
    }

    void switchesAndRates() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("soft.ini"));
        // 否 in sfqy still leaves settlement on, and 是 in jbgz does not turn base salary on. The
        // rate 0.15元 is read as 0.15 despite its suffix, while abc gives 0.0 and not the default
        // 0.1.
        writeIni(
            path,
            "; hand-edited\n[gzz]\nsfqy=否\njbgz=是\nmcwxlr=真\nmcwx=0.15元\nmcxslr=假\nmcxs=abc\n"
            "[上次]\ndate=2011年2月17日15时30分20秒\n");
        const PaySettings s = readPaySettings(path);
        QVERIFY(s.settlementEnabled());   // only 假 disables
        QVERIFY(!s.includeBaseSalary());  // only 真 counts as yes
        QVERIFY(s.repairCommission());
        QVERIFY(!s.salesCommission());
        QCOMPARE(s.repairRate(), 0.15);
        QCOMPARE(s.salesRate(), 0.0);
        QCOMPARE(s.lastSettlement, QDateTime(QDate(2011, 2, 17), QTime(15, 30, 20)));

        writeIni(path, "[gzz]\nsfqy=假\n");
        QVERIFY(!readPaySettings(path).settlementEnabled());
    }

    void writingTheSettlementDateKeepsTheRest() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("soft.ini"));
        writeIni(path, "[gzz]\n; rate for repairs\nmcwx=0.2\n");
        QVERIFY(writeLastSettlement(path, QDateTime(QDate(2011, 2, 17), QTime(9, 5))));
        const PaySettings s = readPaySettings(path);
        QCOMPARE(s.repairRate(), 0.2);
        QCOMPARE(s.lastSettlement, QDateTime(QDate(2011, 2, 17), QTime(9, 5)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QStringLiteral("[上次]")));
        // 9:05:00 is written as 9时5分, without leading zeros and without the zero seconds. Spaces
        // around the equals sign are optional.
        QVERIFY(text.contains(QStringLiteral("date = 2011年2月17日9时5分")) ||
                text.contains(QStringLiteral("date=2011年2月17日9时5分")));
        QVERIFY(text.contains(QStringLiteral("; rate for repairs")));
    }

    void settlementDateForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("when");
        QTest::newRow("eight digits") << "20110217" << QDateTime(QDate(2011, 2, 17), QTime(0, 0));
        QTest::newRow("date only") << "2011年2月17日" << QDateTime(QDate(2011, 2, 17), QTime(0, 0));
        QTest::newRow("hour") << "2011年2月17日15时" << QDateTime(QDate(2011, 2, 17), QTime(15, 0));
        QTest::newRow("garbage") << "yesterday" << QDateTime();
        // 30 February has eight digits but is no real day, so it must give an invalid QDateTime,
        // as garbage does, and not roll over into March.
        QTest::newRow("impossible day") << "20110230" << QDateTime();
    }
    void settlementDateForms() {
        QFETCH(QString, text);
        QFETCH(QDateTime, when);
        QCOMPARE(parseSettlementDate(text), when);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
