/*
 * Exercises bringing a data folder back from a backup archive, through the main window's menu and
 * by direct calls. Archives come from a real backup, from packFolder, or from writeZip and
 * corruptEntry, which produce the broken and hostile ones. The usual path is to snapshot the data
 * folder, run the restore, and compare a second snapshot: after a success it must match the
 * backup, after a refusal or an undone swap it must match the state before. Tests that touch data
 * build their own TestWorkspace, so they share no files. Entry names are checked separately
 * through safeEntryPath.
 */
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTest>

#include "FakeContext.h"
#include "TestFiles.h"
#include "TestWorkspace.h"
#include "core/Backup.h"
#include "core/ui/MainWindow.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::readAll;
using rs::test::TestWorkspace;
using rs::test::writeFile;

namespace {

// Every file under a folder with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    // QDirIterator promises no order, but QMap sorts by path, so two snapshots compare equal
    // exactly when the same files hold the same bytes. Hidden files count, empty folders do not.
    QMap<QString, QByteArray> files;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), readAll(path));
    }
    return files;
}

// Work folders of a restore that were left behind.
QStringList leftovers(const QString& programDir) {
    // The names start with a dot, so without QDir::Hidden the list would be empty even if folders
    // were left.
    return QDir(programDir)
        .entryList({QStringLiteral(".restore-*")},
                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct Entry {
    QByteArray name;
    QByteArray data;
    // Octal file type and permission bits: 0100644 is a regular file, 0120777 a symbolic link.
    uLong unixMode = 0100644;
};

// Writes an archive of hand-made entries, for the archives the program
// itself would never write.
bool writeZip(const QString& path, const QVector<Entry>& entries) {
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2011;
        info.tmz_date.tm_mday = 17;
        info.tmz_date.tm_mon = 1;
        // The Unix mode sits in the upper 16 bits of the external attributes: 0100644 is 0x81A4
        // and becomes 0x81A40000. The 3 << 8 passed below names Unix as the host system, which
        // gives those bits their meaning, and 1 << 11 flags the entry name as UTF-8.
        info.external_fa = e.unixMode << 16;
        ok = ok &&
             zipOpenNewFileInZip4_64(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                     DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20,
                                     1 << 11, 0) == ZIP_OK &&
             zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size())) == ZIP_OK &&
             zipCloseFileInZip(zf) == ZIP_OK;
    }
    // zipClose comes first so that the handle is released even when an entry failed; after a
    // failure, ok short-circuits the remaining entries.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Flips a byte in the middle of one entry's compressed data.
bool corruptEntry(const QString& archive, const QByteArray& name) {
    unzFile uf = unzOpen64(QFile::encodeName(archive).constData());
    if (!uf) return false;
    qint64 offset = -1;
    if (unzLocateFile(uf, name.constData(), 1) == UNZ_OK && unzOpenCurrentFile(uf) == UNZ_OK) {
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        // The stream position can be asked for while the entry is open and, before any read,
        // points at the start of its compressed data. An entry of 1000 compressed bytes is hit at
        // byte 500, so the headers and the directory stay intact.
        offset = qint64(unzGetCurrentFileZStreamPos64(uf)) + qint64(info.compressed_size / 2);
        unzCloseCurrentFile(uf);
    }
    unzClose(uf);
    if (offset < 0) return false;
    QFile f(archive);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset)) return false;
    char c = 0;
    f.getChar(&c);
    // getChar moved the position on by one, so it is set back to overwrite the same byte. XOR with
    // a non-zero value is sure to change it.
    f.seek(offset);
    return f.putChar(char(c ^ 0x5a));
}

// Both answers are queued before the menu action fires, because trigger() runs the whole restore
// before it returns: first the OK to the question, then the archive for the file dialog.
void runRestore(FakeContext& ctx, MainWindow& w, const QString& archive) {
    ctx.answers.enqueue(MsgResult::Ok);
    ctx.fileAnswers.enqueue(archive);
    w.menuAction(QStringLiteral("数据恢复"))->trigger();
}

}  // namespace

