// The sales window driven as a clerk does: parts come from the inventory
// picker, quantities and prices are typed into the grid with the keyboard.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "stock/ui/SalesWindow.h"
#include "widgets/RecordTableModel.h"

using namespace rs;

namespace {

// Drives the sales window against a test database and a fake context that records messages and
// supplies the clock. Bench holds all three, stores the starting rows, opens the window, and
// offers helpers that act through clicks and keys and read grids, fields and tables back. A test
// normally stores its parts and documents first, then calls open, since the helpers that look up
// controls need a window. Members are destroyed in reverse order, so the window goes before the
// context and the session it was built on.
struct Bench {
    test::TestWorkspace tw;
    test::FakeContext ctx;
    std::unique_ptr<SalesWindow> win;

    Bench() {
        // The fixed clock keeps today's date and the proposed number, XS-20112177 in the tests
        // below, the same in every run.
        ctx.clock = QDateTime(QDate(2011, 2, 17), QTime(10, 5, 7));
        // Stored before any window opens, so the handler lists can offer them: 王五 at index 0, 李四
        // at index 1.
        for (const char* name : {"王五", "李四"}) addEmployee(QString::fromUtf8(name));
    }
    void addEmployee(const QString& name) {
        // Static, so the numbers go on rising over all benches of the run and no two employees
        // share one.
        static int number = 0;
        QVERIFY(tw.exec("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") VALUES (?, ?)",
                        {++number, name}));
    }
    // With a document number the window opens on that document alone. A second call replaces the
    // window while the database stays as it is. The window is made active because focus checks
    // depend on it.
    void open(std::optional<QString> document = std::nullopt) {
        win = std::make_unique<SalesWindow>(ctx, *tw.session, document);
        win->show();
        QApplication::setActiveWindow(win.get());
    }

    template <typename T = QWidget>
    T* control(const char* name) {
        // The search goes by name and type together, so a control of another type counts as
        // missing and ends the run.
        T* c = win->findChild<T*>(QString::fromUtf8(name));
        if (!c) qFatal("missing control");
        return c;
    }
    // Reads the shown text whatever the kind of control. A widget that is none of the three gives
    // an empty string.
    QString text(const char* name) {
        QWidget* c = control(name);
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
        if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
        if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
        return {};
    }
    // Puts the text in directly, without key events. For a combo box this works only if it is
    // editable, and it does not emit activated, so it stands for typing and not for picking from
    // the list.
    void set(const char* name, const QString& text) {
        QWidget* c = control(name);
        if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(text);
        if (auto* b = qobject_cast<QComboBox*>(c)) b->setEditText(text);
    }
    void press(const char* name) { control<QPushButton>(name)->click(); }
    QTableView* grid(const char* name) { return control<QTableView>(name); }
    RecordTableModelBase* model(const char* name) {
        // The cast is unchecked: the named grid must hold a RecordTableModelBase directly, with no
        // proxy model in between.
        return static_cast<RecordTableModelBase*>(grid(name)->model());
    }
    // Reads from the model, so hidden columns are included: a row of 表格_销售配件 has seven cells
    // though the last is not shown.
    QStringList row(const char* gridName, int r) {
        QStringList cells;
        RecordTableModelBase* m = model(gridName);
        for (int c = 0; c < m->columnCount(); ++c) cells << m->cellText(r, c);
        return cells;
    }
    QStringList column(const char* gridName, int c) {
        QStringList cells;
        RecordTableModelBase* m = model(gridName);
        for (int r = 0; r < m->rowCount(); ++r) cells << m->cellText(r, c);
        return cells;
    }
    QString header(const char* gridName, int c) {
        return model(gridName)->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    // Opens a cell of the lines grid with a double click and types the keys
    // one by one, as the clerk does, then Enter. False when no editor opened.
    bool typeIntoLine(int r, int c, const QString& keys) {
        QTableView* g = grid("表格_销售配件");
        const QModelIndex index = g->model()->index(r, c);
        const QPoint at = g->visualRect(index).center();
        // A real double click is preceded by a single click, which also makes the cell current.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        // An editor closed earlier can remain as a hidden child until Qt deletes it, so only a
        // visible one counts as opened now.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        if (!editor) return false;
        // Emptying the editor first makes the keys replace the old value; with no keys at all an
        // empty cell is committed.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        // Single key strokes let the editor refuse a character and take the next: "-3" can end up
        // as 3.
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegates queue the commit that follows Return, so events have to run before
        // the caller reads the model or the messages.
        QCoreApplication::processEvents();
        return true;
    }
    // Picks the parts in the inventory window through 按_导入配件.
    void importParts(const QList<qint64>& parts) {
        // The picks must be arranged before the press that asks for them. Clearing onModal
        // afterwards keeps the hook from running for a later modal window.
        test::pickParts(ctx, parts);
        press("按_导入配件");
        ctx.onModal = nullptr;
    }
    // A complete document in the upper half, ready to save.
    void compose(const QList<qint64>& parts) {
        // Imported lines start with quantity 0 and none is typed here; a test that needs stock to
        // move types it afterwards. The proposed document number is left untouched.
        importParts(parts);
        control<QComboBox>("组_经手人")->setCurrentIndex(0);
        set("编_客户", QStringLiteral("张三"));
        set("编_电话", QStringLiteral("0571-1"));
        set("编_地址", QStringLiteral("西湖区"));
        // Index 1 is 赊账, which is stored as 1.
        control<QComboBox>("组_结账")->setCurrentIndex(1);
    }
    // Chooses a document with a real click on its number cell. Giving the grid focus is not the
    // same, as focusAloneLoadsNoDocument shows.
    void selectDocument(int r) {
        QTableView* g = grid("表格_销售单据");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(r, 2)).center());
    }
    qint64 count(const char* table) {
        // A table name cannot be bound as a parameter, so it is put into the statement as quoted
        // text.
        return tw
            .scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table)))
            .toLongLong();
    }
    double stock(qint64 part) {
        return tw.scalar("SELECT \"数量\" FROM \"配件管理\" WHERE \"配件编号\" = ?", {part})
            .toDouble();
    }
    // Writes the document row straight to the table, past the window: no lines, no ledger entry
    // and no change of stock. Payment 0 is shown as 已结账, 1 as 赊账.
    void addDocument(const QString& number, const QDate& date, int payment,
                     const QString& handler = QStringLiteral("王五")) {
        QVERIFY(
            tw.exec("INSERT INTO \"销售管理\" (\"单据编号\", \"单据日期\", \"经手人\", "
                    "\"客户\", \"电话\", \"地址\", \"结账\") VALUES (?, ?, ?, '客', '电', "
                    "'址', ?)",
                    {number, date.toString("yyyy-MM-dd") + " 00:00:00", handler, payment}));
    }
};

}  // namespace

