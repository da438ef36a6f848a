// A shop's SQLite data folder moved into a PostgreSQL database by the setup
// command, and the backup and restore of that database: every row of every
// table arrives unchanged, numbers go on after the high-water marks, a
// failed move or restore leaves nothing half done, and passwords stay out of
// the log and the tools' command lines. Needs the test cluster.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "FakeContext.h"
#include "Seeds.h"
#include "ServerDatabase.h"
#include "TestFiles.h"
#include "TestWorkspace.h"
#include "app/AppController.h"
#include "core/AccountStore.h"
#include "core/Backup.h"
#include "core/BackupArchive.h"
#include "core/DataFiles.h"
#include "core/DataFolder.h"
#include "core/InstallSettings.h"
#include "core/ServerBackup.h"
#include "core/Session.h"
#include "core/SetupCommand.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/ui/BackupActions.h"
#include "jobs/JobCondition.h"
#include "jobs/JobPhotos.h"
#include "jobs/JobSignature.h"

using namespace rs;
using namespace rs::test;

namespace {

const QDateTime kNow(QDate(2011, 2, 17), QTime(9, 0));

// Everything logged while a test runs, to look for passwords in.
QStringList& logged() {
    static QStringList lines;
    return lines;
}
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) { logged() << text; }

// A role and database name of the test's own; what the test made on the
// cluster (the database, its restored and kept copies, the role) is
// dropped at the end.
class ServerNames {
  public:
    ServerNames()
        : name_(QStringLiteral("rs_mv_%1")
                    .arg(QRandomGenerator::system()->generate(), 8, 16, QChar('0'))) {}
    ~ServerNames() {
        Database admin;
        if (!admin.openServer(*testServer())) return;
        QSqlQuery q = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname "
                                                 "LIKE ?"),
                                  {name_ + '%'});
        QStringList names;
        while (q.next()) names << q.value(0).toString();
        for (const QString& n : names)
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(n)));
        admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(ident(name_)));
    }
    QString name() const { return name_; }

  private:
    QString name_;
};

qint64 adminCount(const QString& sql, const QString& name) {
    Database admin;
    if (!admin.openServer(*testServer())) return -1;
    const auto v = admin.scalar(sql, {name});
    return v ? v->toLongLong() : -1;
}

// The setup command as a shop's administrator runs it, with the cluster's
// superuser as the administrating role (its password in the environment).
struct SetupRun {
    int code = -1;
    QString out, err;
};
SetupRun runSetup(const AppPaths& paths, const QString& name, const QStringList& more = {}) {
    const ServerSettings admin = *testServer();
    qputenv("RS_PG_ADMIN_PASSWORD", admin.password.toUtf8());
    qunsetenv("RS_PG_PASSWORD");
    SetupRun r;
    QTextStream out(&r.out), err(&r.err);
    QStringList args{QStringLiteral("repairshop"),
                     kSetupServerOption,
                     QStringLiteral("--admin-host=") + admin.host,
                     QStringLiteral("--admin-port=") + QString::number(admin.port),
                     QStringLiteral("--admin-user=") + admin.user,
                     QStringLiteral("--admin-database=") + admin.database,
                     QStringLiteral("--name=") + name,
                     QStringLiteral("--user=") + name};
    args += more;
    r.code = runSetupCommand(args, paths, out, err, {});
    qunsetenv("RS_PG_ADMIN_PASSWORD");
    return r;
}

// A value as text that tells 0.1 + 0.2 from 0.3 and NULL from ''.
QString cellText(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 17);
    // A picture byte for byte.
    if (v.typeId() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

// The rows of a table in row order, each with its row number, as text.
QStringList rowsOf(Database& db, const QString& table, const QStringList& columns,
                   const QString& order) {
    QStringList cols;
    for (const QString& c : columns) cols << ident(c);
    QSqlQuery q = db.query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2")
                               .arg(cols.join(','), order, ident(table)));
    QStringList out;
    if (!q.isActive()) return {QStringLiteral("<unreadable>")};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i <= int(columns.size()); ++i) cells << cellText(q.value(i));
        out << cells.join('|');
    }
    return out;
}

