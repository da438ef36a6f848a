// The parts and appliance catalogues: names and the models of each name.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "GridInput.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "stock/CatalogueStore.h"
#include "stock/ui/CatalogueWindow.h"

using namespace rs;
using rs::test::child;
using rs::test::edit;

namespace {

// Drives a real catalogue window while the fake context records its messages and supplies the
// answers. ctx stands before w because members are built in declaration order and w is constructed
// with it. The workspace passed in has to outlive this object, as the window works on its session.
struct Window {
    test::FakeContext ctx;
    CatalogueWindow w;
    Window(test::TestWorkspace& tw, CatalogueKind kind) : w(ctx, *tw.session, kind) {
        w.show();
        // A window that is not exposed is only logged and the test carries on; the clicks and
        // focus checks further down depend on it being on screen.
        if (!QTest::qWaitForWindowExposed(&w)) qWarning("window not shown");
    }
    QTableView* names() { return child<QTableView>(w, u"配件表格"); }
    QTreeWidget* models() { return child<QTreeWidget>(w, u"列_配件型号"); }
    // Reads column 0 through the view's model, so it tells what the grid shows, in its order, and
    // not what the database holds.
    QStringList nameList() {
        QStringList out;
        for (int r = 0; r < names()->model()->rowCount(); ++r)
            out << names()->model()->index(r, 0).data().toString();
        return out;
    }
    QStringList modelList() {
        QStringList out;
        for (int i = 0; i < models()->topLevelItemCount(); ++i)
            out << models()->topLevelItem(i)->text(0);
        return out;
    }
    // The name is turned into a row by its place in nameList(), which is -1 for a name not listed.
    // A failed click is logged and does not stop the test.
    void chooseName(const QString& name) {
        if (!test::clickRow(names(), int(nameList().indexOf(name)))) qWarning("no such name");
    }
    // The model must be listed, or topLevelItem() returns null. The click goes to the viewport
    // because that is the widget in a scroll area that receives mouse events over the items.
    void chooseModel(const QString& model) {
        QTreeWidgetItem* item = models()->topLevelItem(int(modelList().indexOf(model)));
        QTest::mouseClick(models()->viewport(), Qt::LeftButton, {},
                          models()->visualItemRect(item).center());
    }
    // click() runs the connected slots before it returns, so the outcome can be checked on the
    // very next line.
    void press(const char16_t* name) { child<QPushButton>(w, name)->click(); }
};

// X-1 is stored under both names on purpose: a delete that matched the model alone would also hit
// the other name. The second insert runs only if the first one worked.
bool seed(test::TestWorkspace& tw) {
    return tw.exec(QStringLiteral("INSERT INTO \"配件\" VALUES ('电容'), ('电机')")) &&
           tw.exec(QStringLiteral("INSERT INTO \"型号\" VALUES ('电容', '10uF'), "
                                  "('电容', 'X-1'), ('电机', 'X-1'), ('电机', 'M-5')"));
}

// Asks a fresh store instead of the window, to check what is really stored. A failed query gives
// an empty list, as a name without models does.
QStringList models(test::TestWorkspace& tw, CatalogueKind kind, const QString& name) {
    return CatalogueStore(tw.db(), kind).models(name).value_or(QStringList{});
}

}  // namespace

