// Every window with an edit panel asks before typed work is lost, and only
// then: the same question, the same answers.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

#include "Controls.h"
#include "FakeContext.h"
#include "GridInput.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "Typing.h"
#include "core/ui/SettingsWindow.h"
#include "jobs/JobSettlement.h"
#include "jobs/ui/FollowUpWindow.h"
#include "people/ui/CustomerWindow.h"
#include "people/ui/LedgerWindow.h"
#include "people/ui/StaffWindow.h"
#include "stock/ui/CatalogueWindow.h"
#include "stock/ui/PartsInventoryWindow.h"
#include "stock/ui/PresetsWindow.h"
#include "stock/ui/SalesWindow.h"

using namespace rs;
using rs::test::child;
using rs::test::edit;

namespace {

// Compared character for character with the texts FakeContext records, so a change to the wording
// in the windows must be made here too.
const QString kQuestion = QStringLiteral("有未保存的修改，是否保存？");

// One window under test. The first two tests below both walk the same list, so a window added
// there is checked untouched and typed into.
struct Case {
    const char* name;
    // Builds a new window per call. The window is given references to the context and the session,
    // so callers declare it after them and it is destroyed first.
    std::function<std::unique_ptr<QDialog>(AppContext&, Session&)> open;
    // What the clerk does before typing (a mode button, a row) and where the
    // typing goes.
    std::function<void(QDialog&)> prepare;
    // Object name of the input widget. It must name a QLineEdit or a QComboBox, because the typed
    // text is read back through one of those two types.
    const char16_t* field;
    // The field must hold exactly this text after typing, with nothing left over from an earlier
    // value.
    QString typed;
};

// click() does nothing on a disabled button, so a press without effect shows only in the checks
// that follow it.
void press(QDialog& w, const char16_t* name) { child<QPushButton>(w, name)->click(); }

// Entries with an empty prepare step are windows that take typing as soon as they open; the others
// first need a mode button or a loaded row.
QList<Case> cases() {
    return {
        {"parts",
         [](AppContext& c, Session& s) { return std::make_unique<PartsInventoryWindow>(c, s); },
         [](QDialog& w) { press(w, u"按钮_新建"); }, u"编_数量", QStringLiteral("5")},
        {"customers",
         [](AppContext& c, Session& s) { return std::make_unique<CustomerWindow>(c, s); },
         [](QDialog& w) { press(w, u"按钮_新建"); }, u"编_姓名", QStringLiteral("张三")},
        {"staff", [](AppContext& c, Session& s) { return std::make_unique<StaffWindow>(c, s); },
         [](QDialog& w) { press(w, u"按钮_新建"); }, u"编_姓名", QStringLiteral("李工")},
        {"ledger",
         [](AppContext& c, Session& s) {
             return std::make_unique<LedgerWindow>(c, s, std::nullopt, LedgerOpeners{});
         },
         [](QDialog& w) { press(w, u"按钮_增加"); }, u"编辑框_金额", QStringLiteral("12")},
        {"presets", [](AppContext& c, Session& s) { return std::make_unique<PresetsWindow>(c, s); },
         [](QDialog&) {}, u"编_内容", QStringLiteral("格力")},
        {"catalogue",
         [](AppContext& c, Session& s) {
             return std::make_unique<CatalogueWindow>(c, s, CatalogueKind::Parts);
         },
         [](QDialog&) {}, u"编_类别", QStringLiteral("电容")},
        {"follow-up",
         [](AppContext& c, Session& s) { return std::make_unique<FollowUpWindow>(c, s); },
         [](QDialog& w) { QVERIFY(test::clickRow(child<QTableView>(w, u"回访表格"), 0)); },
         u"组_回访人", QStringLiteral("王工")},
        {"sales", [](AppContext& c, Session& s) { return std::make_unique<SalesWindow>(c, s); },
         [](QDialog&) {}, u"编_客户", QStringLiteral("赵六")},
        {"settings",
         [](AppContext& c, Session& s) { return std::make_unique<SettingsWindow>(c, s); },
         [](QDialog&) {}, u"编_店铺名称", QStringLiteral("禾川")},
    };
}

void show(QWidget& w) {
    w.show();
    // Keyboard focus takes effect only in an active window, and the tests set focus and send keys
    // right after this.
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A finished, picked-up job for the follow-up list and a stocked part.
bool fillShop(test::TestWorkspace& w) {
    // The && chain stops at the first failure, so the pickup runs only once job 1 exists. That
    // pickup gives the follow-up case its row 0, and part 7 is the one the sales case imports.
    PickupRequest r;
    r.jobNumber = 1;
    return test::addJob(w, 1, 3) &&
           JobSettlement(w.db()).pickup(r, QDateTime(QDate(2011, 2, 17), QTime(15, 30))) &&
           test::addStockPart(w, 7, 10, 2, 5).number == 7;
}

}  // namespace

// Each slot builds its own workspace and context, so no records or messages pass between tests.
// The pattern throughout is to queue the answer in ctx.answers, trigger the close, save or row
// move, then read the recorded texts and the database.
class UnsavedWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void untouchedPanelsCloseWithoutAsking() {
        for (const Case& c : cases()) {
            test::TestWorkspace w;
            QVERIFY(fillShop(w));
            test::FakeContext ctx;
            auto win = c.open(ctx, *w.session);
            show(*win);
            c.prepare(*win);
            // Mode buttons and a row's load are the program's fills.
            win->reject();
            // Looks for the question alone, so another message from a window would not fail this
            // test.
            QVERIFY2(!ctx.texts().contains(kQuestion), c.name);
            QVERIFY2(!win->isVisible(), c.name);
        }
    }

