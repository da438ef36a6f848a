// What the machine looked like and what the customer signed: the photo
// strip, the condition checklist and the signing pad in the registration and
// processing windows, the pickup that waits for a signature, and the camera
// button on a PC without a camera.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPointingDevice>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "Books.h"
#include "Controls.h"
#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "Typing.h"
#include "app/Pickers.h"
#include "core/ClerkSettings.h"
#include "jobs/JobCondition.h"
#include "jobs/JobPhotos.h"
#include "jobs/JobSignature.h"
#include "jobs/ui/CameraDialog.h"
#include "jobs/ui/ConditionChecklist.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/PhotoStrip.h"
#include "jobs/ui/PhotoViewer.h"
#include "jobs/ui/RegistrationWindow.h"
#include "jobs/ui/SignaturePad.h"
#include "stock/PresetStore.h"
#include "widgets/UnsavedChanges.h"

using namespace rs;
using test::child;
using test::clickButton;
using test::controlText;

namespace {

// Writes a plain coloured picture and returns its path, or an empty string if saving fails. The
// file format follows from the suffix of the name, so a.png and b.jpg really differ in content.
QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

QString writeText(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // The bytes are flushed when the file object closes at the end of the function, before a
    // caller opens the path.
    f.write("not a picture");
    return path;
}

// The order of these items fixes the checklist rows used below: 0, 1 and 2. A QVERIFY that fails
// here records the failure but returns only from this helper.
void seedChecklist(test::TestWorkspace& w) {
    PresetStore presets(w.db());
    for (const char* item : {"外壳划痕", "屏幕破损", "进水痕迹"})
        QVERIFY(presets.add(PresetCategory::Condition, QString::fromUtf8(item)));
}

// The customer signs with the mouse: a stroke across the pad and a dot.
void signWithMouse(SignaturePad* pad) {
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(30, 120));
    // Fifteen moves from x = 40 to 250 make a zigzag, as the height is 120 minus the remainder of
    // x by 60: 40 gives 80, 55 gives 65, 70 gives 110. With the press and the release the stroke
    // is well over ten points.
    for (int x = 40; x <= 250; x += 15) QTest::mouseMove(pad, QPoint(x, 120 - (x % 60)));
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(250, 100));
    // A press and release on one spot, which has to be kept as a stroke of a single point.
    QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, QPoint(280, 60));
}

