/*
 * Checks that a backup is a complete and consistent archive, and that a failed one harms neither
 * the open data nor the previous archive. Backups are started through the main window's menu or by
 * calling the functions directly, and the results are read back with minizip, the unzip tool or
 * the program's own extractArchive. Most failures are produced for real, with absent folders,
 * folders in place of files, a file size limit or removed permissions. Many tests finish by
 * checking that the three databases are open, since the shop must be able to go on working after a
 * backup.
 */
#include "core/Backup.h"

#include <minizip/unzip.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <atomic>
#include <thread>

#include "FakeContext.h"
#include "TestFiles.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "core/DataFolder.h"
#include "core/IniFile.h"
#include "core/PaySettings.h"
#include "core/db/DatabaseCheck.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::readAll;
using rs::test::TestWorkspace;
using rs::test::writeFile;

namespace {

// Keeps the header fields as raw numbers, so the tests can compare the exact bits that unzip tools
// look at.
struct EntryMeta {
    QString name;
    uLong madeBy;
    uLong flag;
    uLong externalAttributes;
    int method;
};

// The entries of an archive as minizip reads them back.
QVector<EntryMeta> entries(const QString& archive) {
    QVector<EntryMeta> out;
    // An archive that cannot be opened gives an empty list, so a test that compares names fails
    // with a readable difference.
    unzFile uf = unzOpen64(QFile::encodeName(archive).constData());
    if (!uf) return out;
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        // The buffer is zeroed and its size passed one byte short, so the name stays terminated
        // even if an entry's name fills it.
        unz_file_info64 info{};
        char name[512] = {};
        unzGetCurrentFileInfo64(uf, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        out.push_back({QString::fromUtf8(name), info.version, info.flag, info.external_fa,
                       int(info.compression_method)});
    }
    unzClose(uf);
    return out;
}

// Sorted, so the tests don't depend on the order of packing. The order is by character code:
// QX.cdb comes before db.cdb, and Chinese names come last.
QStringList entryNames(const QString& archive) {
    QStringList names;
    for (const EntryMeta& e : entries(archive)) names << e.name;
    names.sort();
    return names;
}

// Lists hidden files too, so a temporary file left behind is found even if its name starts with a
// dot. Subfolders are neither listed nor entered, and a missing folder gives an empty list.
QStringList filesIn(const QString& dir) {
    QStringList names;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden); it.hasNext();)
        names << QFileInfo(it.next()).fileName();
    names.sort();
    return names;
}

// Unpacks an archive into a new temporary folder.
std::unique_ptr<QTemporaryDir> unpack(const QString& archive) {
    // Returns null when extraction fails. The folder is deleted together with the returned
    // pointer, so callers keep the pointer for as long as a database inside it is open.
    auto dir = std::make_unique<QTemporaryDir>();
    if (extractArchive(archive, dir->path(), nullptr, nullptr) != ExtractStatus::Ok) return {};
    return dir;
}

// The existence check comes first because a missing file reports no permissions at all and would
// otherwise pass. Only the read and write bits of group and others are tested.
bool noOneElseMayRead(const QString& path) {
    return QFileInfo::exists(path) &&
           (QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                        QFile::WriteOther)) == QFileDevice::Permissions();
}

// The state a backup must leave behind whether it succeeds or fails: main database, accounts and
// schemes all open.
bool allOpen(TestWorkspace& tw) {
    return tw.ws->db.isOpen() && tw.ws->accounts.isOpen() && tw.ws->schemes.isOpen();
}

}  // namespace

