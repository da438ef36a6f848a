#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <optional>

#include "FakeContext.h"
#include "TestFiles.h"
#include "TestWorkspace.h"
#include "core/Backup.h"
#include "core/BackupArchive.h"
#include "core/ClerkSettings.h"
#include "core/DailyBackup.h"
#include "core/DailyBackupRun.h"
#include "core/FaultPoints.h"
#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/ui/BackupActions.h"
#include "jobs/JobStore.h"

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

// The day's backup as the main window runs it: in the background, reported
// when it ends. True when the data files are still open.
bool runDailyBackup(FakeContext& ctx, TestWorkspace& tw) {
    DailyBackupRun run(*tw.ws);
    std::optional<DailyBackupResult> result;
    QObject::connect(&run, &DailyBackupRun::finished,
                     [&](const DailyBackupResult& r) { result = r; });
    const int kept = readClerkSettings(tw.ws->paths.settingsFile()).keptDailyBackups;
    if (run.start(ctx.now(), kept)) run.waitUntilDone();
    if (result) reportDailyBackup(ctx, *result);
    return dataFilesOpen(*tw.ws);
}

// The jobs in the business database of an archive.
QStringList archivedJobs(const QString& archive) {
    QTemporaryDir dir;
    QStringList files;
    if (extractArchive(archive, dir.path(), &files, nullptr) != ExtractStatus::Ok) return {"?"};
    Database db;
    if (!db.open(dir.filePath(QStringLiteral("db.cdb")))) return {"?"};
    QStringList jobs;
    QSqlQuery q = db.query(QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\" ORDER BY 1"));
    while (q.next()) jobs << q.value(0).toString();
    return jobs;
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
            // Written under its hidden name, which it keeps until its check passed.
            if (qstrcmp(point, FaultPoint::ArchiveWritten) == 0)
                scribble(uncheckedArchivePath(archive), 0.3, 0.7);
            return false;
        });
        FakeContext ctx;
        ctx.clock = kMorning;
        QVERIFY(runDailyBackup(ctx, tw));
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
        QVERIFY(runDailyBackup(ctx, tw));
        QVERIFY(ctx.messages.isEmpty());
        QVERIFY(QFile::exists(archive));
    }

    // The copy runs in slices while the clerk works: a job registered in the
    // middle of it is stored at once and is in the day's archive, and the
    // data files were never closed.
    void theClerkWorksWhileTheBackupRuns() {
        TestWorkspace tw;
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\") VALUES (1)")));
        FakeContext ctx;
        ctx.clock = kMorning;
        DailyBackupRun run(*tw.ws);
        run.setPagesPerSlice(1);
        std::optional<DailyBackupResult> result;
        QList<int> percents;
        bool registered = false;
        QObject::connect(&run, &DailyBackupRun::finished,
                         [&](const DailyBackupResult& r) { result = r; });
        QObject::connect(&run, &DailyBackupRun::progressed, [&](int percent) {
            percents << percent;
            // Mid-copy, the clerk registers a job.
            if (!registered && percent > 0 && percent < 30) {
                registered = true;
                Job job;
                job.number = 2;
                job.customer = QStringLiteral("王五");
                QCOMPARE(JobStore(tw.db()).insert(job).value_or(0), 2);
                QVERIFY(dataFilesOpen(*tw.ws));
            }
        });
        // The operations record's head when the copy begins goes into the
        // log line; the backup itself is recorded when it ends.
        QVERIFY(recordOperation(
            tw.db(), {QStringLiteral("登录"), QStringLiteral("登录"), QStringLiteral("张三"), {}}));
        const QString head = chainHeadNote(chainHead(tw.db()).value());
        QVERIFY(run.start(kMorning, 3));
        QVERIFY(run.isRunning());
        run.waitUntilDone();
        QVERIFY(registered);
        QVERIFY(result);
        QCOMPARE(result->status, DailyBackupResult::Status::Made);
        QCOMPARE(percents.last(), 100);
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(archivedJobs(result->archive), (QStringList{"1", "2"}));
        // The copies are gone; the log has the day's entry.
        QCOMPARE(QDir(tw.ws->paths.programDir())
                     .entryList({QStringLiteral(".backup-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
        QCOMPARE(logText(tw.ws->paths),
                 QStringLiteral("2011年2月17日8时5分9秒备份成功 %1\r\n").arg(head));
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"窗口\" || \"操作\" || \"内容\" FROM "
                                          "\"操作记录\" WHERE \"序号\" = 2"))
                     .toString(),
                 QStringLiteral("每日备份备份{\"结果\":[null,\"成功\"]}"));
        // Not due again the same day.
        QVERIFY(!run.start(kMorning.addSecs(60), 3));
    }

    // Closing the data under the copy (a restore, a backup, signing off)
    // ends it quietly; nothing is left behind and nothing is reported.
    void closingTheDataInterruptsTheCopy() {
        TestWorkspace tw;
        FakeContext ctx;
        DailyBackupRun run(*tw.ws);
        run.setPagesPerSlice(1);
        std::optional<DailyBackupResult> result;
        QObject::connect(&run, &DailyBackupRun::finished,
                         [&](const DailyBackupResult& r) { result = r; });
        bool closed = false;
        QObject::connect(&run, &DailyBackupRun::progressed, [&](int percent) {
            if (!closed && percent > 0) {
                closed = true;
                DataFilesClosed during(*tw.ws);
            }
        });
        QVERIFY(run.start(kMorning, 3));
        run.waitUntilDone();
        QVERIFY(closed);
        QVERIFY(result);
        QCOMPARE(result->status, DailyBackupResult::Status::Interrupted);
        reportDailyBackup(ctx, *result);
        QVERIFY(ctx.messages.isEmpty());
        QVERIFY(!QFile::exists(result->archive));
        QVERIFY(dataFilesOpen(*tw.ws));
        QCOMPARE(QDir(tw.ws->paths.programDir())
                     .entryList({QStringLiteral(".backup-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // No room to unpack the archive for its check: the archive is kept (it
    // may well be good), logged, and the clerk is told the disk is full.
    void noRoomToCheckKeepsTheArchive() {
        TestWorkspace tw;
        const AppPaths& paths = tw.ws->paths;
        const QString archive = dailyArchivePath(paths, kMorning.date());
        setFaultHandler(
            [](const char* point) { return qstrcmp(point, FaultPoint::CheckFolder) == 0; });
        FakeContext ctx;
        ctx.clock = kMorning;
        QVERIFY(runDailyBackup(ctx, tw));
        setFaultHandler({});
        QCOMPARE(ctx.messages.size(), 1);
        QVERIFY(ctx.messages[0].text.startsWith(
            QStringLiteral("每日备份已写入，但磁盘空间不足，无法校验备份文件！")));
        QVERIFY(QFile::exists(archive));
        QCOMPARE(checkArchive(archive, paths), RestoreStatus::Ok);
        QCOMPARE(logText(paths), QStringLiteral("2011年2月17日8时5分9秒备份成功\r\n"));
        QCOMPARE(backupFolder(paths), QStringList{QStringLiteral("2011-02-17.bfd")});
    }

    // The settings decide how many are kept.
    void keptCountComesFromTheSettings() {
        TestWorkspace tw;
        ClerkSettings s;
        s.keptDailyBackups = 0;
        QVERIFY(writeClerkSettings(tw.ws->paths.settingsFile(), s));
        FakeContext ctx;
        QVERIFY(runDailyBackup(ctx, tw));
        QVERIFY(!QFile::exists(tw.ws->paths.backupDir()));
        QCOMPARE(readClerkSettings(tw.ws->paths.settingsFile()).untouchedDays, 7);
    }
};

QTEST_MAIN(DailyBackupTest)
#include "daily_backup_test.moc"
