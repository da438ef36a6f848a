// Kills a child process (SIGKILL) at random moments and at every named step
// of backup, the daily backup, restore, pickup, stock deduction and the pay
// settlement, and makes each rename and
// whole-file write of backup, restore and the first start fail in turn.
// After each, the next start must find a data folder that opens, passes
// PRAGMA integrity_check, and holds all of the operation or none of it.
#include <signal.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "Seeds.h"
#include "TestFiles.h"
#include "core/Backup.h"
#include "core/DataFolder.h"
#include "core/FaultPoints.h"
#include "core/FileModes.h"
#include "core/InstanceLock.h"
#include "core/PaySettings.h"
#include "core/Session.h"
#include "core/db/DatabaseCheck.h"
#include "jobs/JobParts.h"

using namespace rs;

namespace {

const QDateTime kNow(QDate(2011, 2, 17), QTime(15, 30, 20));
constexpr qint64 kPickupJob = 15;
constexpr qint64 kDeductJob = 16;

bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// A program directory whose data carry a generation mark in the business
// database (brand) and in the account store (an account of that name), so
// that a mix of two generations shows.
bool makeProgramDir(const QString& dir, const QString& generation, int jobs) {
    const AppPaths paths(dir);
    if (!QDir().mkpath(dir) || !prepareDataFolder(paths)) return false;
    Workspace ws(paths);
    if (!reopenDataFiles(ws)) return false;
    if (!ws.accounts.add(generation, QStringLiteral("1"), kInitialScheme)) return false;
    Database& db = ws.db;
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO \"品牌\" VALUES (?)"), {generation});
        // Enough rows that copying and checking take a measurable time.
        const QString filler(200, QChar(u'修'));
        for (int i = 100; i < 100 + jobs; ++i) test::addJob(db, test::JobSeed(i).fault(filler));
        test::addJob(db, test::JobSeed(kPickupJob).status(3).technician(QStringLiteral("李四")));
        // 李四 is on the staff with an unsettled commission row, for the
        // pay settlement.
        db.exec(
            QStringLiteral("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\") VALUES (1, '李四')"));
        db.exec(
            QStringLiteral("INSERT INTO \"日常收支\" (\"单据编号\", \"类型\", \"金额\", "
                           "\"收入类型\", \"员工\") VALUES ('RC-2011-2-1YW-1', 0, 100, "
                           "'维修业务', '李四')"));
        if (!tx.commit()) return false;
    }
    JobParts parts(db);
    for (auto [number, stock] : {std::pair<qint64, double>{1, 10}, {2, 5}}) {
        const PartRecord p = test::PartSeed(number).stock(stock);
        if (!test::addPart(db, p)) return false;
        if (parts.add(kDeductJob, p) != JobParts::AddResult::Added) return false;
        if (parts.editLine(kDeductJob, number, 3, 2).outcome != JobParts::Edit::Outcome::Stored)
            return false;
    }
    return true;
}