// A pen on a tablet: press, moves with pressure, release.
void signWithPen(SignaturePad* pad) {
    // Describes a pen with position and pressure, one contact point and three buttons. It lives on
    // the stack, which is enough because the events below are delivered synchronously.
    const QPointingDevice pen(
        QStringLiteral("test pen"), 4242, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    auto send = [&](QEvent::Type type, QPointF at, qreal pressure, Qt::MouseButtons buttons) {
        // The event carries the position twice, in the pad's own coordinates and on the screen.
        // The zeros are tilt, tangential pressure, rotation and height, which this pen does not
        // report.
        QTabletEvent e(type, &pen, at, pad->mapToGlobal(at), pressure, 0, 0, 0, 0, 0,
                       Qt::NoModifier, Qt::LeftButton, buttons);
        QApplication::sendEvent(pad, &e);
    };
    // The stroke runs from (300, 50) in ten equal steps to (300 + 10 × 10, 50 + 8 × 10) = (400,
    // 130), where it is released. The pad test checks both ends.
    send(QEvent::TabletPress, QPointF(300, 50), 0.5, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        send(QEvent::TabletMove, QPointF(300 + 10 * i, 50 + 8 * i), 0.6, Qt::LeftButton);
    send(QEvent::TabletRelease, QPointF(400, 130), 0, Qt::NoButton);
}

// Answers the signing pad: draws by mouse and pen and clicks 确定.
void answerSignature(test::FakeContext& ctx, bool sign = true) {
    // The flag is captured by value because the hook outlives this call. Without a signature the
    // dialog is closed as Rejected and never drawn on.
    ctx.onModal = [sign](QDialog* d) {
        auto* dialog = qobject_cast<SignatureDialog*>(d);
        if (!dialog) return int(QDialog::Rejected);
        if (!sign) return int(QDialog::Rejected);
        // Sized and shown before drawing, so the pad has its layout and the fixed coordinates of
        // the strokes fall inside it.
        dialog->resize(640, 320);
        dialog->show();
        signWithMouse(dialog->pad());
        signWithPen(dialog->pad());
        clickButton(*dialog, QStringLiteral("按钮_确定签名"));
        // Passes on the dialog's own result, so a signature that the button refuses does not count
        // as accepted.
        return dialog->result();
    };
}

// Counts in the table itself, which separates photos that are stored from photos the strip merely
// shows.
int photoCount(test::TestWorkspace& w, qint64 job) {
    return w.scalar("SELECT count(*) FROM \"维修照片\" WHERE \"业务编号\" = ?", {job}).toInt();
}

}  // namespace

class IntakeEvidenceTest : public QObject {
    Q_OBJECT
  private slots:
    void padKeepsMousePenAndTouchStrokes();
    void registrationStoresPhotosTicksAndSignatureWithTheJob();
    void stripRefusesWhatIsNotAPicture();
    void processingTabEditsTheStoredJob();
    void pickupWaitsForASignatureWhenTheShopAsks_data();
    void pickupWaitsForASignatureWhenTheShopAsks();
    void withoutACameraTheButtonSaysWhy();
};

// Draws with three kinds of input on one pad and checks that they end up as separate strokes in
// the order drawn, with their positions intact.
void IntakeEvidenceTest::padKeepsMousePenAndTouchStrokes() {
    test::FakeContext ctx;
    SignatureDialog dialog(ctx, QStringLiteral("同意"));
    dialog.resize(640, 320);
    dialog.show();
    SignaturePad* pad = dialog.pad();
    // Nothing signed: 确定 asks for a signature and stays.
    clickButton(dialog, QStringLiteral("按钮_确定签名"));
    QCOMPARE(ctx.lastText(), QStringLiteral("请客户在框内签名！"));
    QVERIFY(dialog.isVisible());
    signWithMouse(pad);
    signWithPen(pad);
    // The caller owns the device that QTest creates, hence the unique_ptr.
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // Each statement delivers its own event, because the temporary sequence commits when it is
    // destroyed at the semicolon. One chained statement would merge the steps.
    QTest::touchEvent(pad, screen.get()).press(0, QPoint(450, 60));
    QTest::touchEvent(pad, screen.get()).move(0, QPoint(480, 90));
    QTest::touchEvent(pad, screen.get()).move(0, QPoint(520, 70));
    QTest::touchEvent(pad, screen.get()).release(0, QPoint(540, 100));
    const SignatureStrokes s = pad->strokes();
    QCOMPARE(s.strokes.size(), 4);  // the mouse's line and dot, the pen's, the finger's
    // Compared loosely, as what matters is that the moves between press and release were kept.
    QVERIFY(s.strokes[0].size() > 10);
    QCOMPARE(s.strokes[1].size(), 1);
    QCOMPARE(s.strokes[2].first(), QPointF(300, 50));
    QCOMPARE(s.strokes[2].last(), QPointF(400, 130));
    QCOMPARE(s.strokes[3].last(), QPointF(540, 100));
    // The strokes are in pad coordinates, so the size of the pad is kept with them.
    QCOMPARE(s.area, pad->size());
    // Delete starts again.
    QTest::keyClick(&dialog, Qt::Key_Delete);
    QVERIFY(pad->isEmpty());
}

// Collects evidence before the job has a number, registers it, and checks both what was stored and
// that the form is clean for the next customer.
void IntakeEvidenceTest::registrationStoresPhotosTicksAndSignatureWithTheJob() {
    test::TestWorkspace w;
    seedChecklist(w);
    QVERIFY(w.exec("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") VALUES (1, '李四')"));
    QTemporaryDir dir;
    test::FakeContext ctx;
    RegistrationWindow win(ctx, *w.session);
    win.show();
    // Folded away at first: the form keeps its size.
    auto* extras = child<QTabWidget>(win, u"选择夹_外观");
    QVERIFY(!extras->isVisible());
    clickButton(win, QStringLiteral("按钮_外观照片"));
    QVERIFY(extras->isVisible());
    // Unfolding the extras makes the window itself taller.
    QVERIFY(win.height() > 378);

    // Ticks by keyboard: Space on 外壳划痕, a note typed on 进水痕迹.
    auto* table = child<QTableWidget>(win, u"表格_外观检查");
    QCOMPARE(table->rowCount(), 3);
    // Key events act on the current cell, so focus and cell are set before each key. Column 0
    // holds the tick and column 1 the note.
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Space);
    table->setCurrentCell(2, 1);
    QTest::keyClick(table, Qt::Key_F2);  // opens the note's editor
    // The table has a line edit only while a note is being edited, so finding one proves that F2
    // opened the editor.
    auto* note = table->findChild<QLineEdit*>();
    QVERIFY(note);
    test::typeText(note, QStringLiteral("底部"));
    QTest::keyClick(note, Qt::Key_Return);
    // The editor hands its text over once the key is handled; the note ticks its item.
    QTRY_COMPARE(table->item(2, 1)->text(), QStringLiteral("底部"));
    // Nobody pressed Space on this row: entering the note is what ticked it.
    QCOMPARE(table->item(2, 0)->checkState(), Qt::Checked);

    // Photos: two files at once (one from the file dialog), a drop, the clipboard.
    auto* strip = child<PhotoStrip>(win, u"照片栏");
    // The file dialog is answered from this queue, so the path has to be in place before the
    // click.
    ctx.fileAnswers.enqueue(writePicture(dir, QStringLiteral("a.png"), {800, 600}, Qt::red));
    clickButton(win, QStringLiteral("按钮_添加照片"));
    QCOMPARE(strip->size(), 1);
    // The drag events below only point at this data and do not own it, so it must live until both
    // are delivered and is deleted by hand afterwards.
    auto* drop = new QMimeData;
    drop->setUrls(
        {QUrl::fromLocalFile(writePicture(dir, QStringLiteral("b.jpg"), {3000, 2000}, Qt::blue))});
    // In a real drag the drop follows only if the enter event was accepted, so that is checked
    // first.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, drop, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, drop, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &dropped);
    delete drop;
    QCOMPARE(strip->size(), 2);
    QImage copied(640, 480, QImage::Format_RGB32);
    copied.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(copied);
    clickButton(win, QStringLiteral("按钮_粘贴照片"));
    QCOMPARE(strip->size(), 3);
    QCOMPARE(extras->tabText(1), QStringLiteral("照片(3)"));
    QCOMPARE(photoCount(w, 1), 0);  // nothing stored before 登记

    // From here on a modal dialog is answered as a signature, so this has to come before the
    // signature button.
    answerSignature(ctx);
    clickButton(win, QStringLiteral("按钮_客户签名"));
    QCOMPARE(controlText(win, QStringLiteral("标_签名状态")), QStringLiteral("客户已签名"));
    QVERIFY(win.unsavedChanges().isDirty());

    test::edit(win, u"编_姓名")->setText(QStringLiteral("张三"));
    child<QComboBox>(win, u"组_机器")->setEditText(QStringLiteral("空调"));
    child<QComboBox>(win, u"组_技术员")->setEditText(QStringLiteral("李四"));
    clickButton(win, QStringLiteral("按钮_登记"));
    QCOMPARE(ctx.lastText(), QStringLiteral("登记成功！"));

    // All stored with job 1, in one transaction.
    QCOMPARE(photoCount(w, 1), 3);
    const auto thumbs = JobPhotos(w.db()).thumbnails(1).value();
    // Positions count from 1, so the second thumbnail has position 2. That is the dropped picture,
    // as the order of adding is kept.
    QCOMPARE(thumbs[1].position, 2);
    QImage second;
    QVERIFY(second.loadFromData(JobPhotos(w.db()).picture(1, 2).value(), "JPEG"));
    // Pictures are reduced to 1600 on the longer side in proportion: 3000 × 2000 gives 1600 ×
    // 1066, as 1066.67 is cut down.
    QCOMPARE(second.size(), QSize(1600, 1066));
    QStringList marks;
    const QVector<ConditionMark> stored = JobCondition(w.db()).marks(1).value();
    for (const ConditionMark& m : stored) marks << m.item + u':' + m.note;
    // Only ticked items are stored, in checklist order; the untouched 屏幕破损 leaves no mark.
    QCOMPARE(marks, (QStringList{"外壳划痕:", "进水痕迹:底部"}));
    const auto signature = JobSignatures(w.db()).find(1, SignatureOccasion::Intake).value();
    QVERIFY(signature);
    // The mouse's line and dot and the pen's line, as the helper uses no touch.
    QCOMPARE(signature->strokes.strokes.size(), 3);
    QCOMPARE(signature->signedAt, ctx.clock);

    // The next job starts empty.
    QCOMPARE(strip->size(), 0);
    // Job 2 would be the next number, and clearing the form must not have written anything for it.
    QVERIFY(JobCondition(w.db()).marks(2).value().isEmpty());
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(controlText(win, QStringLiteral("标_签名状态")), QStringLiteral("客户未签名"));
    QVERIFY(!win.unsavedChanges().isDirty());
}

void IntakeEvidenceTest::stripRefusesWhatIsNotAPicture() {
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 15, 0));
    QTemporaryDir dir;
    test::FakeContext ctx;
    PhotoStrip strip(ctx, w.db());
    // With a job set the strip writes straight to the database, which is why the counts below
    // change without any saving step.
    strip.showJob(15);
    // A picture, a text file and a folder in one go: the good one is stored although the other two
    // are refused, and each refusal is listed with its name and reason.
    strip.addFiles({writePicture(dir, QStringLiteral("ok.png"), {100, 80}, Qt::red),
                    writeText(dir, QStringLiteral("notes.txt")), dir.path()});
    QCOMPARE(photoCount(w, 15), 1);
    QCOMPARE(ctx.lastText(),
             QStringLiteral("有2张图片没有添加：\nnotes.txt："
                            "这个文件不是图片，请选择JPEG、PNG、WebP或BMP图片！\n") +
                 QFileInfo(dir.path()).fileName() +
                 QStringLiteral("：这是一个文件夹，请选择图片文件！"));
    // The twentieth is the last.
    QStringList many;
    // One photo is stored already, so of these 21 the first 19 fit and the last two are over the
    // limit of 20.
    for (int i = 0; i < 21; ++i)
        many << writePicture(dir, QStringLiteral("p%1.png").arg(i), {50, 50}, Qt::gray);
    strip.addFiles(many);
    QCOMPARE(photoCount(w, 15), kPhotosPerJob);
    QVERIFY(ctx.lastText().endsWith(QStringLiteral("每台机器最多保存20张照片！")));
    // The clipboard without a picture.
    QGuiApplication::clipboard()->setText(QStringLiteral("文字"));
    strip.paste();
    QCOMPARE(ctx.lastText(),
             QStringLiteral("剪贴板里没有图片！请先在别的程序里复制图片或图片文件。"));
}

