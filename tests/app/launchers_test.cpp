/*
 * Checks the main window's items that reach outside the program: calculator, editor, materials
 * program, backup log and home page. FakeContext records what would be started or opened, so
 * nothing real is launched and the tests compare its lists. Where a program, log or address is
 * absent, the item must do nothing and stay silent. The about window is tested both directly and
 * through its menu item.
 */
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "core/ui/AboutWindow.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::TestWorkspace;

class LaunchersTest : public QObject {
    Q_OBJECT
  private slots:
    void toolsStartTheFirstProgramFound_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("started");
        // galculator is listed first, yet kcalc is started: the order of the installed list does
        // not decide. gedit must not be taken for a calculator.
        QTest::newRow("calculator")
            << "计算器" << QStringList{"galculator", "kcalc", "gedit"} << "/usr/bin/kcalc";
        QTest::newRow("last calculator")
            << "计算器" << QStringList{"deepin-calculator"} << "/usr/bin/deepin-calculator";
        QTest::newRow("no calculator") << "计算器" << QStringList{"gedit"} << "";
        // Again the first name listed, xed, is not the one started, and the installed calculator
        // is passed over.
        QTest::newRow("editor") << "记事本" << QStringList{"xed", "mousepad", "kcalc"}
                                << "/usr/bin/mousepad";
        QTest::newRow("no editor") << "记事本" << QStringList{} << "";
    }

    void toolsStartTheFirstProgramFound() {
        QFETCH(QString, item);
        QFETCH(QStringList, installed);
        QFETCH(QString, started);
        TestWorkspace tw;
        FakeContext ctx;
        ctx.availablePrograms = installed;
        MainWindow w(ctx, *tw.session);
        w.menuAction(item)->trigger();
        // An empty expectation becomes an empty list, because QStringList{""} would hold one
        // element and never match "nothing started".
        QCOMPARE(ctx.startedPrograms, started.isEmpty() ? QStringList() : QStringList{started});
        QVERIFY(ctx.messages.isEmpty());  // nothing is reported either way
    }

    void materialsStartOnlyWhenInstalled() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.menuAction(QStringLiteral("资料管理"))->trigger();
        QVERIFY(ctx.startedPrograms.isEmpty());

        // The program is looked for under this name in the workspace's directory. An empty file is
        // enough, since only its presence makes the difference between the two triggers.
        const QString program = tw.dir.filePath(QStringLiteral("资料中心"));
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        w.menuAction(QStringLiteral("资料管理"))->trigger();
        QCOMPARE(ctx.startedPrograms, QStringList{program});
        // One entry that is itself empty: a single start, without arguments.
        QCOMPARE(ctx.startedArgs, QVector<QStringList>{QStringList()});
        QVERIFY(ctx.messages.isEmpty());
    }

    void theBackupLogOpensInTheViewer() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.menuAction(QStringLiteral("查看备份日志"))->trigger();
        QVERIFY(ctx.openedFiles.isEmpty());  // no log yet: nothing, and nothing said
        QVERIFY(ctx.messages.isEmpty());

        // The log is created empty; that it exists is what lets the viewer open, not what it
        // contains.
        QFile log(tw.ws->paths.backupLogFile());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        w.menuAction(QStringLiteral("查看备份日志"))->trigger();
        QCOMPARE(ctx.openedFiles, QStringList{tw.dir.path() + QStringLiteral("/备份日志.txt")});
    }

    void aboutWindow() {
        TestWorkspace tw;
        FakeContext ctx;
        {
            // The inner scope destroys this window before the home page is set, so the two cases
            // do not share a window.
            AboutWindow w(ctx, *tw.session);
            QCOMPARE(w.windowTitle(), QStringLiteral("关于"));
            QCOMPARE(w.size(), QSize(420, 300));
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("标签2"))->text(),
                     QStringLiteral("2.5正式版"));
            // Only required to be non-empty; its wording is not pinned down here.
            QVERIFY(!w.findChild<QLabel*>(QStringLiteral("标签7"))->text().isEmpty());
            QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("按钮2"))->text(),
                     QStringLiteral("访问官网"));
            QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(),
                     QStringLiteral("确定"));
            // No address in the installation settings: the button does nothing.
            w.findChild<QPushButton*>(QStringLiteral("按钮2"))->click();
            QVERIFY(ctx.openedUrls.isEmpty());
            w.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // Set before the second window is built; the click must then hand over the address
        // unchanged, and exactly once.
        tw.ws->install.homepage = QStringLiteral("https://shop.example/");
        AboutWindow w(ctx, *tw.session);
        w.findChild<QPushButton*>(QStringLiteral("按钮2"))->click();
        QCOMPARE(ctx.openedUrls, QStringList{QStringLiteral("https://shop.example/")});
    }

    void theMenuOpensTheAboutWindow() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.menuAction(QStringLiteral("关于"))->trigger();
        // The fake context notes the title of the modal window, which shows that the menu item
        // leads to the window tested above.
        QCOMPARE(ctx.modalTitles, QStringList{QStringLiteral("关于")});
    }
};

QTEST_MAIN(LaunchersTest)
#include "launchers_test.moc"
