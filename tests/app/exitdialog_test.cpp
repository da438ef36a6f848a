/*
 * Drives the exit dialog directly and through MainWindow::close, then checks what is left behind:
 * the archive, the backup log, the messages and the open or closed database. FakeContext stands in
 * for the user and the clock, so an answer has to be set with answerExit before close() is called.
 * Each test builds its own TestWorkspace, whose directory holds the files that the checks read.
 */
#include "app/ExitDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "FakeContext.h"
#include "TestFiles.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "core/Backup.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::readAll;
using rs::test::TestWorkspace;

namespace {

// Answers the exit dialog by clicking one of its buttons, or by its own
// close box when button is empty.
void answerExit(FakeContext& ctx, const QString& button, QString* shownPath = nullptr) {
    // The dialog is answered later, inside close(), so button is captured by value; shownPath is a
    // bare pointer and its string must outlive that call.
    ctx.onModal = [button, shownPath](QDialog* d) {
        if (shownPath) *shownPath = d->findChild<QLabel*>(QStringLiteral("标签3"))->text();
        if (button.isEmpty()) {
            d->close();
        } else {
            auto* b = d->findChild<QPushButton*>(button);
            // Stops before a null button is used; -1 is neither QDialog::Accepted nor
            // QDialog::Rejected.
            if (!b) return -1;
            b->click();
        }
        return d->result();
    };
}

}  // namespace

class ExitDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void controlsAndTexts() {
        TestWorkspace tw;
        // Removed first, so that the isDir check below proves the dialog's constructor creates the
        // folder.
        QDir(tw.ws->paths.backupDir()).removeRecursively();
        ExitDialog d(tw.ws->paths);
        QCOMPARE(d.windowTitle(), QStringLiteral("退出？"));
        QCOMPARE(d.size(), QSize(330, 214));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("标签2"))->text(),
                 QStringLiteral(
                     "感谢您使用青松工作台：\r\n    \r\n    提醒您，为了数据安全，建议每次退出时都"
                     "选择备份退出。备份目录为你在主窗口菜单备份数据中选择的位置，如果没有选择，"
                     "保存的目录将是默认位置里面。"));
        // No backup made yet: the default archive, and its folder is created.
        const QString fallback = tw.dir.path() + QStringLiteral("/beifen/BACK.bak");
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("标签3"))->text(), fallback);
        QCOMPARE(d.archivePath(), fallback);
        QVERIFY(QFileInfo(tw.ws->paths.backupDir()).isDir());
        const std::pair<const char*, const char*> buttons[] = {
            {"按钮3", "返回主窗口"}, {"按钮2", "不备份退出"}, {"按钮1", "备份后退出"}};
        for (const auto& [name, text] : buttons)
            QCOMPARE(d.findChild<QPushButton*>(QString::fromUtf8(name))->text(),
                     QString::fromUtf8(text));
        // Before any button is clicked the answer is already Stay.
        QCOMPARE(d.choice(), ExitDialog::Choice::Stay);
    }

    void theFourAnswers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("backsUp");
        QTest::newRow("返回主窗口") << QStringLiteral("按钮3") << false << false;
        QTest::newRow("不备份退出") << QStringLiteral("按钮2") << true << false;
        QTest::newRow("备份后退出") << QStringLiteral("按钮1") << true << true;
        // An empty name makes answerExit use the close box, which has to behave like 返回主窗口: the
        // main window stays open and nothing is backed up.
        QTest::newRow("close box") << QString() << false << false;
    }

    void theFourAnswers() {
        QFETCH(QString, button);
        QFETCH(bool, closes);
        QFETCH(bool, backsUp);
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        answerExit(ctx, button);
        QCOMPARE(w.close(), closes);
        QCOMPARE(ctx.modalTitles, QStringList{QStringLiteral("退出？")});
        QVERIFY(ctx.messages.isEmpty());
        // Staying keeps the data open; leaving closes it.
        QCOMPARE(tw.ws->db.isOpen(), !closes);
        const QString archive = tw.dir.path() + QStringLiteral("/beifen/BACK.bak");
        QCOMPARE(QFile::exists(archive), backsUp);
        // The time in the log is the fake clock's starting time, so the whole line can be
        // compared. Without a backup the log has to read as empty.
        QCOMPARE(readAll(tw.ws->paths.backupLogFile()),
                 backsUp ? QStringLiteral("2011年2月17日15时30分20秒备份成功\r\n").toUtf8()
                         : QByteArray());
        if (backsUp) {
            // Unpacking shows that the archive is readable and holds the database, which its mere
            // existence would not.
            QTemporaryDir out;
            QStringList files;
            QCOMPARE(extractArchive(archive, out.path(), &files, nullptr), ExtractStatus::Ok);
            QVERIFY(files.contains(QStringLiteral("db.cdb")));
        }
        // The exit backup does not move the remembered place.
        QCOMPARE(storedBackupLocation(tw.ws->paths), QString());
    }

    // A place chosen in the menu backup becomes the target of the exit backup: the dialog shows
    // that path, and backing up on exit writes over the same file.
    void stayingThenBackingUpOverwritesTheMenuBackup() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const QString chosen = tw.dir.filePath(QStringLiteral("shop.bfd"));
        // Queued before the menu item is triggered, as the backup asks for its file during
        // trigger().
        ctx.fileAnswers.enqueue(chosen);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        const QByteArray menuArchive = readAll(chosen);
        // A new row makes the data differ between the two backups.
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('格力')")));

        QString shown;
        answerExit(ctx, QStringLiteral("按钮3"), &shown);
        // The refused close leaves the window usable, so the same window can be closed again below
        // with another answer.
        QVERIFY(!w.close());
        QCOMPARE(shown, chosen);

        // Moves the clock from 15:30:20 to 15:31:20, so the two log entries can be told apart.
        ctx.clock = ctx.clock.addSecs(60);
        answerExit(ctx, QStringLiteral("按钮1"));
        QVERIFY(w.close());
        QVERIFY(readAll(chosen) != menuArchive);
        // The second line notes the operations record's head: the first
        // backup's record.
        const QStringList log =
            QString::fromUtf8(readAll(tw.ws->paths.backupLogFile())).split(QStringLiteral("\r\n"));
        // Two entries, each ending in \r\n, split into three parts, the last one empty. The newest
        // entry comes first: log[0] is the exit backup, log[1] the menu backup.
        QCOMPARE(log.size(), 3);
        QVERIFY2(
            log[0].startsWith(QStringLiteral("2011年2月17日15时31分20秒备份成功 操作记录第1条 ")),
            qPrintable(log[0]));
        QCOMPARE(log[1], QStringLiteral("2011年2月17日15时30分20秒备份成功"));
    }

    void aFailedExitBackupIsShownBeforeTheEnd() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        // The backup folder cannot be made: a file stands in its place.
        QDir(tw.ws->paths.backupDir()).removeRecursively();
        // With a plain file under the folder's name, the folder can be neither created nor written
        // into.
        QFile blocker(tw.ws->paths.backupDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        answerExit(ctx, QStringLiteral("按钮1"));
        // A failed backup does not hold the window open: it still closes, after exactly one
        // message.
        QVERIFY(w.close());
        QCOMPARE(ctx.messages.size(), 1);
        QCOMPARE(ctx.messages[0].text,
                 QStringLiteral("备份失败！备份位置 %1 不能写入。").arg(tw.ws->paths.backupDir()));
        QCOMPARE(ctx.messages[0].caption, QStringLiteral("备份失败"));
        // The failure still reaches the log, which therefore lies outside the blocked folder.
        QCOMPARE(readAll(tw.ws->paths.backupLogFile()),
                 QStringLiteral("2011年2月17日15时30分20秒备份失败\r\n").toUtf8());
    }

    // The menu's 退出 closes the database without asking; no modal answer is prepared here because
    // no dialog may appear.
    void menuQuitSkipsTheDialog() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        w.menuAction(QStringLiteral("退出"))->trigger();
        QVERIFY(ctx.modalTitles.isEmpty());
        QVERIFY(!tw.ws->db.isOpen());
    }
};

QTEST_MAIN(ExitDialogTest)
#include "exitdialog_test.moc"