void IntakeEvidenceTest::processingTabEditsTheStoredJob() {
    test::TestWorkspace w;
    seedChecklist(w);
    QVERIFY(test::addJob(w, 15, 0));
    QVERIFY(test::addJob(w, 16, 0));
    const test::FakeContext ctx0;
    // The photos are stored before the window exists and get the positions 1, 2 and 3.
    for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(c);
        QCOMPARE(JobPhotos(w.db()).add(15, preparePhotoImage(image).photo, ctx0.clock),
                 PhotoOutcome::Ready);
    }
    QVERIFY(JobCondition(w.db()).setMarks(15, {{QStringLiteral("屏幕破损"), {}}}));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    auto* tabs = child<QTabWidget>(win, u"高级选择夹1");
    // Tab 2 is shown before a job is selected, so the photo tab is hidden at that moment and the
    // strip has no reason to load.
    tabs->setCurrentIndex(2);
    QCOMPARE(tabs->tabText(2), QStringLiteral("外观与签名"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("照片"));
    win.jobGrid()->setCurrentIndex(win.jobModel()->index(win.jobModel()->findKey(15), 0));
    auto* table = child<QTableWidget>(win, u"表格_外观检查");
    auto* strip = child<PhotoStrip>(win, u"照片栏");
    // The photos are read when their tab is shown.
    QCOMPARE(strip->size(), 0);
    QCOMPARE(table->item(1, 0)->checkState(), Qt::Checked);
    // A tick is stored at once.
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Space);
    // The mark stored beforehand plus the new tick make two, without any save button.
    QCOMPARE(JobCondition(w.db()).marks(15).value().size(), 2);

    // The viewer pages by keys and deletes after a question.
    int shownInViewer = -1;
    // Runs while the viewer is open. Locals are captured by reference, which works because the
    // hook is used only within this function.
    ctx.onModal = [&](QDialog* d) {
        auto* viewer = qobject_cast<PhotoViewer*>(d);
        if (!viewer) return int(QDialog::Rejected);
        // The index counts from 0: two steps reach the last of three photos and the third changes
        // nothing. Left then goes back to index 1, which the question calls photo 2.
        QTest::keyClick(viewer, Qt::Key_Right);
        QTest::keyClick(viewer, Qt::Key_Right);
        QTest::keyClick(viewer, Qt::Key_Right);  // past the last: stays
        shownInViewer = viewer->index();
        QTest::keyClick(viewer, Qt::Key_Left);
        // The answer has to be queued before the key, because Delete asks its question at once.
        ctx.answers.enqueue(MsgResult::Ok);
        QTest::keyClick(viewer, Qt::Key_Delete);
        return int(QDialog::Rejected);
    };
    // Showing the tab is what loads the photos of the selected job.
    tabs->setCurrentIndex(3);
    QCOMPARE(strip->size(), 3);
    strip->list()->setFocus();
    strip->list()->setCurrentRow(0);
    // Return on the list opens the viewer at the current photo, here the first.
    QTest::keyClick(strip->list(), Qt::Key_Return);
    QCOMPARE(shownInViewer, 2);
    QCOMPARE(ctx.lastText(), QStringLiteral("确定删除第2张照片吗？"));
    QCOMPARE(strip->size(), 2);
    // Deleting photo 2 leaves positions 1 and 3; the remaining photos are not renumbered.
    QCOMPARE(JobPhotos(w.db()).thumbnails(15).value()[1].position, 3);
    // Delete in the strip, answered Cancel: kept.
    ctx.answers.enqueue(MsgResult::Cancel);
    QTest::keyClick(strip->list(), Qt::Key_Delete);
    QCOMPARE(photoCount(w, 15), 2);

    // Intake signature afterwards; the pickup's only once picked up.
    tabs->setCurrentIndex(2);
    QVERIFY(child<QPushButton>(win, u"按钮_接机签名")->isEnabled());
    // Job 15 is still in state 0, so there is no pickup to sign for.
    QVERIFY(!child<QPushButton>(win, u"按钮_取机签名")->isEnabled());
    answerSignature(ctx);
    clickButton(win, QStringLiteral("按钮_接机签名"));
    QVERIFY(JobSignatures(w.db()).find(15, SignatureOccasion::Intake).value());
    // Once signed the button is disabled, so the stored signature cannot be replaced from here.
    QVERIFY(!child<QPushButton>(win, u"按钮_接机签名")->isEnabled());
    QVERIFY(!child<QLabel>(win, u"图_接机签名")->pixmap().isNull());

    // Another job shows its own (none).
    win.jobGrid()->setCurrentIndex(win.jobModel()->index(win.jobModel()->findKey(16), 0));
    QCOMPARE(table->item(1, 0)->checkState(), Qt::Unchecked);
    // The same label shows a picture when there is a signature and this text when there is none,
    // so the picture of job 15 must be gone.
    QCOMPARE(controlText(win, QStringLiteral("图_接机签名")), QStringLiteral("未签名"));
    tabs->setCurrentIndex(3);
    // Job 16 has no photos, and those of job 15 must not linger in the strip.
    QCOMPARE(strip->size(), 0);
}

