// The inventory window driven through its controls with the fake context.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeContext.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "stock/PartStore.h"
#include "stock/ui/PartsInventoryWindow.h"
#include "widgets/RecordTableModel.h"

using namespace rs;

namespace {

// Finds a control by object name at any depth. A missing name or a wrong type aborts the whole run
// through qFatal, so callers use the result without a null check. With the default T any kind of
// widget will do.
template <typename T = QWidget>
T* child(QWidget& w, QStringView name) {
    T* c = w.findChild<T*>(name.toString());
    if (!c) qFatal("control missing");
    return c;
}

// Holds an inventory window together with the context that records its messages, so ctx must be
// built before w. The window is not shown here; tests that need focus do that themselves. Without
// a request it opens the paged inventory, and a request such as lowStock() opens a fixed list
// instead.
struct Window {
    test::TestWorkspace& tw;
    test::FakeContext ctx;
    PartsInventoryWindow w;
    explicit Window(test::TestWorkspace& t, std::optional<PartListRequest> request = std::nullopt,
                    PartsInventoryWindow::Use use = PartsInventoryWindow::Use::Manage)
        : tw(t), w(ctx, *t.session, request, use) {}

    // Tries the four kinds of control the tests read and returns what the user would see in them.
    // Any other kind gives an empty string, so an empty result says something only for these four.
    QString text(QStringView name) {
        QWidget* c = child(w, name);
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
        if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
        if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
        if (auto* p = qobject_cast<QPushButton*>(c)) return p->text();
        return {};
    }
    // Changes the text as if typed over, without choosing a list entry: a combo box does not emit
    // activated, so whatever hangs on a choice does not run. Controls of other kinds are left
    // alone without notice.
    void set(QStringView name, const QString& text) {
        QWidget* c = child(w, name);
        if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(text);
        if (auto* b = qobject_cast<QComboBox*>(c)) b->setEditText(text);
    }
    void press(QStringView name) { child<QPushButton>(w, name)->click(); }
    QTableView* grid() { return child<QTableView>(w, u"配件表格"); }
    // The cast is unchecked and relies on the grid showing a RecordTableModelBase directly, with
    // no proxy model in between.
    RecordTableModelBase* model() { return static_cast<RecordTableModelBase*>(grid()->model()); }
    // Rows count from 0, so row 1 is the second part shown. Making it current is enough for the
    // window to load it into its edit panel.
    void selectRow(int row) { grid()->setCurrentIndex(model()->index(row, 1)); }
    // Covers only the rows now loaded, which is at most one page in the paged list.
    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r) out << model()->cellText(r, c);
        return out;
    }
    // Fills every field a save requires, plus the supplier. Quantity 4 at purchase price 12.5
    // makes a subtotal of 50, which the total is checked against later.
    void fill(const QString& name, const QString& model) {
        set(u"组_名称", name);
        set(u"组_型号", model);
        set(u"编_数量", QStringLiteral("4"));
        set(u"编_销售价", QStringLiteral("30"));
        set(u"编_进货价", QStringLiteral("12.5"));
        set(u"编_警戒线", QStringLiteral("2"));
        set(u"组_进货商", QStringLiteral("华强"));
    }
};

void addParts(test::TestWorkspace& tw, int count) {
    QVERIFY(test::addParts(tw.db(), count, [](qint64 n) {
        return test::PartSeed(n).warningLine(n % 3).stock(2).prices(1.5, 3).supplier(
            QStringLiteral("甲"));
    }));
}

// Counts in the database itself, so a row that is stored but not shown, or the reverse, is
// noticed.
qint64 partCount(test::TestWorkspace& tw) {
    return tw.scalar(QStringLiteral("SELECT count(*) FROM \"配件管理\"")).toLongLong();
}

}  // namespace