class RestoreTest : public QObject {
    Q_OBJECT
  private slots:
    void roundTripBringsTheOldDataBack() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const QString data = tw.ws->paths.dataDir();
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
        QVERIFY(writeFile(data + QStringLiteral("/资料/说明.txt"), "manual"));
        const QString archive = tw.dir.filePath(QStringLiteral("beifen/shop.bfd"));
        ctx.fileAnswers.enqueue(archive);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        QCOMPARE(ctx.lastText(), QStringLiteral("备份成功!"));
        const QMap<QString, QByteArray> atBackup = snapshot(data);

        // Changes after the backup: data, an account, a lost file, a new file.
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('美的')")));
        QVERIFY(tw.ws->accounts.add(QStringLiteral("小王"), QStringLiteral("1"),
                                    QStringLiteral("管理员")));
        QVERIFY(QFile::remove(data + QStringLiteral("/资料/说明.txt")));
        QVERIFY(writeFile(data + QStringLiteral("/extra.txt"), "added later"));

        ctx.messages.clear();
        runRestore(ctx, w, archive);
        QCOMPARE(ctx.messages.size(), 2);
        QCOMPARE(ctx.messages[0].text, QStringLiteral("确定要恢复数据吗？这样做原数据将被覆盖！"));
        QCOMPARE(ctx.messages[0].caption, QStringLiteral("信息："));
        QCOMPARE(ctx.messages[0].buttons, MsgButtons::OkCancel);
        QCOMPARE(ctx.messages[1].text, QStringLiteral("恢复成功！"));
        QCOMPARE(ctx.messages[1].caption, QStringLiteral("恢复成功"));
        const auto& dialog = ctx.fileDialogs.last();
        QVERIFY(!dialog.save);
        QCOMPARE(dialog.filter, QStringLiteral("恢复文件(*.bfd);;退出备份文件(*.bak)"));
        QCOMPARE(dialog.startPath, archive);

        QMap<QString, QByteArray> now = snapshot(data);
        // A restore replaces what the archive holds and leaves other files in place. take()
        // removes extra.txt from the map, so the remaining names can be compared with those at
        // backup time.
        QCOMPARE(now.take(QStringLiteral("extra.txt")), QByteArray("added later"));
        QCOMPARE(now.keys(), atBackup.keys());
        for (const QString& name : atBackup.keys())
            QVERIFY2(now[name] == atBackup[name], qPrintable(name));
        QVERIFY(leftovers(tw.dir.path()).isEmpty());