void IntakeEvidenceTest::pickupWaitsForASignatureWhenTheShopAsks_data() {
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("signs");
    QTest::addColumn<bool>("pickedUp");
    // The signs column matters only where a signature is required; here the pad is never opened
    // and the pickup goes through without one.
    QTest::newRow("not asked") << false << false << true;
    QTest::newRow("asked, signed") << true << true << true;
    QTest::newRow("asked, not signed") << true << false << false;
}

void IntakeEvidenceTest::pickupWaitsForASignatureWhenTheShopAsks() {
    QFETCH(bool, required);
    QFETCH(bool, signs);
    QFETCH(bool, pickedUp);
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 15, 3));
    ClerkSettings settings;
    settings.pickupSignatureRequired = required;
    // The setting travels through the settings file and is written before the window is created,
    // so it is in place whenever the window reads it.
    QVERIFY(writeClerkSettings(w.session->paths().settingsFile(), settings));
    test::FakeContext ctx;
    rs::provideProgramServices(ctx);
    JobProcessingWindow win(ctx, *w.session);
    win.show();
    clickButton(win, QStringLiteral("选待取"));
    clickButton(win, QStringLiteral("选以完工"));
    win.jobGrid()->setCurrentIndex(win.jobModel()->index(win.jobModel()->findKey(15), 0));
    test::edit(win, u"编_维修费")->setText(QStringLiteral("80"));
    // A snapshot of the books just before the pickup, so the checks below see only what the pickup
    // changed.
    const test::Books before = test::books(w);
    answerSignature(ctx, signs);
    ctx.answers.enqueue(MsgResult::Ok);  // 确认取机？
    ctx.answers.enqueue(MsgResult::No);  // 打印取机凭证？
    clickButton(win, QStringLiteral("按钮_取机"));
    // The pad must open when the shop asks for it and must stay away when it does not.
    QCOMPARE(ctx.modalTitles.contains(QStringLiteral("客户签名")), required);
    const test::Books after = test::books(w);
    const auto signature = JobSignatures(w.db()).find(15, SignatureOccasion::Pickup).value();
    if (pickedUp) {
        QCOMPARE(ctx.texts().last(), QStringLiteral("取机成功！是否打印取机凭证？"));
        // One new entry worth the repair charge of 80 and nothing else.
        QCOMPARE(after.rows, before.rows + 1);
        QCOMPARE(after.income, before.income + 80);
        QCOMPARE(signature.has_value(), signs);
    } else {
        QCOMPARE(ctx.texts().last(), QStringLiteral("取机须由客户签名，本次未取机。"));
        // The whole snapshot is compared: a pickup that is stopped must not leave a partial
        // booking behind.
        QCOMPARE(after, before);
        QVERIFY(!signature);
        QCOMPARE(w.scalar("SELECT \"维修状态\" FROM \"维修业务\" WHERE \"业务编号\" = 15").toInt(),
                 3);
    }
}