// Each test builds its own Bench, so the tests can run singly or in any order.
class SalesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void opensReadyForADocument() {
        Bench b;
        // Takes the number that the clock would give, which forces the suffix -2 in the proposal.
        b.addDocument(QStringLiteral("XS-20112177"), QDate(2011, 2, 16), 0);
        b.open();
        QCOMPARE(b.win->windowTitle(), QStringLiteral("销售管理"));
        QCOMPARE(b.win->size(), QSize(704, 545));
        // A larger minimum would let the layout push the window beyond its intended width.
        QVERIFY(b.win->minimumSizeHint().width() <= 704);
        // The number of this second is taken: the next free one is proposed.
        QCOMPARE(b.text("编_单据编号"), QStringLiteral("XS-20112177-2"));
        QCOMPARE(b.control<QComboBox>("组_经手人")->count(), 2);
        QCOMPARE(b.control<QComboBox>("组_经手人1")->itemText(1), QStringLiteral("李四"));
        QCOMPARE(b.text("组_经手人"), QString());
        // No payment is preselected, so the clerk has to choose one before saving.
        QCOMPARE(b.control<QComboBox>("组_结账")->currentIndex(), -1);
        QCOMPARE(b.control<QDateEdit>("日_单据日期")->date(), QDate(2011, 2, 17));
        QCOMPARE(b.control<QDateEdit>("日_单据日期1")->date(), QDate(2011, 2, 17));
        QCOMPARE(b.text("销售_页数"), QStringLiteral("共有1页 共有1条数据 每页显示200条数据"));
        QCOMPARE(b.row("表格_销售单据", 0), (QStringList{"已结账", "2011年2月16日", "XS-20112177",
                                                         "王五", "客", "电", "址", ""}));
        // Settled documents are teal; composingAndSavingADocument expects red for one on credit.
        QCOMPARE(b.model("表格_销售单据")->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 128, 128));
        // With no document chosen the heading is plain. Choosing one adds the sum of its lines.
        QCOMPARE(b.header("表格_销售历史", 4), QStringLiteral("总价"));
    }

    void saveChecksInOrder_data() {
        // The rank of a field in the checking order: 0 payment, 1 lines, 2 number, 3 handler, 4
        // customer.
        QTest::addColumn<int>("firstMissing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("payment") << 0 << "请选择结账方式!"
                                 << "组_结账";
        QTest::newRow("lines") << 1 << "没有任何销售配件记录!"
                               << "表格_销售配件";
        // The blanks are an ordinary and a full-width space; both have to count as empty.
        QTest::newRow("number, blanks only") << 2 << "单据编号不能等于空!"
                                             << "编_单据编号";
        QTest::newRow("handler") << 3 << "请选择经手人!"
                                 << "组_经手人";
        QTest::newRow("customer") << 4 << "请选择客户!"
                                  << "编_客户";
    }
    void saveChecksInOrder() {
        QFETCH(int, firstMissing);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Bench b;
        test::addStockPart(b.tw, 7, 10, 20, 25);
        b.open();
        // Without an active window focusWidget returns null and the focus check below would fail.
        QVERIFY(QTest::qWaitForWindowActive(b.win.get()));
        // The missing field and every one after it in the order are empty:
        // the first one is reported.
        b.compose(firstMissing <= 1 ? QList<qint64>{} : QList<qint64>{7});
        // The fields are emptied after compose, which would fill them again. For rank 3 the
        // payment, the line and the number stay filled, while handler and customer are emptied.
        if (firstMissing <= 0) b.control<QComboBox>("组_结账")->setCurrentIndex(-1);
        if (firstMissing <= 2) b.set("编_单据编号", QStringLiteral(" 　"));
        if (firstMissing <= 3) b.set("组_经手人", QString());
        if (firstMissing <= 4) b.set("编_客户", QString());
        b.press("按钮_保存");
        // Exactly one message: the later gaps are not reported and the confirmation is not
        // reached.
        QCOMPARE(b.ctx.texts(), QStringList{message});
        QCOMPARE(b.ctx.messages[0].caption, QStringLiteral("信息："));
        QWidget* field = b.control(focus.toUtf8().constData());
        QWidget* focused = QApplication::focusWidget();
        // Focus may rest on a child of the field, such as the line edit inside an editable combo
        // box.
        QVERIFY(focused == field || field->isAncestorOf(focused));
        QCOMPARE(b.count("销售管理"), 0);
    }

    void cancelledConfirmationStoresNothing() {
        Bench b;
        test::addStockPart(b.tw, 7, 10, 20, 25);
        b.open();
        b.compose({7});
        // Queued before the press, because the question is asked and answered while the click is
        // being handled.
        b.ctx.answers.enqueue(MsgResult::Cancel);
        b.press("按钮_保存");
        QCOMPARE(b.ctx.messages.size(), 1);
        const auto& ask = b.ctx.messages[0];
        QCOMPARE(ask.text, QStringLiteral("保存会自动从库存中扣除配件数量！确认保存吗？"));
        QCOMPARE(ask.caption, QStringLiteral("是否增加？"));
        QCOMPARE(ask.icon, MsgIcon::Question);
        QCOMPARE(ask.buttons, MsgButtons::OkCancel);
        QCOMPARE(b.count("销售管理"), 0);
        // The composed line must survive the refusal, so the clerk can go on with it.
        QCOMPARE(b.model("表格_销售配件")->rowCount(), 1);
    }

    void composingAndSavingADocument() {
        Bench b;
        // The figures after the part number are stock, purchase price and selling price: 10 pieces
        // bought at 10.1 and sold at 12.5.
        test::addStockPart(b.tw, 7, 10, 10.1, 12.5);
        test::addStockPart(b.tw, 8, 10, 1.3, 3.7);
        b.open();
        // Part 7 is picked twice: the repeat brings the message and adds no second line.
        b.compose({7, 8, 7});
        QCOMPARE(b.ctx.texts(), QStringList{"该配件已经增加过!请勿重复添加!"});
        QCOMPARE(b.row("表格_销售配件", 0),
                 (QStringList{"PJ-7", "配件7", "M-7", "0", "12.5", "0", "10.1"}));
        // The purchase price travels with the line but is kept out of the clerk's sight.
        QVERIFY(b.grid("表格_销售配件")->isColumnHidden(6));

        // Only 数量 and 单价 open an editor.
        for (int c : {0, 1, 2, 5}) QVERIFY(!b.typeIntoLine(0, c, QStringLiteral("9")));
        QVERIFY(b.typeIntoLine(0, 3, QStringLiteral("1")));
        QCOMPARE(b.text("标_合计"), QStringLiteral("12.5"));
        QVERIFY(b.typeIntoLine(1, 3, QStringLiteral("1")));
        // The exact sum, not a whole number.
        QCOMPARE(b.row("表格_销售配件", 1)[5], QStringLiteral("3.7"));
        QCOMPARE(b.text("标_合计"), QStringLiteral("16.2"));

        // Drops the message about the repeated part, so the next comparison sees just those of the
        // save.
        b.ctx.messages.clear();
        b.press("按钮_保存");
        QCOMPARE(b.ctx.texts(),
                 (QStringList{"保存会自动从库存中扣除配件数量！确认保存吗？", "添加成功！"}));
        // One piece of each part was sold: 10 − 1 = 9.
        QCOMPARE(b.stock(7), 9.0);
        QCOMPARE(b.stock(8), 9.0);
        QCOMPARE(b.tw.scalar("SELECT \"单据编号\" || '|' || \"经手人\" || '|' || \"结账\" FROM "
                             "\"销售管理\"")
                     .toString(),
                 QStringLiteral("XS-20112177|王五|1"));
        // Profit 12.5 − 10.1 + 3.7 − 1.3, from the exact figures.
        QCOMPARE(b.tw.scalar("SELECT \"金额\" FROM \"日常收支\"").toDouble(), 4.8);
        // The ledger row points to the sale through 收入编号; its own 单据编号 is a different number, made
        // from the date.
        QCOMPARE(b.tw.scalar("SELECT \"收入编号\" || '|' || \"员工\" || '|' || \"单据编号\" FROM "
                             "\"日常收支\"")
                     .toString(),
                 QStringLiteral("XS-20112177|王五|RC-2011-2-17XS"));

        // Ready for the next document of the same customer.
        QCOMPARE(b.model("表格_销售配件")->rowCount(), 0);
        QCOMPARE(b.text("标_合计"), QString());
        // The first number is now stored, so the next proposal gets the suffix.
        QCOMPARE(b.text("编_单据编号"), QStringLiteral("XS-20112177-2"));
        QCOMPARE(b.text("组_经手人"), QStringLiteral("王五"));
        QCOMPARE(b.text("编_客户"), QStringLiteral("张三"));
        QCOMPARE(b.text("组_结账"), QStringLiteral("赊账"));
        QCOMPARE(b.row("表格_销售单据", 0), (QStringList{"赊账", "2011年2月17日", "XS-20112177",
                                                         "王五", "张三", "0571-1", "西湖区", ""}));
        // Red marks a sale on credit, unlike the teal of a settled one.
        QCOMPARE(b.model("表格_销售单据")->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(255, 0, 0));

        b.selectDocument(0);
        // The history shows the stored lines, so this confirms what was saved and not what the
        // upper grid held.
        QCOMPARE(b.row("表格_销售历史", 0), (QStringList{"配件7", "M-7", "1", "12.5", "12.5"}));
        QCOMPARE(b.row("表格_销售历史", 1), (QStringList{"配件8", "M-8", "1", "3.7", "3.7"}));
        QCOMPARE(b.header("表格_销售历史", 4), QStringLiteral("总价[￥16.2]"));
    }

    // The quantity is compared with the stock as soon as the cell is committed, long before any
    // save.
    void stockCheckWhileTyping() {
        Bench b;
        test::addStockPart(b.tw, 7, 5, 1, 2.5);
        test::addStockPart(b.tw, 8, 10, 1, 4);
        b.open();
        b.importParts({7, 8});
        // This line stays at 2 × 4 = 8 throughout and shows that a reset of the other line leaves
        // it alone.
        QVERIFY(b.typeIntoLine(1, 3, QStringLiteral("2")));
        QVERIFY(b.typeIntoLine(0, 3, QStringLiteral("5")));  // all of the stock
        QVERIFY(b.ctx.messages.isEmpty());
        // The three cells from column 3 are 数量, 单价 and 总价: 5 × 2.5 = 12.5, and with the other
        // line's 8 the total is 20.5.
        QCOMPARE(b.row("表格_销售配件", 0).mid(3, 3), (QStringList{"5", "2.5", "12.5"}));
        QCOMPARE(b.text("标_合计"), QStringLiteral("20.5"));

        // One more than the 5 in stock: the quantity falls back to 0, not to the 5 entered before.
        QVERIFY(b.typeIntoLine(0, 3, QStringLiteral("6")));
        QCOMPARE(b.ctx.texts(), QStringList{"你所填写的数量已经超过库存量！"});
        // The line and the total follow the reset quantity.
        QCOMPARE(b.row("表格_销售配件", 0).mid(3, 3), (QStringList{"0", "2.5", "0"}));
        QCOMPARE(b.text("标_合计"), QStringLiteral("8"));
        QCOMPARE(b.stock(7), 5.0);  // nothing is taken before the save
    }

    void cellsTakeOnlyNumbersOfZeroOrMore_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("cells");  // 数量, 单价, 总价 afterwards
        QTest::addColumn<QString>("message");
        // The line starts as 2 × 4.
        QTest::newRow("minus sign") << 3 << "-3" << QStringList{"3", "4", "12"} << QString();
        // The letters are dropped and the digit between them stays: 1 × 4 = 4.
        QTest::newRow("letters") << 3 << "x1y" << QStringList{"1", "4", "4"} << QString();
        // The second point is refused and the digits after it are kept, so 1.25 remains and 2 ×
        // 1.25 = 2.5.
        QTest::newRow("second point")
            << 4 << "1.2.5" << QStringList{"2", "1.25", "2.5"} << QString();
        QTest::newRow("negative price") << 4 << "-1" << QStringList{"2", "1", "2"} << QString();
        // An empty cell counts as 0, without a message.
        QTest::newRow("emptied") << 3 << "" << QStringList{"0", "4", "0"} << QString();
        QTest::newRow("trailing point, leading zero")
            << 3 << "05." << QStringList{"5", "4", "20"} << QString();
        // A point with no digits is read as 0 and also passes without a message.
        QTest::newRow("only a point") << 4 << "." << QStringList{"2", "0", "0"} << QString();
        // Unlike the rows above, this one is reported, and the price becomes 0 while the quantity
        // keeps its 2.
        QTest::newRow("beyond any amount") << 4 << "9999999999999" << QStringList{"2", "0", "0"}
                                           << QStringLiteral("金额超出范围！");
        // Stock counts whole pieces.
        QTest::newRow("fractional quantity")
            << 3 << "1.5" << QStringList{"0", "4", "0"} << QStringLiteral("数量必须是整数！");
    }
    void cellsTakeOnlyNumbersOfZeroOrMore() {
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        Bench b;
        test::addStockPart(b.tw, 7, 100, 1, 4);
        b.open();
        b.importParts({7});
        // Gives every row the same start, 2 × 4, so the cell that is not typed into shows whether
        // it was disturbed.
        QVERIFY(b.typeIntoLine(0, 3, QStringLiteral("2")));
        QVERIFY(b.typeIntoLine(0, column, keys));
        QCOMPARE(b.row("表格_销售配件", 0).mid(3, 3), cells);
        // With a single line the document's total equals the line's total.
        QCOMPARE(b.text("标_合计"), cells[2]);
        // An empty message in the data means that no message at all may appear.
        QCOMPARE(b.ctx.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    void removingALineRecomputesTheTotal() {
        Bench b;
        test::addStockPart(b.tw, 7, 10, 1, 2);
        test::addStockPart(b.tw, 8, 10, 1, 3);
        b.open();
        b.importParts({7, 8});
        QVERIFY(b.typeIntoLine(0, 3, QStringLiteral("1")));
        QVERIFY(b.typeIntoLine(1, 3, QStringLiteral("1")));
        QCOMPARE(b.text("标_合计"), QStringLiteral("5"));
        // Removal needs a line chosen by a click; typing into the cells above ended on the second
        // line, so the first is clicked here.
        QTest::mouseClick(
            b.grid("表格_销售配件")->viewport(), Qt::LeftButton, {},
            b.grid("表格_销售配件")->visualRect(b.model("表格_销售配件")->index(0, 1)).center());
        b.press("按_删除");
        QCOMPARE(b.column("表格_销售配件", 0), QStringList{"PJ-8"});
        // From 1 × 2 + 1 × 3 = 5 the removed line's 2 is gone.
        QCOMPARE(b.text("标_合计"), QStringLiteral("3"));
        // The remaining line was not chosen: nothing more is removed.
        b.press("按_删除");
        QCOMPARE(b.ctx.texts(), QStringList{"请选择一条要删除的记录！"});
        QCOMPARE(b.model("表格_销售配件")->rowCount(), 1);
    }

    void failedSaveKeepsTheDocumentOnScreen() {
        Bench b;
        test::addStockPart(b.tw, 7, 10, 1, 2);
        b.open();
        b.compose({7});
        QVERIFY(b.typeIntoLine(0, 3, QStringLiteral("3")));
        // Refusing the ledger entry makes one part of the save fail. The checks below expect
        // document, lines and stock to be as before, so the save has to succeed or fail as a
        // whole.
        QVERIFY(
            b.tw.refuse(QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT ON \"日常收支\"")));
        b.press("按钮_保存");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("添加数据出错！"));
        QCOMPARE(b.count("销售管理"), 0);
        QCOMPARE(b.count("销售配件"), 0);
        QCOMPARE(b.stock(7), 10.0);
        QCOMPARE(b.model("表格_销售配件")->rowCount(), 1);
        QCOMPARE(b.text("标_合计"), QStringLiteral("6"));
        // The proposed number has not moved on, since nothing was stored under it.
        QCOMPARE(b.text("编_单据编号"), QStringLiteral("XS-20112177"));

        // With the obstacle gone the same document is saved from the screen, without retyping: 10
        // − 3 = 7.
        QVERIFY(b.tw.allow(QStringLiteral("refuse")));
        b.press("按钮_保存");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("添加成功！"));
        QCOMPARE(b.stock(7), 7.0);
    }

    // A number typed by the clerk is refused when taken, whereas a proposed one moves on to the
    // next free number, as the following test shows.
    void aTakenNumberIsRefused() {
        Bench b;
        test::addStockPart(b.tw, 7, 10, 1, 2);
        b.addDocument(QStringLiteral("XS-9"), QDate(2011, 2, 1), 0);
        b.open();
        b.compose({7});
        // The leading space must not make the number count as a new one.
        b.set("编_单据编号", QStringLiteral(" XS-9"));
        b.press("按钮_保存");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("单据名重复,请重新输入!"));
        QCOMPARE(b.count("销售管理"), 1);
        QCOMPARE(b.count("日常收支"), 0);
        QCOMPARE(b.stock(7), 10.0);
        QCOMPARE(b.model("表格_销售配件")->rowCount(), 1);
    }

    void aProposedNumberTakenMeanwhileMovesOn() {
        Bench b;
        test::addStockPart(b.tw, 7, 10, 1, 2);
        b.open();
        b.compose({7});
        // Confirms that the number was free when proposed; it is taken only after that.
        QCOMPARE(b.text("编_单据编号"), QStringLiteral("XS-20112177"));
        // Another counter stores a document under the same number first.
        b.addDocument(QStringLiteral("XS-20112177"), QDate(2011, 2, 17), 0);
        b.press("按钮_保存");
        // The message names the number because it differs from the one the clerk saw on the
        // screen.
        QCOMPARE(b.ctx.lastText(), QStringLiteral("添加成功！单据编号为 XS-20112177-2"));
        QCOMPARE(b.count("销售管理"), 2);
        // Ledger and lines must carry the final number too, or they would belong to the other
        // counter's document.
        QCOMPARE(b.tw.scalar("SELECT \"收入编号\" FROM \"日常收支\"").toString(),
                 QStringLiteral("XS-20112177-2"));
        QCOMPARE(b.tw.scalar("SELECT \"单据编号\" FROM \"销售配件\"").toString(),
                 QStringLiteral("XS-20112177-2"));
    }

    // Walks through display filter, number search, handler search and date search on the same
    // three documents; each step starts from the list the previous one left.
    void filtersAndSearches() {
        Bench b;
        b.addDocument(QStringLiteral("XS-1"), QDate(2011, 2, 16), 0, QStringLiteral("王五"));
        b.addDocument(QStringLiteral("XS-2"), QDate(2011, 2, 17), 1, QStringLiteral("李四"));
        // 王五五 contains 王五, which tells a search by part of the name from an exact one.
        b.addDocument(QStringLiteral("XS-3"), QDate(2011, 2, 17), 0, QStringLiteral("王五五"));
        QVERIFY(
            b.tw.exec("INSERT INTO \"销售配件\" (\"单据编号\", \"名称\", \"总价\") "
                      "VALUES ('XS-1', '电机', 5)"));
        b.open();
        const QString pages = b.text("销售_页数");
        b.selectDocument(0);
        QCOMPARE(b.model("表格_销售历史")->rowCount(), 1);

        auto* display = b.control<QComboBox>("组合框_销售显示");
        display->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the signal of a user's pick is sent by hand.
        emit display->activated(2);
        QCOMPARE(b.column("表格_销售单据", 2), QStringList{"XS-2"});
        // The history belonged to XS-1, which the filter no longer lists, so it is emptied.
        QCOMPARE(b.model("表格_销售历史")->rowCount(), 0);
        // The display filter leaves the page line as it was, unlike the searches below, which
        // replace it.
        QCOMPARE(b.text("销售_页数"), pages);
        display->setCurrentIndex(1);
        emit display->activated(1);
        QCOMPARE(b.column("表格_销售单据", 2), (QStringList{"XS-1", "XS-3"}));

        // Part of a number is enough: "-2" finds XS-2.
        b.set("编_销售查找", QStringLiteral("-2"));
        b.press("按_销售查找");
        QCOMPARE(b.column("表格_销售单据", 2), QStringList{"XS-2"});
        QCOMPARE(b.text("销售_页数"), QStringLiteral("共搜索到1条记录"));
        // An empty search text matches all documents.
        b.set("编_销售查找", QString());
        b.press("按_销售查找");
        QCOMPARE(b.text("销售_页数"), QStringLiteral("共搜索到3条记录"));

        // Typed text with the button searches by part of the name and also finds 王五五; picking the
        // name from the list, further down, matches it exactly.
        b.set("组_经手人1", QStringLiteral("王五"));
        b.press("按_销售查找1");
        QCOMPARE(b.column("表格_销售单据", 2), (QStringList{"XS-1", "XS-3"}));
        auto* handler = b.control<QComboBox>("组_经手人1");
        handler->setCurrentIndex(0);
        emit handler->activated(0);
        QCOMPARE(b.column("表格_销售单据", 2), QStringList{"XS-1"});

        // By date: date and number only.
        b.control<QDateEdit>("日_单据日期1")->setDate(QDate(2011, 2, 16));
        QCOMPARE(b.row("表格_销售单据", 0),
                 (QStringList{"", "2011年2月16日", "XS-1", "", "", "", "", ""}));
        // No button is pressed: changing the date starts the search by itself. No document has
        // this date, so the list becomes empty.
        b.control<QDateEdit>("日_单据日期1")->setDate(QDate(2011, 2, 18));
        QCOMPARE(b.model("表格_销售单据")->rowCount(), 0);
        QCOMPARE(b.text("销售_页数"), QStringLiteral("没有搜索到相关记录"));

        b.press("销售_首页");  // already on page 1: nothing
        QCOMPARE(b.model("表格_销售单据")->rowCount(), 0);
        // Index 0 shows all documents again and brings the page line back.
        display->setCurrentIndex(0);
        emit display->activated(0);
        QCOMPARE(b.model("表格_销售单据")->rowCount(), 3);
        QCOMPARE(b.text("销售_页数"), QStringLiteral("共有1页 共有3条数据 每页显示200条数据"));
    }

    // Keyboard focus must not count as choosing a row, neither for loading the history nor for
    // deleting.
    void focusAloneLoadsNoDocument() {
        Bench b;
        b.addDocument(QStringLiteral("XS-1"), QDate(2011, 2, 16), 0);
        QVERIFY(
            b.tw.exec("INSERT INTO \"销售配件\" (\"单据编号\", \"名称\", \"总价\") "
                      "VALUES ('XS-1', '电机', 5)"));
        test::addStockPart(b.tw, 7, 10, 1, 2);
        b.open();
        QVERIFY(QTest::qWaitForWindowActive(b.win.get()));
        b.importParts({7});
        QTableView* documents = b.grid("表格_销售单据");
        // A table view can make its first cell current when it gains focus, so the current cell
        // alone does not prove a choice.
        documents->setFocus(Qt::TabFocusReason);
        QVERIFY(documents->hasFocus());
        QCOMPARE(b.model("表格_销售历史")->rowCount(), 0);
        // Nothing was chosen, so there is nothing to delete: neither a
        // document nor a line of the document being composed.
        b.press("按钮_删除");
        b.grid("表格_销售配件")->setFocus(Qt::TabFocusReason);
        b.press("按_删除");
        // One refusal from each of the two delete buttons.
        QCOMPARE(b.ctx.texts(),
                 (QStringList{"请选择一条要删除的记录！", "请选择一条要删除的记录！"}));
        QCOMPARE(b.model("表格_销售配件")->rowCount(), 1);
        // A real click does choose the document, and its line is loaded.
        b.selectDocument(0);
        QCOMPARE(b.model("表格_销售历史")->rowCount(), 1);
        QCOMPARE(b.header("表格_销售历史", 4), QStringLiteral("总价[￥5]"));
    }

    void deletingADocument() {
        Bench b;
        b.addDocument(QStringLiteral("XS-1"), QDate(2011, 2, 16), 0);
        b.addDocument(QStringLiteral("XS-2"), QDate(2011, 2, 16), 0);
        // One line for each document, so a delete that took too many lines would be noticed.
        QVERIFY(
            b.tw.exec("INSERT INTO \"销售配件\" (\"单据编号\", \"名称\") VALUES ('XS-1', 'a'), "
                      "('XS-2', 'b')"));
        b.open();
        b.press("按钮_删除");
        QCOMPARE(b.ctx.texts(), QStringList{"请选择一条要删除的记录！"});

        b.selectDocument(0);
        b.ctx.answers.enqueue(MsgResult::Cancel);
        b.press("按钮_删除");
        // A reference into the message list, used up before the next press adds to that list.
        const auto& ask = b.ctx.messages.last();
        QCOMPARE(ask.text, QStringLiteral("确定删除[XS-1]这条数据吗?"));
        QCOMPARE(ask.caption, QStringLiteral("询问"));
        QCOMPARE(ask.buttons, MsgButtons::OkCancel);
        QCOMPARE(b.count("销售管理"), 2);

        // No answer is queued this time, and the deletion goes through.
        b.press("按钮_删除");
        // The three are the refusal, the cancelled question and this question.
        QCOMPARE(b.ctx.messages.size(), 3);  // the question only: success is not announced
        QCOMPARE(b.column("表格_销售单据", 2), QStringList{"XS-2"});
        QCOMPARE(b.model("表格_销售历史")->rowCount(), 0);
        // The lines go with their document, and those of XS-2 stay.
        QCOMPARE(b.tw.scalar("SELECT group_concat(\"单据编号\") FROM \"销售配件\"").toString(),
                 QStringLiteral("XS-2"));
        // Nothing is chosen afterwards.
        b.press("按钮_删除");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("请选择一条要删除的记录！"));

        // Refusing the deletion of the lines must also keep the document row, so that no half of a
        // document is left.
        QVERIFY(
            b.tw.refuse(QStringLiteral("refuse"), QStringLiteral("BEFORE DELETE ON \"销售配件\"")));
        b.selectDocument(0);
        b.press("按钮_删除");
        QCOMPARE(b.ctx.lastText(), QStringLiteral("删除失败"));
        QCOMPARE(b.count("销售管理"), 1);
        QCOMPARE(b.column("表格_销售单据", 2), QStringList{"XS-2"});
    }

    void openedOnOneDocument() {
        Bench b;
        b.addDocument(QStringLiteral("XS-1"), QDate(2011, 2, 16), 0);
        // XS-12 begins with XS-1, so this shows that the number is matched as a whole.
        b.addDocument(QStringLiteral("XS-12"), QDate(2011, 2, 16), 1);
        b.open(QStringLiteral("XS-1"));
        QCOMPARE(b.column("表格_销售单据", 2), QStringList{"XS-1"});
        QCOMPARE(b.text("销售_页数"), QString());
        // A number that does not exist gives an empty list.
        b.open(QStringLiteral("XS-99"));
        QCOMPARE(b.model("表格_销售单据")->rowCount(), 0);
    }

    void customerPicker() {
        Bench b;
        b.open();
        // No picker has been set yet, so the press leaves the fields alone and is not counted in
        // asked.
        b.press("销_客户选择");  // no picker: nothing
        QCOMPARE(b.text("编_客户"), QString());
        int asked = 0;
        std::optional<CustomerContact> answer;
        // The lambda refers to the local answer, so the test can change what the picker returns
        // between two presses.
        b.win->setCustomerPicker([&] {
            ++asked;
            return answer;
        });
        b.set("编_客户", QStringLiteral("手填"));
        b.press("销_客户选择");  // closed without a choice: the fields stay
        QCOMPARE(b.text("编_客户"), QStringLiteral("手填"));
        // Of the two numbers given, the phone field is expected to take 0571-8 and not 139.
        answer = CustomerContact{QStringLiteral("赵六"), QStringLiteral("0571-8"),
                                 QStringLiteral("139"), QString(), QStringLiteral("滨江区")};
        b.press("销_客户选择");
        QCOMPARE(asked, 2);
        QCOMPARE(b.text("编_客户"), QStringLiteral("赵六"));
        QCOMPARE(b.text("编_电话"), QStringLiteral("0571-8"));
        QCOMPARE(b.text("编_地址"), QStringLiteral("滨江区"));
    }

    void printingNeedsADocument() {
        Bench b;
        b.addDocument(QStringLiteral("XS-1"), QDate(2011, 2, 16), 0);
        b.open();
        b.press("按钮_打印");
        QCOMPARE(b.ctx.texts(), QStringList{"请选择一条要打印的记录！"});
        // The refusal comes before any print window is opened.
        QVERIFY(b.ctx.modalTitles.isEmpty());
        b.selectDocument(0);
        b.press("按钮_打印");
        // The title carries the number of the chosen document, which shows that the click decided
        // what is printed.
        QCOMPARE(b.ctx.modalTitles, QStringList{"销售单 XS-1"});
    }
};

QTEST_MAIN(SalesWindowTest)
#include "sales_window_test.moc"
