// The presets window and its store: the categories, the job titles with
// their salary, refused duplicates, and the two pickers of the job windows.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "GridInput.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "app/Pickers.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/RegistrationWindow.h"
#include "stock/PresetStore.h"
#include "stock/ui/PresetsWindow.h"

using namespace rs;
using rs::test::child;
using rs::test::edit;

// Qt wants this macro at global scope, outside any namespace, hence the full type name.
Q_DECLARE_METATYPE(rs::PresetCategory)

namespace {

// Members are built in declaration order and destroyed in reverse, so ctx has to stay above w: w's
// constructor takes it, and ctx then outlives the window.
struct Window {
    test::FakeContext ctx;
    PresetsWindow w;
    explicit Window(test::TestWorkspace& tw,
                    PresetsWindow::Opener opener = PresetsWindow::Opener::Menu)
        : w(ctx, *tw.session, opener) {
        w.show();
        // A QVERIFY here would leave the constructor but not the test, so a failed wait is logged
        // and the test runs on to its own checks.
        if (!QTest::qWaitForWindowExposed(&w)) qWarning("window not shown");
    }
    QTableView* categories() { return child<QTableView>(w, u"基本表格"); }
    QTableView* entries() { return child<QTableView>(w, u"基本表格1"); }
    // Reads the model and not the painted cells, so a hidden column yields its texts too.
    // Comparing the result also checks the order of the rows.
    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < entries()->model()->rowCount(); ++r)
            out << entries()->model()->index(r, c).data().toString();
        return out;
    }
    QString header(int c) {
        return entries()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // The rows count from 0 and the enum from 1, in the same order: Fault has the value 5 and sits
    // in row 4. Reordering either one alone breaks this.
    void chooseCategory(PresetCategory c) {
        if (!test::clickRow(categories(), int(c) - 1)) qWarning("no such category row");
    }
    // Clicks the first row with this text. A text that is not listed gives indexOf's -1 as the
    // row.
    void chooseEntry(const QString& text) {
        if (!test::clickRow(entries(), int(column(0).indexOf(text)))) qWarning("no such entry");
    }
    void press(const char16_t* name) { child<QPushButton>(w, name)->click(); }
    // Replaces both boxes, so leaving out the salary empties that box. setText works on a hidden
    // box too, which lets the brand tests use this helper.
    void type(const QString& content, const QString& salary = {}) {
        edit(w, u"编_内容")->setText(content);
        edit(w, u"编_基本工资")->setText(salary);
    }
};

// The order of the rows matters: tests compare whole columns, and the staff test counts positions
// from it. 不开机 is both a fault and a cause, so that a change to one kind can be seen not to touch
// the other.
bool seed(test::TestWorkspace& tw) {
    return tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔'), ('美的')")) &&
           tw.exec(QStringLiteral("INSERT INTO \"故障\" VALUES ('故障', '不开机'), "
                                  "('故障', '漏水'), ('原因', '电容坏'), ('原因', '不开机')")) &&
           tw.exec(QStringLiteral("INSERT INTO \"职务\" VALUES ('店长', 5000), ('技师', 2500), "
                                  "('学徒', 1200), ('前台', 1800)"));
}

// A failed read becomes an empty list and so shows up as a mismatch with the expected texts.
QStringList texts(test::TestWorkspace& tw, PresetCategory c) {
    QStringList out;
    for (const PresetEntry& e : PresetStore(tw.db()).entries(c).value_or(QVector<PresetEntry>{}))
        out << e.text;
    return out;
}

}  // namespace

