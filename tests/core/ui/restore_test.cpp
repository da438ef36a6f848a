/*
 * Checks that a backup archive can be restored over the data folder, and that a bad archive or a
 * failed swap leaves that folder as it was. Helpers build the archives, either with the program's
 * own packing or entry by entry through minizip, and make database files changed by SQL
 * statements. Most tests queue answers in the fake context, trigger the menu action and then read
 * the messages, the stores and the files on disk; others call the restore functions directly to
 * see the exact status. Tests that make a step fail set a fault handler first and clear it
 * straight after the restore, before checking anything.
 */
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTest>

#include "FakeContext.h"
#include "Seeds.h"
#include "TestFiles.h"
#include "TestWorkspace.h"
#include "app/MainWindow.h"
#include "core/Backup.h"
#include "core/DataFolder.h"
#include "core/FaultPoints.h"
#include "core/OperationLog.h"
#include "core/db/Schema.h"
#include "core/ui/BackupActions.h"
#include "jobs/JobCondition.h"
#include "jobs/JobPhotos.h"
#include "jobs/JobSignature.h"

using namespace rs;
using rs::test::FakeContext;
using rs::test::readAll;
using rs::test::TestWorkspace;
using rs::test::writeFile;

namespace {

// Every file under a folder with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString& dir) {
    // A QMap keeps its keys sorted, so two snapshots can be compared directly and keys() has a
    // fixed order. Two are equal only when the same files hold the same bytes; empty folders do
    // not show.
    QMap<QString, QByteArray> files;
    // Hidden files are included so that one left behind in the folder also makes the snapshots
    // differ.
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), readAll(path));
    }
    return files;
}

// Work folders of a restore that were left behind.
QStringList leftovers(const QString& programDir) {
    // The names begin with a dot, which makes them hidden on Unix; without QDir::Hidden the list
    // would be empty there whatever was left.
    return QDir(programDir)
        .entryList({QStringLiteral(".restore-*")},
                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// One entry for writeZip. The name is kept as raw bytes and goes into the archive as given, so
// parent paths, backslashes and drive letters arrive unchanged.
struct Entry {
    QByteArray name;
    QByteArray data;
    // Type and permission bits as Unix writes them: 0100644 is a regular file, while the tests
    // pass 0120777 for a symbolic link and 040755 for a folder.
    uLong unixMode = 0100644;
};

// Writes an archive of hand-made entries, for the archives the program
// itself would never write.
bool writeZip(const QString& path, const QVector<Entry>& entries) {
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    // After the first failure the && chain below stops at ok, so later entries are not written,
    // but the loop still ends and the archive is closed.
    bool ok = true;
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        // minizip counts months from 0, so month 1 with day 17 is 17 February 2011.
        info.tmz_date.tm_year = 2011;
        info.tmz_date.tm_mday = 17;
        info.tmz_date.tm_mon = 1;
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes: 0100644 becomes
        // 0x81A40000. A reader takes it as a mode because (3 << 8) below names Unix as the maker;
        // 1 << 11 marks the name as UTF-8.
        info.external_fa = e.unixMode << 16;
        ok = ok &&
             zipOpenNewFileInZip4_64(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                     DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20,
                                     1 << 11, 0) == ZIP_OK &&
             zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size())) == ZIP_OK &&
             zipCloseFileInZip(zf) == ZIP_OK;
    }
    // zipClose stands before ok so that the handle is closed even when an entry failed.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Flips a byte in the middle of one entry's compressed data.
bool corruptEntry(const QString& archive, const QByteArray& name) {
    unzFile uf = unzOpen64(QFile::encodeName(archive).constData());
    if (!uf) return false;
    // Stays -1 unless the entry is found and opened, which the check after unzClose turns into a
    // failure.
    qint64 offset = -1;
    if (unzLocateFile(uf, name.constData(), 1) == UNZ_OK && unzOpenCurrentFile(uf) == UNZ_OK) {
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        // Just after opening, the stream position is the first compressed byte. With data starting
        // at 40 and 1000 bytes long, the offset is 540: inside the data, so the headers and the
        // directory stay readable and only the content is wrong.
        offset = qint64(unzGetCurrentFileZStreamPos64(uf)) + qint64(info.compressed_size / 2);
        unzCloseCurrentFile(uf);
    }
    unzClose(uf);
    if (offset < 0) return false;
    QFile f(archive);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset)) return false;
    char c = 0;
    f.getChar(&c);
    // getChar moved the position one byte on; without seeking back, the next byte would be
    // overwritten instead.
    f.seek(offset);
    // XOR with a value other than zero changes the byte whatever it was, so the damage cannot turn
    // out to be none.
    return f.putChar(char(c ^ 0x5a));
}

