/*
 * Runs the program from start to finish inside the test, on temporary program folders. A Started
 * object builds the workspace, the fake context and the controller, starts the controller and
 * records its finished signal. Tests then act through the windows the controller hands out: login,
 * preload, main window, and login again after a log-off. Results are read from the fake context's
 * messages, the finish count, the files on disk and whether the workspace's files are open. Some
 * tests first prepare the data folder and then damage or remove a file, so that the start meets it
 * in that state.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeContext.h"
#include "TestFiles.h"
#include "core/DataFolder.h"
#include "core/Session.h"
#include "core/ui/AppController.h"
#include "core/ui/LoginWindow.h"
#include "core/ui/MainWindow.h"
#include "core/ui/PreloadWindow.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::readAll;

namespace {
// The program started on a program directory, as main() starts it.
struct Started {
    explicit Started(const QString& programDir)
        : ws(AppPaths(programDir)), app(ctx, ws), finished(&app, &AppController::finished) {
        // Called once the spy exists, so that a finish signalled during start() is counted as
        // well.
        app.start();
    }
    // Members are built in this order and destroyed in reverse. app is given ctx and ws, so both
    // must come before it, and the spy on app comes last.
    Workspace ws;
    FakeContext ctx;
    AppController app;
    QSignalSpy finished;
};

// Fills the window's own fields and calls tryLogin directly. When there is no login window,
// QVERIFY records the failure and leaves this helper, not the calling test.
void logIn(AppController& app, const QString& user, const QString& password) {
    LoginWindow* login = app.loginWindow();
    QVERIFY(login);
    login->userBox()->setEditText(user);
    login->passwordBox()->setText(password);
    login->tryLogin();
}
}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void firstStartCreatesTheDataFolderAndASecondReusesIt() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        {
            // The enclosing block ends the first run before a second one starts on the same
            // folder.
            Started run(paths.programDir());
            QVERIFY(run.app.loginWindow());
            QVERIFY(run.ctx.messages.isEmpty());
            for (const QString& f :
                 {paths.databaseFile(), paths.accountStoreFile(), paths.schemeStoreFile()}) {
                QVERIFY2(QFile::exists(f), qPrintable(f));
                // The mask keeps three bits, and comparing with an empty set demands that none of
                // them is on; other permissions do not matter here.
                QCOMPARE(QFile::permissions(f) &
                             (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                         QFile::Permissions());
            }
            QCOMPARE(QFile::permissions(paths.dataDir()) & (QFile::ReadOther | QFile::ExeOther),
                     QFile::Permissions());
            QVERIFY(run.ws.accounts.add(QStringLiteral("clerk"), QStringLiteral("1"),
                                        QStringLiteral("管理员")));
        }
        Started run(paths.programDir());
        QVERIFY(run.app.loginWindow());
        QCOMPARE(run.app.loginWindow()->userBox()->count(),
                 2);  // the account added before is still there
    }

    void loginPreloadMainAndLogOff() {
        QTemporaryDir dir;
        Started run(dir.path());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY(run.ctx.messages.isEmpty());
        PreloadWindow* preload = run.app.preloadWindow();
        QVERIFY(preload);
        QCOMPARE(preload->windowTitle(), QStringLiteral("预载入..."));
        QCOMPARE(preload->progressText(), QStringLiteral("正在初始化软件... ..."));
        QCOMPARE(preload->findChild<QLabel*>(QStringLiteral("版本"))->text(),
                 QStringLiteral("V2.5正式版"));
        QVERIFY(preload->timer()->isActive());
        QVERIFY(preload->timer()->isSingleShot());
        // The main window already exists at this point but stays hidden until this single shot of
        // 2 seconds.
        QCOMPARE(preload->timer()->interval(), 2000);
        MainWindow* main = run.app.mainWindow();
        QVERIFY(main);
        QVERIFY(!main->isVisible());
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("标_日历"))->text(),
                 QStringLiteral("辛卯年2011年2月17日星期四"));
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("状态条1_1"))->text(),
                 QStringLiteral("admin"));
        QCOMPARE(run.app.session()->pay.repairRate(), 0.1);

        // QTRY macros run the event loop while they wait, which lets the timer fire; the limit has
        // to stay above its 2 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);
        QTRY_VERIFY(!run.app.preloadWindow());

        // Log off: a fresh login window, the main window gone, the program still running.
        main->menuAction(QStringLiteral("注销"))->trigger();
        QTRY_VERIFY(!run.app.mainWindow());
        QVERIFY(run.app.loginWindow());
        QVERIFY(run.app.loginWindow()->isVisible());
        // The main window is gone, yet finished must not have been emitted: logging off leads back
        // to the login within the same run.
        QCOMPARE(run.finished.count(), 0);

        // A second login in the same run, then 退出 ends the program.
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY2(run.app.mainWindow(), qPrintable(run.ctx.texts().join('|')));
        QTRY_VERIFY_WITH_TIMEOUT(run.app.mainWindow()->isVisible(), 5000);
        run.app.mainWindow()->menuAction(QStringLiteral("退出"))->trigger();
        QTRY_COMPARE(run.finished.count(), 1);
        QVERIFY(!run.ws.db.isOpen());
    }

    void unreadableDatabaseIsReportedAndLeftUntouched() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        {
            QFile f(paths.databaseFile());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(
                QByteArray("this is not a database, but the shop's only copy", 48).repeated(100));
        }
        const QByteArray before = readAll(paths.databaseFile());
        Started run(paths.programDir());
        // The login window still comes up with a broken database, since the accounts live in a
        // store of their own; the error follows the login.
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QCOMPARE(run.ctx.lastText(),
                 QStringLiteral("数据库打开失败！数据库可能丢失，请回复数据！"));
        QCOMPARE(run.ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(run.ctx.messages.last().icon, MsgIcon::Error);
        QCOMPARE(run.finished.count(), 1);
        QVERIFY(!run.app.mainWindow());
        QCOMPARE(readAll(paths.databaseFile()), before);
    }

    void missingDatabaseInAnExistingFolderIsNotRecreated() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        QVERIFY(QFile::remove(paths.databaseFile()));
        Started run(paths.programDir());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QCOMPARE(run.ctx.lastText(),
                 QStringLiteral("数据库打开失败！数据库可能丢失，请回复数据！"));
        // Opening a missing SQLite file normally creates it. An empty new database would hide the
        // loss, so the file must still be absent.
        QVERIFY(!QFile::exists(paths.databaseFile()));
    }

    void missingStoreEndsTheProgram() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        QVERIFY(QFile::remove(paths.schemeStoreFile()));
        Started run(paths.programDir());
        // A missing store is noticed inside start(), so the message and the finish are there
        // without any login.
        QCOMPARE(run.ctx.lastText(), QStringLiteral("数据库文件丢失！"));
        QCOMPARE(run.ctx.messages.last().caption, QStringLiteral("错误信息"));
        QCOMPARE(run.ctx.messages.last().icon, MsgIcon::Error);
        QCOMPARE(run.finished.count(), 1);
        QVERIFY(!run.app.loginWindow());
        QVERIFY(!QFile::exists(paths.schemeStoreFile()));
    }

    void exitButtonEndsTheProgram() {
        QTemporaryDir dir;
        Started run(dir.path());
        QTest::mouseClick(run.app.loginWindow()->findChild<QWidget*>(QStringLiteral("按钮_退出")),
                          Qt::LeftButton);
        QCOMPARE(run.finished.count(), 1);
        QVERIFY(!run.ws.accounts.isOpen());
    }

    // Closing the preload window early shows the main window at once instead
    // of leaving it hidden with no window on screen.
    void closingThePreloadWindowShowsTheMainWindow() {
        QTemporaryDir dir;
        Started run(dir.path());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY(run.app.preloadWindow());
        QVERIFY(run.app.preloadWindow()->close());
        QVERIFY(run.app.mainWindow());
        // Checked without waiting, so closing must show the main window at once, ahead of the
        // 2-second timer.
        QVERIFY(run.app.mainWindow()->isVisible());
        QTRY_VERIFY(!run.app.preloadWindow());
        QCOMPARE(run.finished.count(), 0);
    }

    // The close box of the login window, before or after a log-off, ends the
    // program as no window is left; a successful login does not.
    void closingTheLoginWindowEndsTheProgram() {
        QTemporaryDir dir;
        Started run(dir.path());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QTRY_VERIFY(!run.app.loginWindow());
        // The login window also goes away after a successful login, and that must not be taken for
        // the user closing it.
        QCOMPARE(run.finished.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(run.app.mainWindow() && run.app.mainWindow()->isVisible(), 5000);
        run.app.mainWindow()->menuAction(QStringLiteral("注销"))->trigger();
        QTRY_VERIFY(!run.app.mainWindow());
        QCOMPARE(run.finished.count(), 0);
        // This login window is the one opened by the log-off. Closing it leaves nothing on screen,
        // so the program finishes and the stores are closed.
        QVERIFY(run.app.loginWindow()->close());
        QTRY_COMPARE(run.finished.count(), 1);
        QVERIFY(!run.ws.accounts.isOpen());
        QVERIFY(!run.ws.schemes.isOpen());
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