// QtTest runs the private slots as separate tests. Each one creates and seeds its own workspace,
// so what one changes in the lists does not reach the next.
class PresetsTest : public QObject {
    Q_OBJECT
  private slots:
    void storeKeepsFaultsAndCausesApart() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        PresetStore store(tw.db());
        QCOMPARE(texts(tw, PresetCategory::Fault), (QStringList{"不开机", "漏水"}));
        QCOMPARE(texts(tw, PresetCategory::FaultCause), (QStringList{"电容坏", "不开机"}));
        // Duplicates count within one category: 漏水 is already a fault and is refused there, but it
        // is not yet a cause, so the next add goes through.
        QVERIFY(!store.add(PresetCategory::Fault, QStringLiteral("漏水")));
        QVERIFY(store.add(PresetCategory::FaultCause, QStringLiteral("漏水")));
        // Renaming and deleting a fault leave the cause of the same text.
        QVERIFY(store.rename(PresetCategory::Fault, QStringLiteral("不开机"),
                             QStringLiteral("开不了机")));
        QCOMPARE(texts(tw, PresetCategory::FaultCause), (QStringList{"电容坏", "不开机", "漏水"}));
        QVERIFY(store.remove(PresetCategory::Fault, QStringLiteral("漏水")));
        QCOMPARE(texts(tw, PresetCategory::Fault), QStringList{"开不了机"});
        QCOMPARE(texts(tw, PresetCategory::FaultCause), (QStringList{"电容坏", "不开机", "漏水"}));
        // An entry that is not there is neither renamed nor deleted.
        QVERIFY(!store.rename(PresetCategory::Brand, QStringLiteral("无"), QStringLiteral("有")));
        QVERIFY(!store.remove(PresetCategory::Supplier, QStringLiteral("无")));
    }

    void opensOnTheOpenersCategory() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\") VALUES (1)")));
        test::FakeContext ctx;
        rs::provideProgramServices(ctx);  // the program's pickers
        QList<PresetCategory> shown;
        QList<int> rows;
        // Answers the modal dialogs: it notes what a presets window opened with and returns
        // Rejected, so the clicks below come back with nothing picked.
        ctx.onModal = [&](QDialog* d) {
            if (auto* p = qobject_cast<PresetsWindow*>(d)) {
                shown << p->category();
                // With no row selected, value(0) gives an invalid index whose row() is -1, so a
                // missing selection ends as a wrong number in rows and not as an access out of
                // range.
                rows << p->findChild<QTableView*>(QStringLiteral("基本表格"))
                            ->selectionModel()
                            ->selectedRows()
                            .value(0)
                            .row();
            }
            return int(QDialog::Rejected);
        };
        MainWindow main(ctx, *tw.session);
        main.menuAction(QStringLiteral("基础信息"))->trigger();
        RegistrationWindow registration(ctx, *tw.session);
        child<QPushButton>(registration, u"按_故障选择")->click();
        JobProcessingWindow processing(ctx, *tw.session);
        child<QPushButton>(processing, u"超级按钮1")->click();
        QCOMPARE(shown, (QList<PresetCategory>{PresetCategory::Brand, PresetCategory::Fault,
                                               PresetCategory::FaultCause}));
        // The highlighted row must agree with category(): Fault's 5 and FaultCause's 6, less one,
        // as in chooseCategory.
        QCOMPARE(rows, (QList<int>{0, 4, 5}));
        QCOMPARE(ctx.modalTitles, QStringList(3, QStringLiteral("基本信息")));
    }

    void jobTitlesShowTheSalaryColumnAndBox() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        Window w(tw);
        QCOMPARE(w.w.size(), QSize(419, 318));
        // The default Menu opener starts on the brands. They have no salary, so column 1, the
        // label and the box are hidden.
        QCOMPARE(w.header(0), QStringLiteral("机器品牌"));
        QCOMPARE(w.column(0), (QStringList{"海尔", "美的"}));
        QVERIFY(w.entries()->isColumnHidden(1));
        QVERIFY(!child<QLabel>(w.w, u"标签_基本工资")->isVisible());
        QVERIFY(!edit(w.w, u"编_基本工资")->isVisible());

        w.chooseCategory(PresetCategory::JobTitle);
        QCOMPARE(w.header(0), QStringLiteral("职务预置"));
        QCOMPARE(w.header(1), QStringLiteral("基本工资"));
        QVERIFY(!w.entries()->isColumnHidden(1));
        QVERIFY(child<QLabel>(w.w, u"标签_基本工资")->isVisible());
        QVERIFY(edit(w.w, u"编_基本工资")->isVisible());
        QCOMPARE(w.column(1), (QStringList{"5000", "2500", "1200", "1800"}));
        w.chooseEntry(QStringLiteral("技师"));
        QCOMPARE(edit(w.w, u"编_内容")->text(), QStringLiteral("技师"));
        QCOMPARE(edit(w.w, u"编_基本工资")->text(), QStringLiteral("2500"));

        // Renaming a title changes its salary too; a salary that is no
        // number is refused like a duplicate, a huge one as out of range.
        w.type(QStringLiteral("高级技师"), QStringLiteral("3200.5"));
        // The change applies to 技师, the entry chosen above, and keeps its place: row 1 gets the
        // new name and salary, its neighbours stay.
        w.press(u"按钮_修改");
        QCOMPARE(w.column(0), (QStringList{"店长", "高级技师", "学徒", "前台"}));
        QCOMPARE(w.column(1), (QStringList{"5000", "3200.5", "1200", "1800"}));
        // 保洁 is not in the list yet, so the duplicate message comes from the empty salary alone.
        w.type(QStringLiteral("保洁"), QString());
        w.press(u"按钮_增加");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("增加失败!有重名!"));
        w.type(QStringLiteral("保洁"), QStringLiteral("10000000000000"));
        w.press(u"按钮_增加");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("金额超出范围！"));
        // Still four titles, so neither refused add left a row behind.
        QCOMPARE(w.column(0).size(), 4);
        w.type(QStringLiteral("保洁"), QStringLiteral("900"));
        w.press(u"按钮_增加");
        QCOMPARE(w.column(0).last(), QStringLiteral("保洁"));
        QCOMPARE(w.column(1).last(), QStringLiteral("900"));

        w.chooseCategory(PresetCategory::Brand);
        QCOMPARE(w.header(0), QStringLiteral("机器品牌"));
        QVERIFY(w.entries()->isColumnHidden(1));
        QVERIFY(!edit(w.w, u"编_基本工资")->isVisible());
        // Another category's entry does not fill the box.
        w.chooseEntry(QStringLiteral("美的"));
        QCOMPARE(edit(w.w, u"编_内容")->text(), QStringLiteral("保洁"));
    }

    void refusedChangesSayWhy() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        Window w(tw);
        // Nothing is chosen in the fresh window, so changing and deleting are each refused with a
        // message of their own.
        w.press(u"按钮_修改");
        w.press(u"按钮_删除");
        w.type(QString());
        w.press(u"按钮_增加");
        QCOMPARE(w.ctx.texts(), (QStringList{"请选择要修改的数据!", "请选择要删除的数据!",
                                             "请输入需要增加的信息!"}));
        w.type(QStringLiteral("海尔"));
        w.press(u"按钮_增加");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("增加失败!有重名!"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("信息："));
        QCOMPARE(w.column(0), (QStringList{"海尔", "美的"}));
        // Choosing a brand does not fill the box, so 海尔 from the refused add is still in it and
        // becomes the new name for 美的.
        w.chooseEntry(QStringLiteral("美的"));
        w.press(u"按钮_修改");  // 美的 → 海尔 repeats a name
        QCOMPARE(w.ctx.lastText(), QStringLiteral("增加失败!有重名!"));
        QCOMPARE(w.column(0), (QStringList{"海尔", "美的"}));
        w.type(QStringLiteral("格力"));
        w.press(u"按钮_增加");
        QCOMPARE(w.column(0), (QStringList{"海尔", "美的", "格力"}));
        w.chooseEntry(QStringLiteral("海尔"));
        w.press(u"按钮_删除");
        QCOMPARE(w.column(0), (QStringList{"美的", "格力"}));
        // Three messages for a missing choice or text and two for the repeated name. The add of 格力
        // and the deletion of 海尔 succeed without one.
        QCOMPARE(w.ctx.messages.size(), 5);
    }

    void deletingATitleKeepsStaffOnTheirTitles() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));  // 店长 0, 技师 1, 学徒 2, 前台 3
        // Staff hold their title as its position in the list, counted from 0, with -1 for none.
        // Deleting a title must therefore renumber them, or those on later titles would slide to
        // the next one.
        QVERIFY(tw.exec(QStringLiteral(
            "INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\", \"职务\") VALUES "
            "(1, '甲', 0), (2, '乙', 1), (3, '丙', 2), (4, '丁', 3), (5, '戊', -1)")));
        Window w(tw);
        w.chooseCategory(PresetCategory::JobTitle);
        w.chooseEntry(QStringLiteral("技师"));
        w.press(u"按钮_删除");
        QVERIFY(w.ctx.messages.isEmpty());
        QCOMPARE(w.column(0), (QStringList{"店长", "学徒", "前台"}));
        QSqlQuery q = tw.db().query(
            QStringLiteral("SELECT \"职务\" FROM \"员工管理\" ORDER BY \"员工编号\""));
        // With position 1 gone, its holder goes from 1 to -1, and the higher positions drop by
        // one, 2 to 1 and 3 to 2. The values 0 and -1 stay.
        QList<int> positions;
        while (q.next()) positions << q.value(0).toInt();
        // 甲 店长, 乙 none, 丙 学徒, 丁 前台, 戊 none.
        QCOMPARE(positions, (QList<int>{0, -1, 1, 2, -1}));
        // A title that is gone deletes nothing and moves nobody.
        QVERIFY(!PresetStore(tw.db()).remove(PresetCategory::JobTitle, QStringLiteral("技师")));
        // 0 - 1 + 1 + 2 - 1 = 1, the sum of the positions checked above, so nobody was shifted a
        // second time.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT sum(\"职务\") FROM \"员工管理\"")).toInt(), 1);
    }

    void pickersFillTheirFieldsAndClose() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\") VALUES (1)")));
        test::FakeContext ctx;
        rs::provideProgramServices(ctx);  // the program's pickers
        QStringList log;
        // Each picker is answered as a user does: a double click on a brand
        // (which picks nothing), then on the wanted entry, or Enter on it.
        ctx.onModal = [&](QDialog* d) {
            auto* p = qobject_cast<PresetsWindow*>(d);
            if (!p) return int(QDialog::Rejected);
            // The dialog has to be on screen first, because the log uses isVisible() to tell
            // whether a step closed it.
            p->show();
            auto* categories = p->findChild<QTableView*>(QStringLiteral("基本表格"));
            auto* entries = p->findChild<QTableView*>(QStringLiteral("基本表格1"));
            // Read before the first click, since choosing the brands row changes what category()
            // returns.
            const PresetCategory wanted = p->category();
            test::clickRow(categories, 0);
            test::doubleClickRow(entries, 0);
            // The bool is written as 1 or 0: brand:1 means the double click left the picker open,
            // picked:0 that the pick closed it.
            log << QStringLiteral("brand:%1").arg(p->isVisible());
            test::clickRow(categories, int(wanted) - 1);
            // Covers both ways to pick: a double click on the second fault, 漏水, and Enter on the
            // first cause, 电容坏.
            if (wanted == PresetCategory::Fault) {
                test::doubleClickRow(entries, 1);
            } else {
                test::clickRow(entries, 0);
                QTest::keyClick(entries, Qt::Key_Return);
            }
            log << QStringLiteral("picked:%1").arg(p->isVisible());
            // Hands back the result the dialog set on closing, as exec() would.
            return p->result();
        };
        RegistrationWindow registration(ctx, *tw.session);
        child<QPushButton>(registration, u"按_故障选择")->click();
        QCOMPARE(edit(registration, u"组_故障")->text(), QStringLiteral("漏水"));

        JobProcessingWindow processing(ctx, *tw.session);
        child<QPushButton>(processing, u"超级按钮1")->click();
        QCOMPARE(child<QPlainTextEdit>(processing, u"编_故障原因")->toPlainText(),
                 QStringLiteral("电容坏"));
        QCOMPARE(log, (QStringList{"brand:1", "picked:0", "brand:1", "picked:0"}));

        // Opened from the menu, a double click on a fault picks nothing.
        Window menu(tw);
        menu.chooseCategory(PresetCategory::Fault);
        QVERIFY(test::doubleClickRow(menu.entries(), 0));
        QVERIFY(menu.w.isVisible());
        QCOMPARE(menu.w.pickedText(), std::nullopt);
    }

    void focusOnTheEntriesKeepsWhatWasTyped() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        Window w(tw);
        w.chooseCategory(PresetCategory::JobTitle);
        w.type(QStringLiteral("新职务"), QStringLiteral("1000"));
        // A table that gets the focus without a current cell makes its first one current. That
        // must not count as a choice, or 店长 and 5000 would overwrite the typed text.
        w.entries()->setFocus(Qt::TabFocusReason);
        QVERIFY(w.entries()->hasFocus());
        QCOMPARE(edit(w.w, u"编_内容")->text(), QStringLiteral("新职务"));
        QCOMPARE(edit(w.w, u"编_基本工资")->text(), QStringLiteral("1000"));
        // Down moves from the first row to the second, 技师. Unlike the focus, an arrow key is a
        // choice and fills the boxes.
        QTest::keyClick(w.entries(), Qt::Key_Down);
        QCOMPARE(edit(w.w, u"编_内容")->text(), QStringLiteral("技师"));
        // The arrow keys walk the categories too.
        QTest::keyClick(w.categories(), Qt::Key_Up);
        // Accessory lies one row above JobTitle. keyClick sends the key straight to the categories
        // table, so it does not matter that the entries had the focus.
        QCOMPARE(w.w.category(), PresetCategory::Accessory);
        QCOMPARE(w.header(0), QStringLiteral("随机附件"));
    }
};

QTEST_MAIN(PresetsTest)
#include "presets_test.moc"
