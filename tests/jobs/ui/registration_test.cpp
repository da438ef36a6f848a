/*
 * Exercises the intake window in its two modes, registering a new job and modifying an existing
 * one. Each test fills fields by object name, presses the one store button, and compares the
 * messages, the fields left on screen and the stored row. A press goes through the required fields
 * and the times before anything is written, so the refusal tests also count the rows. After a
 * successful registration the same window is ready for the next job, while in modify mode it stays
 * on its own.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "Controls.h"
#include "FakeContext.h"
#include "TestWorkspace.h"
#include "jobs/JobStore.h"
#include "jobs/ui/RegistrationWindow.h"

using namespace rs;
using rs::test::child;
using rs::test::edit;

namespace {

QComboBox* combo(QWidget& w, const char16_t* name) { return child<QComboBox>(w, name); }

// Fills exactly the three fields that a new job must have. The times keep what the window put
// there, so a press after this succeeds unless the test spoils one of them.
void fillRequired(QWidget& w) {
    edit(w, u"编_姓名")->setText(QStringLiteral("张三"));
    combo(w, u"组_机器")->setEditText(QStringLiteral("空调"));
    combo(w, u"组_技术员")->setEditText(QStringLiteral("李四"));
}

// The same button registers or modifies; only its caption changes with the mode.
void press(QWidget& w) { child<QPushButton>(w, u"按钮_登记")->click(); }

}  // namespace

// Qt Test calls checksInOrder_data first and then runs checksInOrder once per row; the pairing
// rests on the _data suffix alone.
class RegistrationTest : public QObject {
    Q_OBJECT
  private slots:
    void opensInNewMode();
    void checksInOrder_data();
    void checksInOrder();
    void registersAndClearsForTheNextJob();
    void numberTakenMeanwhileIsToldToTheClerk();
    void invalidTimeIsRefused();
    void choosingAMachineFillsItsModels();
    void pickersFillTheirFields();
    void modifyLoadsAndStores();
    void modifyOfCancelledJobFails();
};

void RegistrationTest::opensInNewMode() {
    test::TestWorkspace w;
    QVERIFY(w.exec(
        "INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") VALUES (1, '李四'), (2, '王五')"));
    // One job numbered 41 is enough to show that the number offered is the highest plus one, 42,
    // and not the row count plus one, which would be 2.
    QVERIFY(w.exec("INSERT INTO \"维修业务\" (\"业务编号\") VALUES (41)"));
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    QCOMPARE(win.windowTitle(), QStringLiteral("维修业务[接机登记]"));
    QCOMPARE(win.size(), QSize(659, 378));
    QCOMPARE(child<QPushButton>(win, u"按钮_登记")->text(), QStringLiteral("登记"));
    QCOMPARE(edit(win, u"编_业务编号")->text(), QStringLiteral("YW-42"));
    QVERIFY(edit(win, u"编_业务编号")->isReadOnly());
    QCOMPARE(edit(win, u"编_1")->text(), QStringLiteral("15:30"));
    QCOMPARE(edit(win, u"编_2")->text(), QStringLiteral("15:30"));
    QCOMPARE(child<QDateEdit>(win, u"日_接修日期")->date(), QDate(2011, 2, 17));
    QCOMPARE(child<QDateEdit>(win, u"日_购机时间")->date(), QDate(2011, 2, 17));
    // The four kinds are on offer but none is chosen, so the clerk has to pick one. The warranty
    // box, by contrast, starts on a value.
    QCOMPARE(combo(win, u"组_接修类型")->currentIndex(), -1);
    QCOMPARE(combo(win, u"组_接修类型")->count(), 4);
    QCOMPARE(combo(win, u"组_保修类型")->currentText(), QStringLiteral("待查"));
    QCOMPARE(combo(win, u"组_技术员")->count(), 2);
    QCOMPARE(combo(win, u"组_技术员")->currentText(), QString());
    QCOMPARE(edit(win, u"编_手机")->maxLength(), 11);
    QCOMPARE(edit(win, u"编_电话")->maxLength(), 15);
}

void RegistrationTest::checksInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("technician");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Mixes ordinary spaces with the full-width space U+3000, which Chinese input methods produce;
    // both must count as empty.
    const QString blanks = QStringLiteral(" \u3000\u3000 ");
    // All three required fields are blank in this row, yet only the name is reported, which proves
    // that the name is checked first. The later rows fill the fields before the tested one.
    QTest::newRow("name of full-width blanks")
        << blanks << ""
        << "" << QStringLiteral("请输入姓名") << QStringLiteral("编_姓名");
    QTest::newRow("machine") << "A" << blanks << "" << QStringLiteral("请输入维修机器")
                             << QStringLiteral("组_机器");
    QTest::newRow("technician") << "A"
                                << "B" << blanks << QStringLiteral("请填写技术员")
                                << QStringLiteral("组_技术员");
}

void RegistrationTest::checksInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, machine);
    QFETCH(QString, technician);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    // The focus check below needs a shown and active window.
    win.show();
    QApplication::setActiveWindow(&win);
    edit(win, u"编_姓名")->setText(name);
    combo(win, u"组_机器")->setEditText(machine);
    combo(win, u"组_技术员")->setEditText(technician);
    press(win);
    // Comparing the whole list also proves that checking stops at the first failure instead of
    // reporting each blank field.
    QCOMPARE(ctx.texts(), QStringList{message});
    QCOMPARE(ctx.messages[0].caption, QStringLiteral("信息："));
    QCOMPARE(ctx.messages[0].icon, MsgIcon::None);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    // An editable combo box hands its focus to its line edit.
    const QString focusName = focused->objectName().isEmpty() && focused->parentWidget()
                                  ? focused->parentWidget()->objectName()
                                  : focused->objectName();
    QCOMPARE(focusName, focus);
    QCOMPARE(w.scalar("SELECT count(*) FROM \"维修业务\"").toInt(), 0);
}

void RegistrationTest::registersAndClearsForTheNextJob() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    child<QDateEdit>(win, u"日_接修日期")->setDate(QDate(2011, 2, 16));
    // Blanks around and inside the time, full-width ones too, are ignored when it is read, giving
    // 9:05. In the same way 14:0 further down is read as 14:00.
    edit(win, u"编_1")->setText(QStringLiteral(" 9 :\u300005 "));
    child<QDateEdit>(win, u"日_预约时间")->setDate(QDate(2011, 2, 20));
    edit(win, u"编_2")->setText(QStringLiteral("14:0"));
    child<QDateEdit>(win, u"日_购机时间")->setDate(QDate(2009, 8, 1));
    // The blanks around the name are there to be kept: they are ignored when testing for an empty
    // field but not stripped from the stored value.
    edit(win, u"编_姓名")->setText(QStringLiteral(" 张三\u3000"));
    edit(win, u"编_电话")->setText(QStringLiteral("0571-1234"));
    edit(win, u"编_地址")->setText(QStringLiteral("杭州"));
    combo(win, u"组_机器")->setEditText(QStringLiteral("空调"));
    combo(win, u"组_型号")->setEditText(QStringLiteral("KF-25"));
    combo(win, u"组_技术员")->setEditText(QStringLiteral("李四"));
    combo(win, u"组_保修类型")->setEditText(QStringLiteral("延保"));  // typed, not in the list
    edit(win, u"组_故障")->setText(QStringLiteral("不制冷"));
    edit(win, u"编_备注")->setText(QStringLiteral("SN1"));
    press(win);
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("登记成功！")});

    JobStore store(w.db());
    // The table was empty, so the first job gets number 1.
    const auto job = store.find(1).value();
    QVERIFY(job);
    QCOMPARE(job->customer, QStringLiteral(" 张三\u3000"));  // stored as typed
    QCOMPARE(job->intakeTime, QDateTime(QDate(2011, 2, 16), QTime(9, 5)));
    QCOMPARE(job->appointment, QDateTime(QDate(2011, 2, 20), QTime(14, 0)));
    QCOMPARE(job->purchaseDate, QDate(2009, 8, 1));
    QCOMPARE(job->intakeKind, QString());  // nothing chosen
    QCOMPARE(job->warranty, QStringLiteral("延保"));
    QCOMPARE(job->model, QStringLiteral("KF-25"));
    QCOMPARE(job->serial, QStringLiteral("SN1"));
    QCOMPARE(job->status, 0);

    // Ready for the next job: new number, per-job fields empty, dates kept.
    QCOMPARE(edit(win, u"编_业务编号")->text(), QStringLiteral("YW-2"));
    for (const char16_t* name : {u"编_姓名", u"编_电话", u"编_地址", u"组_故障", u"编_备注"})
        QCOMPARE(edit(win, name)->text(), QString());
    // The warranty box ends up blank here, not back on 待查 as in a freshly opened window.
    for (const char16_t* name : {u"组_机器", u"组_型号", u"组_技术员", u"组_保修类型"})
        QCOMPARE(combo(win, name)->currentText(), QString());
    QCOMPARE(combo(win, u"组_接修类型")->currentIndex(), -1);
    QCOMPARE(child<QDateEdit>(win, u"日_接修日期")->date(), QDate(2011, 2, 16));
    // The time is kept letter for letter, blanks included, and not rewritten as 9:05. The next
    // press reads it again, so it must still be valid.
    QCOMPARE(edit(win, u"编_1")->text(), QStringLiteral(" 9 :\u300005 "));
    QCOMPARE(child<QDateEdit>(win, u"日_预约时间")->date(), QDate(2011, 2, 20));

    // The next registration takes the next number.
    fillRequired(win);
    combo(win, u"组_接修类型")->setCurrentIndex(1);
    press(win);
    QCOMPARE(ctx.lastText(), QStringLiteral("登记成功！"));
    // Entry 1 of the list is stored by its text, not by its index.
    QCOMPARE(store.find(2).value()->intakeKind, QStringLiteral("上门接机"));
}

void RegistrationTest::numberTakenMeanwhileIsToldToTheClerk() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    QCOMPARE(edit(win, u"编_业务编号")->text(), QStringLiteral("YW-1"));
    // Another counter registers job 1 while this window shows it.
    QVERIFY(w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"维修状态\") VALUES (1, 0)"));
    // The window still shows YW-1, so the number has to be worked out again when the job is
    // stored, not taken from the screen.
    fillRequired(win);
    press(win);
    // The number is added to the message only when it differs from the one on screen, since the
    // clerk may already have written that down. In the ordinary case the text is just 登记成功！.
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("登记成功！业务编号为 YW-2")});
    QCOMPARE(w.scalar("SELECT count(*) FROM \"维修业务\" WHERE \"业务编号\" = 2").toInt(), 1);
    // The next number follows the one really used: 2 + 1 = 3.
    QCOMPARE(edit(win, u"编_业务编号")->text(), QStringLiteral("YW-3"));
}

void RegistrationTest::invalidTimeIsRefused() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    fillRequired(win);
    // An hour of 25 has the right form but is out of range, so checking for a colon and digits
    // would not be enough.
    edit(win, u"编_2")->setText(QStringLiteral("25:00"));
    press(win);
    // The message names the field that cannot be read, which takes the cursor.
    QCOMPARE(ctx.texts(),
             QStringList{QStringLiteral("预约时间的时间无法识别！请按“时:分”填写，如 15:30。")});
    edit(win, u"编_2")->setText(QStringLiteral("8:00"));
    // The appointment is valid again, so the second press can only stumble over the intake time,
    // which has no colon. That ties each of the two fields to its own message.
    edit(win, u"编_1")->setText(QStringLiteral("8点"));
    press(win);
    QCOMPARE(ctx.lastText(), QStringLiteral("接修日期的时间无法识别！请按“时:分”填写，如 15:30。"));
    QCOMPARE(w.scalar("SELECT count(*) FROM \"维修业务\"").toInt(), 0);
    // Every field keeps its value.
    QCOMPARE(edit(win, u"编_姓名")->text(), QStringLiteral("张三"));
    QCOMPARE(edit(win, u"编_业务编号")->text(), QStringLiteral("YW-1"));
}

void RegistrationTest::choosingAMachineFillsItsModels() {
    test::TestWorkspace w;
    QVERIFY(w.exec("INSERT INTO \"家电\" VALUES ('空调'), ('冰箱')"));
    QVERIFY(
        w.exec("INSERT INTO \"家电型号\" VALUES ('空调', 'KF-25'), ('冰箱', 'BCD-1'), "
               "('空调', 'KF-35')"));
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    QComboBox* machine = combo(win, u"组_机器");
    QComboBox* model = combo(win, u"组_型号");
    QCOMPARE(machine->count(), 2);
    // This model is not in the table. It must outlive the refilling of the list, or choosing a
    // machine would wipe what the clerk had typed.
    model->setEditText(QStringLiteral("自填型号"));
    machine->setCurrentIndex(0);
    // Setting the index does not emit activated, so the clerk's choice is signalled by hand.
    emit machine->activated(0);
    QCOMPARE(model->count(), 2);
    // The 冰箱 row lies between the two 空调 rows in the table, so KF-35 in second place shows that
    // models are filtered by machine.
    QCOMPARE(model->itemText(1), QStringLiteral("KF-35"));
    QCOMPARE(model->currentText(), QStringLiteral("自填型号"));
    machine->setCurrentIndex(1);
    emit machine->activated(1);
    // The list is replaced, not extended: one model is left, where adding to the old ones would
    // give three.
    QCOMPARE(model->count(), 1);
    QCOMPARE(model->itemText(0), QStringLiteral("BCD-1"));
}

void RegistrationTest::pickersFillTheirFields() {
    test::TestWorkspace w;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    // Without pickers the buttons do nothing.
    win.setPickers({});
    // Pressing with an empty set of pickers must not call an empty std::function, which would
    // throw.
    child<QPushButton>(win, u"按_客户选择")->click();
    QCOMPARE(edit(win, u"编_姓名")->text(), QString());

    JobPickers pickers;
    // A picker returns an optional, so it can also report that nothing was chosen. These return
    // fixed values at once, without opening a dialog.
    pickers.customer = [] {
        return std::optional<CustomerContact>(
            {QStringLiteral("张三"), "0571", "13900000000", "a@b.c", QStringLiteral("杭州")});
    };
    pickers.fault = [] { return std::optional<QString>(QStringLiteral("不开机")); };
    win.setPickers(pickers);
    child<QPushButton>(win, u"按_客户选择")->click();
    child<QPushButton>(win, u"按_故障选择")->click();
    QCOMPARE(edit(win, u"编_姓名")->text(), QStringLiteral("张三"));
    QCOMPARE(edit(win, u"编_手机")->text(), QStringLiteral("13900000000"));
    QCOMPARE(edit(win, u"编_电子邮件")->text(), QStringLiteral("a@b.c"));
    QCOMPARE(edit(win, u"编_地址")->text(), QStringLiteral("杭州"));
    // Despite its prefix, which most combo boxes here carry, this field is a line edit.
    QCOMPARE(edit(win, u"组_故障")->text(), QStringLiteral("不开机"));
    QVERIFY(ctx.messages.isEmpty());
}

void RegistrationTest::modifyLoadsAndStores() {
    test::TestWorkspace w;
    QVERIFY(w.exec(
        "INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", \"维修机器\", \"维修人员\", "
        "\"接修日期\", \"预约时间\", \"保修类型\", \"维修状态\", \"故障原因\", \"购机时间\") "
        "VALUES (15, '张三', '空调', '李四', '2011-02-10 09:05:00', '2011-02-12 16:40:00', "
        "'合同保修', 2, '换电容', '2010-01-02 00:00:00')"));
    test::FakeContext ctx;
    // Naming a job in the constructor puts the window into modify mode, and its fields are loaded
    // right away.
    RegistrationWindow win(ctx, *w.session, EditJob{15});
    QList<qint64> modified;
    // Collects the numbers signalled, which shows that the signal comes exactly once and carries
    // the right job.
    connect(&win, &RegistrationWindow::jobModified, [&](qint64 n) {
        modified << n;
        QVERIFY(ctx.messages.isEmpty());  // the list is refreshed before the message
    });
    QCOMPARE(child<QPushButton>(win, u"按钮_登记")->text(), QStringLiteral("修改"));
    QCOMPARE(edit(win, u"编_业务编号")->text(), QStringLiteral("YW-15"));
    // The stored 09:05 is shown without leading zeros. The field is not touched, so the intake
    // time compared after saving proves that 9:5 is read back as the same time.
    QCOMPARE(edit(win, u"编_1")->text(), QStringLiteral("9:5"));
    QCOMPARE(edit(win, u"编_2")->text(), QStringLiteral("16:40"));
    QCOMPARE(child<QDateEdit>(win, u"日_预约时间")->date(), QDate(2011, 2, 12));
    QCOMPARE(child<QDateEdit>(win, u"日_购机时间")->date(), QDate(2010, 1, 2));
    QCOMPARE(combo(win, u"组_保修类型")->currentText(), QStringLiteral("合同保修"));
    QCOMPARE(combo(win, u"组_技术员")->currentText(), QStringLiteral("李四"));

    // The technician is not required here.
    combo(win, u"组_技术员")->setEditText(QString());
    edit(win, u"编_姓名")->setText(QStringLiteral("张三丰"));
    // With the technician blank the same press would be refused for a new job.
    press(win);
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("修改成功！")});
    QCOMPARE(modified, QList<qint64>{15});
    JobStore store(w.db());
    const auto job = store.find(15).value();
    QCOMPARE(job->customer, QStringLiteral("张三丰"));
    QCOMPARE(job->technician, QString());
    // State and repair measures do not belong to the intake fields, so modifying must leave them
    // as they were; a save that rewrote the whole row would lose them.
    QCOMPARE(job->status, 2);
    QCOMPARE(job->repairMeasures, QStringLiteral("换电容"));
    QCOMPARE(job->intakeTime, QDateTime(QDate(2011, 2, 10), QTime(9, 5)));
    // Still in modify mode, and the name is still required.
    edit(win, u"编_姓名")->setText(QString());
    // The window does not switch to a new job after a successful change. The blank name is
    // refused, and the count of 1 shows that neither press added a row.
    press(win);
    QCOMPARE(ctx.lastText(), QStringLiteral("请输入姓名"));
    QCOMPARE(w.scalar("SELECT count(*) FROM \"维修业务\"").toInt(), 1);
}

void RegistrationTest::modifyOfCancelledJobFails() {
    test::TestWorkspace w;
    // Name and machine are filled in so that the required checks pass; the failure can then only
    // come from the job being gone.
    QVERIFY(
        w.exec("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", \"维修机器\", "
               "\"接修日期\", \"预约时间\") VALUES (15, '张三', '空调', "
               "'2011-02-10 09:05:00', '2011-02-12 16:40:00')"));
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session, EditJob{15});
    bool modified = false;
    connect(&win, &RegistrationWindow::jobModified, [&] { modified = true; });
    // Deleted after the window has loaded it, so the fields still look normal and the loss is
    // noticed only on saving.
    QVERIFY(w.exec("DELETE FROM \"维修业务\""));
    press(win);
    QCOMPARE(ctx.texts(), QStringList{QStringLiteral("修改失败！")});
    // A failed change must not announce itself, and the count below shows that it does not bring
    // the deleted job back as a new row either.
    QVERIFY(!modified);
    QCOMPARE(w.scalar("SELECT count(*) FROM \"维修业务\"").toInt(), 0);
}

// Defines a main() of its own, so these tests build into a separate program from those of the
// processing window.
QTEST_MAIN(RegistrationTest)
#include "registration_test.moc"
