/*
 * Starts the program on temporary folders that are set up so that it must refuse, and checks the
 * refusal from outside. A data row names one setup and how the message for it begins. The test
 * builds that setup, takes away write permission where the row calls for it, lists the folder and
 * starts an AppController on a FakeContext that collects the messages. Once controller and
 * workspace are gone, a second listing has to match the first.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FakeContext.h"
#include "TestFiles.h"
#include "app/AppController.h"
#include "core/DataFolder.h"
#include "core/InstallSettings.h"
#include "core/Session.h"

using namespace rs;
using rs::test::FakeContext;

namespace {
// The execute bits stay because a folder without them cannot be entered; the start would then fail
// on reaching the files, not on writing.
constexpr QFile::Permissions kReadOnlyDir =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
constexpr QFile::Permissions kOwnerDir = kReadOnlyDir | QFile::WriteOwner | QFile::WriteUser;

// Every file and folder under dir, with its size: what a start may not
// change when it refuses.
QStringList contents(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // A folder counts as -1, since the size a file system reports for it can vary; an empty
        // file gives 0 and stays distinct.
        out << QDir(dir).relativeFilePath(it.filePath()) + ' ' +
                   QString::number(it.fileInfo().isDir() ? -1 : it.fileInfo().size());
    }
    // QDirIterator promises no order, so two listings of the same tree compare equal only when
    // sorted.
    out.sort();
    return out;
}
}  // namespace

// Data the program cannot keep where it is, or whose place it no longer
// knows, is reported at start: no login, and no new data folder anywhere.
class StartRefusalsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(rs::test::obeyFileModes()); }

    void refusedStarts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only data folder") << "data folder"
                                               << "数据文件夹 ";
        QTest::newRow("read-only database file") << "database file"
                                                 << "数据文件 ";
        QTest::newRow("read-only account store") << "account store"
                                                 << "数据文件 ";
        QTest::newRow("read-only program folder holding data") << "program folder"
                                                               << "程序文件夹 ";
        QTest::newRow("install.ini emptied, no data folder") << "emptied"
                                                             << "安装设置 ";
        QTest::newRow("server install that cannot connect") << "server"
                                                            << "无法连接数据库服务器";
    }
    void refusedStarts() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        if (kind == "emptied") {
            QVERIFY(rs::test::writeFile(paths.installSettingsFile(), QByteArray()));
        } else if (kind == "server") {
            // Relies on nothing listening on port 1 of the local machine.
            QVERIFY(rs::test::writeFile(paths.installSettingsFile(),
                                        "[database]\ndriver = postgresql\nhost = 127.0.0.1\n"
                                        "port = 1\nname = shop\nuser = shop\npassword = x\n"));
        } else {
            QVERIFY(prepareDataFolder(paths));
        }
        // Stays empty for the "emptied" and "server" rows, and the later steps then leave
        // permissions alone.
        QString readOnly;
        if (kind == "data folder") readOnly = paths.dataDir();
        if (kind == "database file") readOnly = paths.databaseFile();
        if (kind == "account store") readOnly = paths.accountStoreFile();
        if (kind == "program folder") readOnly = paths.programDir();
        const bool folder = QFileInfo(readOnly).isDir();
        if (!readOnly.isEmpty())
            QVERIFY(QFile::setPermissions(readOnly, folder ? kReadOnlyDir : QFile::ReadOwner));
        // A portable copy whose folder cannot be written stays on its data/.
        if (kind == "program folder") QVERIFY(!AppPaths::isInstalledLayout(paths.programDir()));
        QStringList before;
        {
            // This block ends the controller and the workspace before the last listing, so what
            // they do on closing is compared too.
            Workspace ws(paths);
            ws.install = loadInstallSettings(paths);
            before = contents(dir.path());
            FakeContext ctx;
            AppController app(ctx, ws);
            QSignalSpy finished(&app, &AppController::finished);
            app.start();
            // No event loop runs in between: the refusal has to be complete when start() returns.
            QCOMPARE(finished.count(), 1);
            QVERIFY(!app.loginWindow());
            QVERIFY2(ctx.lastText().startsWith(message), qPrintable(ctx.lastText()));
            QCOMPARE(ctx.messages.last().icon, MsgIcon::Error);
            if (!readOnly.isEmpty()) QVERIFY(ctx.lastText().contains(readOnly));
        }
        // Removing entries needs write permission on their folder, so it is given back before
        // QTemporaryDir cleans up.
        if (!readOnly.isEmpty())
            QVERIFY(QFile::setPermissions(
                readOnly, folder ? kOwnerDir : QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(contents(dir.path()), before);
    }
};

QTEST_MAIN(StartRefusalsTest)
#include "start_refusals_test.moc"