    // Tries to close the same changed window twice. Cancel must leave the panel counted as
    // changed, or the second attempt would not ask and the count would stay at 1.
    void typedChangesAskBeforeClosing() {
        for (const Case& c : cases()) {
            test::TestWorkspace w;
            QVERIFY(fillShop(w));
            test::FakeContext ctx;
            auto win = c.open(ctx, *w.session);
            show(*win);
            c.prepare(*win);
            // Searched as a plain QWidget because the cases mix line edits and combo boxes. A
            // wrong name fails here with the case's name instead of crashing further down.
            QWidget* field = win->findChild<QWidget*>(QString::fromUtf16(c.field));
            QVERIFY2(field, c.name);
            // Converted to std::string because == on two const char pointers would compare
            // addresses. The choice of part 7 is set up before the press that needs it.
            if (std::string(c.name) == "sales") {
                // A sale is a document once it has a part.
                test::pickParts(ctx, {7});
                press(*win, u"按_导入配件");
            }
            // Focus comes after the preparing steps, which may have moved it.
            field->setFocus();
            test::typeText(field, c.typed);
            // Cancel: the window stays with the typed text.
            ctx.answers.enqueue(MsgResult::Cancel);
            // Escape reaches the dialog's reject(), while the second attempt below uses close()
            // and its close event; both routes must ask.
            QTest::keyClick(win.get(), Qt::Key_Escape);
            QVERIFY2(ctx.texts().count(kQuestion) == 1, c.name);
            QCOMPARE(ctx.messages.last().buttons, MsgButtons::YesNoCancel);
            QCOMPARE(ctx.messages.last().caption, QStringLiteral("信息："));
            QVERIFY2(win->isVisible(), c.name);
            // Exactly one of the two casts succeeds. When it is not a line edit, the combo box is
            // used without a null check, which is why a case may name only these two types.
            const auto* line = qobject_cast<QLineEdit*>(field);
            const auto* combo = qobject_cast<QComboBox*>(field);
            QCOMPARE(line ? line->text() : combo->currentText(), c.typed);
            // No: the window closes (here by its close box).
            ctx.answers.enqueue(MsgResult::No);
            win->close();
            // The log is not cleared between the attempts, so the total is 2: one from Escape, one
            // from the close.
            QVERIFY2(ctx.texts().count(kQuestion) == 2, c.name);
            QVERIFY2(!win->isVisible(), c.name);
        }
    }

