// Warranties and the customer's history through the windows: the
// registration finds the customer's earlier jobs and a machine still under
// warranty, links the new job and files the customer; the processing window
// proposes the warranty's end by its kind, takes a change before the pickup
// and keeps an inherited end; the receipt prints it.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "app/Dashboard.h"
#include "app/Pickers.h"
#include "core/ClerkSettings.h"
#include "core/Session.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"
#include "jobs/JobWarranty.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobPrintForms.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/RegistrationWindow.h"
#include "widgets/ChoiceBox.h"

using namespace rs;
using test::child;
using test::clickButton;
using test::edit;

namespace {

const QDate kToday(2011, 2, 17);  // the fake context's

// 王芳's washing machine, job 15, picked up ten days ago with a warranty to
// the end of April.
bool earlierJob(test::TestWorkspace& w) {
    Job j;
    j.number = 15;
    j.customer = QStringLiteral("王芳");
    j.phone = QStringLiteral("0215555");
    j.mobile = QStringLiteral("13900001111");
    j.email = QStringLiteral("wf@example.com");
    j.address = QStringLiteral("中山路1号");
    j.brand = QStringLiteral("海尔");
    j.machine = QStringLiteral("洗衣机");
    j.model = QStringLiteral("XQB60");
    j.serial = QStringLiteral("SN-77");
    j.intakeTime = QDateTime(kToday.addDays(-14), QTime(9, 0));
    j.appointment = j.intakeTime;
    return JobStore(w.db()).insert(j) &&
           JobSettlement(w.db()).pickup({15, 0, 50, 0, QDate(2011, 4, 30)},
                                        QDateTime(kToday.addDays(-10), QTime(16, 0)));
}

QComboBox* combo(QWidget& w, const char16_t* name) { return child<QComboBox>(w, name); }

void setSettings(test::TestWorkspace& w, const std::function<void(ClerkSettings&)>& change) {
    const QString ini = w.session->paths().settingsFile();
    ClerkSettings s = readClerkSettings(ini);
    change(s);
    QVERIFY(writeClerkSettings(ini, s));
}

}  // namespace

class WarrantyWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // The clerk types the phone: the history shows beside the form, the
    // machine under warranty is named; Enter on the earlier job fills the
    // form, and 登记 links the new job and keeps the customer on file once.
    void registrationFindsTheHistoryAndTheWarranty() {
        test::TestWorkspace w;
        QVERIFY(earlierJob(w));
        test::FakeContext ctx;
        RegistrationWindow win(ctx, *w.session);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        const int narrow = win.width();
        auto* panel = child<QWidget>(win, u"框_客户历史");
        auto* list = child<QTableWidget>(win, u"表_客户历史");
        auto* notice = child<QLabel>(win, u"标_返修提示");
        QVERIFY(!panel->isVisible());
        QTest::keyClicks(edit(win, u"编_电话"), QStringLiteral("13900001111"));
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(win.width() > narrow);
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("YW-15"));
        QCOMPARE(list->item(0, 4)->text(), QStringLiteral("已完成 · 保修至2011-4-30"));
        // The phone alone is no machine: nothing under warranty yet.
        QVERIFY(!notice->isVisible());

        // F9 goes to the list, Esc back to the form, F9 and Enter fill it.
        QTest::keyClick(&win, Qt::Key_F9);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(win.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(win, u"编_姓名")));
        QTest::keyClick(&win, Qt::Key_F9);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(edit(win, u"编_姓名")->text(), QStringLiteral("王芳"));
        QCOMPARE(edit(win, u"编_电话")->text(), QStringLiteral("0215555"));
        QCOMPARE(edit(win, u"编_地址")->text(), QStringLiteral("中山路1号"));
        QCOMPARE(combo(win, u"组_机器")->currentText(), QStringLiteral("洗衣机"));
        QCOMPARE(combo(win, u"组_型号")->currentText(), QStringLiteral("XQB60"));
        QCOMPARE(edit(win, u"编_备注")->text(), QStringLiteral("SN-77"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(win, u"组_故障")));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
                 QStringLiteral("保修期内返修：原单YW-15，保修至2011年4月30日（保修期不延长）"));
        QCOMPARE(combo(win, u"组_保修类型")->currentText(), QStringLiteral("维修保修"));

        combo(win, u"组_技术员")->setEditText(QStringLiteral("李四"));
        child<QPushButton>(win, u"按钮_登记")->click();
        QCOMPARE(ctx.lastText(),
                 QStringLiteral("登记成功！\r\n保修期内返修：原单YW-15，保修至2011年4月30日。"));
        const auto info = JobWarranty(w.db()).find(16);
        QVERIFY(info && *info);
        QCOMPARE((*info)->returnOf, std::optional<qint64>(15));
        QCOMPARE((*info)->ends, QDate(2011, 4, 30));
        QCOMPARE(w.scalar("SELECT \"保修类型\" FROM \"维修业务\" WHERE \"业务编号\" = 16"),
                 QVariant(QStringLiteral("维修保修")));
        QCOMPARE(w.scalar("SELECT count(*) FROM \"客户管理\" WHERE \"姓名\" = '王芳'").toInt(), 1);
        // The form is clear for the next customer: no list, no notice.
        QVERIFY(!panel->isVisible());
        QVERIFY(!notice->isVisible());
        QCOMPARE(win.width(), narrow);
        QCOMPARE(computeDashboard(w.db(), kToday)->warrantyReturns, 1);

        // The same customer again is not filed twice.
        edit(win, u"编_姓名")->setText(QStringLiteral("王芳"));
        edit(win, u"编_手机")->setText(QStringLiteral("13900001111"));
        combo(win, u"组_机器")->setEditText(QStringLiteral("冰箱"));
        combo(win, u"组_技术员")->setEditText(QStringLiteral("李四"));
        child<QPushButton>(win, u"按钮_登记")->click();
        QCOMPARE(ctx.lastText(), QStringLiteral("登记成功！"));
        QCOMPARE(w.scalar("SELECT count(*) FROM \"客户管理\"").toInt(), 1);
        QVERIFY(!JobWarranty(w.db()).find(17)->has_value());

        // 登记 before the notice had time to show: the registration looks
        // for itself, links the job and stores it as 维修保修.
        edit(win, u"编_姓名")->setText(QStringLiteral("王芳"));
        edit(win, u"编_备注")->setText(QStringLiteral("SN-77"));
        combo(win, u"组_机器")->setEditText(QStringLiteral("洗衣机"));
        combo(win, u"组_技术员")->setEditText(QStringLiteral("李四"));
        child<QPushButton>(win, u"按钮_登记")->click();
        QVERIFY(ctx.lastText().contains(QStringLiteral("原单YW-15")));
        QCOMPARE(JobWarranty(w.db()).find(18).value()->returnOf, std::optional<qint64>(15));
        QCOMPARE(w.scalar("SELECT \"保修类型\" FROM \"维修业务\" WHERE \"业务编号\" = 18"),
                 QVariant(QStringLiteral("维修保修")));
    }

    void customersNotFiledWhenSwitchedOff() {
        test::TestWorkspace w;
        setSettings(w, [](ClerkSettings& s) { s.addCustomersAtIntake = false; });
        test::FakeContext ctx;
        RegistrationWindow win(ctx, *w.session);
        edit(win, u"编_姓名")->setText(QStringLiteral("赵六"));
        combo(win, u"组_机器")->setEditText(QStringLiteral("空调"));
        combo(win, u"组_技术员")->setEditText(QStringLiteral("李四"));
        child<QPushButton>(win, u"按钮_登记")->click();
        QCOMPARE(ctx.lastText(), QStringLiteral("登记成功！"));
        QCOMPARE(w.scalar("SELECT count(*) FROM \"客户管理\"").toInt(), 0);
    }

    // 保修至 proposes the end by the kind (the settings' days), follows a
    // change of kind, takes the clerk's date, and shows what was stored.
    void pickupGivesTheWarrantyShown() {
        test::TestWorkspace w;
        setSettings(w, [](ClerkSettings& s) { s.warrantyDays[1] = 30; });  // 保内
        QVERIFY(test::addJob(w, 15, 3));
        QVERIFY(test::addJob(w, 16, 3));
        QVERIFY(w.exec("UPDATE \"维修业务\" SET \"保修类型\" = '保内' WHERE \"业务编号\" = 15"));
        test::FakeContext ctx;
        rs::provideProgramServices(ctx);
        JobProcessingWindow win(ctx, *w.session);
        win.show();
        clickButton(win, QStringLiteral("选待取"));
        clickButton(win, QStringLiteral("选以完工"));
        const auto select = [&](qint64 job) {
            win.jobGrid()->setCurrentIndex(win.jobModel()->index(win.jobModel()->findKey(job), 0));
        };
        auto* ends = child<QDateEdit>(win, u"日_保修截止");
        select(15);
        QVERIFY(ends->isEnabled());
        QCOMPARE(ends->date(), QDate(2011, 3, 19));
        // 无保修: the box shows none.
        auto* kind = child<ChoiceBox>(win, u"组_保修类型");
        emit kind->activated(kind->findText(QStringLiteral("无保修")));
        QCOMPARE(ends->text(), QStringLiteral("不保修"));
        emit kind->activated(kind->findText(QStringLiteral("保外")));
        QCOMPARE(ends->date(), QDate(2011, 5, 18));  // 90 days, the default
        ends->setDate(QDate(2011, 6, 1));
        ctx.answers.enqueue(MsgResult::Ok);
        ctx.answers.enqueue(MsgResult::No);
        clickButton(win, QStringLiteral("按钮_取机"));
        QCOMPARE(ctx.lastText(), QStringLiteral("取机成功！是否打印取机凭证？"));
        QCOMPARE(JobWarranty(w.db()).find(15).value()->ends, QDate(2011, 6, 1));
        // Picked up: the end stored, not to be changed.
        select(16);
        select(15);
        QVERIFY(!ends->isEnabled());
        QCOMPARE(ends->date(), QDate(2011, 6, 1));

        // Job 16 with its warranty set to none: picked up without one.
        select(16);
        emit kind->activated(kind->findText(QStringLiteral("无保修")));
        ctx.answers.enqueue(MsgResult::Ok);
        ctx.answers.enqueue(MsgResult::No);
        clickButton(win, QStringLiteral("按钮_取机"));
        QCOMPARE(JobWarranty(w.db()).find(16).value()->ends, QDate());
        QCOMPARE(ends->text(), QStringLiteral("不保修"));

        // The receipts say so.
        const auto text = [&](qint64 job) {
            return jobFormHtml(JobForm::PickupReceipt, **loadJobFormData(w.db(), job))
                .remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        };
        QVERIFY(text(15).contains(QStringLiteral("保修至2011年6月1日")));
        QVERIFY(text(16).contains(QStringLiteral("保修至不保修")));
    }

    // A warranty return shows the end it inherited, not to be changed, and
    // its pickup keeps it; its papers name the earlier job.
    void warrantyReturnKeepsItsEnd() {
        test::TestWorkspace w;
        QVERIFY(earlierJob(w));
        QVERIFY(test::addJob(w, 16, 3));
        QVERIFY(JobWarranty(w.db()).linkReturn(16, {15, QDate(2011, 4, 30)}, kToday));
        test::FakeContext ctx;
        rs::provideProgramServices(ctx);
        JobProcessingWindow win(ctx, *w.session);
        win.show();
        clickButton(win, QStringLiteral("选待取"));
        win.jobGrid()->setCurrentIndex(win.jobModel()->index(win.jobModel()->findKey(16), 0));
        auto* ends = child<QDateEdit>(win, u"日_保修截止");
        QVERIFY(!ends->isEnabled());
        QCOMPARE(ends->date(), QDate(2011, 4, 30));
        QVERIFY(ends->toolTip().contains(QStringLiteral("原单YW-15")));
        ctx.answers.enqueue(MsgResult::Ok);
        ctx.answers.enqueue(MsgResult::No);
        clickButton(win, QStringLiteral("按钮_取机"));
        QCOMPARE(JobWarranty(w.db()).find(16).value()->ends, QDate(2011, 4, 30));
        const auto data = loadJobFormData(w.db(), 16);
        for (JobForm form : {JobForm::Dispatch, JobForm::PickupReceipt})
            QVERIFY(jobFormHtml(form, **data)
                        .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                        .contains(QStringLiteral("保修期内返修原单YW-15，保修至2011年4月30日")));
    }
};

QTEST_MAIN(WarrantyWindowTest)
#include "warranty_window_test.moc"