class CatalogueTest : public QObject {
    Q_OBJECT
  private slots:
    void aNameGoesWithItsModelsOrNotAtAll() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        CatalogueStore store(tw.db(), CatalogueKind::Parts);
        // The models cannot be deleted: the name stays as well.
        QVERIFY(tw.refuse(QStringLiteral("挡"), QStringLiteral("BEFORE DELETE ON \"型号\"")));
        // The removal has to fail as a whole: with the models locked, both names must still be
        // listed afterwards.
        QVERIFY(!store.removeName(QStringLiteral("电容")));
        QCOMPARE(store.names().optional(), std::optional<QStringList>(QStringList{"电容", "电机"}));
        // With the block lifted the same call succeeds, which shows that the block alone made it
        // fail before.
        QVERIFY(tw.allow(QStringLiteral("挡")));
        QVERIFY(store.removeName(QStringLiteral("电容")));
        QCOMPARE(store.names().optional(), std::optional<QStringList>(QStringList{"电机"}));
        QCOMPARE(models(tw, CatalogueKind::Parts, QStringLiteral("电容")), QStringList{});
        // 电机 keeps its own X-1 although the X-1 of 电容 has just been deleted.
        QCOMPARE(models(tw, CatalogueKind::Parts, QStringLiteral("电机")),
                 (QStringList{"X-1", "M-5"}));
        // Removing a name that is already gone is reported as a failure, not as a success with
        // nothing to do.
        QVERIFY(!store.removeName(QStringLiteral("电容")));
    }

    void partsCatalogueWindow() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        Window w(tw, CatalogueKind::Parts);
        QCOMPARE(w.w.windowTitle(), QStringLiteral("配件信息"));
        QCOMPARE(w.w.size(), QSize(443, 340));
        QCOMPARE(w.names()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("配件名称"));
        QCOMPARE(w.nameList(), (QStringList{"电容", "电机"}));
        // Opening the window selects no name, so the model list starts empty even though four
        // models are stored.
        QCOMPARE(w.modelList(), QStringList{});

        // No name selected: a model is not stored anywhere.
        edit(w.w, u"编_型号")->setText(QStringLiteral("Z-9"));
        w.press(u"按钮_元件新增");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请选择一个类别！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("错误"));
        // The four seeded rows are still the only ones, so the refused add wrote nothing under any
        // name.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"型号\"")).toInt(), 4);

        w.chooseName(QStringLiteral("电容"));
        QCOMPARE(w.modelList(), (QStringList{"10uF", "X-1"}));
        // Z-9 is not typed again: the refused add must have left it in the box.
        w.press(u"按钮_元件新增");
        QCOMPARE(w.modelList(), (QStringList{"10uF", "X-1", "Z-9"}));
        // The box still holds Z-9 after the successful add too; had it been cleared, the message
        // would be the one for a missing model.
        w.press(u"按钮_元件新增");  // the same model again
        QCOMPARE(w.ctx.lastText(), QStringLiteral("增加失败！"));
        // An ordinary space and a full-width one: both count as blank, so this is treated as no
        // input.
        edit(w.w, u"编_型号")->setText(QStringLiteral(" 　"));
        w.press(u"按钮_元件新增");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请输入型号名称！"));
        QCOMPARE(QApplication::focusWidget(), edit(w.w, u"编_型号"));

        // X-1 is a model of both names; it goes under the selected one only.
        w.press(u"按钮_元件删除");
        // Choosing a name does not choose a model, and without one the delete is refused.
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请选择一个要删除记录！"));
        w.chooseModel(QStringLiteral("X-1"));
        w.press(u"按钮_元件删除");
        QCOMPARE(w.modelList(), (QStringList{"10uF", "Z-9"}));
        QCOMPARE(models(tw, CatalogueKind::Parts, QStringLiteral("电机")),
                 (QStringList{"X-1", "M-5"}));
        // The four are no name, duplicate, blank and no model chosen. A successful add or delete
        // of a model therefore shows no message, and the delete asks for no confirmation.
        QCOMPARE(w.ctx.messages.size(), 4);

        // The arrow keys walk the names.
        QTest::keyClick(w.names(), Qt::Key_Down);
        // 电容 was selected, so one step down lands on 电机; the model list has to follow the keyboard
        // as it follows the mouse.
        QCOMPARE(w.w.selectedName(), std::optional<QString>(QStringLiteral("电机")));
        QCOMPARE(w.modelList(), (QStringList{"X-1", "M-5"}));
    }

    void namesAreAddedAsTypedAndDeletedWithTheirModels() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        Window w(tw, CatalogueKind::Parts);
        edit(w.w, u"编_类别")->setText(QStringLiteral("　 "));
        w.press(u"超级按钮1");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请输入类别在添加！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("信息："));
        QCOMPARE(QApplication::focusWidget(), edit(w.w, u"编_类别"));
        // Blanks matter only for deciding whether the box is empty. The name itself is stored with
        // the spaces around it, as the list below shows.
        edit(w.w, u"编_类别")->setText(QStringLiteral(" 电阻 "));
        w.press(u"超级按钮1");
        QCOMPARE(w.nameList(), (QStringList{"电容", "电机", " 电阻 "}));
        w.press(u"超级按钮1");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("添加失败！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("错误"));

        w.press(u"超级按钮2");
        QCOMPARE(w.ctx.lastText(), QStringLiteral("请选择一个要删除的记录！"));
        w.chooseName(QStringLiteral("电机"));
        // Queued for the next question only. The second press finds the queue empty, and the
        // fake's default answer lets the delete go ahead.
        w.ctx.answers.enqueue(MsgResult::Cancel);
        w.press(u"超级按钮2");
        QCOMPARE(w.ctx.lastText(),
                 QStringLiteral("确认要删除吗？这样做将会删除属于这个类别的所有型号！"));
        QCOMPARE(w.ctx.messages.last().caption, QStringLiteral("确认删除"));
        QCOMPARE(w.nameList().size(), 3);
        w.press(u"超级按钮2");
        QCOMPARE(w.nameList(), (QStringList{"电容", " 电阻 "}));
        // The deleted name was the selected one, so its models must leave the list as well.
        QCOMPARE(w.modelList(), QStringList{});
        QCOMPARE(models(tw, CatalogueKind::Parts, QStringLiteral("电机")), QStringList{});
        QCOMPARE(models(tw, CatalogueKind::Parts, QStringLiteral("电容")),
                 (QStringList{"10uF", "X-1"}));
    }

    void applianceCatalogueKeepsItsOwnTables() {
        test::TestWorkspace tw;
        QVERIFY(seed(tw));
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"家电\" VALUES ('空调')")));
        Window w(tw, CatalogueKind::Appliances);
        QCOMPARE(w.w.windowTitle(), QStringLiteral("家电信息"));
        QCOMPARE(w.names()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("家电名称"));
        QCOMPARE(w.nameList(), QStringList{"空调"});
        w.chooseName(QStringLiteral("空调"));
        edit(w.w, u"编_型号")->setText(QStringLiteral("KFR-35"));
        QTest::keyClick(edit(w.w, u"编_型号"), Qt::Key_Return);  // Enter adds too
        QCOMPARE(w.modelList(), QStringList{"KFR-35"});
        QCOMPARE(models(tw, CatalogueKind::Appliances, QStringLiteral("空调")),
                 QStringList{"KFR-35"});
        // Still the four seeded parts models: KFR-35 went to the appliance side and not into this
        // table.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"型号\"")).toInt(), 4);
        // Only the parts catalogue selects the model text on a mouse release.
        QTest::mouseClick(edit(w.w, u"编_型号"), Qt::LeftButton, {}, QPoint(4, 4));
        // Pending events run first, so that a selection made only after the click was handled
        // would be seen as well.
        QCoreApplication::processEvents();
        QCOMPARE(edit(w.w, u"编_型号")->selectedText(), QString());
        Window parts(tw, CatalogueKind::Parts);
        edit(parts.w, u"编_型号")->setText(QStringLiteral("X-1"));
        QTest::mouseClick(edit(parts.w, u"编_型号"), Qt::LeftButton, {}, QPoint(4, 4));
        QCoreApplication::processEvents();
        QCOMPARE(edit(parts.w, u"编_型号")->selectedText(), QStringLiteral("X-1"));
    }

    void menuOpensEachWindowUnlessForbidden() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        MainWindow main(ctx, *tw.session);
        // Menu texts and window titles are not the same: 配件资料, for example, opens 配件信息. The fake
        // records the title of each modal window in the order they open.
        for (const char* item : {"客户回访", "基础信息", "配件资料", "家电资料", "色环电阻辨识"})
            main.menuAction(QString::fromUtf8(item))->trigger();
        QCOMPARE(ctx.modalTitles,
                 (QStringList{"客户回访", "基本信息", "配件信息", "家电信息", "色环电阻辨识器"}));
        ctx.modalTitles.clear();
        // A set flag forbids, so filling with true closes every feature that is governed by a
        // permission.
        tw.session->flags.fill(true);
        main.openFeature(QStringLiteral("客户回访"));
        main.openFeature(QStringLiteral("基础信息"));
        main.openFeature(QStringLiteral("配件资料"));
        main.openFeature(QStringLiteral("家电资料"));
        main.openFeature(QStringLiteral("色环电阻辨识"));  // governed by no permission
        QCOMPARE(ctx.modalTitles, QStringList{"色环电阻辨识器"});
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(CatalogueTest)
#include "catalogue_test.moc"