    // The three register windows take typing outside 新建 and 修改 alike:
    // into the record shown it starts 修改 (保存 and Ctrl+S store it), into
    // an empty panel it starts 新建 with the typed text kept; either way
    // closing asks.
    void typingOutsideAModeStartsOne() {
        // One register window with a single seeded record. The stored query has no WHERE clause
        // and relies on that record being the only one in its table.
        struct Register {
            const char* name;
            std::function<std::unique_ptr<QDialog>(AppContext&, Session&)> open;
            const char* seed;
            const char16_t* grid;
            const char16_t* field;
            const char* stored;  // the field's column after Ctrl+S
        };
        const Register registers[] = {
            {"parts",
             [](AppContext& c, Session& s) { return std::make_unique<PartsInventoryWindow>(c, s); },
             "INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", \"型号\", \"警戒线\", \"数量\", "
             "\"进货价\", \"销售价\") VALUES (7, '电容', 'M', 0, 3, 1, 2)",
             u"配件表格", u"编_数量", "SELECT \"数量\" FROM \"配件管理\""},
            {"customers",
             [](AppContext& c, Session& s) { return std::make_unique<CustomerWindow>(c, s); },
             "INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\", \"性别\") VALUES (1, '张三', 0)",
             u"客户表格", u"编_姓名", "SELECT \"姓名\" FROM \"客户管理\""},
            {"staff", [](AppContext& c, Session& s) { return std::make_unique<StaffWindow>(c, s); },
             "INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\", \"性别\") VALUES (1, '李工', 0)",
             u"员工表格", u"编_姓名", "SELECT \"姓名\" FROM \"员工管理\""},
        };
        const QString modifying = QStringLiteral("您正在【修改】记录！修改完成点击【保存】即可。");
        const QString adding = QStringLiteral("您正在【添加】记录！添加完成点击【保存】即可。");
        for (const Register& r : registers) {
            test::TestWorkspace w;
            // Inserted before the window opens, so that the list it loads already has a row 0 to
            // click.
            QVERIFY(w.exec(QString::fromUtf8(r.seed)));
            test::FakeContext ctx;
            auto win = r.open(ctx, *w.session);
            show(*win);
            QVERIFY2(test::clickRow(child<QTableView>(*win, r.grid), 0), r.name);
            auto* field = child<QLineEdit>(*win, r.field);
            // Read after the row has loaded, so the expected value follows whatever the panel
            // shows. For customers, 张三 with 8 typed must be stored as 张三8.
            const QString before = field->text();
            field->setFocus();
            test::typeText(field, QStringLiteral("8"));
            QCOMPARE(child<QLabel>(*win, u"标签_操作")->text(), modifying);
            QTest::keyClick(win.get(), Qt::Key_S, Qt::ControlModifier);
            // Saving by shortcut must not ask. On failure the recorded messages are printed,
            // joined by a bar.
            QVERIFY2(!ctx.texts().contains(kQuestion), qPrintable(ctx.texts().join('|')));
            QCOMPARE(w.scalar(QString::fromUtf8(r.stored)).toString(),
                     before + QStringLiteral("8"));
            // Typed again: closing asks.
            test::typeText(field, QStringLiteral("9"));
            ctx.answers.enqueue(MsgResult::No);
            QTest::keyClick(win.get(), Qt::Key_Escape);
            // The count is 1 because the save asked nothing; this also shows that typing after a
            // save counts as a new change.
            QVERIFY2(ctx.texts().count(kQuestion) == 1, r.name);

            // An empty panel: typing starts a new record.
            test::TestWorkspace empty;
            // The first window is still alive with its own context, so a second one keeps the two
            // message counts apart.
            test::FakeContext ctx2;
            auto fresh = r.open(ctx2, *empty.session);
            show(*fresh);
            auto* blank = child<QLineEdit>(*fresh, r.field);
            blank->setFocus();
            test::typeText(blank, QStringLiteral("6"));
            QCOMPARE(child<QLabel>(*fresh, u"标签_操作")->text(), adding);
            // Checks only the end of the text, which leaves room for a default value in front of
            // the typed 6.
            QVERIFY2(blank->text().endsWith(QStringLiteral("6")), r.name);
            ctx2.answers.enqueue(MsgResult::Cancel);
            QTest::keyClick(fresh.get(), Qt::Key_Escape);
            QVERIFY2(ctx2.texts().count(kQuestion) == 1, r.name);
            QVERIFY2(fresh->isVisible(), r.name);
            ctx2.answers.enqueue(MsgResult::No);
            fresh->close();
        }
    }

    // Yes goes through the window's own save; the panel is clean after it.
    void yesSavesThroughTheWindowsSave() {
        test::TestWorkspace w;
        test::FakeContext ctx;
        CustomerWindow win(ctx, *w.session);
        show(win);
        press(win, u"按钮_新建");
        test::typeText(edit(win, u"编_姓名"), QStringLiteral("张三"));
        test::typeText(edit(win, u"编_手机"), QStringLiteral("13800000000"));
        ctx.answers.enqueue(MsgResult::Yes);
        win.reject();
        // The whole list is compared, so the order counts, question first and then the save's
        // message, and an extra message fails the test.
        QCOMPARE(ctx.texts(), (QStringList{kQuestion, QStringLiteral("客户资料添加成功！")}));
        QVERIFY(!win.isVisible());
        // Finding the phone number by the name shows that both typed fields went into the same
        // record.
        QCOMPARE(w.scalar("SELECT \"手机\" FROM \"客户管理\" WHERE \"姓名\" = '张三'").toString(),
                 QStringLiteral("13800000000"));
    }