// Every table of the three files against the server, row for row; the
// number of tables compared.
// After a restore the server's operations record goes on past the file's
// (the restore is recorded): with `recordGrown` the file's records must
// begin the server's, and the chain's head row is the server's own.
int compareWithServer(const QString& dataDir, const ServerSettings& server,
                      bool recordGrown = false) {
    Database target;
    if (!target.openServer(server)) return -1;
    int compared = 0;
    for (const QString& file : dataFileNames()) {
        Database src;
        if (!src.open(dataDir + '/' + file)) return -1;
        QSqlQuery t = src.query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "AND name NOT LIKE '维修业务检索%' AND name NOT LIKE '操作记录检索%' ORDER BY name"));
        QStringList tables;
        while (t.next()) tables << t.value(0).toString();
        for (const QString& table : tables) {
            QStringList columns;
            QSqlQuery c =
                src.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
            while (c.next()) columns << c.value(0).toString();
            // The stores order by their key, which is SQLite's row number.
            const QString order =
                file == kBusinessFileName ? QStringLiteral("rowid") : QStringLiteral("\"序号\"");
            const QStringList want = rowsOf(src, table, columns, order);
            QStringList got = rowsOf(target, table, columns, order);
            if (recordGrown && table == QStringLiteral("操作记录")) got = got.mid(0, want.size());
            if (recordGrown && table == QStringLiteral("操作记录链")) got = want;
            if (want != got) {
                qWarning().noquote()
                    << file << table << "differs:\n  file:  " << want << "\n  server:" << got;
                return -1;
            }
            ++compared;
        }
    }
    return compared;
}