        // The program goes on with the restored files open.
        QVERIFY(tw.ws->db.isOpen() && tw.ws->accounts.isOpen() && tw.ws->schemes.isOpen());
        // Queried through the workspace after the restore: 美的 was added later than the backup and
        // must be gone.
        QCOMPARE(
            tw.scalar(QStringLiteral("SELECT group_concat(\"品牌\") FROM \"品牌\"")).toString(),
            QStringLiteral("海尔"));
        QCOMPARE(tw.ws->accounts.accounts().size(), 1);
    }

    void cancellingTheQuestionDoesNothing() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        ctx.answers.enqueue(MsgResult::Cancel);
        w.menuAction(QStringLiteral("数据恢复"))->trigger();
        QCOMPARE(ctx.messages.size(), 1);
        QVERIFY(ctx.fileDialogs.isEmpty());
        QVERIFY(tw.ws->db.isOpen());
    }

    void refusedArchivesLeaveTheDataAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("expected");
        // The row name doubles as the kind the test branches on, so both spellings must match. A
        // kind that no branch knows would produce a plain db.cdb archive with nothing wrong in it.
        auto row = [](const char* name, RestoreStatus s) {
            QTest::newRow(name) << QString::fromUtf8(name) << int(s);
        };
        row("truncated", RestoreStatus::CannotOpen);
        row("not a zip", RestoreStatus::CannotOpen);
        row("corrupted entry", RestoreStatus::Corrupt);
        row("parent entry", RestoreStatus::UnsafeEntry);
        row("absolute entry", RestoreStatus::UnsafeEntry);
        row("drive letter", RestoreStatus::UnsafeEntry);
        row("backslash parent", RestoreStatus::UnsafeEntry);
        row("link entry", RestoreStatus::UnsafeEntry);
        row("no database", RestoreStatus::NoDatabase);
        row("text as database", RestoreStatus::NotDatabase);
        row("foreign sqlite file", RestoreStatus::NotDatabase);
        row("broken account store", RestoreStatus::NotStore);
    }

    void refusedArchivesLeaveTheDataAlone() {
        QFETCH(QString, kind);
        QFETCH(int, expected);
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const QString data = tw.ws->paths.dataDir();
        const QByteArray db = readAll(tw.ws->paths.databaseFile());
        const QByteArray schemes = readAll(tw.ws->paths.schemeStoreFile());
        const QString archive = tw.dir.filePath(QStringLiteral("bad.bfd"));
        const QString outside = tw.dir.filePath(QStringLiteral("escaped.txt"));
        const QByteArray outsideAbs = QFile::encodeName(outside);

        if (kind == "truncated" || kind == "corrupted entry") {
            QVERIFY(packFolder(data, archive));
            if (kind == "truncated") {
                QFile f(archive);
                // A ZIP directory stands at the end of the file, so keeping two thirds cuts it off
                // and the archive cannot even be opened.
                QVERIFY(f.resize(f.size() * 2 / 3));
            } else {
                // Here the directory is intact and the archive opens; the damage shows when db.cdb
                // is unpacked.
                QVERIFY(corruptEntry(archive, "db.cdb"));
            }
        } else if (kind == "not a zip") {
            QVERIFY(writeFile(archive, "PK but not really an archive"));
        } else {
            // Starts from a sound database, so an entry appended below is the one reason for
            // refusal. The branches that assign instead of appending replace this list altogether.
            QVector<Entry> entries{{"db.cdb", db}};
            if (kind == "parent entry") entries << Entry{"../escaped.txt", "x"};
            if (kind == "absolute entry") entries << Entry{outsideAbs, "x"};
            if (kind == "drive letter") entries << Entry{"C:/escaped.txt", "x"};
            if (kind == "backslash parent") entries << Entry{"sub\\..\\..\\escaped.txt", "x"};
            if (kind == "link entry") entries << Entry{"link", outsideAbs, 0120777};
            if (kind == "no database") entries = {{"QX.cdb", schemes}};
            if (kind == "text as database") entries = {{"db.cdb", "not a database at all"}};
            if (kind == "foreign sqlite file") entries = {{"db.cdb", schemes}};
            if (kind == "broken account store") entries << Entry{"user.cdb", "garbage"};
            QVERIFY(writeZip(archive, entries));
        }
        const QMap<QString, QByteArray> before = snapshot(data);

        // The window shows the same text for all these refusals, so this run checks the message,
        // the untouched data and the reopened files. The direct call further down tells the
        // reasons apart by status.
        runRestore(ctx, w, archive);
        QCOMPARE(ctx.lastText(), QStringLiteral("恢复失败！"));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("恢复失败"));
        QVERIFY(snapshot(data) == before);
        QVERIFY(!QFile::exists(outside));
        QVERIFY(leftovers(tw.dir.path()).isEmpty());
        QVERIFY(tw.ws->db.isOpen() && tw.ws->accounts.isOpen() && tw.ws->schemes.isOpen());

        // Refused for the reason meant, not by accident.
        QCOMPARE(int(restoreDataFolder(*tw.ws, archive)), expected);
        QVERIFY(snapshot(data) == before);
    }

    // The archive is sound, but a file cannot be put in place: everything
    // already swapped in goes back.
    void aSwapThatFailsHalfWayIsUndone() {
        TestWorkspace tw;
        const QString data = tw.ws->paths.dataDir();
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
        const QString good = tw.dir.filePath(QStringLiteral("good.bfd"));
        QVERIFY(backupDataFolder(*tw.ws, good, QDateTime(QDate(2011, 2, 17), QTime(9, 0)),
                                 BackupKind::Exit));
        // Makes the live data differ from the archive: one brand there, none here. A database left
        // swapped in would give a count of 1 at the end.
        QVERIFY(tw.exec(QStringLiteral("DELETE FROM \"品牌\"")));

        QTemporaryDir unpacked;
        QStringList files;
        // The database and the account store come from a real backup, so they pass the content
        // checks and the restore gets as far as replacing files.
        QCOMPARE(extractArchive(good, unpacked.path(), &files, nullptr), ExtractStatus::Ok);
        const QString archive = tw.dir.filePath(QStringLiteral("clash.bfd"));
        // "sub" is a file in data/, so "sub/x.txt" cannot be put there.
        QVERIFY(
            writeZip(archive, {{"db.cdb", readAll(unpacked.filePath(QStringLiteral("db.cdb")))},
                               {"user.cdb", readAll(unpacked.filePath(QStringLiteral("user.cdb")))},
                               {"sub/x.txt", "x"}}));
        QVERIFY(writeFile(data + QStringLiteral("/sub"), "a file, not a folder"));
        const QMap<QString, QByteArray> before = snapshot(data);

        QCOMPARE(restoreDataFolder(*tw.ws, archive), RestoreStatus::CannotReplace);
        QVERIFY(snapshot(data) == before);
        QVERIFY(leftovers(tw.dir.path()).isEmpty());
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"品牌\"")).toInt(), 0);
    }

    void staleJournalsAreRemovedAndNeverRestored() {
        TestWorkspace tw;
        const QString data = tw.ws->paths.dataDir();
        const QString archive = tw.dir.filePath(QStringLiteral("a.bfd"));
        QVERIFY(packFolder(data, archive));
        QTemporaryDir unpacked;
        QCOMPARE(extractArchive(archive, unpacked.path(), nullptr, nullptr), ExtractStatus::Ok);
        const QString withJournal = tw.dir.filePath(QStringLiteral("j.bfd"));
        QVERIFY(
            writeZip(withJournal, {{"db.cdb", readAll(unpacked.filePath(QStringLiteral("db.cdb")))},
                                   {"db.cdb-wal", "stale wal from the archive"}}));
        RestoreStatus status;
        {
            // restoreIntoFolder is given paths alone, so the workspace's files are closed around
            // it. They are open again once this object goes out of scope, which is why the checks
            // follow the block and status is declared outside it.
            DataFilesClosed closed(*tw.ws);
            // SQLite could apply a journal left beside a database it does not belong to, so old
            // side files must not survive the swap.
            QVERIFY(writeFile(data + QStringLiteral("/db.cdb-journal"), "stale journal"));
            QVERIFY(writeFile(data + QStringLiteral("/db.cdb-shm"), "stale shm"));
            status = restoreIntoFolder(withJournal, data);
        }
        QCOMPARE(status, RestoreStatus::Ok);
        for (const char* side : {"/db.cdb-journal", "/db.cdb-wal", "/db.cdb-shm"})
            QVERIFY2(!QFile::exists(data + QString::fromUtf8(side)), side);
        QVERIFY(tw.ws->db.isOpen());
        QCOMPARE(tw.ws->accounts.accounts().size(), 1);  // user.cdb was not in the archive
    }

    void entryNamesThatMayBeUsed_data() {
        QTest::addColumn<QString>("name");
        // An empty result means that the name is refused. Refusal goes by whole path parts: a..b
        // is fine, while a part that is .., . or empty is not, except for the empty one after a
        // closing slash.
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "db.cdb"
                               << "db.cdb";
        QTest::newRow("sub folder") << "资料/说明.txt"
                                    << "资料/说明.txt";
        // Backslashes count as separators and are turned into slashes, so \x is as absolute as /x.
        QTest::newRow("windows separators") << "资料\\说明.txt"
                                            << "资料/说明.txt";
        QTest::newRow("folder entry") << "资料/"
                                      << "资料/";
        QTest::newRow("dots inside a name") << "a..b"
                                            << "a..b";
        QTest::newRow("parent") << "../x"
                                << "";
        QTest::newRow("parent inside") << "a/../../x"
                                       << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        QTest::newRow("windows absolute") << "\\x"
                                          << "";
        QTest::newRow("drive letter") << "c:x"
                                      << "";
        QTest::newRow("current folder") << "./db.cdb"
                                        << "";
        QTest::newRow("empty part") << "a//b"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void entryNamesThatMayBeUsed() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        // QString treats null and empty as equal, so either passes as a refusal.
        QCOMPARE(safeEntryPath(name), safe);
    }
};

QTEST_MAIN(RestoreTest)
#include "restore_test.moc"
