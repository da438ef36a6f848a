/*
 * Checks who may administer users and permission schemes, and that the settings form writes what
 * it shows. The tests work at three levels: the plain function hasUserAdministrator, the
 * AccountAdmin operations over the account and scheme stores, and the windows driven by control
 * name. Tests that need data build their own TestWorkspace, so they share nothing and can run in
 * any order. FakeContext stands in for the user: it collects the messages and dialog titles that
 * the assertions compare, and a test can hook its onModal to fill in a dialog. Most window tests
 * end by reading the store or the settings file again, because a success message alone does not
 * prove that anything was saved.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "core/AccountAdmin.h"
#include "core/ClerkSettings.h"
#include "core/IniFile.h"
#include "core/Login.h"
#include "core/OperationLog.h"
#include "core/PaySettings.h"
#include "core/ShopDetails.h"
#include "core/db/Database.h"
#include "core/ui/SchemeAdminWindow.h"
#include "core/ui/SettingsWindow.h"
#include "core/ui/UserAdminWindow.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::TestWorkspace;

namespace {

// A set flag forbids, so the value-initialised array allows everything and each listed permission
// takes one right away. Permission values count from 1 and the array from 0: the permission with
// value 1 sets f[0]. A value of 0 would wrap around to a huge index, so it must not be passed.
PermissionFlags forbidding(std::initializer_list<Permission> ps) {
    PermissionFlags f{};
    for (Permission p : ps) f[size_t(p) - 1] = true;
    return f;
}

// Finds a control by its object name at any depth below the window. A missing control ends the
// whole test program through qFatal instead of failing one test, so callers may use the pointer
// without checking it. The names are Chinese literals, hence the UTF-8 conversion.
template <typename T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromUtf8(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// Triggers the button in code, so neither a visible window nor a mouse position is needed. A
// disabled button ignores click(), in which case the assertion that follows sees no message.
void click(QWidget& w, const char* button) { child<QPushButton>(w, button)->click(); }

// The lookup is unwrapped twice without a check, so the scheme must already be in the store under
// exactly this name. After a rename, callers have to ask with the new name.
qint64 schemeId(TestWorkspace& tw, const QString& name) {
    return tw.ws->schemes.find(name).value()->id;
}

}  // namespace

// Qt Test calls each private slot as a test. A slot whose name ends in _data runs before its
// namesake and supplies rows, and the namesake is then repeated once per row.
class AdminTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row is an account list in store order and whether somebody in it may administer users.
    // The order matters, as the namesake row shows.
    void whoCountsAsUserAdministrator_data() {
        QTest::addColumn<QStringList>("accounts");  // "name:scheme"
        QTest::addColumn<bool>("expected");
        // Schemes: 管理员 allows everything, 前台 forbids 用户管理.
        QTest::newRow("admin") << QStringList{"admin:管理员"} << true;
        QTest::newRow("only clerks") << QStringList{"a:前台", "b:前台"} << false;
        // A scheme name that matches no scheme gives no rights. Treating it as "nothing forbidden"
        // would turn a dangling reference into an administrator.
        QTest::newRow("unknown scheme") << QStringList{"a:没有"} << false;
        QTest::newRow("no accounts") << QStringList{} << false;
        // Both accounts are called a, and only the first of a name counts. The second one has the
        // full scheme but cannot make the list valid. With distinct names, as in the next row, the
        // same two schemes give true.
        QTest::newRow("namesake hides the admin") << QStringList{"a:前台", "a:管理员"} << false;
        QTest::newRow("second account") << QStringList{"a:前台", "b:管理员"} << true;
    }

    // Works on lists in memory only, so the rule is tested apart from the stores and from
    // AccountAdmin.
    void whoCountsAsUserAdministrator() {
        QFETCH(QStringList, accounts);
        QFETCH(bool, expected);
        const QVector<PermissionScheme> schemes{
            {1, QStringLiteral("管理员"), {}},
            {2, QStringLiteral("前台"), forbidding({Permission::UserAdmin})}};
        QVector<Account> list;
        // Splits at the first colon: "a:前台" becomes id 1, name a, scheme 前台. The id is taken from
        // the list size before the append, so the ids run from 1 upwards.
        for (const QString& a : accounts)
            list.push_back({list.size() + 1, a.section(':', 0, 0), {}, a.section(':', 1)});
        QCOMPARE(hasUserAdministrator(list, schemes), expected);
    }

    // The workspace starts with one account, admin, on the scheme 管理员. The clerk added here makes
    // two accounts but still one administrator, so the refusals below depend on rights and not on
    // the number of accounts.
    void theLastAdministratorStays() {
        TestWorkspace tw;
        AccountAdmin admin(tw.ws->accounts, tw.ws->schemes);
        QCOMPARE(admin.addScheme(QStringLiteral("前台"), forbidding({Permission::UserAdmin})),
                 AdminResult::Ok);
        QCOMPARE(admin.addAccount(QStringLiteral("小王"), QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("前台")),
                 AdminResult::Ok);
        // The operations take ids, not names. They are fetched once here and stay valid through
        // the scheme changes below.
        const qint64 adminId = tw.ws->accounts.findFirst(QStringLiteral("admin")).value()->id;
        const qint64 clerkId = tw.ws->accounts.findFirst(QStringLiteral("小王")).value()->id;

        // The right can be lost in three ways: the account goes, the account moves to a weaker
        // scheme, or its scheme loses the flag. All three have to be refused, otherwise the rule
        // could be bypassed through the one left out.
        QCOMPARE(admin.removeAccount(adminId), AdminResult::LastAdministrator);
        QCOMPARE(admin.changeScheme(adminId, QStringLiteral("前台")),
                 AdminResult::LastAdministrator);
        QCOMPARE(admin.setSchemeFlags(schemeId(tw, QStringLiteral("管理员")),
                                      forbidding({Permission::UserAdmin})),
                 AdminResult::LastAdministrator);
        // Other rights may go; the clerk may go.
        QCOMPARE(admin.setSchemeFlags(schemeId(tw, QStringLiteral("管理员")),
                                      forbidding({Permission::Restore, Permission::Sales})),
                 AdminResult::Ok);
        QCOMPARE(admin.removeAccount(clerkId), AdminResult::Ok);
        // Only admin is left again, so the next removal depends entirely on the second
        // administrator added below.
        QCOMPARE(tw.ws->accounts.accounts()->size(), 1);

        // With a second administrator the first may be removed.
        QCOMPARE(admin.addAccount(QStringLiteral("老板"), QStringLiteral("2"), QStringLiteral("2"),
                                  QStringLiteral("管理员")),
                 AdminResult::Ok);
        // The name admin has no protection of its own. Once 老板 holds the full scheme, the original
        // account can go like any other.
        QCOMPARE(admin.removeAccount(adminId), AdminResult::Ok);
        QCOMPARE(tw.ws->accounts.accounts()->front().name, QStringLiteral("老板"));
    }

    // With the business database every change of an account or a scheme
    // is one record of who changed what (never a password); a refused
    // change leaves none.
    void accountChangesAreRecorded() {
        TestWorkspace tw;
        // The records take their first field from the account set on the database. Without this
        // line the expected texts could not begin with admin.
        tw.db().setAccount(QStringLiteral("admin"));
        // The third argument is the database that receives the records. Other tests leave it out
        // and work on the stores alone.
        AccountAdmin admin(tw.ws->accounts, tw.ws->schemes, &tw.db());
        // Reads the record with the highest number and joins its five columns with bars, the last
        // one turned into readable text by changesText. An empty table gives an empty string,
        // which matches none of the expectations.
        const auto newest = [&] {
            QSqlQuery q = tw.db().query(
                QStringLiteral("SELECT \"账号\", \"窗口\", \"操作\", \"对象\", \"内容\" FROM "
                               "\"操作记录\" ORDER BY \"序号\" DESC LIMIT 1"));
            if (!q.next()) return QString();
            return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), changesText(q.value(4).toString())}
                .join(u'|');
        };
        // newest() sees only the last record, so an operation that wrote two could slip past it.
        // The total count catches that.
        const auto records = [&] {
            return tw.scalar(QStringLiteral("SELECT count(*) FROM \"操作记录\"")).toLongLong();
        };
        QCOMPARE(admin.addScheme(QStringLiteral("前台"), forbidding({Permission::UserAdmin})),
                 AdminResult::Ok);
        // A new scheme has no earlier state, so the left side of the arrow reads （无）. A deletion
        // shows the same the other way round.
        QCOMPARE(newest(), QStringLiteral("admin|权限管理|新增|前台|禁止：（无） → 用户管理"));
        QCOMPARE(admin.addAccount(QStringLiteral("小王"), QStringLiteral("秘密1"),
                                  QStringLiteral("秘密1"), QStringLiteral("前台")),
                 AdminResult::Ok);
        QCOMPARE(newest(), QStringLiteral("admin|用户管理|新增|小王|权限方案：（无） → 前台"));
        const qint64 clerk = tw.ws->accounts.findFirst(QStringLiteral("小王")).value()->id;
        const qint64 adminId = tw.ws->accounts.findFirst(QStringLiteral("admin")).value()->id;
        QCOMPARE(admin.changePassword(clerk, QStringLiteral("秘密2"), QStringLiteral("秘密2")),
                 AdminResult::Ok);
        // The text ends in a bar because the content column is empty: the record tells that the
        // password changed and for whom, but holds no values.
        QCOMPARE(newest(), QStringLiteral("admin|用户管理|修改密码|小王|"));
        // This move also prepares the end of the test. With 小王 on 管理员 nobody uses 前台 any more, and
        // a scheme in use cannot be deleted.
        QCOMPARE(admin.changeScheme(clerk, QStringLiteral("管理员")), AdminResult::Ok);
        QCOMPARE(newest(), QStringLiteral("admin|用户管理|权限变更|小王|权限方案：前台 → 管理员"));
        QCOMPARE(admin.setSchemeFlags(schemeId(tw, QStringLiteral("前台")),
                                      forbidding({Permission::Sales, Permission::Backup})),
                 AdminResult::Ok);
        // Compares only the beginning, so the order and separator of the two newly forbidden names
        // are left open. QVERIFY2 prints the actual record when the comparison fails.
        QVERIFY2(
            newest().startsWith(QStringLiteral("admin|权限管理|权限变更|前台|禁止：用户管理 → ")),
            qPrintable(newest()));
        QCOMPARE(admin.renameScheme(schemeId(tw, QStringLiteral("前台")), QStringLiteral("柜台")),
                 AdminResult::Ok);
        QCOMPARE(newest(), QStringLiteral("admin|权限管理|修改|前台|名称：前台 → 柜台"));
        QCOMPARE(admin.removeAccount(clerk), AdminResult::Ok);
        QCOMPARE(newest(), QStringLiteral("admin|用户管理|删除|小王|权限方案：管理员 → （无）"));
        QCOMPARE(admin.removeScheme(schemeId(tw, QStringLiteral("柜台"))), AdminResult::Ok);
        QVERIFY(newest().startsWith(QStringLiteral("admin|权限管理|删除|柜台|禁止：")));
        // One record for each successful call: scheme added, account added, password changed,
        // scheme changed, flags changed, scheme renamed, account removed, scheme removed.
        QCOMPARE(records(), 8);
        // Refused: nothing recorded.
        QCOMPARE(admin.removeAccount(adminId), AdminResult::LastAdministrator);
        QCOMPARE(admin.addAccount(QStringLiteral("admin"), QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("管理员")),
                 AdminResult::DuplicateName);
        QCOMPARE(records(), 8);
        // Both passwords used above contain 秘密, and no account or scheme name does. One search
        // over the content column therefore finds either password if it ever reaches a record.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"操作记录\" WHERE \"内容\" "
                                          "LIKE '%秘密%'"))
                     .toInt(),
                 0);
    }

    // A store that cannot be read is never taken for an empty one: without
    // its schemes, "nobody administers users before the change" would let
    // the last administrator go.
    void unreadableStoresRefuseTheChange() {
        TestWorkspace tw;
        const qint64 adminId = tw.ws->accounts.findFirst(QStringLiteral("admin")).value()->id;
        // Renaming the table makes each read of the schemes fail while the database itself stays
        // open. That is a failed read, not an empty result.
        QVERIFY(tw.ws->schemes.database().exec(
            QStringLiteral("ALTER TABLE \"权限方案\" RENAME TO \"权限方案_旧\"")));
        AccountAdmin admin(tw.ws->accounts, tw.ws->schemes);
        QCOMPARE(admin.removeAccount(adminId), AdminResult::StoreFailed);
        // Even moving admin to the scheme it already has is refused. Without the schemes nothing
        // can be judged, so the answer is StoreFailed and not Ok.
        QCOMPARE(admin.changeScheme(adminId, QStringLiteral("管理员")), AdminResult::StoreFailed);
        QCOMPARE(admin.addAccount(QStringLiteral("小王"), QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("管理员")),
                 AdminResult::StoreFailed);
        // The accounts are still readable at this point and show that neither the removal nor the
        // addition got through.
        QCOMPARE(tw.ws->accounts.accounts()->size(), 1);

        FakeContext ctx;
        // The window reads the schemes while it is being built, so the message is there before
        // anything is clicked. Comparing the whole list also proves that the failure is reported
        // just once.
        SchemeAdminWindow schemes(ctx, *tw.session);
        QCOMPARE(ctx.texts(), QStringList{kReadFailedText});

        // Only now does the account table go too. The checks above needed it, both to look up
        // admin and to count the accounts.
        QVERIFY(tw.ws->accounts.database().exec(
            QStringLiteral("ALTER TABLE \"账户\" RENAME TO \"账户_旧\"")));
        // A failed read converts to false, which keeps it distinct from a list with no accounts in
        // it.
        QVERIFY(!tw.ws->accounts.accounts());
        // This name and password would log in on an intact store. Reporting ReadFailed keeps a
        // broken store from looking like a wrong password.
        QCOMPARE(
            checkLogin(tw.ws->accounts, QStringLiteral("admin"), QStringLiteral("731")).outcome,
            LoginOutcome::ReadFailed);
    }

    // The question comes first and the refusal second, so the rule is applied after the clerk has
    // confirmed. The exact list of texts fixes that order.
    void theWindowRefusesToDeleteTheLastAdministrator() {
        TestWorkspace tw;
        FakeContext ctx;
        UserAdminWindow w(ctx, *tw.session);
        QCOMPARE(w.windowTitle(), QStringLiteral("用户管理"));
        w.selectRow(0);
        click(w, "按钮_删除");
        QCOMPARE(ctx.texts(), (QStringList{QStringLiteral("确定要删除用户[admin]吗？"),
                                           QStringLiteral("至少要保留一个有用户管理权限的用户!")}));
        QCOMPARE(tw.ws->accounts.accounts()->size(), 1);
    }

    void aChangedPasswordWorksAtTheNextLogin() {
        TestWorkspace tw;
        FakeContext ctx;
        UserAdminWindow w(ctx, *tw.session);
        w.selectRow(0);
        child<QLineEdit>(w, "编_密码")->setText(QStringLiteral("Shop 2011"));
        child<QLineEdit>(w, "编_确认密码")->setText(QStringLiteral("Shop 2011"));
        click(w, "按钮_修改密码");
        QCOMPARE(ctx.lastText(), QStringLiteral("密码修改成功!"));

        // The stored value must be an encoded Argon2id hash. Checking the prefix and the absence
        // of the typed text together rules out a password kept in plain form or attached to the
        // hash.
        const QString stored = tw.ws->accounts.accounts()->front().passwordHash;
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!stored.contains(QStringLiteral("Shop 2011")));
        QCOMPARE(checkLogin(tw.ws->accounts, QStringLiteral("admin"), QStringLiteral("Shop 2011"))
                     .outcome,
                 LoginOutcome::Ok);
        // The old password must stop working. A change that only added a second valid password
        // would pass the check before this one.
        QCOMPARE(
            checkLogin(tw.ws->accounts, QStringLiteral("admin"), QStringLiteral("731")).outcome,
            LoginOutcome::WrongPassword);
    }

    // The focus column names the control that should have the focus after a refusal. It is empty
    // for the accepted row, and the test uses that to tell the two outcomes apart.
    void addingAnAccountChecksItsFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The name is an ideographic space followed by an ordinary one. Both count as blank, so it
        // is treated as no name at all.
        QTest::newRow("empty name") << "　 "
                                    << "1"
                                    << "1"
                                    << "请输入用户名!"
                                    << "编_用户名";
        // The taken name is wrapped in spaces. It has to be trimmed before the comparison, or a
        // second admin would be stored.
        QTest::newRow("taken name") << " admin "
                                    << "1"
                                    << "1"
                                    << "用户名已存在!"
                                    << "编_用户名";
        QTest::newRow("empty password") << "小王"
                                        << ""
                                        << ""
                                        << "请输入密码!"
                                        << "编_密码";
        // The two entries differ only in the case of the last letter, so the comparison must be
        // case-sensitive.
        QTest::newRow("mismatch") << "小王"
                                  << "abc"
                                  << "abC"
                                  << "两次输入的密码不一致!"
                                  << "编_确认密码";
        QTest::newRow("ok") << " 小王 "
                            << "abc"
                            << "abc"
                            << "添加成功!"
                            << "";
    }

    void addingAnAccountChecksItsFields() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestWorkspace tw;
        // The scheme is added before the window is built, so the combo box can offer it. In a box
        // that is not editable, setCurrentText has no effect for a text that is not in the list.
        QVERIFY(tw.ws->schemes.add(QStringLiteral("前台"), forbidding({Permission::UserAdmin})));
        FakeContext ctx;
        UserAdminWindow w(ctx, *tw.session);
        // QApplication::focusWidget() returns null while the application has no focused window.
        // The window is therefore shown and waited for before the focus is compared.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QLineEdit>(w, "编_用户名")->setText(name);
        child<QLineEdit>(w, "编_密码")->setText(password);
        child<QLineEdit>(w, "编_确认密码")->setText(repeated);
        child<QComboBox>(w, "组_权限")->setCurrentText(QStringLiteral("前台"));
        click(w, "按钮_添加");
        // Exactly one message is expected, so checking stops at the first bad field and a refused
        // form does not also report success.
        QCOMPARE(ctx.texts(), QStringList{message});
        // A refused row ends here: the focus is on the field to correct and admin is still the
        // only account.
        if (!focus.isEmpty()) {
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QCOMPARE(tw.ws->accounts.accounts()->size(), 1);
            return;
        }
        // Stored trimmed, with its scheme, and listed in store order.
        const auto added = tw.ws->accounts.findFirst(QStringLiteral("小王")).value();
        QVERIFY(added);
        QCOMPARE(added->scheme, QStringLiteral("前台"));
        // Column 0 holds the name and column 1 the scheme. Row 0 is admin, so the new account
        // appears in row 1 without the window being opened again.
        auto* model = child<QTableView>(w, "表格_用户")->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("小王"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("前台"));
    }

    void schemesAreEditedWithTheirFunctions() {
        TestWorkspace tw;
        FakeContext ctx;
        SchemeAdminWindow w(ctx, *tw.session);
        QCOMPARE(w.windowTitle(), QStringLiteral("权限管理"));
        // One check box per flag, named and labelled after the function.
        const QStringList labels{"系统初始化", "数据备份", "数据恢复", "用户管理",
                                 "业务登记",   "维修检修", "客户回访", "权限管理",
                                 "客户管理",   "员工管理", "配件管理", "收支管理",
                                 "基础信息",   "配件资料", "家电资料", "销售管理"};
        // Ties the list above to the number of permissions. A permission added to the program
        // without a label here makes the test fail instead of going unnoticed.
        QCOMPARE(labels.size(), kPermissionCount);
        for (const QString& label : labels) {
            auto* box = w.findChild<QCheckBox*>(QStringLiteral("选_") + label);
            QVERIFY2(box, qPrintable(label));
            QCOMPARE(box->text(), label);
        }

        // A checked box means forbidden, the same sense as the stored flags. Checking 用户管理
        // therefore takes that right away.
        child<QLineEdit>(w, "编_方案名称")->setText(QStringLiteral("前台"));
        child<QCheckBox>(w, "选_用户管理")->setChecked(true);
        child<QCheckBox>(w, "选_收支管理")->setChecked(true);
        click(w, "按钮_添加");
        QCOMPARE(ctx.lastText(), QStringLiteral("添加成功!"));
        QCOMPARE(tw.ws->schemes.find(QStringLiteral("前台")).value()->flags,
                 forbidding({Permission::UserAdmin, Permission::Ledger}));

        // The new scheme is selected: change its flags.
        child<QCheckBox>(w, "选_收支管理")->setChecked(false);
        // One box is cleared and another set, so saving has to replace the flags. Merging them
        // would leave Ledger forbidden and fail the comparison below.
        child<QCheckBox>(w, "选_销售管理")->setChecked(true);
        click(w, "按钮_保存");
        QCOMPARE(ctx.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(tw.ws->schemes.find(QStringLiteral("前台")).value()->flags,
                 forbidding({Permission::UserAdmin, Permission::Sales}));

        // Selecting a row shows its flags.
        w.selectRow(0);
        // 管理员 forbids nothing. Both boxes below were checked for 前台 a moment ago, so the form must
        // also clear boxes when another row is chosen.
        QCOMPARE(child<QLineEdit>(w, "编_方案名称")->text(), QStringLiteral("管理员"));
        QVERIFY(!child<QCheckBox>(w, "选_用户管理")->isChecked());
        QVERIFY(!child<QCheckBox>(w, "选_销售管理")->isChecked());
    }

    // The form follows the current row however it moves, and a save acts on
    // the scheme the form shows: never on a row the keyboard left behind.
    void theSchemeFormFollowsTheKeyboard() {
        TestWorkspace tw;
        // The rows are now 管理员, 前台 and 仓库, each with different flags. Whichever row the form shows
        // can be recognised by its name and its boxes.
        QVERIFY(tw.ws->schemes.add(QStringLiteral("前台"), forbidding({Permission::Ledger})));
        QVERIFY(tw.ws->schemes.add(QStringLiteral("仓库"), forbidding({Permission::Sales})));
        FakeContext ctx;
        SchemeAdminWindow w(ctx, *tw.session);
        w.show();
        auto* table = child<QTableView>(w, "表格_权限方案");
        // An item view receives mouse events on its viewport, and visualRect() is given in
        // viewport coordinates. Key presses go to the table itself.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
        QCOMPARE(child<QLineEdit>(w, "编_方案名称")->text(), QStringLiteral("管理员"));

        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(child<QLineEdit>(w, "编_方案名称")->text(), QStringLiteral("前台"));
        QVERIFY(child<QCheckBox>(w, "选_收支管理")->isChecked());
        // 前台 already forbids 收支管理, so one more box must give exactly these two flags. The save has
        // to start from the row reached by the keyboard.
        child<QCheckBox>(w, "选_维修检修")->setChecked(true);
        click(w, "按钮_保存");
        QCOMPARE(ctx.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(tw.ws->schemes.find(QStringLiteral("前台")).value()->flags,
                 forbidding({Permission::Ledger, Permission::Processing}));
        // 管理员 was the row clicked with the mouse. Had the save still used that row, its flags
        // would no longer be empty.
        QCOMPARE(tw.ws->schemes.find(QStringLiteral("管理员")).value()->flags, PermissionFlags{});

        // End and Home, pressed without Ctrl, are expected to reach the last and the first row,
        // and the form must follow these jumps as it follows single steps.
        QTest::keyClick(table, Qt::Key_End);
        QCOMPARE(child<QLineEdit>(w, "编_方案名称")->text(), QStringLiteral("仓库"));
        QVERIFY(child<QCheckBox>(w, "选_销售管理")->isChecked());
        QTest::keyClick(table, Qt::Key_Home);
        QCOMPARE(child<QLineEdit>(w, "编_方案名称")->text(), QStringLiteral("管理员"));
    }

    void theAccountFormFollowsTheKeyboard() {
        TestWorkspace tw;
        QVERIFY(tw.ws->schemes.add(QStringLiteral("前台"), forbidding({Permission::UserAdmin})));
        QVERIFY(tw.ws->accounts.add(QStringLiteral("小王"), QStringLiteral("1"),
                                    QStringLiteral("前台")));
        FakeContext ctx;
        UserAdminWindow w(ctx, *tw.session);
        w.show();
        auto* table = child<QTableView>(w, "表格_用户");
        // Row 0 is selected on purpose, so that a form which ignored the key press would still be
        // holding admin.
        w.selectRow(0);
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(child<QLineEdit>(w, "编_用户名")->text(), QStringLiteral("小王"));
        child<QLineEdit>(w, "编_密码")->setText(QStringLiteral("new"));
        child<QLineEdit>(w, "编_确认密码")->setText(QStringLiteral("new"));
        click(w, "按钮_修改密码");
        QCOMPARE(ctx.lastText(), QStringLiteral("密码修改成功!"));
        QCOMPARE(checkLogin(tw.ws->accounts, QStringLiteral("小王"), QStringLiteral("new")).outcome,
                 LoginOutcome::Ok);
        // The old password of admin still works, which proves that the change went to 小王 and not
        // to the row selected first.
        QCOMPARE(
            checkLogin(tw.ws->accounts, QStringLiteral("admin"), QStringLiteral("731")).outcome,
            LoginOutcome::Ok);
    }

    // Tabbing into the list makes a row current without the user choosing
    // it: what was typed stays, and no record is acted on.
    void focusAloneLeavesTheSchemeFormAlone() {
        TestWorkspace tw;
        FakeContext ctx;
        SchemeAdminWindow w(ctx, *tw.session);
        w.show();
        // Focus is only delivered inside the active window, and show() alone does not guarantee
        // that this window becomes active at once.
        QApplication::setActiveWindow(&w);
        // Typed before the focus moves. If the row that becomes current filled the form, this text
        // would be replaced by 管理员.
        child<QLineEdit>(w, "编_方案名称")->setText(QStringLiteral("新方案"));
        child<QTableView>(w, "表格_权限方案")->setFocus(Qt::TabFocusReason);
        QCOMPARE(child<QLineEdit>(w, "编_方案名称")->text(), QStringLiteral("新方案"));
        click(w, "按钮_保存");
        QCOMPARE(ctx.lastText(), QStringLiteral("请先选择权限方案!"));
    }

    void nobodyLocksTheShopOutOfSchemeAdministration() {
        TestWorkspace tw;
        AccountAdmin admin(tw.ws->accounts, tw.ws->schemes);
        const qint64 adminScheme = schemeId(tw, QStringLiteral("管理员"));
        // Losing scheme administration has its own result, separate from LastAdministrator, so the
        // window can name the right that would be lost.
        QCOMPARE(admin.setSchemeFlags(adminScheme, forbidding({Permission::SchemeAdmin})),
                 AdminResult::LastSchemeAdministrator);
        // Another scheme may lose it; an account may move to a scheme without it
        // while someone else keeps both rights.
        QVERIFY(tw.ws->schemes.add(QStringLiteral("店员"), forbidding({Permission::SchemeAdmin})));
        QCOMPARE(admin.addAccount(QStringLiteral("店长"), QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("管理员")),
                 AdminResult::Ok);
        const qint64 bossId = tw.ws->accounts.findFirst(QStringLiteral("店长")).value()->id;
        const qint64 adminId = tw.ws->accounts.findFirst(QStringLiteral("admin")).value()->id;
        // admin loses only scheme administration here, since 店员 still allows 用户管理. The refusals
        // that follow can therefore come only from the rule about scheme administration: a user
        // administrator would remain in either case.
        QCOMPARE(admin.changeScheme(adminId, QStringLiteral("店员")), AdminResult::Ok);
        // The last one with both rights may neither move nor go.
        QCOMPARE(admin.changeScheme(bossId, QStringLiteral("店员")),
                 AdminResult::LastSchemeAdministrator);
        QCOMPARE(admin.removeAccount(bossId), AdminResult::LastSchemeAdministrator);
        // A refused change must not be half done, so the stored scheme is read again after both
        // attempts.
        QCOMPARE(tw.ws->accounts.findFirst(QStringLiteral("店长")).value()->scheme,
                 QStringLiteral("管理员"));

        FakeContext ctx;
        SchemeAdminWindow w(ctx, *tw.session);
        // Repeats the first refusal through the window. Row 0 is 管理员, now used by 店长 alone, and
        // checking the box would forbid the right to the last person who has it.
        w.selectRow(0);
        child<QCheckBox>(w, "选_权限管理")->setChecked(true);
        click(w, "按钮_保存");
        QCOMPARE(ctx.lastText(), QStringLiteral("至少要保留一个有权限管理权限的用户!"));
        QCOMPARE(tw.ws->schemes.find(QStringLiteral("管理员")).value()->flags, PermissionFlags{});
    }

    // displayText() returns what the box paints, while text() would still return abc. Styles may
    // mask with another character, so the test insists on the asterisk.
    void passwordBoxesShowStars() {
        TestWorkspace tw;
        FakeContext ctx;
        UserAdminWindow w(ctx, *tw.session);
        auto* box = child<QLineEdit>(w, "编_密码");
        box->setText(QStringLiteral("abc"));
        QCOMPARE(box->displayText(), QStringLiteral("***"));
    }

    void renamingCarriesTheAccountsAndDeletingNeedsAnUnusedScheme() {
        TestWorkspace tw;
        FakeContext ctx;
        SchemeAdminWindow w(ctx, *tw.session);
        // Row 0 is 管理员, which admin uses. The deletion must fail for that reason, and the scheme
        // must still be there.
        w.selectRow(0);
        click(w, "按钮_删除");
        QCOMPARE(ctx.lastText(), QStringLiteral("还有用户使用这个权限方案，不能删除!"));
        QCOMPARE(tw.ws->schemes.schemes()->size(), 1);

        child<QLineEdit>(w, "编_方案名称")->setText(QStringLiteral("店长"));
        click(w, "按钮_改名");
        QCOMPARE(ctx.lastText(), QStringLiteral("修改成功!"));
        QCOMPARE(tw.ws->schemes.schemes()->front().name, QStringLiteral("店长"));
        // An account refers to its scheme by name. If the rename did not carry over, admin would
        // point to an unknown scheme, and that counts as having no rights.
        QCOMPARE(tw.ws->accounts.findFirst(QStringLiteral("admin")).value()->scheme,
                 QStringLiteral("店长"));

        // An unused scheme can go; a name cannot be taken twice.
        QVERIFY(tw.ws->schemes.add(QStringLiteral("临时"), {}));
        AccountAdmin admin(tw.ws->accounts, tw.ws->schemes);
        QCOMPARE(admin.renameScheme(schemeId(tw, QStringLiteral("临时")), QStringLiteral("店长")),
                 AdminResult::DuplicateName);
        // Looking the scheme up as 临时 still works, so the refused rename left the old name in
        // place.
        QCOMPARE(admin.removeScheme(schemeId(tw, QStringLiteral("临时"))), AdminResult::Ok);
        QCOMPARE(tw.ws->schemes.schemes()->size(), 1);
    }

    // The shop's details are kept with the other settings, fill the status
    // bar at once and head the printed forms.
    void shopDetailsAreSavedAndShown() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow main(ctx, *tw.session);
        // Fills the status bar with the state before the change, so the labels compared at the end
        // must have been updated by saving and not by this call.
        main.showSessionInStatusBar();
        QStringList shown;
        // Plays the user at each modal dialog: it notes what the form shows on opening, fills it
        // in, saves, and returns the dialog's result. Any other dialog is answered with 0. The
        // lambda refers to local variables, so it must not be called after this test returns.
        ctx.onModal = [&](QDialog* d) -> int {
            auto* w = qobject_cast<SettingsWindow*>(d);
            if (!w) return 0;
            shown << child<QLineEdit>(*w, "编_店铺名称")->text()
                  << child<QComboBox>(*w, "组_纸张")->currentText();
            child<QLineEdit>(*w, "编_店铺名称")->setText(QStringLiteral("顺达家电维修"));
            child<QLineEdit>(*w, "编_店铺地址")->setText(QStringLiteral("湖墅南路88号"));
            child<QLineEdit>(*w, "编_店铺电话")->setText(QStringLiteral("0571-88886666"));
            child<QPlainTextEdit>(*w, "编_保修条款")->setPlainText(QStringLiteral("保修三个月"));
            child<QComboBox>(*w, "组_纸张")->setCurrentIndex(3);
            click(*w, "按钮_保存");
            return w->result();
        };
        main.menuAction(QStringLiteral("软件设置"))->trigger();
        // One pair of values means the dialog opened once. The values are the defaults, an empty
        // name and A4, since nothing has been saved yet.
        QCOMPARE(shown, (QStringList{QString(), QStringLiteral("A4")}));
        QCOMPARE(ctx.lastText(), QStringLiteral("保存成功!"));
        const ShopDetails shop = readShopDetails(tw.ws->paths.settingsFile());
        QCOMPARE(shop.name, QStringLiteral("顺达家电维修"));
        QCOMPARE(shop.terms, QStringLiteral("保修三个月"));
        // The handler chose the paper by index 3. This ties that position in the list to Roll58,
        // so reordering the entries would be noticed.
        QCOMPARE(shop.paper, Paper::Roll58);
        const QStringList parts{"顺达家电维修", "0571-88886666", "湖墅南路88号"};
        // The labels are numbered 5, 7 and 9 and hold name, telephone and address, in that order.
        // The form was filled with the address before the telephone.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(main.findChild<QLabel*>(QStringLiteral("状态条1_%1").arg(5 + 2 * i))->text(),
                     parts[i]);
    }

    void settingsWriteTheSwitchesAndRates() {
        TestWorkspace tw;
        const QString ini = tw.ws->paths.settingsFile();
        // Written before the window opens, so the check at the end can tell whether saving the
        // form damaged a date that the form does not offer.
        QVERIFY(writeLastSettlement(ini, QDateTime(QDate(2011, 1, 31), QTime(18, 0))));
        FakeContext ctx;
        SettingsWindow w(ctx, *tw.session);
        QCOMPARE(w.windowTitle(), QStringLiteral("软件设置"));
        // Defaults: everything on, both rates 0.1.
        for (const char* box : {"选_启用工资结算", "选_基本工资", "选_维修提成", "选_销售提成"})
            QVERIFY2(child<QCheckBox>(w, box)->isChecked(), box);
        QCOMPARE(child<QLineEdit>(w, "编_维修提成比例")->text(), QStringLiteral("0.1"));

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QLineEdit>(w, "编_维修提成比例")->setText(QStringLiteral("1.5"));
        click(w, "按钮_保存");
        QCOMPARE(ctx.lastText(), QStringLiteral("提成比例应为0到1之间的小数!"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("编_维修提成比例"));
        // 1.5 lies outside 0 to 1, so the whole save is refused. The file still yields the
        // default, not the rejected number.
        QCOMPARE(readPaySettings(ini).mcwx, QStringLiteral("0.1"));  // nothing saved

        // Full-width digits, as a Chinese input method produces them, are accepted and must reach
        // the file as plain 0.15.
        child<QLineEdit>(w, "编_维修提成比例")->setText(QStringLiteral("０.１５"));
        child<QLineEdit>(w, "编_销售提成比例")->setText(QStringLiteral("0.05"));
        child<QCheckBox>(w, "选_启用工资结算")->setChecked(false);
        child<QCheckBox>(w, "选_销售提成")->setChecked(false);
        // Signatures and photos: a pickup waits for a signature (default no),
        // the repair order shows two photos (default four).
        QVERIFY(!child<QCheckBox>(w, "选_取机须签名")->isChecked());
        QCOMPARE(child<QSpinBox>(w, "编_维修单照片数")->value(), 4);
        child<QCheckBox>(w, "选_取机须签名")->setChecked(true);
        child<QSpinBox>(w, "编_维修单照片数")->setValue(2);
        QCOMPARE(child<QComboBox>(w, "组_配件标签")->currentText(), QStringLiteral("40×30mm"));
        // None of the three values chosen here and below is the default, so a setting that was not
        // saved shows up when the file is read back.
        child<QComboBox>(w, "组_配件标签")->setCurrentText(QStringLiteral("A4 4×10"));
        child<QComboBox>(w, "组_机器标签")->setCurrentText(QStringLiteral("50×30mm"));
        // Warranty days by kind (90 each, none for 无保修) and filing new
        // customers at intake (on).
        QCOMPARE(child<QSpinBox>(w, "编_保修天数_保内")->value(), 90);
        QCOMPARE(child<QSpinBox>(w, "编_保修天数_无保修")->value(), 0);
        QVERIFY(child<QCheckBox>(w, "选_登记加入客户")->isChecked());
        child<QSpinBox>(w, "编_保修天数_维修保修")->setValue(180);
        child<QCheckBox>(w, "选_登记加入客户")->setChecked(false);
        click(w, "按钮_保存");
        QCOMPARE(ctx.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(w.result(), int(QDialog::Accepted));

        // Reads the file directly instead of through readPaySettings, which pins the section, the
        // keys and the words 真 and 假. A key that is missing shows up as a question mark.
        IniFile file(ini);
        QVERIFY(file.load());
        auto gzz = [&](const char* key) {
            return file.value(QStringLiteral("gzz"), QString::fromUtf8(key), QStringLiteral("?"));
        };
        QCOMPARE(gzz("sfqy"), QStringLiteral("假"));
        QCOMPARE(gzz("jbgz"), QStringLiteral("真"));
        QCOMPARE(gzz("mcwxlr"), QStringLiteral("真"));
        QCOMPARE(gzz("mcwx"), QStringLiteral("0.15"));
        QCOMPARE(gzz("mcxslr"), QStringLiteral("假"));
        QCOMPARE(gzz("mcxs"), QStringLiteral("0.05"));
        QVERIFY(readClerkSettings(ini).pickupSignatureRequired);
        QCOMPARE(readShopDetails(ini).photosOnRepairOrder, 2);
        QCOMPARE(readShopDetails(ini).partLabelStock, QStringLiteral("A4 4×10"));
        QCOMPARE(readShopDetails(ini).machineLabelStock, QStringLiteral("50×30mm"));
        QCOMPARE(readClerkSettings(ini).warrantyDaysFor(QStringLiteral("维修保修")), 180);
        QCOMPARE(readClerkSettings(ini).warrantyDaysFor(QStringLiteral("保内")), 90);
        QCOMPARE(readClerkSettings(ini).warrantyDaysFor(QStringLiteral("无保修")), 0);
        // A kind typed by hand matches none of the configured ones and falls back to 90 days, not
        // to 0.
        QCOMPARE(readClerkSettings(ini).warrantyDaysFor(QStringLiteral("手写的")), 90);
        QVERIFY(!readClerkSettings(ini).addCustomersAtIntake);
        // The last settlement date is not touched.
        QCOMPARE(readPaySettings(ini).lastSettlement, QDateTime(QDate(2011, 1, 31), QTime(18, 0)));
        // The running session keeps what it read at login.
        QVERIFY(tw.session->pay.settlementEnabled());
    }

    void forbiddenWindowsDoNotOpen() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        // With full rights each of the three opens and its title is recorded. Without this part,
        // the empty lists at the end could just as well mean that nothing is ever recorded.
        w.menuAction(QStringLiteral("用户管理"))->trigger();
        w.menuAction(QStringLiteral("权限管理"))->trigger();
        w.menuAction(QStringLiteral("软件设置"))->trigger();
        QCOMPARE(ctx.modalTitles,
                 (QStringList{QStringLiteral("用户管理"), QStringLiteral("权限管理"),
                              QStringLiteral("软件设置")}));

        ctx.modalTitles.clear();
        // The flags change after the window was built, so openFeature has to look at the session's
        // current flags. 软件设置 is expected to stay closed under these four as well.
        tw.session->flags = forbidding({Permission::UserAdmin, Permission::SchemeAdmin,
                                        Permission::Backup, Permission::Restore});
        // Called directly, as a stale shortcut might; the disabled menu is not the only guard.
        w.openFeature(QStringLiteral("用户管理"));
        w.openFeature(QStringLiteral("权限管理"));
        w.openFeature(QStringLiteral("软件设置"));
        w.openFeature(QStringLiteral("数据备份"));
        w.openFeature(QStringLiteral("数据恢复"));
        // The refusal is silent: no window, no file dialog and no message either.
        QVERIFY(ctx.modalTitles.isEmpty());
        QVERIFY(ctx.fileDialogs.isEmpty());
        QVERIFY(ctx.messages.isEmpty());
    }
};

// Creates the application object the widgets need and runs the slots. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(AdminTest)
#include "admin_test.moc"