// Each test works in its own temporary folder. Two of them also change process-wide state, the
// file size limit and the umask, and put it back before they end.
class BackupTest : public QObject {
    Q_OBJECT
  private slots:
    void archiveEntriesAreMarkedForUnzipTools() {
        TestWorkspace tw;
        const QString data = tw.ws->paths.dataDir();
        QVERIFY(writeFile(data + QStringLiteral("/资料/维修说明.txt"), "说明"));
        const QString archive = tw.dir.filePath(QStringLiteral("shop.bfd"));
        QVERIFY(packFolder(data, archive));

        QCOMPARE(entryNames(archive),
                 (QStringList{QStringLiteral("QX.cdb"), QStringLiteral("db.cdb"),
                              QStringLiteral("user.cdb"), QStringLiteral("资料/维修说明.txt")}));
        for (const EntryMeta& e : entries(archive)) {
            // The high byte 3 names Unix as the creating system and the low byte 20 means format
            // version 2.0: 3 * 256 + 20 = 788. Without the Unix mark, tools would not read the
            // attributes below as file modes.
            QCOMPARE(e.madeBy, uLong((3 << 8) | 20));
            // Bit 11, value 2048, declares the name as UTF-8. Without it a tool may decode the
            // Chinese names in some other character set.
            QVERIFY2(e.flag & (1 << 11), qPrintable(e.name));
            // The upper 16 bits carry the Unix mode: a regular file with rw-r--r--. That is the
            // mode of the unpacked file, while the archive itself is kept stricter.
            QCOMPARE(e.externalAttributes, uLong(0100644u << 16));
            QCOMPARE(e.method, Z_DEFLATED);
        }
        // The archive holds user data and password hashes: owner only.
        QCOMPARE(QFile::permissions(archive) & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
    }

    void unzipListsTheChineseNames() {
        TestWorkspace tw;
        const QString data = tw.ws->paths.dataDir();
        QVERIFY(writeFile(data + QStringLiteral("/资料/维修说明.txt"), "说明"));
        const QString archive = tw.dir.filePath(QStringLiteral("备份.bfd"));
        QVERIFY(packFolder(data, archive));

        // A separate program reads the archive here, so an error shared by our own writing and
        // reading code cannot hide.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
        QVERIFY2(unzip.waitForFinished(30000), "unzip is needed (scripts/setup.sh installs it)");
        QCOMPARE(unzip.exitCode(), 0);
        const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY2(listing.contains(QStringLiteral("资料/维修说明.txt")), qPrintable(listing));
        QVERIFY(listing.contains(QStringLiteral("db.cdb")));
        // Three databases and the note in 资料. The total also shows that no folder entry or
        // temporary file was packed.
        QVERIFY(listing.contains(QStringLiteral("4 files")));
    }

    void aTargetInsideTheDataFolderIsNotPackedIntoItself() {
        TestWorkspace tw;
        const QString data = tw.ws->paths.dataDir();
        const QString archive = data + QStringLiteral("/self.bfd");
        // The target appears in the very folder being packed, so it must be skipped or the archive
        // would contain part of itself.
        QVERIFY(packFolder(data, archive));
        QVERIFY(packFolder(data, archive));  // now the old archive lies in data/ as well
        QCOMPARE(entryNames(archive),
                 (QStringList{QStringLiteral("QX.cdb"), QStringLiteral("db.cdb"),
                              QStringLiteral("user.cdb")}));
        // Besides the data there is just the one archive, so neither run left a temporary file
        // next to it.
        QCOMPARE(filesIn(data),
                 (QStringList{QStringLiteral("QX.cdb"), QStringLiteral("db.cdb"),
                              QStringLiteral("self.bfd"), QStringLiteral("user.cdb")}));
    }

    void aMissingOrEmptyDataFolderIsAFailure() {
        QTemporaryDir dir;
        // A folder with nothing to pack must fail. An empty archive reported as a success would
        // leave the shop believing it had a backup.
        QVERIFY(!packFolder(dir.filePath(QStringLiteral("none")),
                            dir.filePath(QStringLiteral("a.bfd"))));
        QDir().mkpath(dir.filePath(QStringLiteral("empty")));
        QVERIFY(!packFolder(dir.filePath(QStringLiteral("empty")),
                            dir.filePath(QStringLiteral("a.bfd"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.bfd"))));
        QCOMPARE(filesIn(dir.path()), QStringList());  // no temporary file left behind
    }

    void twoMenuBackupsGiveTwoLogLinesNewestFirst() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const QString target = tw.dir.filePath(QStringLiteral("beifen/shop.bfd"));

        // The answer has to be queued before the trigger, because the save dialog takes it while
        // the menu action is running.
        ctx.fileAnswers.enqueue(target);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        QCOMPARE(ctx.fileDialogs.size(), 1);
        QVERIFY(ctx.fileDialogs[0].save);
        QCOMPARE(ctx.fileDialogs[0].filter, QStringLiteral("备份文件(*.bfd)"));
        QCOMPARE(ctx.fileDialogs[0].defaultSuffix, QStringLiteral("bfd"));
        // With no location stored yet, the dialog starts in the beifen folder. The trailing slash
        // marks it as a folder and not as a proposed file name.
        QCOMPARE(ctx.fileDialogs[0].startPath, tw.dir.path() + QStringLiteral("/beifen/"));
        QCOMPARE(ctx.messages.size(), 1);
        QCOMPARE(ctx.messages[0].text, QStringLiteral("备份成功!"));
        QCOMPARE(ctx.messages[0].caption, QStringLiteral("备份成功"));
        QCOMPARE(ctx.messages[0].icon, MsgIcon::None);

        // A full hour, chosen for the log: zero minutes and seconds are left out, so 9:00:00 reads
        // 9时, while the first backup reads 15时30分20秒.
        ctx.clock = QDateTime(QDate(2011, 2, 18), QTime(9, 0));
        ctx.fileAnswers.enqueue(target);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        // The second dialog starts at the archive just written.
        QCOMPARE(ctx.fileDialogs[1].startPath, target);

        // Each backup is in the operations record; the log notes the
        // record's head as the archive holds it (none before the first).
        QCOMPARE(tw.ws->db
                     .scalar(QStringLiteral("SELECT count(*) FROM \"操作记录\" WHERE \"操作\" = "
                                            "'备份'"))
                     ->toLongLong(),
                 2);
        // The second archive was made when one record existed, the one from the first backup. Its
        // log line therefore names record 1 and the first 16 characters of that record's hash.
        const QString first =
            tw.ws->db
                .scalar(QStringLiteral("SELECT \"哈希\" FROM \"操作记录\" WHERE \"序号\" = 1"))
                ->toString();
        QCOMPARE(readAll(tw.ws->paths.backupLogFile()),
                 (QStringLiteral("2011年2月18日9时备份成功 操作记录第1条 ") + first.left(16) +
                  QStringLiteral("\r\n2011年2月17日15时30分20秒备份成功\r\n"))
                     .toUtf8());
        QCOMPARE(storedBackupLocation(tw.ws->paths), target);
        // Reads the file itself as well, which pins the section and key under which the location
        // is kept.
        IniFile ini(tw.ws->paths.backupLocationFile());
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("dizhi"), QStringLiteral("mulu"), {}), target);
        QVERIFY(allOpen(tw));
        // An open database could still refuse changes. The insert shows that the clerk can go on
        // entering data.
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
    }

    void aCancelledSaveDialogLogsNothingAndKeepsTheDataOpen() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        // No answer was queued, which the fake context treats as a cancelled dialog. That is not a
        // failed backup, so there is neither a message nor a log line.
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        QCOMPARE(ctx.fileDialogs.size(), 1);
        QVERIFY(ctx.messages.isEmpty());
        QVERIFY(!QFile::exists(tw.ws->paths.backupLogFile()));
        QVERIFY(QFileInfo(tw.ws->paths.backupDir()).isDir());  // created for the dialog
        QVERIFY(allOpen(tw));
        QCOMPARE(tw.ws->accounts.accounts()->size(), 1);
    }

    // A full disk while writing: the previous archive must survive.
    void anUnwritableTargetKeepsThePreviousArchive() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const QString target = tw.dir.filePath(QStringLiteral("beifen/shop.bfd"));
        ctx.fileAnswers.enqueue(target);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        const QByteArray previous = readAll(target);
        QVERIFY(!previous.isEmpty());

        // Incompressible data, so the new archive is larger than the limit.
        QByteArray noise(256 * 1024, Qt::Uninitialized);
        // The fixed seed gives the same bytes on each run. The buffer is filled as 65536 numbers
        // of four bytes each.
        QRandomGenerator gen(7);
        gen.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QVERIFY(writeFile(tw.ws->paths.dataDir() + QStringLiteral("/noise.bin"), noise));

        ctx.clock = QDateTime(QDate(2011, 2, 18), QTime(9, 0));
        ctx.fileAnswers.enqueue(target);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error and the program can handle it as it would a full
        // disk.
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered, to 64 KiB, so the old value can be set again without
        // special rights.
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        // The limit applies to the whole process, so it is lifted before any comparison, because a
        // failing QCOMPARE returns from the test at once.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);

        // The disk has room: the failure is the write's.
        QCOMPARE(ctx.lastText(),
                 QStringLiteral("备份失败！写入备份文件 %1 时出错，详见程序日志。").arg(target));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("备份失败"));
        QCOMPARE(readAll(target), previous);
        // The unfinished new archive must be gone as well, leaving the old one alone in the
        // folder.
        QCOMPARE(filesIn(tw.ws->paths.backupDir()), QStringList{QStringLiteral("shop.bfd")});
        QVERIFY(
            readAll(tw.ws->paths.backupLogFile())
                .startsWith(QStringLiteral("2011年2月18日9时备份失败\r\n2011年2月17日").toUtf8()));
        QVERIFY(allOpen(tw));
    }

    void aFailedBackupKeepsTheStoredLocation() {
        TestWorkspace tw;
        // A location that differs from the target, so the test can tell an untouched entry from
        // one overwritten by the failed attempt.
        QVERIFY(storeBackupLocation(tw.ws->paths, QStringLiteral("/old/place.bfd")));
        const QString target = tw.dir.filePath(QStringLiteral("no-such-folder/x.bfd"));
        QVERIFY(!backupDataFolder(*tw.ws, target, QDateTime(QDate(2011, 2, 17), QTime(8, 5)),
                                  BackupKind::Menu));
        QCOMPARE(storedBackupLocation(tw.ws->paths), QStringLiteral("/old/place.bfd"));
        // The log line is written even though the target folder does not exist. Minutes are not
        // padded, so five past eight reads 8时5分.
        QCOMPARE(readAll(tw.ws->paths.backupLogFile()),
                 QStringLiteral("2011年2月17日8时5分备份失败\r\n").toUtf8());
        QVERIFY(allOpen(tw));
    }

    // A failed backup names its cause. The places are read from real folders;
    // a full disk is given as figures, which no test machine can spare.
    void aFailedBackupNamesItsCause_data() {
        // The kind selects how the test prepares the places, and expected is only a fragment,
        // because the full text also contains temporary paths.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("target folder absent") << "absent"
                                              << "不存在，移动硬盘或U盘是否已拔出？";
        QTest::newRow("a file where the folder should be") << "file"
                                                           << "不能写入。";
        QTest::newRow("data missing") << "no data"
                                      << "请检查[data]目录下的数据是否存在";
        QTest::newRow("target disk full") << "target full"
                                          << "所在的磁盘空间不足（剩余 1 MB，数据有 3 MB）";
        QTest::newRow("program disk full") << "program full"
                                           << "程序目录所在的磁盘空间不足";
        QTest::newRow("room everywhere") << "room"
                                         << "时出错，详见程序日志。";
    }
    void aFailedBackupNamesItsCause() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        TestWorkspace tw;
        QString target = tw.dir.filePath(QStringLiteral("x.bfd"));
        if (kind == "absent") target = tw.dir.filePath(QStringLiteral("usb/x.bfd"));
        // An ordinary file takes the folder's name. The path then exists, so the message must not
        // claim that the drive was pulled out.
        if (kind == "file") {
            QVERIFY(writeFile(tw.dir.filePath(QStringLiteral("usb")), "a file"));
            target = tw.dir.filePath(QStringLiteral("usb/x.bfd"));
        }
        // The places are measured first and single figures replaced afterwards, so all the other
        // values remain those of the real folders.
        BackupPlaces places = backupPlaces(tw.ws->paths, target, false);
        QVERIFY(places.needed > 0);
        if (kind == "no data") places.dataPresent = false;
        if (kind == "target full" || kind == "program full") {
            // 3 << 20 is 3 MB needed and 1 << 20 is 1 MB free, the numbers the expected text
            // shows. The conditional picks which of the two disks gets the small figure.
            places.needed = 3 << 20;
            (kind == "target full" ? places.targetFree : places.programFree) = 1 << 20;
        }
        const QString text = backupFailureText(places, target);
        QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY(text.startsWith(QStringLiteral("备份失败")));
    }

    // Only the data files go into the archive, each a checked snapshot.
    void aBackupHoldsTheThreeDataFiles() {
        TestWorkspace tw;
        // packFolder takes whatever lies in the folder, but a backup takes only the three
        // databases. This extra file must therefore be missing from the archive.
        QVERIFY(writeFile(tw.ws->paths.dataDir() + QStringLiteral("/资料/说明.txt"), "manual"));
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
        const QString archive = tw.dir.filePath(QStringLiteral("shop.bfd"));
        QVERIFY(backupDataFolder(*tw.ws, archive, QDateTime(QDate(2011, 2, 17), QTime(9, 0)),
                                 BackupKind::Exit));
        QCOMPARE(entryNames(archive),
                 (QStringList{QStringLiteral("QX.cdb"), QStringLiteral("db.cdb"),
                              QStringLiteral("user.cdb")}));
        const auto dir = unpack(archive);
        QVERIFY(dir);
        Database db;
        QVERIFY(db.open(dir->filePath(QStringLiteral("db.cdb"))));
        // Reads the row from the unpacked copy and not from the live database, so it proves that
        // committed data reached the archive.
        QCOMPARE(db.scalar(QStringLiteral("SELECT \"品牌\" FROM \"品牌\""))->toString(),
                 QStringLiteral("海尔"));
        QVERIFY(allOpen(tw));
    }

    // Another connection commits pairs of rows in a loop while backups run:
    // every archive holds a database that passes its integrity check and
    // whole pairs only.
    void aBackupDuringWritesIsConsistent() {
        TestWorkspace tw;
        const QString path = tw.ws->paths.databaseFile();
        {
            // One transaction for 3000 rows of 100 characters, which gives the backup a sizeable
            // database to copy while the other thread writes. The scope closes the transaction
            // before that thread starts.
            Transaction tx(tw.db());
            for (int i = 1; i <= 3000; ++i)
                QVERIFY(
                    tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"报修故障\") "
                                           "VALUES (?, ?)"),
                            {i, QString(100, QChar(u'修'))}));
            QVERIFY(tx.commit());
        }
        std::atomic<bool> stop{false};
        std::atomic<int> commits{0};
        // The writer has its own connection, as a second workstation would. If it cannot open the
        // database it returns, commits stays at 0, and the wait below fails instead of the test
        // passing without any writes.
        std::thread writer([&] {
            Database db;
            if (!db.open(path)) return;
            const QString filler(300, QChar(u'账'));
            for (int n = 0; !stop; ++n) {
                // Both rows of a pair share one number, RC0, RC1 and so on, and one transaction. A
                // snapshot may contain a pair or lack it, but not contain half of it.
                Transaction tx(db);
                for (int k = 0; k < 2; ++k)
                    db.exec(QStringLiteral(
                                "INSERT INTO \"日常收支\" (\"单据编号\", \"备注\") VALUES (?, ?)"),
                            {QStringLiteral("RC%1").arg(n), filler});
                if (tx.commit()) ++commits;
                // A clerk's pace, not a lock held without pause.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        // A failing check returns from the test early, and destroying a thread that can still be
        // joined ends the program. This guard is declared after the thread, so it is destroyed
        // first and stops and joins it on each way out.
        struct StopWriter {
            std::atomic<bool>& stop;
            std::thread& writer;
            ~StopWriter() {
                stop = true;
                if (writer.joinable()) writer.join();
            }
        } stopWriter{stop, writer};
        // Backups start only once the writer is really committing, otherwise they might all finish
        // before its first write.
        QTRY_VERIFY(commits > 5);
        QStringList archives;
        for (int i = 0; i < 4; ++i) {
            archives << tw.dir.filePath(QStringLiteral("during-%1.bfd").arg(i));
            QVERIFY(backupDataFolder(*tw.ws, archives.last(),
                                     QDateTime(QDate(2011, 2, 17), QTime(9, i)), BackupKind::Exit));
        }
        // Stopped and joined by hand, so commits no longer changes and no writer is active while
        // the archives are examined. The guard then finds nothing left to join.
        stop = true;
        writer.join();
        QVERIFY(commits > 10);
        for (const QString& archive : archives) {
            const auto dir = unpack(archive);
            QVERIFY(dir);
            Database db;
            QVERIFY(db.open(dir->filePath(QStringLiteral("db.cdb"))));
            QVERIFY(passesIntegrityCheck(db));
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\""))->toInt(), 3000);
            // Selects the numbers that do not have exactly two rows. No result means that all
            // pairs are whole; a snapshot torn between the two inserts would yield a count of 1.
            QCOMPARE(
                db.scalar(QStringLiteral("SELECT count(*) FROM \"日常收支\" GROUP BY \"单据编号\" "
                                         "HAVING count(*) <> 2"))
                    .has_value(),
                false);
        }
    }

    // The archive was written, but its place could not be remembered: the
    // clerk is told, as the exit backup would otherwise go elsewhere.
    void anUnwritableLocationFileIsReported() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        // A folder under the file's name makes the write fail even for root, whom file permissions
        // would not stop.
        QVERIFY(QDir().mkpath(tw.ws->paths.backupLocationFile()));  // a folder in its place
        const QString target = tw.dir.filePath(QStringLiteral("beifen/shop.bfd"));
        ctx.fileAnswers.enqueue(target);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        // Success is reported first and the warning second: the archive is good, and only the
        // memory of its place is lost.
        QCOMPARE(
            ctx.texts(),
            (QStringList{
                QStringLiteral("备份成功!"),
                QStringLiteral("备份位置无法写入beifen.ini！退出时的备份仍将写到原来的位置。")}));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("警告"));
        QCOMPARE(ctx.messages.last().icon, MsgIcon::Warning);
        QVERIFY(QFile::exists(target));
        QVERIFY(allOpen(tw));
    }

    // Under umask 000 every file the program writes is still its owner's alone.
    void filesAreOwnerOnlyWhateverTheUmask() {
        // With umask 0 the system removes no permission bits, so the files are private only if the
        // program asks for that itself. The inner block destroys the workspace before the old mask
        // returns.
        const mode_t old = umask(0);
        {
            TestWorkspace tw;
            const AppPaths& paths = tw.ws->paths;
            const QString archive = paths.backupDir() + QStringLiteral("/shop.bfd");
            QVERIFY(ensureBackupFolder(paths));
            QVERIFY(backupDataFolder(*tw.ws, archive, QDateTime(QDate(2011, 2, 17), QTime(9, 0)),
                                     BackupKind::Menu));
            QVERIFY(writePaySwitches(paths.settingsFile(), PaySettings{}));
            QVERIFY(writeLastSettlement(paths.settingsFile(),
                                        QDateTime(QDate(2011, 2, 17), QTime(9, 0))));
            // The restore puts the data files in place anew, so the permissions checked below are
            // those of the restored files and not of the originals.
            QCOMPARE(restoreDataFolder(*tw.ws, archive, QDateTime(QDate(2011, 2, 18), QTime(9, 0))),
                     RestoreStatus::Ok);
            QStringList files{archive,
                              paths.backupLocationFile(),
                              paths.backupLogFile(),
                              paths.settingsFile(),
                              paths.dataDir(),
                              paths.backupDir()};
            // entryList() returns bare names, while the other entries are full paths. The loop
            // turns the names into paths, recognising them by the missing leading slash.
            files += QDir(paths.dataDir()).entryList(QDir::Files);
            for (QString& f : files)
                if (!f.startsWith('/')) f = paths.dataDir() + '/' + f;
            for (const QString& f : files) QVERIFY2(noOneElseMayRead(f), qPrintable(f));
            QCOMPARE(QDir(paths.dataDir()).entryList(QDir::Files).size(), 3);
        }
        umask(old);
    }

    void theLogKeepsOldLinesByteForByte() {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("备份日志.txt"));
        // These bytes are not valid UTF-8, so decoding and re-encoding the log would damage them.
        // The literal is split after \xea because the digit 1 that follows would otherwise be read
        // as part of the hex escape.
        const QByteArray old = QByteArray(
            "2010\xc4\xea"
            "1\xd4\xc2\r\n");  // a GBK-written line
        QVERIFY(writeFile(log, old));
        QVERIFY(prependBackupLog(log, QDateTime(QDate(2011, 2, 17), QTime(15, 30, 20)), false));
        // The new line is UTF-8 and the old bytes follow unchanged, so one log may hold lines in
        // two encodings.
        QCOMPARE(readAll(log),
                 QStringLiteral("2011年2月17日15时30分20秒备份失败\r\n").toUtf8() + old);
    }

    void anUnreadableLogIsLeftAlone() {
        QTemporaryDir dir;
        const QDateTime when(QDate(2011, 2, 17), QTime(15, 30, 20));
        // Something that exists under the log's name but cannot be read.
        const QString blocked = dir.filePath(QStringLiteral("blocked.txt"));
        // A folder cannot be read as a file, and as it is not empty it cannot simply be replaced
        // by a new log either.
        QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
        QVERIFY(!prependBackupLog(blocked, when, true));
        QVERIFY(QFileInfo(blocked + QStringLiteral("/inside")).isDir());

        // Root reads files whatever their permissions, so the second half would prove nothing
        // there. The first half has already run by then.
        if (geteuid() == 0) QSKIP("the owner-unreadable case needs a user without root's rights");
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        QVERIFY(writeFile(log, "history\r\n"));
        // The log can be written but not read. Writing a new one without its old content would
        // wipe the history, so the call has to refuse.
        QFile::setPermissions(log, QFile::WriteOwner);
        QVERIFY(!prependBackupLog(log, when, true));
        // Read permission is given back only so that the test can compare the content itself.
        QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(log), QByteArray("history\r\n"));
    }
};

QTEST_MAIN(BackupTest)
#include "backup_test.moc"