void IntakeEvidenceTest::withoutACameraTheButtonSaysWhy() {
    test::TestWorkspace w;
    QVERIFY(test::addJob(w, 15, 0));
    test::FakeContext ctx;
    PhotoStrip strip(ctx, w.db());
    strip.showJob(15);
    strip.show();
    // Depends on the PC running the test: where a camera is available the text is empty and this
    // block is skipped.
    if (!PhotoStrip::cameraUnavailableText().isEmpty()) {
        clickButton(strip, QStringLiteral("按钮_拍照"));
        QCOMPARE(ctx.lastText(), PhotoStrip::cameraUnavailableText());
        QVERIFY(ctx.lastText().startsWith(QStringLiteral("没有找到摄像头。")));
        QCOMPARE(child<QPushButton>(strip, u"按钮_拍照")->toolTip(), ctx.lastText());
        // The explanation replaces the camera dialog, which must not open at all.
        QVERIFY(ctx.modalTitles.isEmpty());
    }
    // What a camera delivers goes the way of every picture: the dialog takes
    // the frame and closes, the strip stores it.
    CameraDialog camera(ctx);
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(Qt::darkYellow);
    // Stands in for the shutter: the frame is handed over directly, so this half of the test runs
    // without a camera.
    camera.takeImage(frame);
    QCOMPARE(camera.result(), int(QDialog::Accepted));
    strip.addImage(camera.image(), QStringLiteral("摄像头"));
    QCOMPARE(photoCount(w, 15), 1);
    QImage stored;
    QVERIFY(stored.loadFromData(JobPhotos(w.db()).picture(15, 1).value(), "JPEG"));
    // The same limit of 1600 applies to camera frames: 1920 × 1080 shrinks by 5/6 to 1600 × 900.
    QCOMPARE(stored.size(), QSize(1600, 900));
}

QTEST_MAIN(IntakeEvidenceTest)
#include "intake_evidence_test.moc"