// Each test makes its own workspace, so part numbers start at PJ-1 again and the tests do not
// depend on their order.
class PartsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void opensAtItsSizeWithPageOne() {
        test::TestWorkspace tw;
        addParts(tw, 450);
        Window w(tw);
        QCOMPARE(w.w.windowTitle(), QStringLiteral("配件管理"));
        w.w.show();  // the layouts must fit the given size, also while adding
        QCOMPARE(w.w.size(), QSize(734, 563));
        w.press(u"按钮_新建");
        QVERIFY(w.w.minimumSizeHint().width() <= 734);
        // 450 parts at 200 to a page round up to 3 pages.
        QCOMPARE(w.text(u"配件_页数"), QStringLiteral("共有3页 共有450条数据 每页显示200条数据"));
        QCOMPARE(w.model()->rowCount(), 200);
        QCOMPARE(w.model()->cellText(0, 0), QStringLiteral("PJ-1"));
        // Purchase price is present but hidden; money columns show the currency.
        QVERIFY(w.grid()->isColumnHidden(5));
        QCOMPARE(w.model()->cellText(0, 5), QStringLiteral("￥1.50"));
        QCOMPARE(w.model()->cellText(0, 6), QStringLiteral("￥3.00"));
        // Column 8 is the subtotal at purchase price, 2 × 1.5; at the sale price it would be 6.
        QCOMPARE(w.model()->cellText(0, 8), QStringLiteral("3"));
        // The total covers the page on show: all 450 parts would come to 1350.
        QCOMPARE(w.text(u"合计"), QStringLiteral("600"));  // 200 × 2 × 1.5
    }

    void pagerOverTheLastPage() {
        test::TestWorkspace tw;
        addParts(tw, 450);
        Window w(tw);
        w.press(u"配件_上一页");  // on page 1: nothing
        QCOMPARE(w.text(u"配件_当前页数"), QStringLiteral("1"));
        w.press(u"配件_尾页");
        QCOMPARE(w.text(u"配件_当前页数"), QStringLiteral("3"));
        // The last page is filled up to 200 rows from the end instead of showing the 50 left over.
        // It starts at 450 - 200 + 1 = 251 and so repeats PJ-251 to PJ-400 from page 2.
        QCOMPARE(w.column(0).first(), QStringLiteral("PJ-251"));
        QCOMPARE(w.column(0).last(), QStringLiteral("PJ-450"));
        w.press(u"配件_下一页");  // on the last page: nothing
        QCOMPARE(w.text(u"配件_当前页数"), QStringLiteral("3"));
        w.press(u"配件_上一页");
        QCOMPARE(w.text(u"配件_当前页数"), QStringLiteral("2"));
        // Going back counts in page numbers, not from the rows on show: page 2 starts at 201 as
        // usual, although page 3 started at 251.
        QCOMPARE(w.column(0).first(), QStringLiteral("PJ-201"));
        w.press(u"配件_首页");
        QCOMPARE(w.column(0).first(), QStringLiteral("PJ-1"));
    }

    void emptyInventory() {
        test::TestWorkspace tw;
        Window w(tw);
        QCOMPARE(w.text(u"配件_页数"), QStringLiteral("共有0页 共有0条数据 每页显示200条数据"));
        QCOMPARE(w.text(u"合计"), QStringLiteral("0"));
        QCOMPARE(w.model()->rowCount(), 0);
        // The page count 0 is never reached by counting up.
        w.press(u"配件_下一页");
        QCOMPARE(w.text(u"配件_当前页数"), QStringLiteral("2"));
        w.press(u"配件_下一页");
        QCOMPARE(w.text(u"配件_当前页数"), QStringLiteral("3"));
        w.press(u"配件_尾页");
        // The last page is taken straight from the page count, which is 0 without records.
        QCOMPARE(w.text(u"配件_当前页数"), QStringLiteral("0"));
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(w.ctx.messages.isEmpty());
    }

    // Each row names the first field to blank, the kind of blank and the message expected. The
    // field names must also occur in the order list of validationOrder(), which looks up its
    // starting point by them.
    void validationOrder_data() {
        QTest::addColumn<QString>("blankField");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("name, full-width blank") << "组_名称"
                                                << "　"
                                                << "请输入名称！";
        QTest::newRow("model, mixed blanks") << "组_型号"
                                             << " 　 "
                                             << "请输入型号";
        QTest::newRow("quantity") << "编_数量"
                                  << ""
                                  << "请输入数量";
        QTest::newRow("sale price") << "编_销售价"
                                    << ""
                                    << "请输入销售价";
        QTest::newRow("purchase price") << "编_进货价"
                                        << ""
                                        << "请输入进货价";
        QTest::newRow("warning line") << "编_警戒线"
                                      << ""
                                      << "请输入警戒线";
    }
    void validationOrder() {
        QFETCH(QString, blankField);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        test::TestWorkspace tw;
        Window w(tw);
        w.w.show();
        // QApplication::focusWidget() gives a widget only while a window of the program is active,
        // so the focus check below has to wait for that.
        QVERIFY(QTest::qWaitForWindowActive(&w.w));
        w.press(u"按钮_新建");
        // This field and every one after it in the order are blank: the first wins.
        w.fill(QStringLiteral("电容"), QStringLiteral("10uF"));
        const QStringList order{"组_名称",   "组_型号",   "编_数量",
                                "编_销售价", "编_进货价", "编_警戒线"};
        // For 编_销售价 the index is 3, so the sale price, purchase price and warning line are blanked
        // while the first three fields stay filled. For 组_名称 all six are blank, and still only the
        // name may be complained about.
        for (qsizetype i = order.indexOf(blankField); i < order.size(); ++i) w.set(order[i], blank);
        w.press(u"按钮_保存");
        // Compares the whole list of messages, so a second complaint about a later field would
        // fail as well.
        QCOMPARE(w.ctx.texts(), QStringList{message});
        QCOMPARE(w.ctx.messages[0].caption, QStringLiteral("信息："));
        QWidget* focused = QApplication::focusWidget();
        QWidget* field = child(w.w, blankField);
        // The fields include editable combo boxes, where the focus may sit in the line edit
        // inside; a child of the field is accepted too.
        QVERIFY(focused == field || field->isAncestorOf(focused));
        QCOMPARE(partCount(tw), 0);
    }

    void addingStaysInAddingModeAndRefusesADuplicate() {
        test::TestWorkspace tw;
        Window w(tw);
        w.press(u"按钮_保存");  // no edit mode when the window opens
        QVERIFY(w.ctx.messages.isEmpty());
        w.press(u"按钮_新建");
        // The same button starts and cancels adding; its caption tells which of the two the next
        // press does.
        QCOMPARE(w.text(u"按钮_新建"), QStringLiteral("取消"));
        QCOMPARE(w.text(u"标签_操作"),
                 QStringLiteral("您正在【添加】记录！添加完成点击【保存】即可。"));
        // The number is shown before anything is saved, and is 1 for an empty inventory.
        QCOMPARE(w.text(u"编_配件编号"), QStringLiteral("PJ-1"));
        w.fill(QStringLiteral("电容"), QStringLiteral("10uF"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.texts(), QStringList{"配件资料添加成功！"});
        QCOMPARE(w.ctx.messages[0].caption, QStringLiteral("成功"));
        // A failed query and a part that is not there both end as an empty optional, so the one
        // check below catches either.
        const auto stored = PartStore(tw.db()).find(1).value_or(std::nullopt);
        QVERIFY(stored);
        QCOMPARE(stored->quantity, 4.0);
        QCOMPARE(stored->purchasePrice, 12.5);
        QCOMPARE(stored->supplier, QStringLiteral("华强"));
        QCOMPARE(w.column(0), QStringList{"PJ-1"});
        // 4 × 12.5 at purchase price; the sale price of 30 would give 120.
        QCOMPARE(w.text(u"合计"), QStringLiteral("50"));
        // Ready for the next part.
        QCOMPARE(w.text(u"编_配件编号"), QStringLiteral("PJ-2"));
        QCOMPARE(w.text(u"组_名称"), QString());
        QCOMPARE(w.text(u"编_数量"), QString());
        QVERIFY(!w.text(u"标签_操作").isEmpty());

        w.fill(QStringLiteral("电容"), QStringLiteral("10uF"));
        // Name and model alone decide what a duplicate is: another supplier does not make it a
        // different part.
        w.set(u"组_进货商", QStringLiteral("别家"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("数据重复！"));
        QCOMPARE(partCount(tw), 1);
        // A refused duplicate leaves the entries and the adding mode in place, so changing the
        // model is enough to save again.
        QCOMPARE(w.text(u"组_进货商"), QStringLiteral("别家"));
        w.set(u"组_型号", QStringLiteral("22uF"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("配件资料添加成功！"));
        // The refused save used up no number: the next part stored is number 2.
        QCOMPARE(PartStore(tw.db()).find(2).value()->model, QStringLiteral("22uF"));

        w.press(u"按钮_新建");  // 取消
        QCOMPARE(w.text(u"按钮_新建"), QStringLiteral("新建"));
        QCOMPARE(w.text(u"标签_操作"), QString());
        QCOMPARE(w.text(u"编_配件编号"), QString());
    }

    void changingAPart() {
        test::TestWorkspace tw;
        PartStore store(tw.db());
        // Enters two parts through a window of its own, PJ-1 as 电容 10uF and PJ-2 as 电阻 1K. The
        // window under test is opened afterwards, so it loads both and its context starts without
        // messages.
        Window seed(tw);
        seed.press(u"按钮_新建");
        seed.fill(QStringLiteral("电容"), QStringLiteral("10uF"));
        seed.press(u"按钮_保存");
        seed.fill(QStringLiteral("电阻"), QStringLiteral("1K"));
        seed.press(u"按钮_保存");

        Window w(tw);
        w.press(u"按钮_修改");  // nothing under the cursor
        QCOMPARE(w.text(u"标签_操作"), QString());
        w.selectRow(1);
        QCOMPARE(w.text(u"编_配件编号"), QStringLiteral("PJ-2"));
        QCOMPARE(w.text(u"组_名称"), QStringLiteral("电阻"));
        // The panel shows the bare number, without the currency sign the grid puts before it, so
        // that it can be edited.
        QCOMPARE(w.text(u"编_进货价"), QStringLiteral("12.5"));
        w.press(u"按钮_修改");
        QCOMPARE(w.text(u"标签_操作"),
                 QStringLiteral("您正在【修改】记录！修改完成点击【保存】即可。"));

        // Gives part 2 the name and model of part 1. The duplicate rule holds for changes just as
        // for new parts.
        w.set(u"组_名称", QStringLiteral("电容"));
        w.set(u"组_型号", QStringLiteral("10uF"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.texts(), QStringList{"数据重复！"});
        QCOMPARE(store.find(2).value()->name, QStringLiteral("电阻"));

        // 修改 is not pressed again: the refusal has kept the edit mode, and the name typed before
        // is still there. 电容 with 47uF is a free pair, so this save goes through.
        w.set(u"组_型号", QStringLiteral("47uF"));
        w.set(u"编_数量", QStringLiteral("9"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("配件资料修改成功！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("成功"));
        QCOMPARE(store.find(2).value()->model, QStringLiteral("47uF"));
        QCOMPARE(store.find(2).value()->quantity, 9.0);
        QCOMPARE(w.model()->cellText(1, 2), QStringLiteral("47uF"));
        QCOMPARE(w.text(u"标签_操作"), QString());
        // Remembers the count because a save outside the edit modes shows nothing at all;
        // comparing the last text would not reveal a repeated message.
        const int shown = w.ctx.messages.size();
        w.press(u"按钮_保存");  // back to no edit mode
        QCOMPARE(w.ctx.messages.size(), shown);
    }

    void aNumberBoxWithoutANumberFailsTheSave() {
        test::TestWorkspace tw;
        addParts(tw, 1);
        Window w(tw);
        w.press(u"按钮_新建");
        w.fill(QStringLiteral("电容"), QStringLiteral("10uF"));
        // The box is not empty, so it passes the check for missing input and the save fails only
        // when a number is needed.
        w.set(u"编_数量", QStringLiteral("-"));  // the box lets a lone sign through
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.texts(), QStringList{"配件资料添加失败！"});
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(w.ctx.messages.last().icon, MsgIcon::Error);
        QCOMPARE(partCount(tw), 1);
        // A failed save ends the edit mode, whereas a refused duplicate keeps it.
        QCOMPARE(w.text(u"标签_操作"), QString());

        w.selectRow(0);
        w.press(u"按钮_修改");
        w.set(u"编_销售价", QStringLiteral("."));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("配件资料修改失败！"));
        QCOMPARE(w.ctx.messages.last().icon, MsgIcon::Error);
        // Still the sale price that addParts() stored, so the failed change left the record as it
        // was.
        QCOMPARE(PartStore(tw.db()).find(1).value()->salePrice, 3.0);
    }

    void numbersBeyondAnyAmountAreRefused() {
        test::TestWorkspace tw;
        Window w(tw);
        w.w.show();
        // Needed for the focus check below, as no widget has the focus while the window is
        // inactive.
        QApplication::setActiveWindow(&w.w);
        w.press(u"按钮_新建");
        w.fill(QStringLiteral("电容"), QStringLiteral("10uF"));
        // This is a proper number, unlike a lone sign, but too large for an amount. It gets its
        // own message and the focus returns to the box, instead of the general failure text.
        w.set(u"编_销售价", QStringLiteral("99999999999999"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.texts(), QStringList{QStringLiteral("金额超出范围！")});
        QCOMPARE(QApplication::focusWidget(), child(w.w, u"编_销售价"));
        QCOMPARE(partCount(tw), 0);
    }

    void cursorMoveEndsTheEditModeButKeepsTheCancelCaption() {
        test::TestWorkspace tw;
        addParts(tw, 2);
        Window w(tw);
        w.press(u"按钮_新建");
        // Loads PJ-1 over the new part that was begun and leaves the adding mode; only the button
        // caption stays behind.
        w.selectRow(0);
        QCOMPARE(w.text(u"标签_操作"), QString());
        QCOMPARE(w.text(u"按钮_新建"), QStringLiteral("取消"));
        QCOMPARE(w.text(u"编_配件编号"), QStringLiteral("PJ-1"));
        // No message at all means that the save did nothing, since both a success and a refusal
        // would show one.
        w.press(u"按钮_保存");
        QVERIFY(w.ctx.messages.isEmpty());
        // An invalid index leaves the grid without a current row, and the panel must then be
        // emptied.
        w.grid()->setCurrentIndex({});
        QCOMPARE(w.text(u"编_配件编号"), QString());
        QCOMPARE(w.text(u"组_名称"), QString());
    }

    void deleting() {
        test::TestWorkspace tw;
        addParts(tw, 3);
        Window w(tw);
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.texts(), QStringList{"请选择一条要删除的记录"});
        QCOMPARE(w.ctx.messages[0].caption, QStringLiteral("错误"));
        QCOMPARE(w.ctx.messages[0].icon, MsgIcon::Error);

        w.selectRow(1);
        // Answers only the first question. The second delete runs on the fake's default answer,
        // which agrees.
        w.ctx.answers.enqueue(MsgResult::Cancel);
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("你确定要删除PJ-2这条数据吗？"));
        QCOMPARE(w.ctx.messages.last().icon, MsgIcon::Question);
        QCOMPARE(w.ctx.messages.last().buttons, MsgButtons::OkCancel);
        QCOMPARE(partCount(tw), 3);

        // Taken before the delete, because the total must stay as it was loaded: 3 × 3 = 9,
        // although the two rows left add up to 6.
        const QString total = w.text(u"合计");
        w.press(u"按钮_删除");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("配件资料删除成功！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("成功"));
        QVERIFY(!PartStore(tw.db()).find(2).value());
        QCOMPARE(w.column(0), (QStringList{"PJ-1", "PJ-3"}));
        QCOMPARE(w.text(u"合计"), total);
        // The panel follows the row the cursor landed on.
        QCOMPARE(w.text(u"编_配件编号"), w.model()->cellText(w.grid()->currentIndex().row(), 0));
    }

    void searching() {
        test::TestWorkspace tw;
        addParts(tw, 25);
        Window w(tw);
        const QString total = w.text(u"合计");
        w.press(u"按_配件查找");
        QCOMPARE(w.ctx.texts(), QStringList{"搜索条件不能为空！"});

        // Full-width characters are treated like their ordinary forms, and the prefix does not tie
        // the match to the start of the number. A 2 anywhere in it counts, so PJ-12 is found
        // beside PJ-2 and PJ-20 to PJ-25.
        w.set(u"编_配件查找", QStringLiteral("ＰＪ－２"));
        w.press(u"按_配件查找");
        QCOMPARE(w.column(0), (QStringList{"PJ-2", "PJ-12", "PJ-20", "PJ-21", "PJ-22", "PJ-23",
                                           "PJ-24", "PJ-25"}));
        QCOMPARE(w.text(u"配件_页数"), QStringLiteral("共搜索到8条记录"));
        QCOMPARE(w.model()->cellText(0, 8), QString());  // no subtotal in a search
        // A search leaves the total of the list loaded before it, 25 × 3 = 75, untouched.
        QCOMPARE(w.text(u"合计"), total);

        // Enter in the search box starts the search.
        w.set(u"编_配件查找", QString());
        QTest::keyClicks(child<QLineEdit>(w.w, u"编_配件查找"), QStringLiteral("PJ-13"));
        QTest::keyClick(child<QLineEdit>(w.w, u"编_配件查找"), Qt::Key_Return);
        QCOMPARE(w.column(0), QStringList{"PJ-13"});

        // Entry 1 searches by name. The seeded names are 件 followed by the number, so 件7 matches
        // part 7 but not 件17, where a 1 comes between.
        child<QComboBox>(w.w, u"组_配件查找")->setCurrentIndex(1);
        w.set(u"编_配件查找", QStringLiteral("件7"));
        w.press(u"按_配件查找");
        QCOMPARE(w.column(0), QStringList{"PJ-7"});
        w.set(u"编_配件查找", QStringLiteral("无此件"));
        w.press(u"按_配件查找");
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(w.text(u"配件_页数"), QStringLiteral("没有搜索到相关记录"));

        // Emitted by hand because Qt sends activated only when a user picks an entry. Picking
        // entry 0 leaves the search and brings back the paged list, with its page text.
        emit child<QComboBox>(w.w, u"组合框_配件显示")->activated(0);
        QCOMPARE(w.model()->rowCount(), 25);
        QCOMPARE(w.text(u"配件_页数"), QStringLiteral("共有1页 共有25条数据 每页显示200条数据"));
    }

    void lowStockList() {
        test::TestWorkspace tw;
        // Warning lines 0 to 2 against a stock of 2: none is low, parts 2 and 5
        // sit exactly on their line.
        addParts(tw, 9);
        // Puts parts 4 and 8 at a line of 3, above their stock of 2. They must be the only ones
        // listed, since a stock equal to the line is not low.
        QVERIFY(tw.exec(
            QStringLiteral("UPDATE \"配件管理\" SET \"警戒线\" = 3 WHERE \"配件编号\" IN (4, 8)")));
        // Stored so that the empty name box checked at the end means something: in this list the
        // names are not offered even when there are some.
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"配件\" VALUES ('电容')")));
        Window w(tw, PartListRequest::lowStock());
        QCOMPARE(w.column(0), (QStringList{"PJ-4", "PJ-8"}));
        QCOMPARE(w.column(8), (QStringList{"3", "3"}));
        // Two rows at 2 × 1.5 = 3 each.
        QCOMPARE(w.text(u"合计"), QStringLiteral("6"));
        QCOMPARE(w.text(u"配件_页数"), QString());
        QCOMPARE(child<QComboBox>(w.w, u"组_名称")->count(), 0);
    }

    // The handed-over list is what the clerk exports, not the inventory
    // behind it; a search afterwards exports its own rows the same way.
    void lowStockListExportsOnlyItsRows() {
        test::TestWorkspace tw;
        addParts(tw, 9);
        QVERIFY(tw.exec(
            QStringLiteral("UPDATE \"配件管理\" SET \"警戒线\" = 3 WHERE \"配件编号\" IN (4, 8)")));
        Window w(tw, PartListRequest::lowStock());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("low.csv"));
        // Takes the place of the path a user would pick in the save dialog, and so has to be
        // queued before the export button is pressed.
        w.ctx.fileAnswers.enqueue(path);
        w.press(u"按_导出");
        QCOMPARE(w.ctx.lastText(),
                 QStringLiteral("导出成功！共2条记录。\n") + QDir::toNativeSeparators(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One heading line and the two parts; the other seven of the nine parts must not appear.
        QCOMPARE(lines.size(), 3);
        // In order: number, name, model, warning line, stock, purchase price, sale price, supplier
        // and subtotal. Prices are written without the currency sign, and the purchase price is
        // included although the grid hides that column.
        QVERIFY(lines[1].startsWith(QStringLiteral("PJ-4,件4,M,3,2,1.5,3,甲,3")));
        QVERIFY(lines[2].startsWith(QStringLiteral("PJ-8,件8,M,3,2,1.5,3,甲,3")));
    }

    void namesOfferTheirModels() {
        test::TestWorkspace tw;
        // The models of 电阻 are stored around the one of 电容, so a list that ignored the chosen name
        // would show up at once.
        for (const char* sql : {"INSERT INTO \"配件\" VALUES ('电容'), ('电阻')",
                                "INSERT INTO \"型号\" VALUES ('电阻', '1K'), ('电容', '10uF'), "
                                "('电阻', '2K')",
                                "INSERT INTO \"进货商\" VALUES ('华强'), ('赛格')"})
            QVERIFY(tw.exec(QString::fromUtf8(sql)));
        Window w(tw);
        auto* names = child<QComboBox>(w.w, u"组_名称");
        QCOMPARE(names->count(), 2);
        QCOMPARE(child<QComboBox>(w.w, u"组_进货商")->itemText(1), QStringLiteral("赛格"));
        names->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated, which Qt keeps for choices made by a user, so
        // the test sends it itself to have the models loaded.
        emit names->activated(1);
        auto* models = child<QComboBox>(w.w, u"组_型号");
        QCOMPARE(models->count(), 2);
        QCOMPARE(models->itemText(0), QStringLiteral("1K"));
        QCOMPARE(models->itemText(1), QStringLiteral("2K"));

        // A model typed before the name is chosen stays; only the list follows.
        models->setEditText(QStringLiteral("5K1"));
        names->setCurrentIndex(0);
        emit names->activated(0);
        // Only 10uF belongs to 电容, which shows that the list was replaced and not added to.
        QCOMPARE(models->count(), 1);
        QCOMPARE(models->currentText(), QStringLiteral("5K1"));
    }

    // Tabbing into the grid after a page fill makes a row current without
    // the clerk choosing it: the typed part stays and is saved.
    void focusOnTheGridKeepsWhatWasTyped() {
        test::TestWorkspace tw;
        addParts(tw, 3);
        Window w(tw);
        w.w.show();
        QApplication::setActiveWindow(&w.w);
        w.press(u"按钮_新建");
        w.fill(QStringLiteral("电容"), QStringLiteral("10uF"));
        w.grid()->setFocus(Qt::TabFocusReason);
        // Checks the premise of the test: the focus alone must have made a row current, or the
        // checks below would prove nothing.
        QVERIFY(w.grid()->currentIndex().isValid());
        QCOMPARE(w.text(u"组_名称"), QStringLiteral("电容"));
        // Still the number for the new part, after the three that exist, and not that of the row
        // that became current.
        QCOMPARE(w.text(u"编_配件编号"), QStringLiteral("PJ-4"));
        w.press(u"按钮_保存");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("配件资料添加成功！"));
        QCOMPARE(PartStore(tw.db()).find(4).value()->name, QStringLiteral("电容"));

        // A move by the clerk does load the row.
        QTest::keyClick(w.grid(), Qt::Key_Down);
        // Compared with whichever row is current after the key press, so the check does not depend
        // on where the cursor stood before.
        QCOMPARE(w.text(u"编_配件编号"), w.model()->cellText(w.grid()->currentIndex().row(), 0));
        QCOMPARE(w.text(u"标签_操作"), QString());
    }

    void pickerHandsOverEachDoubleClickedPart() {
        test::TestWorkspace tw;
        addParts(tw, 3);
        Window w(tw, std::nullopt, PartsInventoryWindow::Use::PickForJob);
        // isHidden() tells whether the label itself was hidden. isVisible() would be false in any
        // case, because this window is never shown.
        QVERIFY(!child(w.w, u"标签10")->isHidden());
        QList<PartRecord> picked;
        QObject::connect(&w.w, &PartsInventoryWindow::partPicked,
                         [&](const PartRecord& p) { picked << p; });
        // Two different columns are used because a double click anywhere in a row picks its part:
        // row 2 is part 3 and row 0 is part 1.
        emit w.grid()->doubleClicked(w.model()->index(2, 1));
        emit w.grid()->doubleClicked(w.model()->index(0, 0));
        QCOMPARE(picked.size(), 2);
        QCOMPARE(picked[0], *PartStore(tw.db()).find(3).value());
        QCOMPARE(picked[1].number, qint64(1));
        // Accepting the dialog would set the result to 1. It stays 0, so the window remains open
        // and several parts can be picked in turn.
        QCOMPARE(w.w.result(), 0);
        QVERIFY(w.ctx.messages.isEmpty());

        Window sale(tw, std::nullopt, PartsInventoryWindow::Use::PickForSale);
        QVERIFY(child(sale.w, u"标签10")->isHidden());

        // The same double click in the plain inventory must not send partPicked at all.
        Window manage(tw);
        bool any = false;
        QObject::connect(&manage.w, &PartsInventoryWindow::partPicked, [&] { any = true; });
        emit manage.grid()->doubleClicked(manage.model()->index(0, 0));
        QVERIFY(!any);
    }

    // Enter on a row picks it as a double click does; in the inventory
    // itself it picks nothing.
    void enterPicksTheRow() {
        test::TestWorkspace tw;
        addParts(tw, 3);
        // Opens a new window for each use, with the same parts and the same keys, so the use alone
        // can make the difference.
        for (auto use :
             {PartsInventoryWindow::Use::PickForJob, PartsInventoryWindow::Use::Manage}) {
            Window w(tw, std::nullopt, use);
            w.w.show();
            QList<qint64> picked;
            QObject::connect(&w.w, &PartsInventoryWindow::partPicked,
                             [&](const PartRecord& p) { picked << p.number; });
            w.grid()->setFocus();
            // After Home the cursor is in the first row, and two steps down reach row 2, which is
            // PJ-3.
            QTest::keyClick(w.grid(), Qt::Key_Home);
            QTest::keyClick(w.grid(), Qt::Key_Down);
            QTest::keyClick(w.grid(), Qt::Key_Down);
            QTest::keyClick(w.grid(), Qt::Key_Return);
            QCOMPARE(picked,
                     use == PartsInventoryWindow::Use::Manage ? QList<qint64>{} : QList<qint64>{3});
        }
    }
    void mainWindowOpensTheInventoryAndTheLowStockList() {
        test::TestWorkspace tw;
        addParts(tw, 3);
        QVERIFY(tw.exec(
            QStringLiteral("UPDATE \"配件管理\" SET \"警戒线\" = 9 WHERE \"配件编号\" = 2")));
        test::FakeContext ctx;
        MainWindow main(ctx, *tw.session);
        QStringList listed;
        // Runs in place of the modal loop, while the dialog still exists, so the grid has to be
        // read in here. The list is cleared each time, and a dialog without such a grid leaves it
        // empty. The return value acts as if the user had closed the dialog.
        ctx.onModal = [&](QDialog* d) {
            auto* grid = d->findChild<QTableView*>(QStringLiteral("配件表格"));
            listed.clear();
            for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
                listed << grid->model()->index(r, 0).data().toString();
            return int(QDialog::Rejected);
        };
        main.openFeature(QStringLiteral("配件管理"));
        QCOMPARE(ctx.modalTitles, QStringList{"配件管理"});
        QCOMPARE(listed, (QStringList{"PJ-1", "PJ-2", "PJ-3"}));
        // Sends the main window's own signal, as a request for a list from elsewhere in the
        // program would arrive. It has to open the same inventory window, but with the low parts
        // only.
        emit main.partListRequested(PartListRequest::lowStock());
        QCOMPARE(ctx.modalTitles.size(), 2);
        QCOMPARE(listed, QStringList{"PJ-2"});
    }
};

// Defines its own main(), so this test is built as a separate program from the catalogue test.
QTEST_MAIN(PartsWindowTest)
#include "parts_window_test.moc"
