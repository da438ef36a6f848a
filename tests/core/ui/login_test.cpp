/*
 * Checks the login rules by calling rs::checkLogin directly, then through a LoginWindow driven by
 * clicks and keys. The direct tests compare the returned outcome; the window tests read messages
 * from a FakeContext and use the loggedIn signal as the sign of success. Each test builds its own
 * TestWorkspace and counts on its accounts holding admin, with password 731 and scheme 管理员.
 */
#include "core/Login.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "FakeContext.h"
#include "TestWorkspace.h"
#include "core/ui/LoginWindow.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::TestWorkspace;

// The outcome column passes through Qt's meta-type system in addColumn and QFETCH. The macro has
// to stand at global scope, ahead of those uses.
Q_DECLARE_METATYPE(rs::LoginOutcome)

class LoginTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test pairs this with checkLogin by the _data suffix and runs checkLogin once for each
    // row.
    void checkLogin_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<LoginOutcome>("outcome");
        QTest::newRow("empty name") << ""
                                    << "731" << LoginOutcome::EmptyName;
        QTest::newRow("empty password") << "admin"
                                        << "" << LoginOutcome::EmptyPassword;
        // The name is judged before the password, so two empty entries give EmptyName.
        QTest::newRow("both empty") << ""
                                    << "" << LoginOutcome::EmptyName;
        // The empty check sees the name as typed: three blanks pass it and fail only at the
        // lookup. Trimming before that check would turn this row into EmptyName.
        QTest::newRow("spaces only pass the first check") << "   "
                                                          << "731" << LoginOutcome::UnknownUser;
        QTest::newRow("unknown user") << "boss"
                                      << "731" << LoginOutcome::UnknownUser;
        QTest::newRow("name case matters") << "Admin"
                                           << "731" << LoginOutcome::UnknownUser;
        QTest::newRow("wrong password") << "admin"
                                        << "732" << LoginOutcome::WrongPassword;
        // Blanks in a password count: " 731" does not match "731", though a padded name is
        // accepted below.
        QTest::newRow("password blanks kept") << "admin"
                                              << " 731" << LoginOutcome::WrongPassword;
        QTest::newRow("right") << "admin"
                               << "731" << LoginOutcome::Ok;
        QTest::newRow("ascii and full-width spaces around the name") << " 　admin　 "
                                                                     << "731" << LoginOutcome::Ok;
    }
    void checkLogin() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(LoginOutcome, outcome);
        TestWorkspace tw;
        // The rs:: is needed because inside the class the plain name finds the test slot.
        const LoginResult r = rs::checkLogin(tw.ws->accounts, name, password);
        QCOMPARE(r.outcome, outcome);
        if (outcome == LoginOutcome::Ok) {
            // The padded row also expects "admin", so the result must not carry the name as typed.
            QCOMPARE(r.user, QStringLiteral("admin"));
            QCOMPARE(r.scheme, QStringLiteral("管理员"));
        }
    }

    void passwordLetterCase() {
        TestWorkspace tw;
        QVERIFY(tw.ws->accounts.add(QStringLiteral("clerk"), QStringLiteral("Secret"),
                                    QStringLiteral("管理员")));
        QCOMPARE(rs::checkLogin(tw.ws->accounts, QStringLiteral("clerk"), QStringLiteral("secret"))
                     .outcome,
                 LoginOutcome::WrongPassword);
        QCOMPARE(rs::checkLogin(tw.ws->accounts, QStringLiteral("clerk"), QStringLiteral("Secret"))
                     .outcome,
                 LoginOutcome::Ok);
    }

    void onlyTheFirstOfTwoSameNamesLogsIn() {
        TestWorkspace tw;
        // Adding a name that already exists succeeds. The lookup then stops at the first admin, so
        // 999, which belongs to the second, counts as a wrong password.
        QVERIFY(tw.ws->accounts.add(QStringLiteral("admin"), QStringLiteral("999"),
                                    QStringLiteral("前台")));
        QCOMPARE(
            rs::checkLogin(tw.ws->accounts, QStringLiteral("admin"), QStringLiteral("999")).outcome,
            LoginOutcome::WrongPassword);
        QCOMPARE(
            rs::checkLogin(tw.ws->accounts, QStringLiteral("admin"), QStringLiteral("731")).scheme,
            QStringLiteral("管理员"));
    }

    void passwordsAreStoredHashed() {
        TestWorkspace tw;
        const auto a = tw.ws->accounts.findFirst(QStringLiteral("admin")).value();
        // A failed QVERIFY leaves the test, so the lines below never dereference a missing
        // account.
        QVERIFY(a);
        QVERIFY(a->passwordHash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!a->passwordHash.contains(QStringLiteral("731")));
    }

    void windowMessagesAndFocus() {
        TestWorkspace tw;
        FakeContext ctx;
        LoginWindow w(ctx, tw.ws->accounts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("禾川维修工具箱"));
        QCOMPARE(w.userBox()->count(), 1);
        QCOMPARE(w.userBox()->itemText(0), QStringLiteral("admin"));
        // The name is offered in the list but not preselected, which is why the first click below
        // meets an empty name.
        QCOMPARE(w.userBox()->currentText(), QString());
        QSignalSpy spy(&w, &LoginWindow::loggedIn);
        auto* login = w.findChild<QPushButton*>(QStringLiteral("按钮_登陆"));
        QCOMPARE(login->text(), QStringLiteral("登 录"));

        login->click();
        QCOMPARE(ctx.lastText(), QStringLiteral("请输入用户名!"));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("信息："));
        QCOMPARE(ctx.messages.last().icon, MsgIcon::None);
        QVERIFY(w.userBox()->hasFocus());

        w.userBox()->setEditText(QStringLiteral("admin"));
        login->click();
        QCOMPARE(ctx.lastText(), QStringLiteral("请输入密码!"));
        QVERIFY(w.passwordBox()->hasFocus());

        w.passwordBox()->setText(QStringLiteral("7"));
        login->click();
        QCOMPARE(ctx.lastText(), QStringLiteral("密码错误!"));
        QCOMPARE(w.passwordBox()->text(), QStringLiteral("7"));  // entries unchanged

        // The password is still the wrong "7", yet the name is what gets reported, since it is
        // checked first.
        w.userBox()->setEditText(QStringLiteral("nobody"));
        login->click();
        QCOMPARE(ctx.lastText(), QStringLiteral("用户名错误!"));
        QCOMPARE(spy.count(), 0);
    }

    void passwordHelpBalloonStaysOpenAfterTheClick() {
        TestWorkspace tw;
        FakeContext ctx;
        LoginWindow w(ctx, tw.ws->accounts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* help = w.findChild<QLabel*>(QStringLiteral("标签3"));
        QCOMPARE(help->text(), QStringLiteral("登陆密码？"));
        QTest::mousePress(help, Qt::LeftButton);
        QTest::mouseRelease(help, Qt::LeftButton);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("<font color=blue>初始账号：admin 初始密码：731</font><br><hr><br>"
                                "进去系统可到用户管理中修改或添加用户。"));
    }

    void enterLogsInFromThePasswordBoxOnly() {
        TestWorkspace tw;
        FakeContext ctx;
        LoginWindow w(ctx, tw.ws->accounts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy spy(&w, &LoginWindow::loggedIn);
        // Both entries are already good for a login, so a count of 0 after Enter in the name box
        // shows that the key itself triggers nothing there.
        w.userBox()->setEditText(QStringLiteral(" admin "));
        w.passwordBox()->setText(QStringLiteral("731"));

        w.userBox()->setFocus();
        QTest::keyClick(w.userBox()->lineEdit(), Qt::Key_Return);
        QCOMPARE(spy.count(), 0);
        QVERIFY(ctx.messages.isEmpty());
        // By default an editable QComboBox appends typed text on Return; " admin " would have made
        // the count 2.
        QCOMPARE(w.userBox()->count(), 1);  // Enter did not add the typed name to the list

        QTest::keyClick(w.passwordBox(), Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        // The first argument of the first emission holds the result, with the blanks around the
        // name gone.
        const auto r = spy.first().first().value<LoginResult>();
        QCOMPARE(r.user, QStringLiteral("admin"));
    }
};

QTEST_MAIN(LoginTest)
#include "login_test.moc"
