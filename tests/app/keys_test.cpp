// Keys: the menu's shortcuts (only for permitted items), Ctrl+S as the
// window's save button, Enter and Tab through the registration form.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "TestWorkspace.h"
#include "Typing.h"
#include "app/MainWindow.h"
#include "core/Permissions.h"
#include "jobs/ui/RegistrationWindow.h"
#include "people/ui/CustomerWindow.h"

using namespace rs;
using rs::test::child;
using rs::test::edit;

namespace {

// Shortcuts and focus checks need an active window. A failing QVERIFY returns from this helper
// only: the test is marked as failed, but its function goes on.
void show(QWidget& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A key as the keyboard sends it to the window, where shortcuts are found.
void key(QWidget& w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // windowHandle() is null until the native window exists, so show(w) has to come before the
    // first key.
    QTest::keyClick(w.windowHandle(), k, m);
}

}  // namespace

class KeysTest : public QObject {
    Q_OBJECT
  private slots:
    void menuItemsShowTheirKeys() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const std::pair<const char16_t*, const char*> keys[] = {
            {u"业务登记", "F2"},     {u"维修检修", "F3"}, {u"配件管理", "F4"}, {u"销售管理", "F5"},
            {u"客户管理", "F6"},     {u"收支管理", "F7"}, {u"员工管理", "F8"}, {u"客户回访", "F9"},
            {u"数据备份", "Ctrl+B"}, {u"退出", "Ctrl+Q"}};
        for (const auto& [item, text] : keys)
            QCOMPARE(w.menuAction(QString::fromUtf16(item))->shortcut().toString(),
                     QString::fromLatin1(text));
        // No two items share a key.
        QStringList all;
        // Duplicates vanish in the set: two actions on F5 would make it one smaller than the list.
        // Qt treats a key shared by two active shortcuts as ambiguous and triggers neither action
        // normally.
        for (QAction* a : w.findChildren<QAction*>())
            if (!a->shortcut().isEmpty()) all << a->shortcut().toString();
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    }

    void menuKeysOpenOnlyPermittedWindows() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.applyPermissions();
        show(w);
        key(w, Qt::Key_F6);
        key(w, Qt::Key_F2);
        QCOMPARE(ctx.modalTitles, (QStringList{"客户管理", "维修业务[接机登记]"}));
        // A true flag takes the permission away. Permission values count from 1 and flags from 0,
        // hence the - 1. The change shows in the menu after applyPermissions.
        tw.session->flags[size_t(Permission::Customers) - 1] = true;
        w.applyPermissions();
        key(w, Qt::Key_F6);
        key(w, Qt::Key_F3);
        // F6 adds no second 客户管理 now, while F3, whose flag was not touched, still opens its
        // window.
        QCOMPARE(ctx.modalTitles,
                 (QStringList{"客户管理", "维修业务[接机登记]", "维修业务[机器检修]"}));
    }

    void ctrlSIsTheSaveButton() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        CustomerWindow win(ctx, *tw.session);
        show(win);
        QCOMPARE(QApplication::focusWidget(), edit(win, u"编_客户查找"));
        // 新建 comes first, so that the typed name belongs to a new customer and there is something
        // to save.
        child<QPushButton>(win, u"按钮_新建")->click();
        edit(win, u"编_姓名")->setFocus();
        test::typeText(edit(win, u"编_姓名"), QStringLiteral("张三"));
        key(win, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ctx.texts(), QStringList{QStringLiteral("客户资料添加成功！")});
        QCOMPARE(tw.scalar("SELECT COUNT(*) FROM \"客户管理\"").toInt(), 1);
        // Like a click, only while the button can be clicked.
        test::typeText(edit(win, u"编_姓名"), QStringLiteral("李四"));
        child<QPushButton>(win, u"按钮_保存")->setEnabled(false);
        key(win, Qt::Key_S, Qt::ControlModifier);
        // Both counts are still 1 from the first save: the shortcut neither saved 李四 nor showed a
        // message.
        QCOMPARE(ctx.messages.size(), 1);
        QCOMPARE(tw.scalar("SELECT COUNT(*) FROM \"客户管理\"").toInt(), 1);
    }

    void enterGoesThroughTheRegistrationForm() {
        test::TestWorkspace tw;
        test::FakeContext ctx;
        RegistrationWindow win(ctx, *tw.session);
        show(win);
        QCOMPARE(QApplication::focusWidget(), edit(win, u"编_姓名"));
        test::typeText(QApplication::focusWidget(), QStringLiteral("张三"));
        const char16_t* order[] = {u"编_电话",   u"编_手机",     u"编_电子邮件", u"编_地址",
                                   u"组_技术员", u"组_维修品牌", u"组_机器"};
        // Starting in 编_姓名, every Return must move the focus exactly one field on, so seven
        // presses end in 组_机器. The order array is the expected path, and a field added to the
        // form's Enter order belongs in it too.
        for (const char16_t* next : order) {
            key(win, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf16(next));
        }
        test::typeText(QApplication::focusWidget(), QStringLiteral("空调"));
        // Tab visits the picker button after the fault; Enter passes it by.
        child<QLineEdit>(win, u"组_故障")->setFocus();
        // Tab and Enter are tried from the same field, so the focus is put back on 组_故障 between
        // them.
        key(win, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("按_故障选择"));
        child<QLineEdit>(win, u"组_故障")->setFocus();
        key(win, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("组_保修类型"));
        // From the last field Enter goes to 登记, and Enter there registers.
        edit(win, u"编_备注")->setFocus();
        key(win, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("按钮_登记"));
        // Arriving at the button must not press it as well: one Return moves the focus, and only
        // the next one registers.
        QVERIFY(ctx.messages.isEmpty());
        key(win, Qt::Key_Return);
        // The technician was passed over without a choice, so registration stops at this message,
        // which is enough to prove that Enter pressed the button.
        QCOMPARE(ctx.texts(), QStringList{QStringLiteral("请填写技术员")});
    }
};

QTEST_MAIN(KeysTest)
#include "keys_test.moc"