// An entry written raw: packed holds deflate data, declared the size and CRC
// the directory claims, whatever packed inflates to.
bool writeRawEntry(const QString& path, const QByteArray& name, const QByteArray& packed,
                   quint64 declaredSize, uLong crc) {
    // Unlike writeZip, nothing is compressed or measured here: minizip stores packed as it is and
    // takes size and CRC from the caller, so the two may disagree with the data.
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2011;
    info.external_fa = 0100644u << 16;
    // The 1 before -MAX_WBITS selects raw mode, which zipCloseFileInZipRaw64 needs in order to
    // accept a declared size. The last 1 turns on zip64, without which a size above 4 GiB, such as
    // the 100 GiB of one test, could not be recorded.
    const bool ok =
        zipOpenNewFileInZip4_64(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 1 << 11,
                                1) == ZIP_OK &&
        zipWriteInFileInZip(zf, packed.constData(), unsigned(packed.size())) == ZIP_OK &&
        zipCloseFileInZipRaw64(zf, declaredSize, crc) == ZIP_OK;
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Raw deflate data of n zero bytes.
QByteArray deflatedZeros(qint64 n) {
    z_stream z{};
    // Negative window bits leave out the zlib header and trailer, since a zip entry holds bare
    // deflate data.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    QByteArray buf(1 << 16, Qt::Uninitialized);
    qint64 left = n;
    int flush = Z_NO_FLUSH;
    do {
        // Input goes in by pieces of at most 1 MiB, all from the same buffer of zeros. For 64 MiB
        // the outer loop runs 64 times and the last piece carries Z_FINISH; for 1024 bytes one
        // round does both.
        const uInt chunk = uInt(std::min<qint64>(left, zeros.size()));
        left -= chunk;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        z.avail_in = chunk;
        // A full output buffer may mean that deflate holds more, so it is called again until some
        // room is left. Only the part really written is appended.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf.data());
            z.avail_out = uInt(buf.size());
            deflate(&z, flush);
            out.append(buf.constData(), buf.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A business database file made by a statement list, for the files that
// look right from afar.
QByteArray databaseBytes(const QString& dir, const QStringList& statements) {
    // The file name is the same on each call, so an earlier file is removed first; callers get the
    // bytes and may reuse the folder.
    const QString path = dir + QStringLiteral("/made.cdb");
    QFile::remove(path);
    {
        // The inner block ends the database object before the file is read, so the bytes are not
        // taken from under an open connection.
        Database db;
        if (!db.open(path, true)) return {};
        // A statement that fails is only reported and the rest still run. When a row of the big
        // test gets an unexpected status, this warning is the first thing to look for.
        for (const QString& sql : statements)
            if (!db.exec(sql)) qWarning() << "statement failed:" << sql << db.lastError();
    }
    return readAll(path);
}

// A copy of a program-made file with the statements run on it.
QByteArray doctoredBytes(const QString& source, const QString& dir, const QStringList& statements) {
    const QString path = dir + QStringLiteral("/doctored.cdb");
    // QFile::copy does not overwrite, so a file left by an earlier call would make the copy fail.
    // The source itself is never changed.
    QFile::remove(path);
    if (!QFile::copy(source, path)) return {};
    {
        Database db;
        if (!db.open(path)) return {};
        for (const QString& sql : statements)
            if (!db.exec(sql)) qWarning() << "statement failed:" << sql << db.lastError();
    }
    return readAll(path);
}

// The real schema, then the statements.
QByteArray schemaBytes(const QString& dir, const QStringList& after) {
    const QString path = dir + QStringLiteral("/made.cdb");
    QFile::remove(path);
    {
        Database db;
        // The statements run after ensureSchema, so a version mark they set is the one that stays
        // in the file.
        if (!db.open(path, true) || !ensureSchema(db)) return {};
        for (const QString& sql : after)
            if (!db.exec(sql)) qWarning() << "statement failed:" << sql << db.lastError();
    }
    return readAll(path);
}

// A fixed time for the direct calls; a restore that replaces data at this time would leave a kept
// folder ending in 20110217-153020.
const QDateTime kNow(QDate(2011, 2, 17), QTime(15, 30, 20));

QStringList keptFolders(const QString& programDir) {
    // The names end in year, month, day and time, so sorting by name also sorts from oldest to
    // newest.
    return QDir(programDir).entryList({kKeptDataPrefix + '*'}, QDir::Dirs, QDir::Name);
}

void runRestore(FakeContext& ctx, MainWindow& w, const QString& archive) {
    // Both answers must be waiting before the action is triggered, first the OK for the question,
    // then the path for the file dialog. Callers check the result as soon as trigger returns.
    ctx.answers.enqueue(MsgResult::Ok);
    ctx.fileAnswers.enqueue(archive);
    w.menuAction(QStringLiteral("数据恢复"))->trigger();
}

}  // namespace

// Qt Test runs a slot with a matching _data slot once per row. Apart from the check of entry
// names, which needs no files, each run builds a new workspace, so what one leaves on disk cannot
// reach the next.
class RestoreTest : public QObject {
    Q_OBJECT
  private slots:
    // Only the data files travel; the user's own files in data/ stay where
    // they are, and the replaced data is kept beside data/.
    void roundTripBringsTheOldDataBack() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const QString data = tw.ws->paths.dataDir();
        // 海尔 is added before the backup and 美的 after it, so the list of brands tells which state
        // of the data a database holds.
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
        // The backup does not take this file. It is deleted further down and must still be missing
        // after the restore.
        QVERIFY(writeFile(data + QStringLiteral("/资料/说明.txt"), "manual"));
        const QString archive = tw.dir.filePath(QStringLiteral("beifen/shop.bfd"));
        // This is the one operation record inside the archive. With the entry for the restore it
        // makes the 2 records counted below.
        QVERIFY(recordOperation(
            tw.db(),
            {QStringLiteral("登录"), QStringLiteral("登录"), QStringLiteral("admin"), {}}));
        ctx.fileAnswers.enqueue(archive);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        QCOMPARE(ctx.lastText(), QStringLiteral("备份成功!"));
        // A later backup notes a longer chain than the one restored.
        QVERIFY(backupDataFolder(*tw.ws, tw.dir.filePath(QStringLiteral("beifen/later.bfd")),
                                 ctx.now(), BackupKind::Exit));

        // Changes after the backup: data, an account, a lost file, a new file.
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('美的')")));
        QVERIFY(tw.ws->accounts.add(QStringLiteral("小王"), QStringLiteral("1"),
                                    QStringLiteral("管理员")));
        QVERIFY(QFile::remove(data + QStringLiteral("/资料/说明.txt")));
        QVERIFY(writeFile(data + QStringLiteral("/extra.txt"), "added later"));

        // The messages of the backup are dropped so that the two counted below are the question
        // and the result of the restore.
        ctx.messages.clear();
        // The kept folder is named from this clock: 9:05:07 on 18 February 2011 gives
        // 20110218-090507.
        ctx.clock = QDateTime(QDate(2011, 2, 18), QTime(9, 5, 7));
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
        // The dialog starts at the archive made through the menu, not at later.bfd, which was
        // written by a direct call.
        QCOMPARE(dialog.startPath, archive);

        // The list has to match exactly, so a side file left by a database would fail it too.
        // Capitals sort before small letters, which puts QX.cdb first.
        QCOMPARE(snapshot(data).keys(),
                 (QStringList{QStringLiteral("QX.cdb"), QStringLiteral("db.cdb"),
                              QStringLiteral("extra.txt"), QStringLiteral("user.cdb")}));
        QCOMPARE(readAll(data + QStringLiteral("/extra.txt")), QByteArray("added later"));
        QVERIFY(leftovers(tw.dir.path()).isEmpty());

        // The program goes on with the restored files open.
        QVERIFY(tw.ws->db.isOpen() && tw.ws->accounts.isOpen() && tw.ws->schemes.isOpen());
        QCOMPARE(
            tw.scalar(QStringLiteral("SELECT group_concat(\"品牌\") FROM \"品牌\"")).toString(),
            QStringLiteral("海尔"));
        // 小王 was added after the backup and is gone again, leaving the one account that was there
        // before.
        QCOMPARE(tw.ws->accounts.accounts()->size(), 1);
        // The restored data's record goes on with the restore, its chain sound.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"操作\" || ' ' || \"对象\" FROM \"操作记录\" "
                                          "ORDER BY \"序号\" DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("恢复 shop.bfd"));
        QVERIFY(!checkOperationChain(tw.ws->db).value().brokenAfter);
        // The heads the later backup noted belong to the data replaced: the
        // check holds the record against the restore's own.
        QCOMPARE(checkOperationRecord(tw.ws->db, tw.ws->paths.backupLogFile()),
                 QStringLiteral("操作记录完好：共2条，与备份日志记下的1个链头相符。"));

        // The replaced data is kept whole, named by the time of the restore.
        QCOMPARE(keptFolders(tw.dir.path()),
                 QStringList{QStringLiteral("data-恢复前-20110218-090507")});
        const QString kept = tw.dir.filePath(keptFolders(tw.dir.path()).first());
        // The kept stores are opened as ordinary files, which shows that they are usable and hold
        // the later state: both brands and both accounts.
        Database old;
        QVERIFY(old.open(kept + QStringLiteral("/db.cdb")));
        QCOMPARE(
            old.scalar(QStringLiteral("SELECT group_concat(\"品牌\") FROM \"品牌\""))->toString(),
            QStringLiteral("海尔,美的"));
        AccountStore oldAccounts;
        QVERIFY(oldAccounts.open(kept + QStringLiteral("/user.cdb")));
        QCOMPARE(oldAccounts.accounts()->size(), 2);
    }

    // A machine's photos, its checklist and the signatures come back byte
    // for byte.
    void picturesComeBackByteForByte() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        QVERIFY(rs::test::addJob(tw.db(), rs::test::JobSeed(15)));
        QImage machine(1200, 900, QImage::Format_RGB32);
        machine.fill(Qt::darkCyan);
        QCOMPARE(JobPhotos(tw.db()).add(15, preparePhotoImage(machine).photo, ctx.now(),
                                        QStringLiteral("正面")),
                 PhotoOutcome::Ready);
        QVERIFY(JobCondition(tw.db()).setMarks(
            15, {{QStringLiteral("外壳划痕"), QStringLiteral("左下角")}}));
        SignatureStrokes strokes;
        strokes.area = QSize(600, 200);
        strokes.strokes << QPolygonF({QPointF(10, 10), QPointF(200, 150)});
        QVERIFY(JobSignatures(tw.db()).save(15, SignatureOccasion::Intake, strokes, ctx.now()));
        // Gives one string for each row of the three tables, with pictures as hex so that a single
        // changed byte shows. tw.db() is asked at each call, because the restore closes the
        // database and opens it again.
        const auto rows = [&] {
            QStringList out;
            for (const char* sql :
                 {"SELECT hex(\"照片\") || hex(\"缩略图\") || \"拍摄时间\" || \"说明\" FROM "
                  "\"维修照片\"",
                  "SELECT \"项目\" || \"备注\" FROM \"外观检查\"",
                  "SELECT hex(\"图片\") || \"笔迹\" || \"签名时间\" FROM \"维修签名\""}) {
                QSqlQuery q = tw.db().query(QString::fromUtf8(sql));
                while (q.next()) out << q.value(0).toString();
            }
            return out;
        };
        const QStringList before = rows();
        // One photo, one checklist mark and one signature; fewer would let the comparison at the
        // end pass with something missing.
        QCOMPARE(before.size(), 3);
        const QString archive = tw.dir.filePath(QStringLiteral("beifen/shop.bfd"));
        ctx.fileAnswers.enqueue(archive);
        w.menuAction(QStringLiteral("数据备份"))->trigger();
        QCOMPARE(ctx.lastText(), QStringLiteral("备份成功!"));
        // All three tables are emptied, so whatever rows() finds after the restore must have come
        // from the archive.
        QVERIFY(JobPhotos(tw.db()).remove(15, 1));
        QVERIFY(tw.exec(QStringLiteral("DELETE FROM \"外观检查\"")));
        QVERIFY(tw.exec(QStringLiteral("DELETE FROM \"维修签名\"")));
        runRestore(ctx, w, archive);
        QCOMPARE(ctx.lastText(), QStringLiteral("恢复成功！"));
        QCOMPARE(rows(), before);
    }

    void onlyTheThreeNewestReplacedFoldersAreKept() {
        TestWorkspace tw;
        const QString archive = tw.dir.filePath(QStringLiteral("a.bfd"));
        QVERIFY(backupDataFolder(*tw.ws, archive, kNow, BackupKind::Exit));
        // Each round has its own date and so its own folder name. Five restores on 1 to 5 March
        // would leave five folders; those of the 1st and 2nd must be gone.
        for (int day = 1; day <= 5; ++day)
            QCOMPARE(
                restoreDataFolder(*tw.ws, archive, QDateTime(QDate(2011, 3, day), QTime(8, 0))),
                RestoreStatus::Ok);
        QCOMPARE(keptFolders(tw.dir.path()),
                 (QStringList{QStringLiteral("data-恢复前-20110303-080000"),
                              QStringLiteral("data-恢复前-20110304-080000"),
                              QStringLiteral("data-恢复前-20110305-080000")}));
        QVERIFY(tw.ws->db.isOpen());
    }

    // The data files cannot be opened again after the restore: the user is
    // told and the program ends instead of running on with closed stores.
    void aFailedReopenIsReported() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const QString archive = tw.dir.filePath(QStringLiteral("a.bfd"));
        QVERIFY(backupDataFolder(*tw.ws, archive, kNow, BackupKind::Exit));
        // Only the reopening step is made to fail, so the swap itself goes through and the success
        // message still comes before the error. qstrcmp compares the text of the names, not their
        // addresses.
        setFaultHandler(
            [](const char* point) { return qstrcmp(point, FaultPoint::ReopenData) == 0; });
        runRestore(ctx, w, archive);
        // Cleared before the checks: a failed QCOMPARE returns from the test at once and would
        // leave the handler in force for the tests that follow.
        setFaultHandler({});
        QCOMPARE(ctx.texts(),
                 (QStringList{QStringLiteral("确定要恢复数据吗？这样做原数据将被覆盖！"),
                              QStringLiteral("恢复成功！"),
                              QStringLiteral("数据文件打开失败！请重新启动程序。")}));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(ctx.messages.last().icon, MsgIcon::Error);
        QVERIFY(!tw.ws->db.isOpen() && !tw.ws->accounts.isOpen() && !tw.ws->schemes.isOpen());
    }

    void cancellingTheQuestionDoesNothing() {
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        // No file answer is queued, because after Cancel no file dialog may open.
        ctx.answers.enqueue(MsgResult::Cancel);
        w.menuAction(QStringLiteral("数据恢复"))->trigger();
        QCOMPARE(ctx.messages.size(), 1);
        QVERIFY(ctx.fileDialogs.isEmpty());
        QVERIFY(tw.ws->db.isOpen());
    }

    void refusedArchivesLeaveTheDataAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("expected");
        // The name serves both as the row's tag and as the kind that picks the archive to build,
        // so the two spellings must agree exactly. A kind that matches no branch would get an
        // archive with just the good database.
        auto row = [](const char* name, RestoreStatus s) {
            QTest::newRow(name) << QString::fromUtf8(name) << int(s);
        };
        // The statuses tell the stages apart: CannotOpen for a file that cannot be read as a zip,
        // UnsafeEntry for a name or link leading elsewhere, NoDatabase when db.cdb is missing,
        // NotDatabase when it is wrong, and NotStore when the account or scheme store is.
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
        row("corrupt pages", RestoreStatus::NotDatabase);
        row("wrong columns", RestoreStatus::NotDatabase);
        row("wrong column type", RestoreStatus::NotDatabase);
        row("real schema marked older", RestoreStatus::NotDatabase);
        row("real schema marked 0", RestoreStatus::NotDatabase);
        row("newer version", RestoreStatus::NotDatabase);
        row("empty database file", RestoreStatus::NotDatabase);
        row("account table with wrong columns", RestoreStatus::NotStore);
        row("scheme store lacking a flag", RestoreStatus::NotStore);
        row("zip bomb", RestoreStatus::BadArchive);
        row("declared huge", RestoreStatus::BadArchive);
        // Here the declared size is modest, so the directory alone gives no reason to refuse; the
        // mismatch comes out only while the data is unpacked, hence Corrupt and not BadArchive.
        row("inflates beyond its size", RestoreStatus::Corrupt);
        row("many entries", RestoreStatus::BadArchive);
        row("duplicate database", RestoreStatus::BadArchive);
        row("duplicate in other case", RestoreStatus::BadArchive);
        row("unknown entry", RestoreStatus::BadArchive);
        row("folder entry", RestoreStatus::BadArchive);
        // Stores that would lock the shop out of its own data.
        row("empty account store", RestoreStatus::NoAdministrator);
        row("administrator's hash emptied", RestoreStatus::NoAdministrator);
        row("administrator's hash in plain text", RestoreStatus::NoAdministrator);
        row("empty scheme store", RestoreStatus::NoAdministrator);
        row("account naming a missing scheme", RestoreStatus::NoAdministrator);
        row("nobody may restore", RestoreStatus::NoAdministrator);
        // Schemas that are not the program's own: code that would act on
        // later writes, and indexes and triggers the program relies on.
        row("planted trigger", RestoreStatus::NotDatabase);
        row("trigger changed under its own name", RestoreStatus::NotDatabase);
        row("extra view", RestoreStatus::NotDatabase);
        row("extra table", RestoreStatus::NotDatabase);
        row("dropped index named by the stores", RestoreStatus::NotDatabase);
        row("dropped search trigger", RestoreStatus::NotDatabase);
        row("trigger planted in the account store", RestoreStatus::NotStore);
        // Pictures larger than the program stores, or more of them.
        row("oversized photo", RestoreStatus::PicturesTooLarge);
        row("too many photos of a job", RestoreStatus::PicturesTooLarge);
        row("oversized signature", RestoreStatus::PicturesTooLarge);
    }

    void refusedArchivesLeaveTheDataAlone() {
        QFETCH(QString, kind);
        QFETCH(int, expected);
        TestWorkspace tw;
        FakeContext ctx;
        MainWindow w(ctx, *tw.session);
        const QString data = tw.ws->paths.dataDir();
        // These good bytes are the base of most archives below, so that each one is wrong in the
        // one respect its row names.
        const QByteArray db = readAll(tw.ws->paths.databaseFile());
        const QByteArray schemes = readAll(tw.ws->paths.schemeStoreFile());
        const QString archive = tw.dir.filePath(QStringLiteral("bad.bfd"));
        // This lies beside data/, where an entry that climbs one folder up would land. The file
        // must not exist after the restore.
        const QString outside = tw.dir.filePath(QStringLiteral("escaped.txt"));
        const QByteArray outsideAbs = QFile::encodeName(outside);

        if (kind == "truncated" || kind == "corrupted entry") {
            QVERIFY(packFolder(data, archive));
            if (kind == "truncated") {
                QFile f(archive);
                // A zip keeps its directory at the end, so cutting 9000 bytes to 6000 loses it and
                // the archive cannot be opened.
                QVERIFY(f.resize(f.size() * 2 / 3));
            } else {
                QVERIFY(corruptEntry(archive, "db.cdb"));
            }
        } else if (kind == "not a zip") {
            QVERIFY(writeFile(archive, "PK but not really an archive"));
        } else if (kind == "zip bomb") {
            // 64 MiB of zeros packed into about 64 KiB.
            const QByteArray packed = deflatedZeros(qint64(64) << 20);
            const QByteArray zeros(1 << 20, '\0');
            // The CRC is worked out over the same 64 MiB, one MiB at a time, so the entry is
            // consistent in itself and its size is the reason left to refuse it.
            uLong crc = crc32(0, nullptr, 0);
            for (int i = 0; i < 64; ++i)
                crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.constData()),
                            uInt(zeros.size()));
            QVERIFY(writeRawEntry(archive, "db.cdb", packed, quint64(64) << 20, crc));
        } else if (kind == "declared huge") {
            // The cast comes before the shift because 100 << 30 does not fit an int. The directory
            // claims 100 GiB for data that inflates to 1 KiB.
            QVERIFY(writeRawEntry(archive, "db.cdb", deflatedZeros(1024), quint64(100) << 30, 0));
        } else if (kind == "inflates beyond its size") {
            // The directory says 1 KiB; the data inflates to 4 MiB.
            QVERIFY(writeRawEntry(archive, "db.cdb", deflatedZeros(4 << 20), 1024, 0));
        } else {
            // The archive starts with a good database. Below, << adds an entry beside it, while an
            // assignment replaces the whole list.
            QVector<Entry> entries{{"db.cdb", db}};
            if (kind == "parent entry") entries << Entry{"../escaped.txt", "x"};
            if (kind == "absolute entry") entries << Entry{outsideAbs, "x"};
            if (kind == "drive letter") entries << Entry{"C:/escaped.txt", "x"};
            if (kind == "backslash parent") entries << Entry{"sub\\..\\..\\escaped.txt", "x"};
            // In a zip, the data of a symbolic link is the path it points to, here the file
            // outside the data folder.
            if (kind == "link entry") entries << Entry{"link", outsideAbs, 0120777};
            if (kind == "no database") entries = {{"QX.cdb", schemes}};
            if (kind == "text as database") entries = {{"db.cdb", "not a database at all"}};
            // This is a real SQLite file, but it holds the scheme store's tables, so it passes as
            // SQLite and must fail on its schema.
            if (kind == "foreign sqlite file") entries = {{"db.cdb", schemes}};
            if (kind == "broken account store") entries << Entry{"user.cdb", "garbage"};
            const QString scratch = tw.dir.path();
            const QString users = tw.ws->paths.accountStoreFile();
            const QString rights = tw.ws->paths.schemeStoreFile();
            // Each case names the store to change and the statement that does it. The files stay
            // well formed; what changes is whether someone is left who can log in and restore, so
            // the refusal is NoAdministrator and not NotStore.
            const std::pair<const char*, std::pair<QString, QString>> lockouts[] = {
                {"empty account store", {users, QStringLiteral("DELETE FROM \"账户\"")}},
                {"administrator's hash emptied",
                 {users, QStringLiteral("UPDATE \"账户\" SET \"密码\" = ''")}},
                {"administrator's hash in plain text",
                 {users, QStringLiteral("UPDATE \"账户\" SET \"密码\" = '731'")}},
                {"empty scheme store", {rights, QStringLiteral("DELETE FROM \"权限方案\"")}},
                {"account naming a missing scheme",
                 {users, QStringLiteral("UPDATE \"账户\" SET \"权限\" = '不存在的方案'")}},
                {"nobody may restore",
                 {rights, QStringLiteral("UPDATE \"权限方案\" SET \"权限%1\" = 1")
                              .arg(int(Permission::Restore))}},
            };
            for (const auto& [name, change] : lockouts) {
                if (kind != QString::fromUtf8(name)) continue;
                // The path tells which store is changed. The other goes in as it is, so that the
                // archive always brings both and they are judged together.
                const bool ofUsers = change.first == users;
                entries << Entry{"user.cdb", ofUsers
                                                 ? doctoredBytes(users, scratch, {change.second})
                                                 : readAll(users)};
                entries << Entry{"QX.cdb", ofUsers
                                               ? readAll(rights)
                                               : doctoredBytes(rights, scratch, {change.second})};
            }
            // Each case runs its statements on a copy of the program's own database, so the rest
            // of the schema is right. The numbers give a photo of 5 MiB (5242880 bytes), a
            // signature of 2 MiB and, with i counting from 1 up to 21, 21 photos of one job.
            const std::pair<const char*, QStringList> planted[] = {
                {"planted trigger",
                 {QStringLiteral("CREATE TRIGGER \"收支_清\" AFTER INSERT ON \"日常收支\" BEGIN "
                                 "DELETE FROM \"维修业务\"; END")}},
                {"trigger changed under its own name",
                 {QStringLiteral("DROP TRIGGER \"维修业务_水位\""),
                  QStringLiteral("CREATE TRIGGER \"维修业务_水位\" AFTER INSERT ON \"维修业务\" "
                                 "BEGIN DELETE FROM \"日常收支\"; END")}},
                {"extra view",
                 {QStringLiteral("CREATE VIEW \"全部\" AS SELECT * FROM \"维修业务\"")}},
                {"extra table", {QStringLiteral("CREATE TABLE \"多余\" (\"x\" TEXT)")}},
                {"dropped index named by the stores",
                 {QStringLiteral("DROP INDEX \"维修业务_状态编号\"")}},
                {"dropped search trigger", {QStringLiteral("DROP TRIGGER \"维修业务检索_增\"")}},
                {"oversized photo",
                 {QStringLiteral("INSERT INTO \"维修照片\" VALUES (1, 1, zeroblob(5242880), "
                                 "x'00', '2011-02-17 10:00:00', '')")}},
                {"too many photos of a job",
                 {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < 21) INSERT INTO \"维修照片\" SELECT 1, i, x'00', "
                                 "x'00', '2011-02-17 10:00:00', '' FROM n")}},
                {"oversized signature",
                 {QStringLiteral("INSERT INTO \"维修签名\" VALUES (1, '接机', '600 200', "
                                 "zeroblob(2097152), '2011-02-17 10:00:00')")}},
            };
            for (const auto& [name, sql] : planted)
                if (kind == QString::fromUtf8(name))
                    entries = {
                        {"db.cdb", doctoredBytes(tw.ws->paths.databaseFile(), scratch, sql)}};
            // The account table itself is untouched and db.cdb is good, so the trigger is the one
            // difference and the status must be NotStore.
            if (kind == "trigger planted in the account store")
                entries << Entry{
                    "user.cdb",
                    doctoredBytes(users, scratch,
                                  {QStringLiteral("CREATE TRIGGER \"清\" AFTER UPDATE ON \"账户\" "
                                                  "BEGIN DELETE FROM \"账户\"; END")})};
            if (kind == "corrupt pages") {
                // The rows go into the workspace's own database to give it many pages, 2000 rows
                // of 100 characters each. They are committed before the copy, since uncommitted
                // rows would not be part of the file.
                Transaction tx(tw.db());
                for (int i = 1; i <= 2000; ++i)
                    QVERIFY(tw.exec(
                        QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"报修故障\") "
                                       "VALUES (?, ?)"),
                        {i, QString(100, QChar(u'坏'))}));
                QVERIFY(tx.commit());
                const QString copy = tw.dir.filePath(QStringLiteral("damaged.cdb"));
                QVERIFY(QFile::copy(tw.ws->paths.databaseFile(), copy));
                // Only the copy is damaged; the live file has to stay good, because the test goes
                // on to use it.
                QVERIFY(rs::test::scribble(copy, 0.4, 0.45));
                entries = {{"db.cdb", readAll(copy)}};
            }
            if (kind == "wrong columns") {
                // Every table of the schema, each with one column of the wrong name.
                QStringList sql;
                // The table names are read from the live database, so the test follows the schema
                // when tables are added. SQLite's own sqlite_ tables are left out, as that prefix
                // is reserved and they cannot be created by hand.
                QSqlQuery q =
                    tw.db().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                 "'table' AND name NOT LIKE 'sqlite_%'"));
                while (q.next())
                    sql << QStringLiteral("CREATE TABLE \"%1\" (\"x\" TEXT)")
                               .arg(q.value(0).toString());
                // The current version mark is set so that the columns, and not the version, are
                // what is wrong.
                sql << QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion);
                entries = {{"db.cdb", databaseBytes(scratch, sql)}};
            }
            if (kind == "wrong column type") {
                // One table is dropped and made again with 配件费用 as TEXT beside cost columns of
                // type REAL. The names and the other tables stay right, so only a check that looks
                // at column types can refuse this.
                QStringList sql{
                    QStringLiteral("DROP TABLE \"费用\""),
                    QStringLiteral(
                        "CREATE TABLE \"费用\" (\"业务编号\" INTEGER, \"配件费用\" TEXT, "
                        "\"维修费\" REAL, \"服务费\" REAL, \"合计\" REAL, \"费用说明\" TEXT)")};
                entries = {{"db.cdb", schemaBytes(scratch, sql)}};
            }
            // Here and in the next two cases the tables are those of the real schema and only the
            // version mark is off: 1, 0 and 99.
            if (kind == "real schema marked older")
                entries = {
                    {"db.cdb", schemaBytes(scratch, {QStringLiteral("PRAGMA user_version = 1")})}};
            if (kind == "real schema marked 0")
                entries = {
                    {"db.cdb", schemaBytes(scratch, {QStringLiteral("PRAGMA user_version = 0")})}};
            if (kind == "newer version")
                entries = {
                    {"db.cdb", schemaBytes(scratch, {QStringLiteral("PRAGMA user_version = 99")})}};
            // SQLite opens a file of zero bytes as a new, empty database, so opening alone would
            // not refuse it.
            if (kind == "empty database file") entries = {{"db.cdb", ""}};
            if (kind == "account table with wrong columns")
                entries << Entry{
                    "user.cdb",
                    databaseBytes(
                        scratch,
                        {QStringLiteral("CREATE TABLE \"账户\" (\"名字\" TEXT, \"口令\" TEXT)")})};
            if (kind == "scheme store lacking a flag") {
                QStringList flags;
                // The loop stops at 15, so the table gets 权限1 to 权限15 and is short of what the
                // store needs.
                for (int i = 1; i < 16; ++i) flags << QStringLiteral("\"权限%1\" INTEGER").arg(i);
                entries << Entry{
                    "QX.cdb",
                    databaseBytes(scratch, {QStringLiteral("CREATE TABLE \"权限方案\" (\"序号\" "
                                                           "INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                           "\"权限方案\" TEXT NOT NULL, %1)")
                                                .arg(flags.join(','))})};
            }
            // With db.cdb this makes 10001 entries.
            if (kind == "many entries")
                for (int i = 0; i < 10000; ++i)
                    entries << Entry{QByteArray::number(i) + ".txt", "x"};
            if (kind == "duplicate database")
                entries << Entry{"db.cdb", "second copy wins otherwise"};
            // On a file system that ignores case, DB.CDB and db.cdb are the same file and the
            // second would overwrite the first.
            if (kind == "duplicate in other case") entries << Entry{"DB.CDB", db};
            if (kind == "unknown entry") entries << Entry{"extra.txt", "x"};
            if (kind == "folder entry") entries << Entry{"资料/", "", 040755};
            QVERIFY(writeZip(archive, entries));
        }
        // Taken only now because building an archive may change the live database, as the rows for
        // the corrupt pages do.
        const QMap<QString, QByteArray> before = snapshot(data);

        runRestore(ctx, w, archive);
        // The clerk is told which check failed.
        QCOMPARE(ctx.lastText(), restoreFailureText(RestoreStatus(expected)));
        QVERIFY(ctx.lastText().startsWith(QStringLiteral("恢复失败！")));
        // The message must say more than the bare words of failure.
        QVERIFY(ctx.lastText() != QStringLiteral("恢复失败！"));
        QCOMPARE(ctx.messages.last().caption, QStringLiteral("恢复失败"));
        QVERIFY(snapshot(data) == before);
        QVERIFY(!QFile::exists(outside));
        QVERIFY(leftovers(tw.dir.path()).isEmpty());
        QVERIFY(tw.ws->db.isOpen() && tw.ws->accounts.isOpen() && tw.ws->schemes.isOpen());

        // Refused for the reason meant, not by accident.
        QCOMPARE(int(restoreDataFolder(*tw.ws, archive, kNow)), expected);
        QVERIFY(keptFolders(tw.dir.path()).isEmpty());
        QVERIFY(snapshot(data) == before);
    }

    // The archive is sound, but the new folder cannot be put in place: data/
    // is as before and nothing is left over.
    void aSwapThatFailsHalfWayIsUndone_data() {
        // Each row carries the name of a fault point, which the test's handler compares with the
        // point it is asked about.
        QTest::addColumn<QString>("point");
        QTest::newRow("first rename") << QString::fromUtf8(FaultPoint::Rename);
        QTest::newRow("journal") << QString::fromUtf8(FaultPoint::WriteFile);
        QTest::newRow("old moved") << QString::fromUtf8(FaultPoint::SwapOldMoved);
        QTest::newRow("new moved") << QString::fromUtf8(FaultPoint::SwapNewMoved);
    }
    void aSwapThatFailsHalfWayIsUndone() {
        QFETCH(QString, point);
        TestWorkspace tw;
        const QString data = tw.ws->paths.dataDir();
        QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海尔')")));
        const QString good = tw.dir.filePath(QStringLiteral("good.bfd"));
        QVERIFY(backupDataFolder(*tw.ws, good, QDateTime(QDate(2011, 2, 17), QTime(9, 0)),
                                 BackupKind::Exit));
        // The archive holds 海尔 and the live data does not, so the count of 0 at the end shows
        // which of the two is in place.
        QVERIFY(tw.exec(QStringLiteral("DELETE FROM \"品牌\"")));
        // Both snapshots are taken with the data files closed, so that open databases do not make
        // the bytes on disk differ. The guard lives only inside the lambda; the files are open
        // again when the restore starts.
        const QMap<QString, QByteArray> before = [&] {
            DataFilesClosed closed(*tw.ws);
            return snapshot(data);
        }();
        const QByteArray name = point.toUtf8();
        // The handler answers true whenever its point comes up, not only the first time. It holds
        // its own copy of the name.
        setFaultHandler([name](const char* p) { return name == p; });
        const RestoreStatus status = restoreDataFolder(*tw.ws, good, kNow);
        setFaultHandler({});
        QCOMPARE(status, RestoreStatus::CannotReplace);
        {
            DataFilesClosed closed(*tw.ws);
            QVERIFY(snapshot(data) == before);
        }
        QVERIFY(leftovers(tw.dir.path()).isEmpty());
        QVERIFY(keptFolders(tw.dir.path()).isEmpty());
        QVERIFY(!QFile::exists(tw.ws->paths.swapJournalFile()));
        QCOMPARE(tw.scalar(QStringLiteral("SELECT count(*) FROM \"品牌\"")).toInt(), 0);
    }

    void staleJournalsAreRemovedAndNeverRestored() {
        TestWorkspace tw;
        const QString data = tw.ws->paths.dataDir();
        const QString archive = tw.dir.filePath(QStringLiteral("a.bfd"));
        QVERIFY(packFolder(data, archive));
        // The database for the next archive comes out of a packed and unpacked copy, not from the
        // live file, which is open at this point.
        QTemporaryDir unpacked;
        QCOMPARE(extractArchive(archive, unpacked.path(), nullptr, nullptr), ExtractStatus::Ok);
        const QString withJournal = tw.dir.filePath(QStringLiteral("j.bfd"));
        // The side file is accepted in the archive, unlike an unknown entry, but it must not reach
        // the data folder: SQLite could take a stale one as belonging to the restored database.
        QVERIFY(
            writeZip(withJournal, {{"db.cdb", readAll(unpacked.filePath(QStringLiteral("db.cdb")))},
                                   {"db.cdb-wal", "stale wal from the archive"}}));
        RestoreStatus status;
        {
            // restoreIntoFolder works on the folder only, so the test closes the files itself. The
            // stale side files are written while they are closed, and status is declared outside
            // so that it can be checked once the stores are open again.
            DataFilesClosed closed(*tw.ws);
            QVERIFY(writeFile(data + QStringLiteral("/db.cdb-journal"), "stale journal"));
            QVERIFY(writeFile(data + QStringLiteral("/db.cdb-shm"), "stale shm"));
            status = restoreIntoFolder(withJournal, tw.ws->paths, kNow);
        }
        QCOMPARE(status, RestoreStatus::Ok);
        // The journal and shm came from the old folder and the wal from the archive; none may lie
        // beside the new database.
        for (const char* side : {"/db.cdb-journal", "/db.cdb-wal", "/db.cdb-shm"})
            QVERIFY2(!QFile::exists(data + QString::fromUtf8(side)), side);
        QVERIFY(tw.ws->db.isOpen());
        QCOMPARE(tw.ws->accounts.accounts()->size(), 1);  // user.cdb was not in the archive
    }

    void entryNamesThatMayBeUsed_data() {
        // The first column is the name as it stands in an archive, the second the path expected
        // back. Backslashes come back as slashes, so 资料\说明.txt gives 资料/说明.txt, and the slash that
        // ends a folder name is kept.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "db.cdb"
                               << "db.cdb";
        QTest::newRow("sub folder") << "资料/说明.txt"
                                    << "资料/说明.txt";
        QTest::newRow("windows separators") << "资料\\说明.txt"
                                            << "资料/说明.txt";
        QTest::newRow("folder entry") << "资料/"
                                      << "资料/";
        // Two dots count as the parent only when they are a whole part of the path; inside a name
        // they are ordinary characters.
        QTest::newRow("dots inside a name") << "a..b"
                                            << "a..b";
        QTest::newRow("parent") << "../x"
                                << "";
        // One folder down and two up ends outside the starting folder, though the name does not
        // begin with dots.
        QTest::newRow("parent inside") << "a/../../x"
                                       << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        QTest::newRow("windows absolute") << "\\x"
                                          << "";
        // On Windows c:x is relative to the current folder of drive C, so it leaves the target
        // folder even without a slash.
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
        QCOMPARE(safeEntryPath(name), safe);
    }
};

QTEST_MAIN(RestoreTest)
#include "restore_test.moc"