QStringList leftovers(const QString& dir) {
    QStringList found =
        QDir(dir).entryList({kRestoreWorkPrefix + '*', kBackupWorkPrefix + '*',
                             kNewDataWorkPrefix + '*', QStringLiteral("data.swap"),
                             QStringLiteral("backup.pending"), QStringLiteral("*.partial-*")},
                            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    found += QDir(dir + QStringLiteral("/beifen"))
                 .entryList({QStringLiteral("*.partial-*"), QStringLiteral("*.unchecked")},
                            QDir::Files | QDir::Hidden);
    return found;
}

// What a start finds after the crash.
struct Found {
    bool opens = false;
    QString brand;      // generation of db.cdb
    QString account;    // generation of user.cdb ("" when it holds neither)
    int pickedUp = -1;  // 0 none, 1 all of the pickup, -1 a mix
    int deducted = -1;  // 0 none, 1 all of the deduction, -1 a mix
    int settled = -1;   // 0 none, 1 all of the pay settlement, -1 a mix or soft.ini ahead
    QStringList leftovers;
};

Found startAfterCrash(const QString& dir) {
    Found f;
    const AppPaths paths(dir);
    // The killed child's lock is stale: a start takes it over.
    InstanceLock lock(paths.lockFile());
    if (!lock.tryLock()) return f;
    recoverDataFolder(paths);
    f.leftovers = leftovers(dir);
    Workspace ws(paths);
    if (!reopenDataFiles(ws) || !passesIntegrityCheck(ws.db) ||
        !passesIntegrityCheck(ws.accounts.database()) ||
        !passesIntegrityCheck(ws.schemes.database()))
        return f;
    f.opens = true;
    auto scalar = [&](const QString& sql, const QVariantList& binds = {}) {
        const auto v = ws.db.scalar(sql, binds);
        return v ? v->toLongLong() : -1;
    };
    const auto brand = ws.db.scalar(QStringLiteral("SELECT group_concat(\"品牌\") FROM \"品牌\""));
    f.brand = brand ? brand->toString() : QString();
    for (const Account& a : ws.accounts.accounts().value_or({}))
        if (a.name != kInitialUser) f.account += a.name;

    const qint64 status =
        scalar(QStringLiteral("SELECT \"维修状态\" FROM \"维修业务\" WHERE \"业务编号\" = ?"),
               {kPickupJob});
    const qint64 ledger =
        scalar(QStringLiteral("SELECT count(*) FROM \"日常收支\" WHERE \"收入编号\" = ?"),
               {QString::number(kPickupJob)});
    const qint64 followUps = scalar(
        QStringLiteral("SELECT count(*) FROM \"回访\" WHERE \"业务编号\" = ?"), {kPickupJob});
    if (status == 3 && ledger == 0 && followUps == 0) f.pickedUp = 0;
    if (status == 4 && ledger == 1 && followUps == 1) f.pickedUp = 1;

    const qint64 stock =
        scalar(QStringLiteral("SELECT sum(\"数量\") * 1000 + (SELECT sum(\"已扣数量\") FROM "
                              "\"检修配件\") FROM \"配件管理\""));
    if (stock == 15 * 1000 + 0) f.deducted = 0;  // 10 + 5 in stock, nothing taken
    if (stock == 9 * 1000 + 6) f.deducted = 1;   // 3 of each taken

    // The wage row and 李四's row settled together; soft.ini never says
    // settled today without the wage row (it may lag behind it).
    const qint64 wages = scalar(QStringLiteral(
        "SELECT count(*) FROM \"日常收支\" WHERE \"单据编号\" = 'RC-2011-2-17工资'"));
    const qint64 open = scalar(QStringLiteral(
        "SELECT count(*) FROM \"日常收支\" WHERE \"员工\" = '李四' AND \"是否结算\" = 0"));
    const bool iniSaysToday =
        readPaySettings(paths.settingsFile()).lastSettlement.date() == kNow.date();
    if (wages == 0 && open == 1 && !iniSaysToday) f.settled = 0;
    if (wages == 1 && open == 0) f.settled = 1;
    return f;
}

struct ChildRun {
    bool started = false;
    bool killed = false;     // died by the signal, not by finishing
    qint64 runMicros = 0;    // from "ready" to its end, when it was not killed
    bool succeeded = false;  // printed "done"
};

// Starts the child, waits for "ready", then kills it after delayMicros
// (never when delayMicros < 0).
ChildRun runChild(const QStringList& args, qint64 delayMicros) {
    ChildRun r;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(CRASH_CHILD), args);
    if (!p.waitForStarted(10000)) return r;
    r.started = true;
    QByteArray out;
    while (!out.contains("ready") && p.state() == QProcess::Running) {
        p.waitForReadyRead(10000);
        out += p.readAllStandardOutput();
    }
    QElapsedTimer clock;
    clock.start();
    if (delayMicros >= 0 && p.state() == QProcess::Running) {
        while (clock.nsecsElapsed() / 1000 < delayMicros) {
        }
        ::kill(pid_t(p.processId()), SIGKILL);
    }
    p.waitForFinished(60000);
    r.runMicros = clock.nsecsElapsed() / 1000;
    r.killed = p.exitStatus() == QProcess::CrashExit;
    out += p.readAllStandardOutput();
    r.succeeded = out.contains("done");
    return r;
}

}  // namespace

class CrashTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString oldDir_;   // generation 旧, with the jobs and parts of the operations
    QString archive_;  // a backup of generation 新
    int kills_ = 20;

    // A fresh copy of the old program directory.
    QString freshCopy(const QString& name) {
        const QString dir = root_.filePath(name);
        removeTree(dir);
        if (!copyTree(oldDir_, dir)) qFatal("cannot copy the program directory");
        return dir;
    }

    // Where a backup writes: the program directory's own beifen folder.
    static QString backupTarget(const QString& op, const QString& dir) {
        return op == QLatin1String("daily") ? dir + QStringLiteral("/beifen/2011-02-17.bfd")
                                            : dir + QStringLiteral("/beifen/BACK.bak");
    }

    void checkOperation(const QString& op, const QString& arg) {
        const bool backup = op == QLatin1String("backup") || op == QLatin1String("daily");
        auto targetIn = [&](const QString& dir) { return backup ? backupTarget(op, dir) : arg; };
        // How long the operation takes, so that the kills spread over it.
        const QString probe = freshCopy(op + QStringLiteral("-probe"));
        QDir().mkpath(probe + QStringLiteral("/beifen"));
        ChildRun whole = runChild({op, probe, targetIn(probe)}, -1);
        QVERIFY(whole.started && !whole.killed && whole.succeeded);
        // Past the end as well: a kill that comes too late must find it all done.
        const qint64 window = std::max<qint64>(whole.runMicros * 3 / 2, 2000);

        QRandomGenerator gen(20110217);
        int killed = 0, none = 0, all = 0;
        for (int i = 0; i < kills_; ++i) {
            const QString dir = freshCopy(op + QStringLiteral("-run"));
            const QString target = targetIn(dir);
            QDir().mkpath(dir + QStringLiteral("/beifen"));
            const ChildRun run = runChild({op, dir, target}, qint64(gen.bounded(quint64(window))));
            QVERIFY(run.started);
            if (run.killed) ++killed;
            const Found f = startAfterCrash(dir);
            QVERIFY2(f.opens, qPrintable(op));
            QVERIFY2(f.leftovers.isEmpty(), qPrintable(f.leftovers.join(',')));
            bool done = false;
            if (op == QLatin1String("pickup")) {
                QVERIFY(f.pickedUp >= 0);
                done = f.pickedUp == 1;
            } else if (op == QLatin1String("deduct")) {
                QVERIFY(f.deducted >= 0);
                done = f.deducted == 1;
            } else if (op == QLatin1String("settle")) {
                QVERIFY(f.settled >= 0);
                done = f.settled == 1;
            } else if (op == QLatin1String("restore")) {
                // db.cdb and user.cdb always of one generation.
                QVERIFY2((f.brand == "旧" && f.account == "旧") ||
                             (f.brand == "新" && f.account == "新"),
                         qPrintable(f.brand + '/' + f.account));
                done = f.brand == "新";
            } else {
                QCOMPARE(f.brand, QStringLiteral("旧"));
                // The archive is absent or complete and restorable.
                done = QFile::exists(target);
                if (done) {
                    const QString other = freshCopy(QStringLiteral("backup-check"));
                    QCOMPARE(restoreIntoFolder(target, AppPaths(other), kNow), RestoreStatus::Ok);
                }
            }
            ++(done ? all : none);
        }
        qInfo("%s: %d runs, %d killed mid-way; after each start: %d none, %d all, 0 mixed",
              qPrintable(op), kills_, killed, none, all);
        QVERIFY(killed > 0);
    }

    // Kills the child at the n-th pass of every fault point until a run
    // passes it no more.
    void checkEveryStep(const QString& op, const QStringList& points) {
        int steps = 0;
        for (const QString& point : points) {
            for (int n = 1; n < 20; ++n) {
                const QString dir = freshCopy(op + QStringLiteral("-step"));
                QDir().mkpath(dir + QStringLiteral("/beifen"));
                const QString target =
                    op == QLatin1String("restore") ? archive_ : backupTarget(op, dir);
                const ChildRun run = runChild({op, dir, target, point, QString::number(n)}, -1);
                QVERIFY(run.started);
                const Found f = startAfterCrash(dir);
                QVERIFY2(f.opens, qPrintable(point));
                QVERIFY2(f.leftovers.isEmpty(), qPrintable(point + ':' + f.leftovers.join(',')));
                if (op == QLatin1String("restore"))
                    QVERIFY2((f.brand == "旧" && f.account == "旧") ||
                                 (f.brand == "新" && f.account == "新"),
                             qPrintable(point));
                else
                    QCOMPARE(f.brand, QStringLiteral("旧"));
                if (op == QLatin1String("settle")) QVERIFY2(f.settled >= 0, qPrintable(point));
                if (!run.killed) break;  // the point is passed fewer than n times
                ++steps;
            }
        }
        qInfo("%s: killed at %d named steps, all or none held", qPrintable(op), steps);
        QVERIFY(steps > 0);
    }

  private slots:
    void initTestCase() {
        oldDir_ = root_.filePath(QStringLiteral("old"));
        QVERIFY(makeProgramDir(oldDir_, QStringLiteral("旧"), 3000));
        const QString newDir = root_.filePath(QStringLiteral("new"));
        QVERIFY(makeProgramDir(newDir, QStringLiteral("新"), 4000));
        archive_ = root_.filePath(QStringLiteral("new.bfd"));
        Workspace ws{AppPaths(newDir)};
        QVERIFY(reopenDataFiles(ws));
        QVERIFY(backupDataFolder(ws, archive_, kNow, BackupKind::Exit));
    }

    void killedAtRandomMoments_data() {
        QTest::addColumn<QString>("op");
        QTest::newRow("backup") << "backup";
        QTest::newRow("daily backup") << "daily";
        QTest::newRow("restore") << "restore";
        QTest::newRow("pickup") << "pickup";
        QTest::newRow("deduct") << "deduct";
        QTest::newRow("pay settlement") << "settle";
    }
    void killedAtRandomMoments() {
        QFETCH(QString, op);
        QString arg = archive_;
        if (op == QLatin1String("pickup")) arg = QString::number(kPickupJob);
        if (op == QLatin1String("deduct")) arg = QString::number(kDeductJob);
        checkOperation(op, arg);
    }

    void killedAtEveryStepOfRestore() {
        checkEveryStep(QStringLiteral("restore"),
                       {FaultPoint::WriteFile, FaultPoint::Rename, FaultPoint::SwapPrepared,
                        FaultPoint::SwapJournalWritten, FaultPoint::SwapOldMoved,
                        FaultPoint::SwapNewMoved, FaultPoint::SwapDone, FaultPoint::ReopenData});
    }

    void killedAtEveryStepOfBackup() {
        checkEveryStep(QStringLiteral("backup"),
                       {FaultPoint::WriteFile, FaultPoint::Snapshot, FaultPoint::Rename,
                        FaultPoint::ArchiveWritten, FaultPoint::ReopenData});
    }

    // The pay settlement: the wage row and soft.ini's date always agree.
    void killedAtEveryStepOfTheSettlement() {
        checkEveryStep(
            QStringLiteral("settle"),
            {FaultPoint::SettlementBooked, FaultPoint::SettlementCommitted, FaultPoint::WriteFile});
    }

    // The day's archive, made while the data files stay open.
    void killedAtEveryStepOfTheDailyBackup() {
        checkEveryStep(QStringLiteral("daily"),
                       {FaultPoint::WriteFile, FaultPoint::Snapshot, FaultPoint::Rename,
                        FaultPoint::ArchiveWritten, FaultPoint::CheckFolder});
    }

    // Each rename and write fails in turn, in this process: the operation
    // reports the failure and leaves the old data whole, or succeeds whole.
    void everyFailingStepLeavesAllOrNone_data() {
        QTest::addColumn<QString>("op");
        QTest::newRow("restore") << "restore";
        QTest::newRow("backup") << "backup";
        QTest::newRow("first start") << "first start";
    }
    void everyFailingStepLeavesAllOrNone() {
        QFETCH(QString, op);
        int failures = 0;
        for (int n = 1;; ++n) {
            const QString dir = op == QLatin1String("first start")
                                    ? root_.filePath(QStringLiteral("first"))
                                    : freshCopy(QStringLiteral("inject"));
            removeTree(root_.filePath(QStringLiteral("first")));
            QDir().mkpath(root_.filePath(QStringLiteral("first")));
            const AppPaths paths(dir);
            const QString target = dir + QStringLiteral("/beifen/BACK.bak");
            QDir().mkpath(dir + QStringLiteral("/beifen"));
            int seen = 0;
            bool hit = false;
            auto failNth = [&](const char*) {
                if (++seen != n) return false;
                hit = true;
                return true;
            };
            bool ok = false;
            if (op == QLatin1String("first start")) {
                setFaultHandler(failNth);
                ok = prepareDataFolder(paths);
            } else {
                Workspace ws(paths);
                QVERIFY(reopenDataFiles(ws));
                setFaultHandler(failNth);
                ok = op == QLatin1String("restore")
                         ? restoreDataFolder(ws, archive_, kNow) == RestoreStatus::Ok
                         : backupDataFolder(ws, target, kNow, BackupKind::Menu);
            }
            setFaultHandler({});
            if (!hit) break;
            ++failures;
            if (op == QLatin1String("first start")) {
                // Nothing half-made; the next start makes it whole.
                QVERIFY(ok || !QFileInfo::exists(paths.dataDir()));
                QVERIFY(leftovers(dir).isEmpty());
                QVERIFY(prepareDataFolder(paths));
                Workspace ws(paths);
                QVERIFY(reopenDataFiles(ws));
                continue;
            }
            const Found f = startAfterCrash(dir);
            QVERIFY(f.opens);
            QVERIFY2(f.leftovers.isEmpty(), qPrintable(f.leftovers.join(',')));
            if (op == QLatin1String("restore"))
                QCOMPARE(f.brand, ok ? QStringLiteral("新") : QStringLiteral("旧"));
            else
                QCOMPARE(QFile::exists(target), ok);
        }
        qInfo("%s: %d injected failures, all or none held", qPrintable(op), failures);
        QVERIFY(failures > 0);
    }
};

QTEST_GUILESS_MAIN(CrashTest)
#include "crash_test.moc"
