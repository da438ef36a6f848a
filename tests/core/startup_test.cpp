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
            Workspace ws(paths);
            FakeContext ctx;
            AppController app(ctx, ws);
            app.start();
            QVERIFY(app.loginWindow());
            QVERIFY(ctx.messages.isEmpty());
            for (const QString& f :
                 {paths.databaseFile(), paths.accountStoreFile(), paths.schemeStoreFile()}) {
                QVERIFY2(QFile::exists(f), qPrintable(f));
                QCOMPARE(QFile::permissions(f) &
                             (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                         QFile::Permissions());
            }
            QCOMPARE(QFile::permissions(paths.dataDir()) & (QFile::ReadOther | QFile::ExeOther),
                     QFile::Permissions());
            QVERIFY(ws.accounts.add(QStringLiteral("clerk"), QStringLiteral("1"),
                                    QStringLiteral("管理员")));
        }
        Workspace ws(paths);
        FakeContext ctx;
        AppController app(ctx, ws);
        app.start();
        QVERIFY(app.loginWindow());
        QCOMPARE(app.loginWindow()->userBox()->count(),
                 2);  // the account added before is still there
    }

    void loginPreloadMainAndLogOff() {
        QTemporaryDir dir;
        Workspace ws{AppPaths(dir.path())};
        FakeContext ctx;
        AppController app(ctx, ws);
        QSignalSpy finished(&app, &AppController::finished);
        app.start();
        logIn(app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY(ctx.messages.isEmpty());
        PreloadWindow* preload = app.preloadWindow();
        QVERIFY(preload);
        QCOMPARE(preload->windowTitle(), QStringLiteral("预载入..."));
        QCOMPARE(preload->progressText(), QStringLiteral("正在初始化软件... ..."));
        QCOMPARE(preload->findChild<QLabel*>(QStringLiteral("版本"))->text(),
                 QStringLiteral("V2.5正式版"));
        QVERIFY(preload->timer()->isActive());
        QVERIFY(preload->timer()->isSingleShot());
        QCOMPARE(preload->timer()->interval(), 2000);
        MainWindow* main = app.mainWindow();
        QVERIFY(main);
        QVERIFY(!main->isVisible());
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("标_日历"))->text(),
                 QStringLiteral("辛卯年2011年2月17日星期四"));
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("状态条1_1"))->text(),
                 QStringLiteral("admin"));
        QCOMPARE(app.session()->pay.repairRate(), 0.1);

        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);
        QTRY_VERIFY(!app.preloadWindow());

        // Log off: a fresh login window, the main window gone, the program still running.
        main->menuAction(QStringLiteral("注销"))->trigger();
        QTRY_VERIFY(!app.mainWindow());
        QVERIFY(app.loginWindow());
        QVERIFY(app.loginWindow()->isVisible());
        QCOMPARE(finished.count(), 0);

        // A second login in the same run, then 退出 ends the program.
        logIn(app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY2(app.mainWindow(), qPrintable(ctx.texts().join('|')));
        QTRY_VERIFY_WITH_TIMEOUT(app.mainWindow()->isVisible(), 5000);
        app.mainWindow()->menuAction(QStringLiteral("退出"))->trigger();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!ws.db.isOpen());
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
        Workspace ws(paths);
        FakeContext ctx;
        AppController app(ctx, ws);
        QSignalSpy finished(&app, &AppController::finished);
        app.start();
        logIn(app, QStringLiteral("admin"), QStringLiteral("731"));
        QCOMPARE(ctx.lastText(), QStringLiteral("数据库打开失败！数据库可能丢失，请回复数据！"));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(ctx.messages.last().icon, MsgIcon::Error);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!app.mainWindow());
        QCOMPARE(readAll(paths.databaseFile()), before);
    }

    void missingDatabaseInAnExistingFolderIsNotRecreated() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        QVERIFY(QFile::remove(paths.databaseFile()));
        Workspace ws(paths);
        FakeContext ctx;
        AppController app(ctx, ws);
        app.start();
        logIn(app, QStringLiteral("admin"), QStringLiteral("731"));
        QCOMPARE(ctx.lastText(), QStringLiteral("数据库打开失败！数据库可能丢失，请回复数据！"));
        QVERIFY(!QFile::exists(paths.databaseFile()));
    }

    void missingStoreEndsTheProgram() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        QVERIFY(QFile::remove(paths.schemeStoreFile()));
        Workspace ws(paths);
        FakeContext ctx;
        AppController app(ctx, ws);
        QSignalSpy finished(&app, &AppController::finished);
        app.start();
        QCOMPARE(ctx.lastText(), QStringLiteral("数据库文件丢失！"));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("错误信息"));
        QCOMPARE(ctx.messages.last().icon, MsgIcon::Error);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!app.loginWindow());
        QVERIFY(!QFile::exists(paths.schemeStoreFile()));
    }

    void exitButtonEndsTheProgram() {
        QTemporaryDir dir;
        Workspace ws{AppPaths(dir.path())};
        FakeContext ctx;
        AppController app(ctx, ws);
        QSignalSpy finished(&app, &AppController::finished);
        app.start();
        QTest::mouseClick(app.loginWindow()->findChild<QWidget*>(QStringLiteral("按钮_退出")),
                          Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!ws.accounts.isOpen());
    }

    // Closing the preload window early shows the main window at once instead
    // of leaving it hidden with no window on screen.
    void closingThePreloadWindowShowsTheMainWindow() {
        QTemporaryDir dir;
        Workspace ws{AppPaths(dir.path())};
        FakeContext ctx;
        AppController app(ctx, ws);
        QSignalSpy finished(&app, &AppController::finished);
        app.start();
        logIn(app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY(app.preloadWindow());
        QVERIFY(app.preloadWindow()->close());
        QVERIFY(app.mainWindow());
        QVERIFY(app.mainWindow()->isVisible());
        QTRY_VERIFY(!app.preloadWindow());
        QCOMPARE(finished.count(), 0);
    }

    // The close box of the login window, before or after a log-off, ends the
    // program as no window is left; a successful login does not.
    void closingTheLoginWindowEndsTheProgram() {
        QTemporaryDir dir;
        Workspace ws{AppPaths(dir.path())};
        FakeContext ctx;
        AppController app(ctx, ws);
        QSignalSpy finished(&app, &AppController::finished);
        app.start();
        logIn(app, QStringLiteral("admin"), QStringLiteral("731"));
        QTRY_VERIFY(!app.loginWindow());
        QCOMPARE(finished.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.mainWindow() && app.mainWindow()->isVisible(), 5000);
        app.mainWindow()->menuAction(QStringLiteral("注销"))->trigger();
        QTRY_VERIFY(!app.mainWindow());
        QCOMPARE(finished.count(), 0);
        QVERIFY(app.loginWindow()->close());
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!ws.accounts.isOpen());
        QVERIFY(!ws.schemes.isOpen());
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