    // 软件设置: Yes writes soft.ini and closes as accepted; its 取消 drops
    // what was typed without asking.
    void settingsSaveOrCancel() {
        test::TestWorkspace w;
        test::FakeContext ctx;
        {
            // The inner block destroys this window before the second one opens, so the two never
            // exist together.
            SettingsWindow win(ctx, *w.session);
            show(win);
            edit(win, u"编_店铺名称")->setFocus();
            test::typeText(edit(win, u"编_店铺名称"), QStringLiteral("禾川"));
            auto* days = child<QSpinBox>(win, u"编_未取天数");
            days->setFocus();
            // Set from code rather than typed, yet the value must still reach the file.
            days->setValue(45);
            ctx.answers.enqueue(MsgResult::Yes);
            QTest::keyClick(&win, Qt::Key_Escape);
            QCOMPARE(ctx.texts(), (QStringList{kQuestion, QStringLiteral("保存成功!")}));
            QVERIFY(!win.isVisible());
            // Escape normally ends a dialog as rejected; accepted here shows that the close went
            // through the save.
            QCOMPARE(win.result(), int(QDialog::Accepted));
        }
        // A file that cannot be opened gives an empty array, which then fails both searches below.
        const QByteArray text = [&] {
            QFile f(w.ws->paths.settingsFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Searches the raw bytes, so the name must be stored as plain text in this source's
        // encoding, not escaped.
        QVERIFY2(text.contains("禾川"), text);
        QVERIFY2(text.contains("45"), text);

        // Cleared so that the isEmpty() check at the end covers the second window alone.
        ctx.messages.clear();
        SettingsWindow again(ctx, *w.session);
        show(again);
        QCOMPARE(edit(again, u"编_店铺名称")->text(), QStringLiteral("禾川"));
        edit(again, u"编_店铺名称")->setFocus();
        test::typeText(edit(again, u"编_店铺名称"), QStringLiteral("店"));
        press(again, u"按钮_取消");
        QVERIFY(ctx.messages.isEmpty());
        QVERIFY(!again.isVisible());
    }

    // In a window of modes, typing into the record shown starts 修改, so a
    // row move asks; so does a move while modifying.
    void modifyingAPartAsksOnTheGridCursor() {
        test::TestWorkspace w;
        QVERIFY(test::addStockPart(w, 1, 10, 2, 5).number == 1);
        QVERIFY(test::addStockPart(w, 2, 20, 3, 6).number == 2);
        test::FakeContext ctx;
        PartsInventoryWindow win(ctx, *w.session);
        show(win);
        auto* grid = child<QTableView>(win, u"配件表格");
        QVERIFY(test::clickRow(grid, 0));
        test::typeText(edit(win, u"编_销售价"), QStringLiteral("9"));
        ctx.answers.enqueue(MsgResult::No);
        QVERIFY(test::clickRow(grid, 1));
        QCOMPARE(ctx.texts(), QStringList{kQuestion});
        QCOMPARE(
            w.scalar(QStringLiteral("SELECT \"销售价\" FROM \"配件管理\" WHERE \"配件编号\" = 1"))
                .toDouble(),
            5.0);
        ctx.messages.clear();
        press(win, u"按钮_修改");
        edit(win, u"编_销售价")->setFocus();
        // Selected so that 8.5 replaces the price shown instead of being added to it.
        edit(win, u"编_销售价")->selectAll();
        test::typeText(edit(win, u"编_销售价"), QStringLiteral("8.5"));
        // No answer is queued, and the checks expect what Cancel would do: the cursor stays on row
        // 1 and the text is kept. clickRow must return true even though the move is refused.
        QVERIFY(test::clickRow(grid, 0));
        QCOMPARE(ctx.texts(), QStringList{kQuestion});
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(edit(win, u"编_销售价")->text(), QStringLiteral("8.5"));
        ctx.answers.enqueue(MsgResult::Yes);
        QVERIFY(test::clickRow(grid, 0));
        QCOMPARE(ctx.texts().last(), QStringLiteral("配件资料修改成功！"));
        // The price must land on part 2, the record being left, not on part 1, the row just
        // clicked.
        QCOMPARE(w.scalar("SELECT \"销售价\" FROM \"配件管理\" WHERE \"配件编号\" = 2").toDouble(),
                 8.5);
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots as tests.
// The moc include below is required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(UnsavedWindowsTest)
#include "unsaved_windows_test.moc"