// A shop with a little of everything: jobs with their quote, parts used
// and follow-up, a deleted job (its number must not come back), parts, a
// sale, customers, staff, ledger rows, pick lists in an order of their own
// (a removed entry leaves a gap), a second scheme, accounts of which one
// was deleted.
void seedShop(TestWorkspace& tw) {
    QVERIFY(addJob(tw.db(), JobSeed(1).technician(QStringLiteral("李四"))));
    QVERIFY(addJob(tw.db(), JobSeed(2).status(3).customer(QStringLiteral("王五"))));
    QVERIFY(addJob(tw.db(), JobSeed(3)));
    QVERIFY(tw.exec(QStringLiteral("DELETE FROM \"维修业务\" WHERE \"业务编号\" = 3")));
    // A photo of job 1's machine (bytea on the server).
    QImage machine(320, 240, QImage::Format_RGB32);
    machine.fill(Qt::darkCyan);
    QCOMPARE(
        JobPhotos(tw.db()).add(1, preparePhotoImage(machine).photo,
                               QDateTime(QDate(2011, 2, 17), QTime(9, 0)), QStringLiteral("正面")),
        PhotoOutcome::Ready);
    // What was ticked at intake and the customer's signature (bytea too).
    QVERIFY(JobCondition(tw.db()).setMarks(
        1, {{QStringLiteral("外壳划痕"), QStringLiteral("左下角")}}));
    SignatureStrokes strokes;
    strokes.area = QSize(600, 200);
    strokes.strokes << QPolygonF({QPointF(10, 10), QPointF(300, 150), QPointF(580, 20)});
    QVERIFY(JobSignatures(tw.db()).save(1, SignatureOccasion::Intake, strokes,
                                        QDateTime(QDate(2011, 2, 17), QTime(9, 1))));
    QVERIFY(
        tw.exec(QStringLiteral("INSERT INTO \"费用\" VALUES (1, 30.5, 20, 0, 50.5, '换电容')")));
    QVERIFY(tw.exec(QStringLiteral(
        "INSERT INTO \"检修配件\" VALUES (1, 7, '电容', '10uF', 2, 0.1, 0.2, 0.05, 2)")));
    QVERIFY(
        tw.exec(QStringLiteral("INSERT INTO \"回访\" VALUES (2, '电话', '李四', '满意', NULL)")));
    QVERIFY(addPart(tw.db(), PartSeed(7).name(QStringLiteral("电容")).stock(8)));
    QVERIFY(addPart(tw.db(), PartSeed(9).prices(0.1 + 0.2, 1e11)));
    QVERIFY(
        tw.exec(QStringLiteral("INSERT INTO \"销售管理\" (\"单据编号\", \"单据日期\", "
                               "\"经手人\", \"客户\", \"结账\") VALUES ('XS-1', "
                               "'2011-02-16 00:00:00', '李四', '赵六', 1)")));
    QVERIFY(
        tw.exec(QStringLiteral("INSERT INTO \"销售配件\" (\"单据编号\", \"名称\", \"数量\", "
                               "\"单价\", \"总价\") VALUES ('XS-1', '电容', 1, 2, 2)")));
    QVERIFY(
        tw.exec(QStringLiteral("INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\", \"电话\") "
                               "VALUES (5, '王五', '0571-1234')")));
    QVERIFY(
        tw.exec(QStringLiteral("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\", \"职务\") "
                               "VALUES (2, '李四', 1)")));
    QVERIFY(tw.exec(QStringLiteral(
        "INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\", \"收入类型\", "
        "\"收入编号\") VALUES ('YW-2', '2011-02-16 10:00:00', 0, 120.75, '维修收入', '2')")));
    for (const char* brand : {"海尔", "格力", "美的", "长虹"})
        QVERIFY(
            tw.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES (?)"), {QString::fromUtf8(brand)}));
    QVERIFY(tw.exec(QStringLiteral("DELETE FROM \"品牌\" WHERE \"品牌\" = '格力'")));
    QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"职务\" VALUES ('技师', 3000)")));
    QVERIFY(tw.exec(QStringLiteral("INSERT INTO \"故障\" VALUES ('空调', '不制冷')")));

    PermissionFlags front{};
    front[0] = true;
    QVERIFY(tw.ws->schemes.add(QStringLiteral("前台"), front));
    QVERIFY(
        tw.ws->accounts.add(QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("前台")));
    QVERIFY(
        tw.ws->accounts.add(QStringLiteral("临时"), QStringLiteral("x"), QStringLiteral("前台")));
    const auto accounts = tw.ws->accounts.accounts();
    QVERIFY(accounts && accounts->size() == 3);
    QVERIFY(tw.ws->accounts.remove(accounts->last().id));
}

}  // namespace

class ServerMoveTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        logged().clear();
        qInstallMessageHandler(keepMessage);
    }
    void cleanup() { qInstallMessageHandler(nullptr); }

    // The move, then a backup and a restore on the server, each checked
    // table by table against the data folder.
    void movedShopSurvivesBackupAndRestore() {
        RS_REQUIRE_TEST_SERVER();
        TestWorkspace tw;
        seedShop(tw);
        if (QTest::currentTestFailed()) return;
        const AppPaths& paths = tw.ws->paths;
        ServerNames names;

        const SetupRun setup = runSetup(paths, names.name());
        QVERIFY2(setup.code == 0, qPrintable(setup.err));
        QVERIFY(setup.out.contains(QStringLiteral("db.cdb\t维修业务\t2\t2\n")));
        QVERIFY(setup.out.contains(QStringLiteral("db.cdb\t品牌\t3\t3\n")));
        QVERIFY(setup.out.contains(QStringLiteral("user.cdb\t账户\t2\t2\n")));
        QVERIFY(setup.out.contains(QStringLiteral("QX.cdb\t权限方案\t2\t2\n")));

        // The folder left behind is marked: no start takes it for the shop's data.
        QVERIFY(dataFolderMovedToServer(paths.dataDir()));
        QVERIFY(setup.out.contains(QStringLiteral("已标记为已迁移")));
        // The installation now names the server, owner-only.
        const InstallSettings install = loadInstallSettings(paths);
        QCOMPARE(install.databaseDriver, QStringLiteral("postgresql"));
        QCOMPARE(install.server.database, names.name());
        QCOMPARE(install.server.user, names.name());
        QCOMPARE(install.server.password.size(), 24);
        QCOMPARE(
            QFile::permissions(paths.installSettingsFile()) & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions());
        // The 31 business tables (the file's trigram indexes aside) and the two
        // stores' tables.
        QCOMPARE(compareWithServer(paths.dataDir(), install.server), 34);

        // The program's role: no superuser, may create databases for restores.
        QCOMPARE(adminCount(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ? "
                                           "AND rolcreatedb AND NOT rolsuper AND rolcanlogin"),
                            names.name()),
                 1);

        Workspace ws(paths);
        ws.install = install;
        QVERIFY(reopenDataFiles(ws));
        // Numbers go on after the marks: job 3 was deleted in the file.
        QCOMPARE(nextNumber(ws.db, NumberSeries::Job), std::optional<qint64>(4));
        QCOMPARE(nextNumber(ws.db, NumberSeries::Part), std::optional<qint64>(10));
        QCOMPARE(nextNumber(ws.db, NumberSeries::Customer), std::optional<qint64>(6));
        // The counters are past the copied keys and past the deleted account.
        QVERIFY(
            ws.accounts.add(QStringLiteral("新人"), QStringLiteral("n"), QStringLiteral("前台")));
        const auto accounts = ws.accounts.accounts();
        QVERIFY(accounts);
        QCOMPARE(accounts->last().id, 4);
        QVERIFY(ws.db.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('海信')")));
        QCOMPARE(ws.db.scalar(QStringLiteral("SELECT rowid FROM \"品牌\" WHERE \"品牌\" = '海信'"))
                     ->toLongLong(),
                 5);
        QVERIFY(ws.db.exec(QStringLiteral("DELETE FROM \"品牌\" WHERE \"品牌\" = '海信'")));
        QVERIFY(ws.accounts.remove(accounts->last().id));

        // Backup, a change after it, then the restore brings back the
        // backed-up rows, and the replaced database is kept.
        const QString archive = tw.dir.filePath(QStringLiteral("shop.bfd"));
        QVERIFY(backupDataFolder(ws, archive, kNow, BackupKind::Menu));
        QVERIFY(addJob(ws.db, JobSeed(4)));
        QCOMPARE(checkArchive(archive, paths), RestoreStatus::Ok);
        // Another counter (B) still connected does not keep the old database
        // in place: its session is ended. The one restoring is told first.
        Workspace counter(paths);
        counter.install = install;
        FakeContext counterCtx;
        AppController counterApp(counterCtx, counter);
        QVERIFY(counter.db.openServer(install.server));
        QCOMPARE(otherProgramsConnected(ws.db), std::optional<int>(0));  // B is this process
        {
            // A program on another computer, with two connections.
            QSqlDatabase others[2] = {QSqlDatabase::addDatabase("QPSQL", "other-1"),
                                      QSqlDatabase::addDatabase("QPSQL", "other-2")};
            for (QSqlDatabase& o : others) {
                o.setHostName(install.server.host);
                o.setPort(install.server.port);
                o.setDatabaseName(install.server.database);
                o.setUserName(install.server.user);
                o.setPassword(install.server.password);
                o.setConnectOptions(QStringLiteral("application_name='repairshop till-2 77'"));
                QVERIFY2(o.open(), qPrintable(o.lastError().text()));
            }
            QCOMPARE(otherProgramsConnected(ws.db), std::optional<int>(1));
            for (QSqlDatabase& o : others) o.close();
        }
        QSqlDatabase::removeDatabase("other-1");
        QSqlDatabase::removeDatabase("other-2");
        QCOMPARE(restoreDataFolder(ws, archive, kNow.addSecs(60)), RestoreStatus::Ok);
        QVERIFY(dataFilesOpen(ws));
        // B's next read connects again, reads the restored rows and names
        // the restore; never the damaged-database text.
        QCOMPARE(
            counter.db.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\""))->toLongLong(),
            2);
        QCoreApplication::processEvents();
        QCOMPARE(counterCtx.texts(), QStringList{kRestoredElsewhereText});
        // B's next save goes through on the new connection.
        {
            Transaction tx(counter.db, "test save");
            QVERIFY(tx.active());
            QVERIFY(counter.db.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES ('恢复后')")));
            QVERIFY(tx.commit());
        }
        QCOMPARE(ws.db
                     .scalar(QStringLiteral("SELECT count(*) FROM \"品牌\" WHERE \"品牌\" = "
                                            "'恢复后'"))
                     ->toLongLong(),
                 1);
        QVERIFY(ws.db.exec(QStringLiteral("DELETE FROM \"品牌\" WHERE \"品牌\" = '恢复后'")));
        counter.db.close();
        QCOMPARE(compareWithServer(paths.dataDir(), install.server, true), 34);
        QCOMPARE(ws.db.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\""))->toLongLong(),
                 2);
        ServerSettings kept = install.server;
        kept.database = names.name() + QStringLiteral("_kept_20110217090100");
        Database old;
        QVERIFY(old.openServer(kept));
        QCOMPARE(old.scalar(QStringLiteral("SELECT count(*) FROM \"维修业务\""))->toLongLong(), 3);
        old.close();
        // The restored database goes on numbering after the marks as well.
        QCOMPARE(nextNumber(ws.db, NumberSeries::Job), std::optional<qint64>(4));

        // A damaged dump: the restore fails after the new database was made,
        // which is dropped; the database in use keeps its rows.
        QVERIFY(addJob(ws.db, JobSeed(7)));
        const QString work = tw.dir.filePath(QStringLiteral("damaged"));
        QVERIFY(QDir().mkpath(work));
        {
            QTemporaryDir unpacked;
            QStringList files;
            QCOMPARE(extractArchive(archive, unpacked.path(), &files, nullptr), ExtractStatus::Ok);
            const QByteArray dump = readAll(unpacked.filePath(kServerDumpFileName));
            QVERIFY(dump.size() > 1000);
            QVERIFY(writeFile(work + '/' + kServerDumpFileName, dump.left(dump.size() * 3 / 4)));
        }
        const QString damaged = tw.dir.filePath(QStringLiteral("damaged.bfd"));
        QVERIFY(packFolder(work, damaged));
        QCOMPARE(restoreDataFolder(ws, damaged, kNow.addSecs(120)), RestoreStatus::NotDatabase);
        QVERIFY(dataFilesOpen(ws));
        QCOMPARE(ws.db.scalar(QStringLiteral("SELECT max(\"业务编号\") FROM \"维修业务\""))
                     ->toLongLong(),
                 7);
        QCOMPARE(adminCount(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE ?"),
                            names.name() + QStringLiteral("\\_restore\\_%")),
                 0);

        // Dumps of a database whose schema is not the program's own, or
        // whose accounts would lock the shop out: each refused, the
        // database in use as it was.
        const std::pair<const char*, std::pair<QString, QString>> doctored[] = {
            {"planted trigger",
             {QStringLiteral("CREATE FUNCTION \"清\"() RETURNS trigger LANGUAGE plpgsql AS $$ "
                             "BEGIN DELETE FROM \"维修业务\"; RETURN NULL; END $$; "
                             "CREATE TRIGGER \"收支_清\" AFTER INSERT ON \"日常收支\" "
                             "FOR EACH ROW EXECUTE FUNCTION \"清\"()"),
              QStringLiteral("DROP TRIGGER \"收支_清\" ON \"日常收支\"; DROP FUNCTION \"清\"()")}},
            {"extra view",
             {QStringLiteral("CREATE VIEW \"全部\" AS SELECT * FROM \"维修业务\""),
              QStringLiteral("DROP VIEW \"全部\"")}},
            {"dropped index",
             {QStringLiteral("DROP INDEX \"维修业务_状态编号\""),
              QStringLiteral("CREATE INDEX \"维修业务_状态编号\" ON \"维修业务\" "
                             "(\"维修状态\", \"业务编号\")")}},
            {"every hash emptied",
             {QStringLiteral("UPDATE \"账户\" SET \"密码\" = ''"), QString()}},
        };
        for (const auto& [name, change] : doctored) {
            QList<std::pair<qint64, QString>> hashes;
            QSqlQuery saved =
                ws.db.query(QStringLiteral("SELECT \"序号\", \"密码\" FROM \"账户\""));
            while (saved.next())
                hashes.append({saved.value(0).toLongLong(), saved.value(1).toString()});
            QVERIFY(!hashes.isEmpty());
            QVERIFY2(ws.db.exec(change.first), name);
            const QString bad = tw.dir.filePath(QString::fromUtf8(name) + QStringLiteral(".bfd"));
            QVERIFY(backupDataFolder(ws, bad, kNow, BackupKind::Exit));
            if (change.second.isEmpty()) {
                for (const auto& [id, hash] : hashes)
                    QVERIFY(ws.db.exec(
                        QStringLiteral("UPDATE \"账户\" SET \"密码\" = ? WHERE \"序号\" = ?"),
                        {hash, id}));
            } else {
                QVERIFY(ws.db.exec(change.second));
            }
            QCOMPARE(restoreDataFolder(ws, bad, kNow.addSecs(150)),
                     change.second.isEmpty() ? RestoreStatus::NoAdministrator
                                             : RestoreStatus::NotDatabase);
            QVERIFY(dataFilesOpen(ws));
            QCOMPARE(ws.db.scalar(QStringLiteral("SELECT max(\"业务编号\") FROM \"维修业务\""))
                         ->toLongLong(),
                     7);
        }
        for (const char* made : {"\\_restore\\_%", "\\_check\\_%"})
            QCOMPARE(
                adminCount(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE ?"),
                           names.name() + QString::fromUtf8(made)),
                0);

        // An archive of the SQLite folder is refused on the server install,
        // and the server's archive on an SQLite install.
        const QString fileArchive = tw.dir.filePath(QStringLiteral("file.bfd"));
        QVERIFY(backupDataFolder(*tw.ws, fileArchive, kNow, BackupKind::Exit));
        QCOMPARE(restoreDataFolder(ws, fileArchive, kNow.addSecs(180)),
                 RestoreStatus::OtherBackend);
        QCOMPARE(restoreDataFolder(*tw.ws, archive, kNow.addSecs(180)),
                 RestoreStatus::OtherBackend);
        QVERIFY(dataFilesOpen(ws));
        // The clerk is told why, through 数据恢复.
        FakeContext ctx;
        Session session(ws);
        ctx.fileAnswers.enqueue(fileArchive);
        QVERIFY(runMenuRestore(ctx, session, nullptr));
        QCOMPARE(ctx.messages.last().text,
                 QStringLiteral("恢复失败！这是单机数据文件(SQLite)的备份，不能恢复到"
                                "PostgreSQL数据库。"));

        // Only the newest three replaced databases are kept.
        for (int minute = 5; minute <= 7; ++minute)
            QCOMPARE(restoreDataFolder(ws, archive, kNow.addSecs(60 * minute)), RestoreStatus::Ok);
        {
            Database admin;
            QVERIFY(admin.openServer(*testServer()));
            QSqlQuery q = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE "
                                                     "datname LIKE ? ORDER BY datname"),
                                      {names.name() + QStringLiteral("\\_kept\\_%")});
            QStringList kept;
            while (q.next()) kept << q.value(0).toString().mid(names.name().size());
            QCOMPARE(kept, (QStringList{QStringLiteral("_kept_20110217090500"),
                                        QStringLiteral("_kept_20110217090600"),
                                        QStringLiteral("_kept_20110217090700")}));
        }

        // Neither password was ever logged.
        QVERIFY(!logged().isEmpty());
        for (const QString& secret : {testServer()->password, install.server.password})
            for (const QString& line : logged()) QVERIFY2(!line.contains(secret), qPrintable(line));
    }

    // A value the server's column cannot take fails the whole move: the
    // command names the table, the database and the role are gone, the
    // installation still uses its data folder.
    void failedMoveLeavesNothing() {
        RS_REQUIRE_TEST_SERVER();
        TestWorkspace tw;
        QVERIFY(addJob(tw.db(), JobSeed(1)));
        QVERIFY(addPart(tw.db(), PartSeed(7)));
        // SQLite keeps a text that does not read as a number in an INTEGER column.
        QVERIFY(tw.exec(QStringLiteral("UPDATE \"配件管理\" SET \"数量\" = '三个'")));
        ServerNames names;
        const SetupRun setup = runSetup(tw.ws->paths, names.name());
        QCOMPARE(setup.code, 1);
        QVERIFY2(setup.err.contains(QStringLiteral("配件管理")), qPrintable(setup.err));
        QCOMPARE(adminCount(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"),
                            names.name()),
                 0);
        QCOMPARE(adminCount(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"),
                            names.name()),
                 0);
        QCOMPARE(loadInstallSettings(tw.ws->paths).databaseDriver, QStringLiteral("sqlite"));
        // Nothing of the data folder changed, and a second try is possible.
        QCOMPARE(tw.scalar(QStringLiteral("SELECT \"数量\" FROM \"配件管理\"")).toString(),
                 QStringLiteral("三个"));
    }

    // A fresh server database opens with the first start's account; an
    // existing database is never taken over; a second setup is refused.
    void freshSetupAndRefusals() {
        RS_REQUIRE_TEST_SERVER();
        TestWorkspace tw;
        ServerNames names;
        const SetupRun fresh = runSetup(tw.ws->paths, names.name(), {QStringLiteral("--no-data")});
        QVERIFY2(fresh.code == 0, qPrintable(fresh.err));
        const InstallSettings install = loadInstallSettings(tw.ws->paths);
        AccountStore accounts;
        QVERIFY(accounts.openServer(install.server));
        const auto admin = accounts.findFirst(QStringLiteral("admin"));
        QVERIFY(admin && *admin);
        QCOMPARE((*admin)->scheme, QStringLiteral("管理员"));
        SchemeStore schemes;
        QVERIFY(schemes.openServer(install.server));
        QVERIFY(schemes.find(QStringLiteral("管理员")).value().has_value());

        // The installation uses the server now: no second move.
        const SetupRun again = runSetup(tw.ws->paths, names.name() + QStringLiteral("b"));
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(QStringLiteral("本安装已不使用SQLite")));

        // Names that would change the statements are refused before any.
        TestWorkspace other;
        const SetupRun bad =
            runSetup(other.ws->paths, QStringLiteral("x\"; DROP ROLE postgres; --"));
        QCOMPARE(bad.code, 1);
        QVERIFY(bad.err.contains(QStringLiteral("小写字母")));
    }

    // The program role's password reaches the tools through an owner-only
    // passfile only.
    void toolsGetNoPasswordOnTheirCommandLine() {
        ServerSettings s;
        s.host = QStringLiteral("/run/postgresql");
        s.user = QStringLiteral("repairshop");
        s.database = QStringLiteral("repairshop");
        s.password = QStringLiteral("Geheim:1\\x");
        qputenv("PGPASSWORD", "leaked");
        const ServerToolCall call =
            serverToolCall(QStringLiteral("pg_dump"), s, {QStringLiteral("--format=custom")},
                           QStringLiteral("/tmp/x/pgpass"));
        qunsetenv("PGPASSWORD");
        QCOMPARE(
            call.arguments,
            (QStringList{QStringLiteral("--host=/run/postgresql"), QStringLiteral("--port=5432"),
                         QStringLiteral("--username=repairshop"), QStringLiteral("--no-password"),
                         QStringLiteral("--format=custom")}));
        QCOMPARE(call.environment.value(QStringLiteral("PGPASSFILE")),
                 QStringLiteral("/tmp/x/pgpass"));
        QVERIFY(!call.environment.contains(QStringLiteral("PGPASSWORD")));
    }
};

QTEST_MAIN(ServerMoveTest)
#include "server_move_test.moc"
