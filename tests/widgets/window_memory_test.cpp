// Windows come back as each user left them: place, size, column widths and
// order, kept on the screen; users do not share them.
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "Controls.h"
#include "FakeContext.h"
#include "TestWorkspace.h"
#include "people/ui/CustomerWindow.h"
#include "stock/ui/PartsInventoryWindow.h"
#include "widgets/WindowMemory.h"

using namespace rs;
using rs::test::child;

namespace {

// Waits until the window is really on the screen, so that sizes and places set or compared
// afterwards belong to a shown window.
void show(QWidget& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

QHeaderView* header(QWidget& w, const char16_t* grid) {
    return child<QTableView>(w, grid)->horizontalHeader();
}

// The user's window memory, installed as the program installs it at login.
struct LoggedIn {
    WindowMemory memory;
    LoggedIn(const QString& file, const QString& user) : memory(file, user) {
        // A filter on the application sees the events of every widget, so windows need no call of
        // their own. Qt drops the filter when the memory is destroyed, so the end of a LoggedIn
        // scope acts as the logout.
        qApp->installEventFilter(&memory);
    }
};

}  // namespace

class WindowMemoryTest : public QObject {
    Q_OBJECT
  private slots:
    // Sends Qt's standard paths to test folders, away from the real user's files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Four logins take turns on one file: 甲 changes a window, 乙 must see the defaults and then
    // makes changes, and each must get their own state back.
    void eachUserGetsTheirOwnWindows() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("windows.ini"));
        test::TestWorkspace tw;
        test::FakeContext ctx;
        int defaultWidth = 0;
        {
            // Built before any memory is installed, so this is the column's built-in width.
            CustomerWindow plain(ctx, *tw.session);
            defaultWidth = header(plain, u"客户表格")->sectionSize(1);
        }
        {
            // Declared before the window, so the memory outlives it and is still listening when
            // the window closes and is destroyed.
            LoggedIn user(file, QStringLiteral("甲"));
            CustomerWindow win(ctx, *tw.session);
            show(win);
            win.setGeometry(40, 50, 700, 480);
            QHeaderView* h = header(win, u"客户表格");
            h->resizeSection(1, defaultWidth + 57);
            // Moves column 1 from place 1 to place 3, so columns 2 and 3 each step one to the
            // left. That is why the later check finds column 2 at place 1.
            h->moveSection(1, 3);  // 姓名 after 电话
            win.reject();
        }
        QVERIFY(QFileInfo::exists(file));
        {
            LoggedIn user(file, QStringLiteral("乙"));
            CustomerWindow win(ctx, *tw.session);
            show(win);
            // The window's own default size, as nothing has been remembered for 乙 yet.
            QCOMPARE(win.size(), QSize(633, 564));
            QCOMPARE(header(win, u"客户表格")->sectionSize(1), defaultWidth);
            QCOMPARE(header(win, u"客户表格")->visualIndex(1), 1);
            win.resize(660, 500);
            win.reject();
        }
        {
            LoggedIn user(file, QStringLiteral("甲"));
            CustomerWindow win(ctx, *tw.session);
            show(win);
            QCOMPARE(win.geometry(), QRect(40, 50, 700, 480));
            QHeaderView* h = header(win, u"客户表格");
            QCOMPARE(h->sectionSize(1), defaultWidth + 57);
            QCOMPARE(h->visualIndex(1), 3);
            QCOMPARE(h->logicalIndex(1), 2);
            win.reject();
        }
        LoggedIn user(file, QStringLiteral("乙"));
        CustomerWindow win(ctx, *tw.session);
        show(win);
        QCOMPARE(win.size(), QSize(660, 500));
    }

    void keptOnTheScreen() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("windows.ini"));
        {
            // Left by a larger screen, far to the right and below.
            QSettings s(file, QSettings::IniFormat);
            // The key is user, window, then geometry. The settings object ends with this block,
            // which writes the file before the memory opens it.
            s.setValue(QStringLiteral("甲/客户管理/geometry"), QRect(5000, 4000, 3000, 2000));
        }
        test::TestWorkspace tw;
        test::FakeContext ctx;
        LoggedIn user(file, QStringLiteral("甲"));
        CustomerWindow win(ctx, *tw.session);
        show(win);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The remembered 3000 by 2000 is cut to the free screen area, and a window that large fits
        // only at its top left corner. This holds on a screen smaller than that in both
        // directions.
        QCOMPARE(win.size(), screen.size());
        QCOMPARE(win.pos(), screen.topLeft());
    }

    // A column the window hides (the purchase price) stays hidden, whatever
    // was remembered.
    void hiddenColumnsStayHidden() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("windows.ini"));
        test::TestWorkspace tw;
        test::FakeContext ctx;
        LoggedIn user(file, QStringLiteral("甲"));
        {
            PartsInventoryWindow win(ctx, *tw.session);
            show(win);
            // Changing a width gives the memory something to bring back, so the second window goes
            // through a real restore.
            header(win, u"配件表格")->resizeSection(2, 155);
            win.reject();
        }
        PartsInventoryWindow win(ctx, *tw.session);
        show(win);
        QVERIFY(header(win, u"配件表格")->isSectionHidden(5));
        // Shows that the remembered layout was applied, so the hidden column above stayed hidden
        // in spite of a restore.
        QCOMPARE(header(win, u"配件表格")->sectionSize(2), 155);
    }
};

QTEST_MAIN(WindowMemoryTest)
#include "window_memory_test.moc"
