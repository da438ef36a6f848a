#include <QDir>
#include <QFile>
#include <QtTest>

#include "FakeContext.h"
#include "TestFiles.h"
#include "TestWorkspace.h"
#include "core/Backup.h"
#include "core/ClerkSettings.h"
#include "core/DailyBackup.h"
#include "core/FaultPoints.h"
#include "core/ui/BackupActions.h"

using namespace rs;
using namespace rs::test;

namespace {

const QDateTime kMorning(QDate(2011, 2, 17), QTime(8, 5, 9));

QString logText(const AppPaths& paths) {
    QFile f(paths.backupLogFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList backupFolder(const AppPaths& paths) {
    return QDir(paths.backupDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

class DailyBackupTest : public QObject {
    Q_OBJECT
  private slots:
    // Made once a day, checked, logged; the newest N dated archives are kept
    // and nothing else in the folder is touched.
    void madeOncePerDayAndPruned() {
        TestWorkspace tw;
        const AppPaths& paths = tw.ws->paths;
        QVERIFY(ensureBackupFolder(paths));
        const QStringList others{QStringLiteral("2011-02-01.bfd.txt"), QStringLiteral("BACK.bak"),
                                 QStringLiteral("shop.bfd")};
        for (const QString& name : others + QStringList{QStringLiteral("2011-02-13.bfd"),
                                                        QStringLiteral("2011-02-15.bfd"),
                                                        QStringLiteral("2011-02-16.bfd")})
            QVERIFY(writeFile(paths.backupDir() + '/' + name, "old"));
        tw.ws->db.close();
        tw.ws->accounts.close();
        tw.ws->schemes.close();

        DailyBackupResult r = makeDailyBackup(paths, kMorning, 3);
        QCOMPARE(r.status, DailyBackupResult::Status::Made);
        QCOMPARE(r.archive, paths.backupDir() + QStringLiteral("/2011-02-17.bfd"));
        QCOMPARE(r.pruned, QStringList{QStringLiteral("2011-02-13.bfd")});
        QCOMPARE(
            backupFolder(paths),
            (QStringList{QStringLiteral("2011-02-01.bfd.txt"), QStringLiteral("2011-02-15.bfd"),
                         QStringLiteral("2011-02-16.bfd"), QStringLiteral("2011-02-17.bfd"),
                         QStringLiteral("BACK.bak"), QStringLiteral("shop.bfd")}));
        QCOMPARE(logText(paths), QStringLiteral("2011年2月17日8时5分9秒备份成功\r\n"));
        // What a restore would accept.
        QCOMPARE(checkArchive(r.archive, paths), RestoreStatus::Ok);

        // Later the same day: nothing more.
        r = makeDailyBackup(paths, kMorning.addSecs(3600), 3);
        QCOMPARE(r.status, DailyBackupResult::Status::NotDue);
        QCOMPARE(logText(paths), QStringLiteral("2011年2月17日8时5分9秒备份成功\r\n"));

        // Next day with one kept: only that day's archive stays.
        r = makeDailyBackup(paths, kMorning.addDays(1), 1);
        QCOMPARE(r.status, DailyBackupResult::Status::Made);
        QCOMPARE(
            backupFolder(paths),
            (QStringList{QStringLiteral("2011-02-01.bfd.txt"), QStringLiteral("2011-02-18.bfd"),
                         QStringLiteral("BACK.bak"), QStringLiteral("shop.bfd")}));

        // 0 kept: no dated archive at all.
        QCOMPARE(makeDailyBackup(paths, kMorning.addDays(2), 0).status,
                 DailyBackupResult::Status::Off);
        QVERIFY(!QFile::exists(paths.backupDir() + QStringLiteral("/2011-02-19.bfd")));
    }

    // An archive damaged on its way to the disk fails the check: it is
    // removed, logged as failed and shown, never kept as if it were good.
    void damagedArchiveIsReportedAndRemoved() {
        TestWorkspace tw;
        const AppPaths& paths = tw.ws->paths;
        const QString archive = dailyArchivePath(paths, kMorning.date());
        setFaultHandler([&](const char* point) {
            if (qstrcmp(point, FaultPoint::ArchiveWritten) == 0) scribble(archive, 0.3, 0.7);
            return false;
        });
        FakeContext ctx;
        ctx.clock = kMorning;
        QVERIFY(runDailyBackup(ctx, *tw.session, nullptr));
        setFaultHandler({});
        QCOMPARE(
            ctx.texts(),
            QStringList{QStringLiteral("每日备份文件校验未通过，已删除！请检查磁盘和数据文件。")});
        QCOMPARE(ctx.messages[0].caption, QStringLiteral("备份失败"));
        QVERIFY(!QFile::exists(archive));
        QCOMPARE(logText(paths), QStringLiteral("2011年2月17日8时5分9秒备份失败\r\n"));
        // The data files are open again for the main window.
        QVERIFY(dataFilesOpen(*tw.ws));

        // The next start of the day tries again and succeeds.
        ctx.messages.clear();
        QVERIFY(runDailyBackup(ctx, *tw.session, nullptr));
        QVERIFY(ctx.messages.isEmpty());
        QVERIFY(QFile::exists(archive));
    }

    // The settings decide how many are kept.
    void keptCountComesFromTheSettings() {
        TestWorkspace tw;
        ClerkSettings s;
        s.keptDailyBackups = 0;
        QVERIFY(writeClerkSettings(tw.ws->paths.settingsFile(), s));
        FakeContext ctx;
        QVERIFY(runDailyBackup(ctx, *tw.session, nullptr));
        QVERIFY(!QFile::exists(tw.ws->paths.backupDir()));
        QCOMPARE(readClerkSettings(tw.ws->paths.settingsFile()).untouchedDays, 7);
    }
};

QTEST_MAIN(DailyBackupTest)
#include "daily_backup_test.moc"
