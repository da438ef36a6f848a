/*
 * Installs the file log in a temporary directory, provokes failed statements, logins or bulk
 * output, and reads repairshop.log back to check what was written. The installed log outlives the
 * test function that set it up, so cleanup() takes it down before the next one installs its own.
 * The database tests open their workspace only after installing the log, so whatever it reports
 * lands in the file under test.
 */
#include "core/db/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestWorkspace.h"
#include "core/Login.h"
#include "core/db/Database.h"

using namespace rs;

namespace {
QByteArray readAll(const QString& path) {
    // A file that cannot be opened reads as empty, and empty text would satisfy a check that
    // something is absent. The tests therefore first look for text that must be present, and only
    // then for text that must not be.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class LogTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest calls this after each test function, also when a failed check has returned early from
    // it.
    void cleanup() { removeFileLog(); }

    // A failed statement leaves its error and text in the log, never the
    // values bound to it; the files are the owner's alone.
    void failedStatementIsLoggedWithoutItsValues() {
        QTemporaryDir dir;
        // The directory does not exist yet, so installFileLog has to create it; that is what gives
        // the directory's own permissions, checked at the end, a meaning.
        const QString logDir = dir.filePath(QStringLiteral("log"));
        QVERIFY(installFileLog(logDir));
        test::TestWorkspace w;
        QVERIFY(!w.db().exec(QStringLiteral("INSERT INTO \"没有这张表\" VALUES (?)"),
                             {QStringLiteral("13800138000")}));
        const QByteArray text = readAll(logDir + QStringLiteral("/repairshop.log"));
        QVERIFY2(text.contains(" W rs.db: statement failed: no such table: 没有这张表"), text);
        QVERIFY(text.contains("INSERT INTO \"没有这张表\" VALUES (?)"));
        QVERIFY(!text.contains("13800138000"));
        // Masking with the group and other bits leaves the owner's bits out of the comparison, so
        // a result of no permissions means that nobody else has access, whatever the owner may do.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(logDir + QStringLiteral("/repairshop.log")) & others,
                 QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(logDir) & others, QFileDevice::Permissions());
    }

    // A statement failing inside an operation names the operation, and the
    // operation's rollback is logged with the error.
    void failedOperationIsNamed() {
        QTemporaryDir dir;
        QVERIFY(installFileLog(dir.path()));
        test::TestWorkspace w;
        {
            // Nothing commits tx, so the end of this block rolls it back and writes the rollback
            // line before the statements below run.
            Transaction tx(w.db(), "pickup");
            QVERIFY(tx.active());
            QVERIFY(!w.db().exec(QStringLiteral("UPDATE \"没有这张表\" SET a = 1")));
        }
        // This work comes after the rolled back operation. The failing insert offers two values to
        // a one-column table, and its log line must no longer carry "in pickup".
        QVERIFY(w.db().exec(QStringLiteral("CREATE TABLE \"之后\" (a)")));
        QVERIFY(!w.db().exec(QStringLiteral("INSERT INTO \"之后\" VALUES (1, 2)")));
        const QStringList lines =
            QString::fromUtf8(readAll(dir.filePath(QStringLiteral("repairshop.log")))).split('\n');
        QStringList failures;
        // Keeps the warnings of the rs. categories and cuts off everything up to and including the
        // level mark, so the varying start of a line does not enter the comparison.
        for (const QString& l : lines)
            if (l.contains(QStringLiteral(" W rs.")))
                failures << l.section(QStringLiteral(" W "), 1);
        // Comparing the whole list fixes the order too: the failed statement first, then the
        // rollback it led to. It also shows that each failure is logged once and that the
        // successful CREATE TABLE gives no warning.
        QCOMPARE(failures, (QStringList{"rs.db: statement failed: no such table: 没有这张表 Unable "
                                        "to execute statement | UPDATE \"没有这张表\" SET "
                                        "a = 1 | db.cdb | in pickup",
                                        "rs.data: pickup rolled back: no such table: 没有这张表 "
                                        "Unable to execute statement",
                                        "rs.db: statement failed: table 之后 has 1 columns but 2 "
                                        "values were supplied Unable to execute statement | "
                                        "INSERT INTO \"之后\" VALUES (1, 2) | db.cdb"}));
    }

    // A login is logged by user name; the password typed never is.
    void loginLogsNameButNeverPassword() {
        QTemporaryDir dir;
        QVERIFY(installFileLog(dir.path()));
        test::TestWorkspace w;
        QCOMPARE(checkLogin(w.ws->accounts, QStringLiteral("admin"), QStringLiteral("wrong-pw-9"))
                     .outcome,
                 LoginOutcome::WrongPassword);
        QCOMPARE(checkLogin(w.ws->accounts, QStringLiteral("admin"), QStringLiteral("731")).outcome,
                 LoginOutcome::Ok);
        const QByteArray text = readAll(dir.filePath(QStringLiteral("repairshop.log")));
        QVERIFY2(text.contains("I rs.app: login refused: wrong password for admin"), text);
        QVERIFY(text.contains("I rs.app: logged in: admin"));
        QVERIFY(!text.contains("wrong-pw-9"));
        QVERIFY(!text.contains("731\n"));
    }

    // The log moves aside at its size bound and keeps a fixed number of
    // older files, so it never fills the disk.
    void logRotatesAndKeepsFourOlderFiles() {
        QTemporaryDir dir;
        QVERIFY(installFileLog(dir.path()));
        const QString line(200, QLatin1Char('x'));
        // Each line is longer than 200 bytes, so this writes about six times the bound or more.
        // Five files hold at most five times the bound, so the oldest output must have been
        // dropped.
        const int lines = int(6 * kLogFileBytes / 200);
        for (int i = 0; i < lines; ++i) qCInfo(lcApp).noquote() << i << line;
        qCInfo(lcApp).noquote() << "last line";
        QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{"repairshop.log", "repairshop.log.1", "repairshop.log.2",
                                     "repairshop.log.3", "repairshop.log.4"}));
        for (const QString& f : files) QVERIFY(QFileInfo(dir.filePath(f)).size() <= kLogFileBytes);
        QVERIFY(readAll(dir.filePath(QStringLiteral("repairshop.log"))).endsWith("last line\n"));
        // The newest rotated file ends where the current one begins.
        const QByteArray previous = readAll(dir.filePath(QStringLiteral("repairshop.log.1")));
        // The file ends in a complete line of 200 characters and its newline, so rotation falls
        // between lines and never splits this one.
        QVERIFY(previous.endsWith(line.toUtf8() + '\n'));
    }
};

QTEST_GUILESS_MAIN(LogTest)
#include "log_test.moc"
