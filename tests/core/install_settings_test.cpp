// The database section of the installation settings: sqlite unless the
// file says otherwise, written back owner-only, and a server password that
// reaches neither the log nor any other file.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ServerDatabase.h"
#include "TestFiles.h"
#include "core/InstallSettings.h"
#include "core/db/Database.h"
#include "core/db/Log.h"

using namespace rs;

namespace {
// What the settings file must end up with: read and write for its owner, nothing for group or
// others.
constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
// Serves two ends: as a mask and as the widest rights a test can set. The mask is needed because
// QFile::permissions also reports the current user's rights in separate User bits, which would
// make a plain comparison with kOwnerOnly fail.
constexpr auto kAnyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                         QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                         QFile::WriteOther | QFile::ExeOther;
}  // namespace

// Each test has its own temporary folder, so settings and logs never carry over from one to the
// next. The settings tests go through the real file: what one call writes, a fresh
// loadInstallSettings has to read back.
class InstallSettingsTest : public QObject {
    Q_OBJECT
  private slots:
    // QTest runs this after every test function, also when a failed check has left it early, so no
    // file log stays installed for the next test. It must therefore cope with a log that is
    // already removed or was never installed.
    void cleanup() { removeFileLog(); }

    void sqliteWithoutTheSection() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        // A file of an older installation: no database section.
        QVERIFY(test::writeFile(paths.installSettingsFile(),
                                "[install]\nhomepage = http://shop.example\n"));
        const InstallSettings s = loadInstallSettings(paths);
        QCOMPARE(s.homepage, QStringLiteral("http://shop.example"));
        QCOMPARE(s.databaseDriver, QStringLiteral("sqlite"));
        QCOMPARE(s.backend(), std::optional<Backend>(Backend::Sqlite));
        // Without a section the server fields still get defaults: port 5432 and no password.
        QCOMPARE(s.server.port, 5432);
        QVERIFY(s.server.password.isEmpty());
        // No save was called, so loading alone has to leave the file readable to its owner only.
        QCOMPARE(QFile::permissions(paths.installSettingsFile()) & kAnyone, kOwnerOnly);
    }

    void firstStartWritesSqlite() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        // The folder is empty, so this load has to create the file as well as return the defaults.
        QCOMPARE(loadInstallSettings(paths).backend(), std::optional<Backend>(Backend::Sqlite));
        const QByteArray text = test::readAll(paths.installSettingsFile());
        QVERIFY2(text.contains("[database]") && text.contains("driver = sqlite"), text);
        QCOMPARE(QFile::permissions(paths.installSettingsFile()) & kAnyone, kOwnerOnly);
    }

    void serverSectionRoundTrip() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        InstallSettings s = loadInstallSettings(paths);
        s.databaseDriver = QStringLiteral("postgresql");
        s.server = {QStringLiteral("db.shop.lan"), 6543, QStringLiteral("维修店"),
                    QStringLiteral("counter"), QStringLiteral(" p@ss=word;中文 ")};
        // The file cannot keep blanks around a value: refused, not changed.
        QVERIFY(!saveDatabaseSettings(paths, s));
        // Blanks, =, ; and # inside the value can be stored; only those at its ends are refused.
        // These characters could be taken for a separator or a comment, which would cut the
        // password short.
        s.server.password = QStringLiteral("p@ss = word;中文#1");
        // Whoever made the file, saving makes it the owner's alone again.
        QFile::setPermissions(paths.installSettingsFile(), kAnyone);
        QVERIFY(saveDatabaseSettings(paths, s));
        QCOMPARE(QFile::permissions(paths.installSettingsFile()) & kAnyone, kOwnerOnly);

        const InstallSettings read = loadInstallSettings(paths);
        QCOMPARE(read.backend(), std::optional<Backend>(Backend::Postgres));
        QCOMPARE(read.server.host, QStringLiteral("db.shop.lan"));
        QCOMPARE(read.server.port, 6543);
        QCOMPARE(read.server.database, QStringLiteral("维修店"));
        QCOMPARE(read.server.user, QStringLiteral("counter"));
        QCOMPARE(read.server.password, QStringLiteral("p@ss = word;中文#1"));
        // The rest of the file is kept.
        QCOMPARE(read.storePassword, s.storePassword);
        QCOMPARE(read.databasePassword, s.databasePassword);
    }

    void unreadableValues_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("knownDriver");
        QTest::addColumn<int>("port");
        QTest::newRow("upper case driver")
            << QByteArray("driver = PostgreSQL\nport = 5433\n") << true << 5433;
        // An unknown driver gives no backend at all instead of falling back to sqlite; the port,
        // not being named, keeps its default.
        QTest::newRow("unknown driver") << QByteArray("driver = mysql\n") << false << 5432;
        // 54x is not read as 54, and 70000 exceeds the highest port, 65535. Both give 0 and not
        // the default 5432, and port 0 is what openServer refuses as incomplete in the log test
        // below.
        QTest::newRow("port not a number")
            << QByteArray("driver = postgresql\nport = 54x\n") << true << 0;
        QTest::newRow("port out of range")
            << QByteArray("driver = postgresql\nport = 70000\n") << true << 0;
    }
    void unreadableValues() {
        QFETCH(QByteArray, section);
        QFETCH(bool, knownDriver);
        QFETCH(int, port);
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(test::writeFile(paths.installSettingsFile(), "[database]\n" + section));
        const InstallSettings s = loadInstallSettings(paths);
        QCOMPARE(s.backend().has_value(), knownDriver);
        QCOMPARE(s.server.port, port);
    }

    void refusedSettingsAreLoggedWithoutPassword() {
        QTemporaryDir dir;
        QVERIFY(installFileLog(dir.filePath(QStringLiteral("log"))));
        Database db;
        // Port 0 makes the settings incomplete, so this refusal needs no running server. The
        // password is a distinctive string that can be searched for in the log.
        ServerSettings s{QStringLiteral("/nonexistent"), 0, QStringLiteral("shop"),
                         QStringLiteral("counter"), QStringLiteral("Secret-Port-0")};
        QVERIFY(!db.openServer(s));
        // The log is taken down before its file is read.
        removeFileLog();
        const QByteArray text = test::readAll(dir.filePath(QStringLiteral("log/repairshop.log")));
        // The line names user, host, port and database, enough to find the wrong setting without
        // the password.
        QVERIFY2(text.contains("cannot open counter@/nonexistent:0/shop : incomplete server"),
                 text);
        QVERIFY(!text.contains("Secret-Port-0"));
    }

    void wrongPasswordIsLoggedWithoutIt() {
        // Has to come before testServer() is dereferenced below.
        RS_REQUIRE_TEST_SERVER();
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(installFileLog(paths.logDir()));
        // The settings as the program reads them, with a wrong password.
        InstallSettings s = loadInstallSettings(paths);
        s.databaseDriver = QStringLiteral("postgresql");
        s.server = *test::testServer();
        // Only the password differs from the working settings, so the refusal can be put down to
        // it alone.
        s.server.password = QStringLiteral("Wrong-Secret-42");
        QVERIFY(saveDatabaseSettings(paths, s));
        const InstallSettings read = loadInstallSettings(paths);
        Database db;
        QVERIFY(!db.openServer(read.server));
        QVERIFY(!db.isOpen());
        removeFileLog();
        const QByteArray text = test::readAll(paths.logDir() + QStringLiteral("/repairshop.log"));
        // This has to hold before the next check means anything: an empty log would also lack the
        // password.
        QVERIFY2(text.contains("password authentication failed"), text);
        QVERIFY2(!text.contains("Wrong-Secret-42"), text);
        // The error text may be shown to a user, so it is held to the same rule as the log.
        QVERIFY(!db.lastError().contains(QStringLiteral("Wrong-Secret-42")));
        // The right one connects.
        QVERIFY2(db.openServer(*test::testServer()), qPrintable(db.lastError()));
    }
};

QTEST_GUILESS_MAIN(InstallSettingsTest)
#include "install_settings_test.moc"
