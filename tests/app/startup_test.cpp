/*
 * Takes the program through whole runs on temporary folders: start, login, preload window, main
 * window, log-off and exit, and also starts that are refused or find something to clear away. A
 * Started builds the program on a folder and calls start(); logIn() then fills in the login
 * window. The tests judge a run by the windows the controller holds, the messages the FakeContext
 * collected and the count of the finished signal. A second Started on the same folder stands for a
 * restart, so the first must be destroyed before it, except where the clash of two programs is
 * what is tested.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeContext.h"
#include "TestFiles.h"
#include "app/AppController.h"
#include "app/MainWindow.h"
#include "app/PreloadWindow.h"
#include "core/DailyBackupRun.h"
#include "core/DataCheckRun.h"
#include "core/DataFolder.h"
#include "core/FaultPoints.h"
#include "core/OperationLog.h"
#include "core/Session.h"
#include "core/db/Schema.h"
#include "core/ui/LoginWindow.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::readAll;

namespace {
// The program started on a program directory, as main() starts it.
struct Started {
    // The spy is connected in the initializer list, before start() runs in the body. A start that
    // refuses emits finished at once, and a spy made later would miss it.
    explicit Started(const QString& programDir)
        : ws(AppPaths(programDir)), app(ctx, ws), finished(&app, &AppController::finished) {
        app.start();
    }
    // The order of these members matters: app is built from ctx and ws, and finished watches app.
    // They are destroyed in reverse, so the controller goes while its context and workspace still
    // exist.
    Workspace ws;
    FakeContext ctx;
    AppController app;
    QSignalSpy finished;
};

// Goes through the form's own fields, so a refusal takes the same path as for a user. A failing
// QVERIFY leaves only this helper and not the calling test, so callers still have to check the
// windows or messages themselves.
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
            // The block destroys this run before the next one starts; with both alive, the second
            // would be turned away as already running.
            Started run(paths.programDir());
            QVERIFY(run.app.loginWindow());
            QVERIFY(run.ctx.messages.isEmpty());
            for (const QString& f :
                 {paths.databaseFile(), paths.accountStoreFile(), paths.schemeStoreFile()}) {
                QVERIFY2(QFile::exists(f), qPrintable(f));
                // The AND leaves zero only if none of the listed bits is set; bits outside the
                // mask are not compared.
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
        // One account comes with a new folder and clerk was added by the first run, which makes 2.
        // A data folder made anew would show 1.
        QCOMPARE(run.app.loginWindow()->userBox()->count(),
                 2);  // the account added before is still there
    }

    void loginPreloadMainAndLogOff() {
        QTemporaryDir dir;
        Started run(dir.path());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY(run.ctx.messages.isEmpty());
        // Both windows exist as soon as tryLogin() returns. The main window is built first and
        // kept hidden; the single-shot timer of 2000 ms decides when it takes over from the
        // preload window.
        PreloadWindow* preload = run.app.preloadWindow();
        QVERIFY(preload);
        QCOMPARE(preload->windowTitle(), QStringLiteral("预载入..."));
        QCOMPARE(preload->progressText(), QStringLiteral("正在初始化软件... ..."));
        QCOMPARE(preload->findChild<QLabel*>(QStringLiteral("版本"))->text(),
                 QStringLiteral("V2.5正式版"));
        QVERIFY(preload->timer()->isActive());
        QVERIFY(preload->timer()->isSingleShot());
        QCOMPARE(preload->timer()->interval(), 2000);
        MainWindow* main = run.app.mainWindow();
        QVERIFY(main);
        QVERIFY(!main->isVisible());
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("标_日历"))->text(),
                 QStringLiteral("辛卯年2011年2月17日星期四"));
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("状态条1_1"))->text(),
                 QStringLiteral("admin"));
        QCOMPARE(run.app.session()->pay.repairRate(), 0.1);

        // The wait runs the event loop, without which the timer could not fire. 5000 ms leaves
        // 3000 ms of slack over the timer for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 5000);
        QTRY_VERIFY(!run.app.preloadWindow());

        // Log off: a fresh login window, the main window gone, the program still running.
        main->menuAction(QStringLiteral("注销"))->trigger();
        // Polled because the window may be deleted by the event loop and not within trigger()
        // itself.
        QTRY_VERIFY(!run.app.mainWindow());
        QVERIFY(run.app.loginWindow());
        QVERIFY(run.app.loginWindow()->isVisible());
        // For a moment a log-off leaves no main window; that must not be taken for the end of the
        // program.
        QCOMPARE(run.finished.count(), 0);

        // A second login in the same run, then 退出 ends the program.
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY2(run.app.mainWindow(), qPrintable(run.ctx.texts().join('|')));
        QTRY_VERIFY_WITH_TIMEOUT(run.app.mainWindow()->isVisible(), 5000);
        run.app.mainWindow()->menuAction(QStringLiteral("退出"))->trigger();
        QTRY_COMPARE(run.finished.count(), 1);
        // Checked while the Workspace still exists, so it is the exit that closed the database and
        // not a destructor.
        QVERIFY(!run.ws.db.isOpen());
    }

    // Sign-ins, a refused one (the name typed, never the password) and a
    // sign-out are in the operations record, each under its account.
    void signInsAreRecorded() {
        QTemporaryDir dir;
        Started run(dir.path());
        // A wrong password leaves the login window open, and the next logIn() uses that same
        // window.
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("错的口令"));
        QVERIFY(run.app.loginWindow());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QTRY_VERIFY_WITH_TIMEOUT(run.app.mainWindow() && run.app.mainWindow()->isVisible(), 5000);
        run.ctx.answers.enqueue(MsgResult::Ok);
        run.app.mainWindow()->menuAction(QStringLiteral("注销"))->trigger();
        QTRY_VERIFY(!run.app.mainWindow());
        // Read as another program would: the data may be closed till the
        // next login.
        Database db;
        QVERIFY(db.open(AppPaths(dir.path()).databaseFile()));
        QStringList records;
        // Limited to the two windows that sign-ins and sign-outs come from, so records of other
        // work cannot disturb the comparison. Ordering by 序号 puts them in sequence for the exact
        // list below.
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT \"账号\", \"操作\", \"对象\", \"内容\" FROM \"操作记录\" WHERE \"窗口\" IN "
            "('登录', '主窗口') ORDER BY \"序号\""));
        while (q.next())
            records << QStringList{q.value(0).toString(), q.value(1).toString(),
                                   q.value(2).toString(), q.value(3).toString()}
                           .join(u'|');
        // The refused sign-in has an empty account, as nobody was signed in; the name typed stands
        // in the object column instead.
        QCOMPARE(records, (QStringList{QStringLiteral("|登录失败|admin|{}"),
                                       QStringLiteral("admin|登录|admin|{}"),
                                       QStringLiteral("admin|注销|admin|{}")}));
        // Searches the content of the whole record, without the window filter used above, so the
        // password would be found whichever window had written it.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM \"操作记录\" WHERE \"内容\" LIKE "
                                          "'%错的口令%'"))
                     ->toInt(),
                 0);
        QVERIFY(!checkOperationChain(db).value().brokenAfter);
    }

    // The login reads the schema only: damaged pages in the middle of a long
    // history are found by the whole-file check that starts once the main
    // window shows, and reported then.
    void damagedPagesAreReportedOnceTheMainWindowShows() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        const QString file = paths.databaseFile();
        {
            Database db;
            QVERIFY(db.open(file));
            // One transaction for all the rows spares SQLite a commit for each insert.
            Transaction tx(db);
            // The text of 100 characters takes 300 bytes in UTF-8, so 2000 rows come to about
            // 600,000 bytes. With pages of 4096 bytes, some 13 rows fit on a page, which gives
            // around 150 leaf pages.
            for (int i = 1; i <= 2000; ++i)
                QVERIFY(db.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", "
                                               "\"报修故障\", \"维修状态\") VALUES (?, ?, 0)"),
                                {i, QString(100, QChar(u'修'))}));
            QVERIFY(tx.commit());
        }
        // One leaf page of the jobs in the middle of the file, not a page of
        // the schema or of an index the login opens.
        double page = 0, pages = 0;
        {
            Database db;
            QVERIFY(db.open(file));
            // dbstat gives a row for each page of a table's tree. The inner select repeats the
            // page count of the file on each row, so both numbers needed for the position arrive
            // together.
            QSqlQuery q = db.query(QStringLiteral(
                "SELECT pageno, (SELECT page_count FROM pragma_page_count) FROM dbstat "
                "WHERE name = '维修业务' AND pagetype = 'leaf' ORDER BY pageno"));
            QVector<std::pair<double, double>> leaves;
            while (q.next()) leaves.push_back({q.value(0).toDouble(), q.value(1).toDouble()});
            // A short list would mean the rows did not spread out as planned, and its middle could
            // lie close to pages that the login reads.
            QVERIFY(leaves.size() > 20);
            std::tie(page, pages) = leaves[leaves.size() / 2];
        }
        // SQLite numbers pages from 1, so page p covers the file from (p - 1) / pages to p /
        // pages. Page 80 of 160 would be 0.49375 to 0.5. The values are doubles, as integer
        // division would make the start 0.
        QVERIFY(rs::test::scribble(file, (page - 1) / pages, page / pages));
        Started run(paths.programDir());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        // The login has to succeed in spite of the damage; otherwise the message awaited below
        // could have come from a refusal.
        QVERIFY(run.app.mainWindow());
        QTRY_VERIFY_WITH_TIMEOUT(run.app.mainWindow()->isVisible(), 5000);
        // The check reads the file while the window is already in use, so its message is waited
        // for, up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(run.ctx.texts().contains(QStringLiteral(
                                     "数据检查发现数据文件已损坏！请尽快恢复数据（数据恢复）。")),
                                 20000);
        QVERIFY(run.app.mainWindow()->dataCheck()->isRunning() == false);
        // The daily backup is a separate run that may still be busy; it is waited for so that
        // quitting does not meet it halfway.
        run.app.mainWindow()->dailyBackup()->waitUntilDone();
        run.app.mainWindow()->quitNow();
        QTRY_COMPARE(run.finished.count(), 1);
    }

    // A folder moved into a server, with install.ini emptied or deleted: the
    // program says what to do and opens nothing.
    void aFolderMovedToAServerIsNeverOpened_data() {
        QTest::addColumn<QString>("install");
        QTest::newRow("install.ini deleted") << "deleted";
        QTest::newRow("install.ini emptied") << "emptied";
    }
    void aFolderMovedToAServerIsNeverOpened() {
        QFETCH(QString, install);
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        // The mark goes with the data folder and not with install.ini, so both rows have to be
        // refused on the strength of the folder alone.
        QVERIFY(markDataFolderMoved(paths.dataDir(), QStringLiteral("192.168.1.10:5432/shop"),
                                    QDateTime(QDate(2011, 2, 16), QTime(9, 0))));
        // The "deleted" row needs no step here, as this test has written no install.ini.
        if (install == QLatin1String("emptied"))
            QVERIFY(rs::test::writeFile(paths.installSettingsFile(), QByteArray()));
        const QByteArray before = readAll(paths.databaseFile());
        Started run(paths.programDir());
        QVERIFY(run.ctx.lastText().startsWith(QStringLiteral("数据文件夹 ")));
        QVERIFY(run.ctx.lastText().contains(
            QStringLiteral("已迁移到数据库服务器，不能再作为店铺数据打开！")));
        // The refusal comes within start(): finished is already counted, though no login was
        // tried.
        QCOMPARE(run.finished.count(), 1);
        QVERIFY(!run.app.loginWindow());
        QCOMPARE(readAll(paths.databaseFile()), before);
    }

    // An existing db.cdb that the program cannot use is reported and never
    // changed: no schema is added to an empty or foreign file.
    void unusableDatabaseIsReportedAndLeftUntouched_data() {
        QTest::addColumn<QString>("kind");
        for (const char* k : {"text", "empty file", "foreign sqlite file", "newer version",
                              "real schema marked 0", "planted trigger"})
            QTest::newRow(k) << QString::fromUtf8(k);
    }
    void unusableDatabaseIsReportedAndLeftUntouched() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        const QString file = paths.databaseFile();
        if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 48 bytes taken 100 times make 4800, well over the 100 bytes of an SQLite header, so
            // the content gives the file away and not its length.
            f.write(
                QByteArray("this is not a database, but the shop's only copy", 48).repeated(100));
        } else if (kind == "empty file") {
            // SQLite accepts a file of 0 bytes as a new, empty database. Opening it is therefore
            // no test, and the program has to notice the lack of its tables itself.
            QVERIFY(QFile::resize(file, 0));
        } else if (kind == "foreign sqlite file") {
            // The prepared file goes first, so that the new one is a valid SQLite database holding
            // only a table unknown to the program.
            QVERIFY(QFile::remove(file));
            Database db;
            QVERIFY(db.open(file, true));
            QVERIFY(db.exec(QStringLiteral("CREATE TABLE notes (t TEXT)")));
        } else {
            Database db;
            QVERIFY(db.open(file));
            // user_version is a number SQLite keeps in the file for the application's use. In this
            // row and the next the tables are right and only the number is off: one above
            // kSchemaVersion here, and then 0, which is also what a database has when nobody has
            // set it.
            if (kind == "newer version")
                QVERIFY(
                    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1)));
            if (kind == "real schema marked 0")
                QVERIFY(db.exec(QStringLiteral("PRAGMA user_version = 0")));
            // Tables and version are both right in this row, so the trigger alone must lead to the
            // refusal. Left in place, it would empty the 维修业务 table at the first row inserted into
            // 日常收支.
            if (kind == "planted trigger")
                QVERIFY(
                    db.exec(QStringLiteral("CREATE TRIGGER \"清\" AFTER INSERT ON \"日常收支\" "
                                           "BEGIN DELETE FROM \"维修业务\"; END")));
        }
        // Read after the blocks above have closed their Database, so the bytes are final before
        // the program starts.
        const QByteArray before = readAll(file);
        Started run(paths.programDir());
        // The start itself still offers a login in these cases. The database is judged when the
        // login is tried, so the message and the end of the program follow from this call.
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QCOMPARE(run.ctx.lastText(),
                 QStringLiteral("数据库打开失败！数据库可能丢失，请回复数据！"));
        QCOMPARE(run.ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(run.ctx.messages.last().icon, MsgIcon::Error);
        QCOMPARE(run.finished.count(), 1);
        QVERIFY(!run.app.mainWindow());
        // Compares the bytes, not just the size, so even a changed header field would show.
        QCOMPARE(readAll(file), before);
    }

    // One program per data folder: a second start is turned away while the
    // first runs, and starts normally once it has ended.
    void aSecondProgramIsTurnedAway() {
        QTemporaryDir dir;
        {
            Started first(dir.path());
            QVERIFY(first.app.loginWindow());
            // Both programs live in one process here, so the lock must also hold against a second
            // taker with the same process id.
            Started second(dir.path());
            QCOMPARE(second.ctx.texts(), QStringList{QStringLiteral("程序已经在运行！")});
            QCOMPARE(second.ctx.messages.last().caption, QStringLiteral("信息："));
            QCOMPARE(second.finished.count(), 1);
            QVERIFY(!second.app.loginWindow());
            // Turning the second away must not disturb the first.
            QVERIFY(first.app.loginWindow());
            // Another process holding the lock counts the same.
        }
        // A lock held directly stands in for the other program. tryLock(0) does not wait, so it
        // also shows that the first run gave up its lock when the block ended.
        QLockFile other(AppPaths(dir.path()).lockFile());
        QVERIFY(other.tryLock(0));
        {
            Started second(dir.path());
            QCOMPARE(second.ctx.lastText(), QStringLiteral("程序已经在运行！"));
        }
        // Without this the last start would be turned away like the one before.
        other.unlock();
        Started again(dir.path());
        QVERIFY(again.ctx.messages.isEmpty());
        QVERIFY(again.app.loginWindow());
    }

    // A lock left by a program that crashed is taken over.
    void aLockOfAGoneProcessIsTakenOver() {
        QTemporaryDir dir;
        QProcess gone;
        // The command ends at once, which leaves a process id with nothing running behind it.
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForFinished(10000));
        const qint64 pid = gone.processId();
        // QLockFile keeps the process id, the program's name and the host name on a line each. The
        // host must be this machine, because a process id can only be looked up where it was given
        // out. QProcess reports 0 when its process has ended, and 999999 is written in that case.
        QVERIFY(rs::test::writeFile(AppPaths(dir.path()).lockFile(),
                                    QByteArray::number(pid > 0 ? pid : 999999) + "\nrepairshop\n" +
                                        QSysInfo::machineHostName().toUtf8() + '\n'));
        Started run(dir.path());
        QVERIFY(run.ctx.messages.isEmpty());
        QVERIFY(run.app.loginWindow());
    }

    // A first start that cannot finish the data folder (a full disk) leaves
    // no half-made data/, says so, and the next start makes it.
    void aFailedFirstStartLeavesNoHalfFolder() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        // Returning true makes that point fail. With only the rename chosen, the steps before it
        // go through, and there is prepared work that has to be cleared away.
        setFaultHandler([](const char* point) { return qstrcmp(point, FaultPoint::Rename) == 0; });
        {
            Started run(dir.path());
            // The constructor has already run the whole start, so the handler is no longer needed.
            // It is dropped before the first check, since a failing check returns and would leave
            // it set for the tests that follow.
            setFaultHandler({});
            QCOMPARE(run.ctx.texts(),
                     QStringList{QStringLiteral(
                         "数据文件创建失败！请检查程序目录是否可写、磁盘空间是否足够。")});
            QCOMPARE(run.ctx.messages.last().caption, QStringLiteral("错误"));
            QCOMPARE(run.finished.count(), 1);
            QVERIFY(!QFileInfo::exists(paths.dataDir()));
            // Hidden entries are listed too, so a working folder whose name begins with a dot
            // would be noticed. The lock file is expected, as run is still alive and holds it.
            QCOMPARE(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral("data.lock")});
        }
        Started run(dir.path());
        QVERIFY(run.ctx.messages.isEmpty());
        QVERIFY(run.app.loginWindow());
        QVERIFY(QFile::exists(paths.databaseFile()));
    }

    // What killed backups and restores left is cleared at start.
    void leftoversOfKilledWorkAreRemoved() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(".restore-a1b2c3/new"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(".backup-d4e5f6"))));
        const QString target = dir.filePath(QStringLiteral("elsewhere/shop.bfd"));
        const QString partial = dir.filePath(QStringLiteral("elsewhere/.shop.bfd.partial-x1y2z3"));
        QVERIFY(rs::test::writeFile(partial, "half an archive"));
        QVERIFY(rs::test::writeFile(dir.filePath(QStringLiteral("elsewhere/keep.txt")), "mine"));
        // The note names the archive that was being made, shop.bfd, and not the partial file. The
        // start has to find the partial beside it by its name; the archive itself does not exist.
        QVERIFY(rs::test::writeFile(paths.pendingArchiveFile(), target.toUtf8()));
        Started run(dir.path());
        QVERIFY(run.app.loginWindow());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("data"), QStringLiteral("data.lock"),
                              QStringLiteral("elsewhere")}));
        // Only the partial goes: keep.txt shares the folder with it and must survive the clearing.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("elsewhere")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("keep.txt")});
    }

    // A partial archive on a drive that is out at the next start is removed
    // at the first start that finds the drive back.
    void aPartialArchiveOnAnAbsentDriveIsClearedWhenItIsBack() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        const QString drive = dir.filePath(QStringLiteral("usb"));
        const QString partial = drive + QStringLiteral("/.shop.bfd.partial-x1y2z3");
        QVERIFY(rs::test::writeFile(partial, "half an archive"));
        // Renaming the folder stands for pulling out the drive: the path in the note then leads
        // nowhere, while the partial file still exists under the other name.
        QVERIFY(QDir(drive).rename(drive, drive + QStringLiteral("-out")));  // taken out
        // A later backup elsewhere that completed settles only its own line.
        QVERIFY(notePendingArchive(paths, drive + QStringLiteral("/shop.bfd")));
        QVERIFY(notePendingArchive(paths, dir.filePath(QStringLiteral("other.bfd"))));
        settlePendingArchive(paths, dir.filePath(QStringLiteral("other.bfd")));

        // With the drive out, finding no partial file proves nothing, so the line has to be kept.
        // Recovery runs twice because one that dropped the line on its second pass would forget
        // the file for good.
        recoverDataFolder(paths);
        QVERIFY(QFile::exists(paths.pendingArchiveFile()));
        recoverDataFolder(paths);                                            // still out
        QVERIFY(QDir(drive).rename(drive + QStringLiteral("-out"), drive));  // back in
        QVERIFY(QFile::exists(partial));
        // Now the folder can be reached, so the partial file goes, and the note with it as no line
        // is left.
        recoverDataFolder(paths);
        QVERIFY(!QFile::exists(partial));
        QVERIFY(!QFile::exists(paths.pendingArchiveFile()));
    }

    // An existing folder without its database means that data was lost. A new, empty database
    // would hide the loss, so the login must report it and create nothing.
    void missingDatabaseInAnExistingFolderIsNotRecreated() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        QVERIFY(QFile::remove(paths.databaseFile()));
        Started run(paths.programDir());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QCOMPARE(run.ctx.lastText(),
                 QStringLiteral("数据库打开失败！数据库可能丢失，请回复数据！"));
        QVERIFY(!QFile::exists(paths.databaseFile()));
    }

    // Unlike a lost database, which is reported at login, a lost store already stops the start, so
    // no login window appears and logIn() is not called.
    void missingStoreEndsTheProgram() {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(prepareDataFolder(paths));
        QVERIFY(QFile::remove(paths.schemeStoreFile()));
        Started run(paths.programDir());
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
        // The store must be closed by the exit itself, as the Workspace is still alive here.
        QVERIFY(!run.ws.accounts.isOpen());
    }

    // Closing the preload window early shows the main window at once instead
    // of leaving it hidden with no window on screen.
    void closingThePreloadWindowShowsTheMainWindow() {
        QTemporaryDir dir;
        Started run(dir.path());
        logIn(run.app, QStringLiteral("admin"), QStringLiteral("731"));
        QVERIFY(run.app.preloadWindow());
        // Closed well before its 2000 ms timer is due. The checks that follow do not wait, so the
        // main window has to be shown within close() itself.
        QVERIFY(run.app.preloadWindow()->close());
        QVERIFY(run.app.mainWindow());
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
        // A successful login makes the login window go away as well, and that must not count as
        // the user closing it.
        QTRY_VERIFY(!run.app.loginWindow());
        QCOMPARE(run.finished.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(run.app.mainWindow() && run.app.mainWindow()->isVisible(), 5000);
        run.app.mainWindow()->menuAction(QStringLiteral("注销"))->trigger();
        QTRY_VERIFY(!run.app.mainWindow());
        QCOMPARE(run.finished.count(), 0);
        // This is the window made by the log-off. No main window stands behind it, so closing it
        // leaves nothing on screen and has to end the run.
        QVERIFY(run.app.loginWindow()->close());
        QTRY_COMPARE(run.finished.count(), 1);
        QVERIFY(!run.ws.accounts.isOpen());
        QVERIFY(!run.ws.schemes.isOpen());
    }
};

// QTEST_MAIN supplies the application object that the windows need. As the class with Q_OBJECT is
// declared in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
