// Pay settlement: the pay rules with the pay settings, the once-a-day guard,
// the wage row, the date kept in memory and in soft.ini, and every way the
// settlement must leave nothing behind when it is not stored.
#include "people/Payroll.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include "FakeContext.h"
#include "PeopleFixture.h"
#include "TestWorkspace.h"
#include "core/PaySettings.h"
#include "people/ui/StaffWindow.h"

using namespace rs;
using namespace rs::test;

namespace {

const QString kRepair = QStringLiteral("维修业务");
const QString kSales = QStringLiteral("销售业务");

// A staff window whose settle button is pressed with the confirmation answered.
struct Window {
    FakeContext ctx;
    StaffWindow w;
    explicit Window(TestWorkspace& tw) : w(ctx, *tw.session) { w.show(); }
    QString settle(MsgResult answer = MsgResult::Ok) {
        ctx.answers.enqueue(answer);
        press(w, u"超级按钮2");
        return ctx.lastText();
    }
    QTableView* grid() { return child<QTableView>(w, u"员工表格"); }
    void search(const QString& name) {
        child<QComboBox>(w, u"组_员工查找")->setCurrentIndex(1);
        edit(w, u"编_员工查找")->setText(name);
        press(w, u"按_员工查找");
    }
};

// The shop of the worked example: 张三 is a 技术员 (1500) with repair income
// of 100 and 250 and sales income of 80; 李四 a 店长 (3000) with 200 of sales.
void exampleShop(TestWorkspace& tw) {
    // As at login: no soft.ini yet, so the defaults (last settled 2010-1-1).
    tw.session->pay = readPaySettings(tw.session->paths().settingsFile());
    addTitle(tw, QStringLiteral("店长"), 3000);
    addTitle(tw, QStringLiteral("技术员"), 1500.7);
    addEmployee(tw, 1, QStringLiteral("张三"), 1);
    addEmployee(tw, 2, QStringLiteral("李四"), 0);
    addIncome(tw, QStringLiteral("张三"), kRepair, 100);
    addIncome(tw, QStringLiteral("张三"), kRepair, 250);
    addIncome(tw, QStringLiteral("张三"), kSales, 80);
    addIncome(tw, QStringLiteral("李四"), kSales, 200);
    addIncome(tw, QStringLiteral("离职的"), kRepair, 500);  // no longer on the staff
}

qint64 unsettled(TestWorkspace& tw) {
    return count(tw, QStringLiteral("SELECT count(*) FROM \"日常收支\" WHERE \"是否结算\" = 0"));
}

qint64 wageRows(TestWorkspace& tw) {
    return count(
        tw, QStringLiteral("SELECT count(*) FROM \"日常收支\" WHERE \"收入类型\" = '工资支出'"));
}

double wagesBooked(TestWorkspace& tw) {
    return tw
        .scalar(QStringLiteral("SELECT \"金额\" FROM \"日常收支\" WHERE \"收入类型\" = '工资支出'"))
        .toDouble();
}

QString iniDate(TestWorkspace& tw) {
    return readPaySettings(tw.session->paths().settingsFile()).lastSettlement.toString(Qt::ISODate);
}

void writeIni(TestWorkspace& tw, const QByteArray& text) {
    QFile f(tw.session->paths().settingsFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

}  // namespace

class PayrollTest : public QObject {
    Q_OBJECT
  private slots:
    void payFollowsTheSettings_data() {
        QTest::addColumn<QString>("jbgz");
        QTest::addColumn<QString>("mcwxlr");
        QTest::addColumn<QString>("mcxslr");
        QTest::addColumn<QString>("mcwx");
        QTest::addColumn<QString>("text");
        QTest::newRow("all on") << "真"
                                << "真"
                                << "真"
                                << "0.1"
                                << "张三 基本工资:1500元,维修提成:35元,销售提成:8元,合计:1543";
        QTest::newRow("jbgz not exactly 真")
            << "是"
            << "真"
            << "真"
            << "0.1"
            << "张三 基本工资:0元,维修提成:35元,销售提成:8元,合计:43";
        QTest::newRow("repair only, rate 0.05")
            << "真"
            << "真"
            << "假"
            << "0.05"
            << "张三 基本工资:1500元,维修提成:17.5元,销售提成:0元,合计:1517.5";
        QTest::newRow("no commissions")
            << "真"
            << "假"
            << "否"
            << "0.1"
            << "张三 基本工资:1500元,维修提成:0元,销售提成:0元,合计:1500";
        QTest::newRow("unreadable rate")
            << "真"
            << "真"
            << "真"
            << "abc"
            << "张三 基本工资:1500元,维修提成:0元,销售提成:8元,合计:1508";
    }
    void payFollowsTheSettings() {
        QFETCH(QString, jbgz);
        QFETCH(QString, mcwxlr);
        QFETCH(QString, mcxslr);
        QFETCH(QString, mcwx);
        QFETCH(QString, text);
        TestWorkspace tw;
        exampleShop(tw);
        addIncome(tw, QStringLiteral("张三"), kRepair, 1000, true);  // settled before
        PaySettings& pay = tw.session->pay;
        pay.jbgz = jbgz;
        pay.mcwxlr = mcwxlr;
        pay.mcxslr = mcxslr;
        pay.mcwx = mcwx;
        Window w(tw);
        clickRow(w.grid(), 0);
        QCOMPARE(shownText(w.w, u"工资"), text);
    }

    void baseSalaryNeedsAKnownTitle() {
        TestWorkspace tw;
        Payroll payroll(tw.db(), tw.session->pay, tw.session->paths().settingsFile());
        const QVector<JobTitle> titles{{QStringLiteral("店长"), 3000},
                                       {QStringLiteral("技术员"), 1500},
                                       {QStringLiteral("技术员"), 99}};
        QCOMPARE(payroll.baseSalary(QStringLiteral("技术员"), titles), 1500);  // the first match
        QCOMPARE(payroll.baseSalary(QStringLiteral("技术员 "), titles), 0);    // exact text only
        QCOMPARE(payroll.baseSalary(QString(), titles), 0);
        QCOMPARE(payroll.baseSalary(QStringLiteral("学徒"), titles), 0);
    }

    void settlesEveryoneListed() {
        TestWorkspace tw;
        exampleShop(tw);
        Window w(tw);
        QCOMPARE(w.settle(MsgResult::Cancel),
                 QStringLiteral("确定要结算所有员工工资吗？发放工资的费用将会写入日常收支中。"));
        QCOMPARE(w.ctx.messages.last().icon, MsgIcon::Question);
        QCOMPARE(w.ctx.messages.last().buttons, MsgButtons::OkCancel);
        QCOMPARE(wageRows(tw), 0);

        QCOMPARE(w.settle(), QStringLiteral("结算完毕！"));
        // 1543 for 张三, 3000 + 20 for 李四.
        QSqlQuery row = tw.db().query(
            QStringLiteral("SELECT \"单据编号\", \"日期\", \"类型\", \"客户\", \"金额\", \"备注\", "
                           "\"收入编号\", \"员工\", \"是否结算\" FROM \"日常收支\" "
                           "WHERE \"收入类型\" = '工资支出'"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("RC-2011-2-17工资"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("2011-02-17 00:00:00"));
        QCOMPARE(row.value(2).toInt(), 1);
        QCOMPARE(row.value(3).toString(), QStringLiteral("工资支出"));
        QCOMPARE(row.value(4).toDouble(), 4563.0);
        QCOMPARE(row.value(5).toString(), QStringLiteral("工资支出"));
        QCOMPARE(row.value(6).toString(), QString());
        QCOMPARE(row.value(7).toString(), QString());
        QCOMPARE(row.value(8).toInt(), 0);
        QVERIFY(!row.next());
        // Only the rows of listed names are settled.
        QCOMPARE(unsettled(tw), 2);  // 离职的 and the wage row itself
        QCOMPARE(tw.session->pay.lastSettlement, w.ctx.clock);
        QCOMPARE(iniDate(tw), QStringLiteral("2011-02-17T15:30:20"));

        // Settled rows are never counted again.
        clickRow(w.grid(), 0);
        QCOMPARE(shownText(w.w, u"工资"),
                 QStringLiteral("张三 基本工资:1500元,维修提成:0元,销售提成:0元,合计:1500"));
        // A second settlement the same day is refused before asking.
        const int shown = w.ctx.messages.size();
        QCOMPARE(w.settle(), QStringLiteral("今天你已经结算过工资了！"));
        QCOMPARE(w.ctx.messages.size(), shown + 1);
        QCOMPARE(wageRows(tw), 1);
    }

    void commissionsOffStillSettleTheRows() {
        TestWorkspace tw;
        exampleShop(tw);
        tw.session->pay.mcwxlr = QStringLiteral("假");
        tw.session->pay.mcxslr = QStringLiteral("假");
        tw.session->pay.jbgz = QStringLiteral("否");
        addIncome(tw, QStringLiteral("张三"), QStringLiteral("手工"), 70);
        Window w(tw);
        QCOMPARE(w.settle(), QStringLiteral("结算完毕！"));
        QCOMPARE(wagesBooked(tw), 0.0);
        // Every row credited to a listed name, of any kind.
        QCOMPARE(
            count(tw, QStringLiteral("SELECT count(*) FROM \"日常收支\" "
                                     "WHERE \"员工\" IN ('张三', '李四') AND \"是否结算\" = 0")),
            0);
    }

    // 全部发放工资 settles every employee whatever the grid lists: 张三
    // 1500 + 35 + 8, 李四 3000 + 20; only the former employee's row and the
    // wage row stay unsettled.
    void settlesEveryoneWhateverTheList_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("everyone") << "";
        QTest::newRow("search 李四") << "李四";
        QTest::newRow("search with no result") << "无此人";
    }
    void settlesEveryoneWhateverTheList() {
        QFETCH(QString, list);
        TestWorkspace tw;
        exampleShop(tw);
        Window w(tw);
        if (!list.isEmpty()) w.search(list);
        QCOMPARE(w.settle(), QStringLiteral("结算完毕！"));
        QCOMPARE(wagesBooked(tw), 4563.0);
        QCOMPARE(unsettled(tw), 2);
        QCOMPARE(w.settle(), QStringLiteral("今天你已经结算过工资了！"));
        QCOMPARE(wageRows(tw), 1);
    }

    // An expense row of a commission's kind (a deleted sale whose income was
    // settled) takes its commission back.
    void aReversedIncomeTakesItsCommissionBack() {
        TestWorkspace tw;
        exampleShop(tw);
        tw.exec(
            QStringLiteral("INSERT INTO \"日常收支\" (\"单据编号\", \"类型\", \"金额\", "
                           "\"收入类型\", \"员工\") VALUES ('RC-2011-2-2XS', 1, 30, ?, '张三')"),
            {kSales});
        Payroll payroll(tw.db(), tw.session->pay, tw.session->paths().settingsFile());
        const auto pay = payroll.pay({QStringLiteral("张三"), QStringLiteral("技术员")}, {});
        QVERIFY(pay);
        QCOMPARE(pay->sales, 5.0);  // (80 − 30) × 0.1
        QCOMPARE(pay->repair, 35.0);
    }

    void oncePerDayAcrossRestartsAndLostSettings() {
        TestWorkspace tw;
        exampleShop(tw);
        {
            Window w(tw);
            QCOMPARE(w.settle(), QStringLiteral("结算完毕！"));
        }
        // A new login reads soft.ini again.
        tw.session->pay = readPaySettings(tw.session->paths().settingsFile());
        QCOMPARE(tw.session->pay.lastSettlement.date(), QDate(2011, 2, 17));
        {
            Window w(tw);
            QCOMPARE(w.settle(), QStringLiteral("今天你已经结算过工资了！"));
        }
        // Without soft.ini the defaults say 2010-1-1, but the day's wage row is there.
        QVERIFY(QFile::remove(tw.session->paths().settingsFile()));
        tw.session->pay = readPaySettings(tw.session->paths().settingsFile());
        QCOMPARE(tw.session->pay.lastSettlement.date(), QDate(2010, 1, 1));
        Window w(tw);
        QCOMPARE(w.settle(), QStringLiteral("今天你已经结算过工资了！"));
        QCOMPARE(wageRows(tw), 1);
        // The next day is open again.
        w.ctx.clock = w.ctx.clock.addDays(1);
        QCOMPARE(w.settle(), QStringLiteral("结算完毕！"));
        QCOMPARE(wageRows(tw), 2);
    }

    void failedWageRowLeavesEverythingAsItWas() {
        TestWorkspace tw;
        exampleShop(tw);
        writeIni(tw, "[上次]\ndate=2011年2月16日9时\n");
        tw.session->pay = readPaySettings(tw.session->paths().settingsFile());
        QVERIFY(tw.refuse(QStringLiteral("拒绝工资"),
                          QStringLiteral("BEFORE INSERT ON \"日常收支\""),
                          QStringLiteral("NEW.\"收入类型\" = '工资支出'")));
        Window w(tw);
        QCOMPARE(w.settle(), QStringLiteral("错误了！"));
        QCOMPARE(unsettled(tw), 5);
        QCOMPARE(wageRows(tw), 0);
        QCOMPARE(tw.session->pay.lastSettlement, QDateTime(QDate(2011, 2, 16), QTime(9, 0)));
        QCOMPARE(iniDate(tw), QStringLiteral("2011-02-16T09:00:00"));

        // Once the fault is gone the day can be settled.
        QVERIFY(tw.allow(QStringLiteral("拒绝工资")));
        QCOMPARE(w.settle(), QStringLiteral("结算完毕！"));
    }

    void failedMarkingRollsBack() {
        TestWorkspace tw;
        exampleShop(tw);
        QVERIFY(tw.refuse(QStringLiteral("拒绝结算"),
                          QStringLiteral("BEFORE UPDATE ON \"日常收支\""),
                          QStringLiteral("NEW.\"员工\" = '李四'")));
        Window w(tw);
        QCOMPARE(w.settle(), QStringLiteral("出错了！"));
        QCOMPARE(unsettled(tw), 5);  // 张三's rows, marked first, are back too
        QCOMPARE(wageRows(tw), 0);
        QCOMPARE(tw.session->pay.lastSettlement.date(), QDate(2010, 1, 1));
    }

    // The settlement is the database's: soft.ini that cannot be written
    // (a folder stands in its place) does not undo a booked settlement, and
    // the day's wage row still guards the day.
    void unwritableSettingsStillSettleOnce() {
        TestWorkspace tw;
        exampleShop(tw);
        QVERIFY(QDir().mkpath(tw.session->paths().settingsFile()));
        Window w(tw);
        QCOMPARE(w.settle(), QStringLiteral("结算完毕！"));
        QCOMPARE(unsettled(tw), 2);
        QCOMPARE(wageRows(tw), 1);
        QCOMPARE(tw.session->pay.lastSettlement.date(), QDate(2011, 2, 17));
        tw.session->pay = readPaySettings(tw.session->paths().settingsFile());
        QCOMPARE(w.settle(), QStringLiteral("今天你已经结算过工资了！"));
        QCOMPARE(wageRows(tw), 1);
    }

    // A commit that fails books nothing and writes no date.
    void failedCommitWritesNoDate() {
        RS_SQLITE_ONLY("a reader of the file holding off the commit");
        TestWorkspace tw;
        exampleShop(tw);
        writeIni(tw, "; kept by hand\n[gzz]\nmcwx=0.1\n");
        const QByteArray before = [&] {
            QFile f(tw.session->paths().settingsFile());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // A reader in another connection keeps the commit from taking the file.
        QVERIFY(tw.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
        {
            QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
            reader.setDatabaseName(tw.db().path());
            QVERIFY(reader.open());
            QSqlQuery q(reader);
            QVERIFY(q.exec("BEGIN"));
            QVERIFY(q.exec("SELECT count(*) FROM \"日常收支\""));
            QVERIFY(q.next());
            Window w(tw);
            QCOMPARE(w.settle(), QStringLiteral("错误了！"));
            q.finish();
            QVERIFY(q.exec("ROLLBACK"));
            reader.close();
        }
        QSqlDatabase::removeDatabase("reader");
        QCOMPARE(unsettled(tw), 5);
        QCOMPARE(wageRows(tw), 0);
        QCOMPARE(tw.session->pay.lastSettlement.date(), QDate(2010, 1, 1));
        QFile f(tw.session->paths().settingsFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void sameNamePaysCommissionsOnce() {
        TestWorkspace tw;
        addTitle(tw, QStringLiteral("店长"), 3000);
        addTitle(tw, QStringLiteral("技术员"), 1500);
        addEmployee(tw, 1, QStringLiteral("张三"), 1);
        addEmployee(tw, 2, QStringLiteral("张三"), 0);
        addIncome(tw, QStringLiteral("张三"), kRepair, 100);
        Window w(tw);
        // Both show the shared commission.
        for (int row : {0, 1}) {
            clickRow(w.grid(), row);
            QVERIFY(shownText(w.w, u"工资").contains(QStringLiteral("维修提成:10元")));
        }
        QCOMPARE(w.settle(), QStringLiteral("结算完毕！"));
        QCOMPARE(wagesBooked(tw), 4510.0);  // 1500 + 10, then 3000 + 0
    }

    void wagesMustBeUsableAmounts() {
        TestWorkspace tw;
        exampleShop(tw);
        tw.session->pay.mcwx = QStringLiteral("1e300");
        addIncome(tw, QStringLiteral("张三"), kRepair, 1e300);
        Window w(tw);
        QCOMPARE(w.settle(), QStringLiteral("金额超出范围！"));
        QCOMPARE(wageRows(tw), 0);
        QCOMPARE(unsettled(tw), 6);
        QCOMPARE(tw.session->pay.lastSettlement.date(), QDate(2010, 1, 1));
    }
};

QTEST_MAIN(PayrollTest)
#include "payroll_test.moc"
