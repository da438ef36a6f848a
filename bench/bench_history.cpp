// What a clerk waits for on a shop's whole history.
//
//   bench_history generate DIR JOBS   fills a fresh program directory
//   bench_history run DIR [--backup | --backup-only]  measures on a filled one
//
// Every operation runs through the program's own stores, models and windows;
// the SQL statements it ran are recorded (with their bound values) and run
// again straight through SQLite's C interface on the same file in the same
// process: the "raw" column. Times are medians in milliseconds.
#include <sqlite3.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "FakeContext.h"
#include "HistoryGenerator.h"
#include "ServerDatabase.h"
#include "app/Dashboard.h"
#include "app/MainWindow.h"
#include "core/AppPaths.h"
#include "core/Backup.h"
#include "core/DataFolder.h"
#include "core/OperationLog.h"
#include "core/PaySettings.h"
#include "core/ServerMove.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/KeyList.h"
#include "core/db/TextForms.h"
#include "jobs/CustomerHistory.h"
#include "jobs/FollowUpStore.h"
#include "jobs/JobPhotos.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"
#include "jobs/JobWarranty.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/PhotoStrip.h"
#include "jobs/ui/RegistrationWindow.h"
#include "people/CustomerStore.h"
#include "people/LedgerStore.h"
#include "people/Payroll.h"
#include "people/StaffStore.h"
#include "people/ui/CustomerWindow.h"
#include "people/ui/LedgerWindow.h"
#include "reports/JobProfit.h"
#include "reports/LedgerReport.h"
#include "reports/PartsReport.h"
#include "reports/RepairReport.h"
#include "reports/Takings.h"
#include "reports/ui/ReportsWindow.h"
#include "stock/PartStore.h"
#include "stock/SalesStore.h"
#include "stock/ui/SalesWindow.h"
#include "widgets/RecordTableModel.h"

using namespace rs;

namespace {

// Qt hands out the driver's handle as a QVariant that holds an sqlite3*. constData() points at
// that pointer inside the variant, hence the cast to a pointer to a pointer and the one
// dereference. This works on an SQLite connection alone: callers check the backend first or use a
// Shop opened from a folder. The connection stays Qt's and must not be closed through this handle.
sqlite3* handleOf(Database& db) {
    const QVariant h = db.connection().driver()->handle();
    return *static_cast<sqlite3* const*>(h.constData());
}

// ---- Recording and replaying the program's statements ------------------------

std::vector<std::string>* recording = nullptr;

// SQLite calls this whenever a statement starts on the traced connection; `p` is the prepared
// statement and `x` its text. The hook stays installed as long as the connection lives, and the
// pointer `recording` is the switch: while it is null nothing is collected. What a trigger runs
// arrives as text that begins with "--". It is left out because replaying the outer statement
// fires the trigger again.
int onTrace(unsigned type, void*, void* p, void* x) {
    if (type != SQLITE_TRACE_STMT || !recording) return 0;
    const char* text = static_cast<const char*>(x);
    if (text && text[0] == '-' && text[1] == '-') return 0;  // inside a trigger
    // The expanded text has the bound values written into it, so replay() can run it without
    // binding anything. SQLite allocates the string, which is why it goes back through
    // sqlite3_free(), and a null pointer is fine there.
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (sql) recording->emplace_back(sql);
    sqlite3_free(sql);
    return 0;
}

// Runs statements as they are, reading every column of every row.
void replay(sqlite3* h, const std::vector<std::string>& statements) {
    // Statements run in the order they were recorded, with any BEGIN and COMMIT among them, so a
    // replayed write is committed just as the program's was. One that cannot be prepared is
    // reported and passed over, and the rest still run.
    for (const std::string& sql : statements) {
        sqlite3_stmt* st = nullptr;
        // Each statement is prepared afresh on each replay, so the raw time includes parsing and
        // planning the SQL, not just stepping through its rows.
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(h), sql.c_str());
            continue;
        }
        // Stepping to a row does not yet fetch its values. Asking for each column makes SQLite do
        // that work, which a program that uses the rows has to pay for too.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    sqlite3_column_text(st, c);
                else
                    sqlite3_column_int64(st, c);
        sqlite3_finalize(st);
    }
}

using bench::median;
using bench::msSince;

// Reads one figure of this process from Linux's /proc, in kB. The key has to include its colon.
// From a line such as "VmRSS:   81900 kB" the key is cut off, the rest trimmed to "81900 kB", and
// the part before the space gives 81900. The result is -1 when the file cannot be opened or has no
// such line.
long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ')[0].toLong();
    return -1;
}
// Integer division from kB to MB rounds down: 81900 kB shows as 79 MB. An unknown figure, -1,
// shows as 0 MB for the same reason.
QString rssText() {
    return QStringLiteral("RSS %1 MB (heap %2 MB, mapped file %3 MB)")
        .arg(statusKb("VmRSS:") / 1024)
        .arg(statusKb("RssAnon:") / 1024)
        .arg(statusKb("RssFile:") / 1024);
}

// One row of the printed table. A negative `raw` means that there is nothing to compare with, and
// print() then shows dashes. Inside this namespace the name hides rs::Result, the type the stores
// return, so the code below has to write rs::Result in full for that one.
struct Result {
    QString name;
    double program = 0, raw = -1;
    QString goal;
    QString note;
};
// Filled by measure() and by the blocks that time their operation themselves. Each of them adds
// its row and prints it straight away through results.back().
std::vector<Result> results;

// The ratio is program time by raw time: 12 ms against 8 ms gives 1.50. A raw time of 0, as
// measure() enters for a server, gives the ratio 0.00 instead of a division by zero. The flush
// lets each row appear as soon as it is measured, even when the output goes into a file or a pipe.
void print(const Result& r) {
    if (r.raw >= 0)
        std::printf("| %s | %.1f | %.1f | %.2f | %s | %s |\n", qPrintable(r.name), r.program, r.raw,
                    r.raw > 0 ? r.program / r.raw : 0.0, qPrintable(r.goal), qPrintable(r.note));
    else
        std::printf("| %s | %.1f | – | – | %s | %s |\n", qPrintable(r.name), r.program,
                    qPrintable(r.goal), qPrintable(r.note));
    std::fflush(stdout);
}

// Times an operation of the program and the raw replay of its statements.
// `prepare` runs before each timed run, untimed.
void measure(Database& db, const QString& name, const QString& goal,
             const std::function<void()>& op, int runs = 7, const QString& note = {},
             const std::function<void()>& prepare = {}) {
    // On the server only the program's time: its statements are not replayed.
    sqlite3* h = db.backend() == Backend::Sqlite ? handleOf(db) : nullptr;
    // Filled by the warming run and then replayed after each timed run. The operation thus runs
    // runs + 1 times and its statements another `runs` times, so `op` must be one that can be
    // repeated; the pickup, the sale and the pay settlement below have loops of their own.
    std::vector<std::string> statements;
    // Runs before recording is switched on, so that its statements do not end up in the replay and
    // in the raw time.
    if (prepare) prepare();
    recording = &statements;
    op();  // warms the caches and records the statements
    // Off again before the timed runs, which then do not pay for collecting the statement texts.
    recording = nullptr;
    std::vector<double> program, raw;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        QElapsedTimer t;
        t.start();
        op();
        program.push_back(msSince(t));
        // On a server there is no SQLite handle, and only the program's time is taken.
        if (!h) continue;
        t.restart();
        replay(h, statements);
        raw.push_back(msSince(t));
    }
    // Reached with an empty list on a server. The 0 gives median() a value and makes print() show
    // a ratio of 0.00.
    if (raw.empty()) raw.push_back(0);
    results.push_back({name, median(program), median(raw), goal, note});
    print(results.back());
}

// What an operation pays for its record: one record (a pickup's) appended
// inside a transaction that is then rolled back, so the history stays as it
// was; the median of 21.
double medianRecordAppend(Database& db, qint64 job) {
    // The timer starts after the transaction is open and stops before it is rolled back. The
    // figure is therefore the cost of the append inside a larger transaction, without that of a
    // commit.
    std::vector<double> appended;
    for (int i = 0; i < 21; ++i) {
        Transaction tx(db, "bench record");
        QElapsedTimer t;
        t.start();
        // The three changes are laid out like those of a real pickup: the status from 3 to 4, and
        // two amounts that had no value before. Their number and size matter, since they are part
        // of what is written.
        const bool ok = recordOperation(db, {QStringLiteral("维修处理"),
                                             QStringLiteral("取机"),
                                             QStringLiteral("YW-%1").arg(job),
                                             {{QStringLiteral("维修状态"), 3, 4},
                                              {QStringLiteral("合计"), {}, 128.5},
                                              {QStringLiteral("入账"), {}, 96.25}}});
        appended.push_back(msSince(t));
        if (!ok) std::fprintf(stderr, "record append failed\n");
    }  // not committed: rolled back
    return median(appended);
}

// ---- The workspace of a logged-in clerk --------------------------------------

// The folder's data file, or with a database name that database on the
// test cluster (RS_TEST_PG_*), as the program opens a server install.
struct Shop {
    // Opens a shop either from its folder or, if a database is named, from the test cluster. `ok`
    // becomes true only when the business data and the account and scheme stores have all been
    // opened, and callers must check it before they use anything else. If a database is named but
    // no test server is configured, neither branch runs and `ok` stays false.
    explicit Shop(const QString& dir, const QString& serverDatabase = {})
        : ws(AppPaths(dir)), session(ws) {
        if (serverDatabase.isEmpty()) {
            ok = openBusinessDatabase(ws.db, ws.paths) &&
                 ws.accounts.open(ws.paths.accountStoreFile()) &&
                 ws.schemes.open(ws.paths.schemeStoreFile());
        } else if (const auto server = test::testServer()) {
            // The settings are filled in as an installation on a server would have them: the
            // cluster's own, with the database's name exchanged. Both open calls work from the
            // workspace, so this has to come first.
            ws.install.databaseDriver = QStringLiteral("postgresql");
            ws.install.server = *server;
            ws.install.server.database = serverDatabase;
            ok = openBusinessData(ws) && openAccountStores(ws);
        }
        if (!ok) {
            std::fprintf(stderr, "cannot open the shop's data: %s\n",
                         qPrintable(ws.db.lastError()));
            return;
        }
        // The session is set up directly, without the login window. User and scheme are set before
        // loadPermissions(), so that the windows opened later find a session like that of a clerk
        // who has logged in.
        session.user = kInitialUser;
        session.scheme = kInitialScheme;
        session.loadPermissions();
        // Installed after everything is open, so what the opening itself ran is not seen. A server
        // connection has no SQLite handle to trace.
        if (ws.db.backend() == Backend::Sqlite)
            sqlite3_trace_v2(handleOf(ws.db), SQLITE_TRACE_STMT, onTrace, nullptr);
    }
    // The order of these members matters: `session` is constructed from `ws`, so `ws` has to be
    // declared before it, and it is destroyed after it.
    Workspace ws;
    Session session;
    bool ok = false;
};

// An empty string stands for no value. Callers that need a number convert the text, and an empty
// one becomes 0 there; callers that need a date get an invalid one.
QString scalarText(Database& db, const QString& sql) {
    const auto v = db.scalar(sql);
    return v ? v->toString() : QString();
}

// Runs a shell command and returns its wall time in ms.
double timedCommand(const QString& program, const QStringList& args, const QString& dir) {
    // The time includes starting the process. The command's errors still reach the terminal, while
    // its normal output is thrown away, so that printing it costs nothing. The wait has no limit,
    // since packing a large folder can take longer than QProcess's default of 30 s.
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(-1);
    return msSince(t);
}

// The wall time from starting a program to its first window of the class
// (any window when empty) painted, as the preloaded probe reports it; -1 when
// it did not report within 30 s.
double timeToWindow(const QString& program, const QString& windowClass) {
    // The probe library is expected next to this executable.
    const QString probe =
        QCoreApplication::applicationDirPath() + QStringLiteral("/libbench_startup_probe.so");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in the environment of the child alone, so this process does not load the probe. An empty
    // class name makes the probe accept the first window of any class, and the offscreen platform
    // lets the program start without a display.
    env.insert(QStringLiteral("LD_PRELOAD"), probe);
    env.insert(QStringLiteral("BENCH_PROBE_CLASS"), windowClass);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    // Started before the process, so that loading the executable and its libraries counts as part
    // of the start.
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    double ms = -1;
    // The program may print other text before the probe does, so reading goes on until "shown"
    // turns up. The wait also fails when the program ends without printing it, and `ms` then stays
    // -1.
    while (p.waitForReadyRead(30000)) {
        if (p.readAll().contains("shown")) {
            ms = msSince(t);
            break;
        }
    }
    // After its line the probe ends the process itself, so this wait is normally short. A program
    // that never reported is still running here and is killed. The second wait lets it end before
    // the QProcess is destroyed.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return ms;
}

// Start to the login window of the program on the shop's folder, against a
// bare Qt window (the "raw" column). The program finds its data next to its
// executable, so a copy of it goes into the program directory.
void measureStartup(const QString& dir) {
    // The built program is looked for one directory above this executable. The copy is named like
    // the original and is removed again once the runs are over.
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../repairshop");
    const QString program = dir + QStringLiteral("/repairshop");
    // QFile::copy() does not overwrite, so a copy left in the folder would make the next line
    // fail.
    QFile::remove(program);
    if (!QFile::copy(built, program)) {
        std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(built), qPrintable(program));
        return;
    }
    const QString bare =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
    std::vector<double> ours, yardstick;
    // The class is given with its namespace, because the probe compares it with the name in the
    // window's meta-object. The results of these first two starts are dropped.
    timeToWindow(program, QStringLiteral("rs::LoginWindow"));  // warms the file cache
    timeToWindow(bare, {});
    // The two programs take turns, so that a change in the machine's load during the measurement
    // affects both of them alike.
    for (int i = 0; i < 7; ++i) {
        ours.push_back(timeToWindow(program, QStringLiteral("rs::LoginWindow")));
        yardstick.push_back(timeToWindow(bare, {}));
    }
    QFile::remove(program);
    // Comparing with -1.0 exactly works because that value is assigned in timeToWindow() and not
    // calculated. A single start without a login window is enough to mark the row as failed.
    const bool failed = std::find(ours.begin(), ours.end(), -1.0) != ours.end();
    results.push_back({QStringLiteral("start to the login window"), median(ours), median(yardstick),
                       QStringLiteral("≤ 300"),
                       failed ? QStringLiteral("FAILED: no login window")
                              : QStringLiteral("raw: a bare Qt window (one label) shown")});
    print(results.back());
}

// Times the first, the middle and the last page of a list of `pages` pages.
void measurePages(Database& db, const QString& what, qint64 pages, const QString& goal,
                  const std::function<void(const QString&)>& open) {
    // The middle page is (pages + 1) / 2: of 5 pages page 3, of 4 pages page 2. For an empty list
    // std::max() keeps the number at 1, so that all three cases ask for page 1. The page goes to
    // `open` as text, the form in which the stores' page() calls take it. The capture `page =
    // page` copies the structured binding into the lambda.
    for (const auto& [where, page] :
         {std::pair{"first", qint64(1)}, std::pair{"middle", std::max<qint64>(1, (pages + 1) / 2)},
          std::pair{"last", std::max<qint64>(1, pages)}})
        measure(db, QStringLiteral("%1, %2 (of %3)").arg(what, QString::fromUtf8(where)).arg(pages),
                goal, [&, page = page] { open(QString::number(page)); });
}

// Replaces every occurrence of `from` in the statements by `to`.
void substitute(std::vector<std::string>& statements, const std::string& from,
                const std::string& to) {
    // The search goes on behind the text just put in, not inside it, so the loop also ends when
    // `to` contains `from`. It compares plain text and knows nothing of SQL: `from` is also
    // replaced inside a longer number or word, so it should be distinctive.
    for (std::string& s : statements)
        for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
            s.replace(p, from.size(), to);
}

// The backup and restore of the whole data folder beside zip and unzip of
// the same folder.
void measureBackup(Shop& shop, const QString& dir, const QDate& today) {
    // The four timings build on each other: the backup writes the archive that the restore reads,
    // and zip writes the file that unzip unpacks. All output goes to the temporary directory and
    // is removed at the end. The restore works on the shop's own workspace, so it writes to the
    // folder being measured.
    const QString archive = QDir::tempPath() + QStringLiteral("/bench_backup.bfd");
    QFile::remove(archive);
    QElapsedTimer t;
    t.start();
    const bool saved =
        backupDataFolder(shop.ws, archive, QDateTime(today, QTime(18, 0)), BackupKind::Exit);
    const double backupMs = msSince(t);
    const QString zipped = QDir::tempPath() + QStringLiteral("/bench_zip.zip");
    // zip adds to an archive that already exists instead of starting over, so one left behind
    // would change what is timed.
    QFile::remove(zipped);
    // Run inside the program directory, so that the path "data" is relative and the archive holds
    // the same folder that the backup takes.
    const double zipMs = timedCommand(QStringLiteral("zip"),
                                      {QStringLiteral("-qr"), zipped, QStringLiteral("data")}, dir);
    // The goal is given as a speed: 0.9 times that of zip means at most 1 / 0.9 = 1.11 times its
    // duration, which is the ratio printed in the table.
    results.push_back({QStringLiteral("backup of the data folder"), backupMs, zipMs,
                       QStringLiteral("≥ 0.9× zip (ratio ≤ 1.11)"),
                       saved ? QStringLiteral("raw: zip -qr") : QStringLiteral("FAILED")});
    print(results.back());
    t.restart();
    const RestoreStatus restored =
        restoreDataFolder(shop.ws, archive, QDateTime(today, QTime(18, 5)));
    const double restoreMs = msSince(t);
    const QString out = QDir::tempPath() + QStringLiteral("/bench_unzip");
    // Unpacking into an empty place means that unzip creates all its files, with no old ones to
    // overwrite.
    QDir(out).removeRecursively();
    const double unzipMs = timedCommand(
        QStringLiteral("unzip"), {QStringLiteral("-qo"), zipped, QStringLiteral("-d"), out}, dir);
    results.push_back({QStringLiteral("restore of the data folder"), restoreMs, unzipMs,
                       QStringLiteral("≥ 0.9× unzip (ratio ≤ 1.11)"),
                       restored == RestoreStatus::Ok ? QStringLiteral("raw: unzip -qo")
                                                     : QStringLiteral("FAILED")});
    print(results.back());
    QFile::remove(archive);
    QFile::remove(zipped);
    QDir(out).removeRecursively();
}

// Measures first what merely reads, then the operations that write. The sales and the pay
// settlement are undone afterwards, but the pickups stay in the folder, so each run leaves it with
// fewer waiting jobs. With `backupOnly` the function returns after the backup, whatever
// `withBackup` says.
int run(const QString& dir, bool withBackup, bool backupOnly) {
    Shop shop(dir);
    if (!shop.ok) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dir));
        return 1;
    }
    Database& db = shop.ws.db;
    JobStore jobs(db);
    PartStore parts(db);
    // The day of the newest intake in the data serves as today, not the calendar's. With the real
    // date a folder generated for another time would have an empty "this month" and a wrong
    // overdue list. The first ten characters of the timestamp are the date, such as 2025-06-16.
    const QDate today = QDate::fromString(
        scalarText(db, QStringLiteral("SELECT substr(max(\"接修日期\"), 1, 10) FROM \"维修业务\"")),
        Qt::ISODate);
    std::printf(
        "%s: %s jobs, %s ledger rows, %s parts used, %s parts, %s customers; file %.0f MB\n\n",
        qPrintable(dir), qPrintable(scalarText(db, "SELECT count(*) FROM \"维修业务\"")),
        qPrintable(scalarText(db, "SELECT count(*) FROM \"日常收支\"")),
        qPrintable(scalarText(db, "SELECT count(*) FROM \"检修配件\"")),
        qPrintable(scalarText(db, "SELECT count(*) FROM \"配件管理\"")),
        qPrintable(scalarText(db, "SELECT count(*) FROM \"客户管理\"")),
        double(QFileInfo(shop.ws.paths.databaseFile()).size()) / 1048576.0);
    std::printf(
        "| operation | program ms | raw SQLite ms | ratio | goal | note |\n"
        "|---|---:|---:|---:|---|---|\n");

    // The table's heading is already printed at this point, so the rows of the backup stand under
    // it in this case too.
    if (backupOnly) {
        measureBackup(shop, dir, today);
        return 0;
    }
    measureStartup(dir);

    // The windows: a search matching every job shown in the grid, the
    // longest dashboard list, and the memory they take.
    {
        // Gives the windows a fixed clock, 15:00 on the shop's last day, so that their lists cover
        // the same rows in each run. It is declared before the windows that use it, so it outlives
        // them.
        test::FakeContext ctx;
        ctx.clock = QDateTime(today, QTime(15, 0));
        MainWindow main(ctx, shop.session);
        main.refreshDashboard();
        db.releaseMemory();
        const QString atMain = rssText();
        std::printf("| memory at the main window | | | | ≤ 80 MB | %s |\n", qPrintable(atMain));
        // The first round loads whatever the process needs once, such as fonts and styles. The
        // second one is the one whose times are kept and printed.
        for (int round = 0; round < 2; ++round) {
            auto* win = new JobProcessingWindow(ctx, shop.session);
            win->show();
            QApplication::processEvents();
            // The widgets are found by their object names, as there is no other access to them
            // from here. If one is renamed in the window, findChild() returns null and this code
            // has to be changed along with it.
            auto* field = win->findChild<QComboBox*>(QStringLiteral("组_业务查找"));
            field->setCurrentIndex(3);  // 联系电话
            win->findChild<QLineEdit*>(QStringLiteral("编_业务查找"))->setText(QStringLiteral("1"));
            auto* go = win->findChild<QPushButton*>(QStringLiteral("按_业务查找"));
            // Started after the search text is in place, so the time runs from the click to the
            // painted grid. repaint() paints at once; an ordinary update would wait for the event
            // loop and fall outside the time.
            QElapsedTimer t;
            t.start();
            go->click();
            win->jobGrid()->viewport()->repaint();
            const double ms = msSince(t);
            const QString label = win->findChild<QLabel*>(QStringLiteral("业务_页数"))->text();
            if (round == 1) {
                results.push_back({QStringLiteral("window: search phone \"1\" to the shown grid"),
                                   ms, -1, QStringLiteral("≤ 200, < 120 MB"),
                                   label + QStringLiteral("; ") + rssText()});
                print(results.back());
            }
            // The window is deleted before the memory is read again. The figure then shows what
            // stays in use after it, to be compared with the one taken at the main window.
            delete win;
            if (round == 1)
                std::printf(
                    "| memory after that window closed | | | | near the main window | %s |\n",
                    qPrintable(rssText()));

            // Here the construction of the window is timed as well, because the list is asked for
            // through the constructor and belongs to what the clerk waits for.
            t.restart();
            auto* list = new JobProcessingWindow(ctx, shop.session, JobListRequest::overdue(today));
            list->show();
            list->jobGrid()->viewport()->repaint();
            const double listMs = msSince(t);
            if (round == 1) {
                results.push_back(
                    {QStringLiteral("window: open 超出预约时间 list to the shown grid"), listMs, -1,
                     QStringLiteral("≤ 200"),
                     QStringLiteral("%1 rows; ").arg(list->jobModel()->rowCount()) + rssText()});
                print(results.back());
            }
            delete list;
        }
        std::printf("| memory after both windows closed | | | | | %s |\n", qPrintable(rssText()));
    }

    measure(db, QStringLiteral("dashboard, eight counters"), QStringLiteral("≤ 10"),
            [&] { (void)computeDashboard(db, today); });

    // Pages of jobs.
    const JobStatusFilter defaults;
    // With defaults, `every` and `none` the pages are measured for three selections: the usual
    // one, the whole table, and no state ticked at all. The last may have no pages, a case
    // measurePages() turns into page 1.
    const JobStatusFilter every{true, true, true, true, true};
    const JobStatusFilter none{false, false, false, false, false};
    struct PageCase {
        const char* name;
        JobStatusFilter filter;
    };
    // For each filter the page count comes from one untimed read of page 1, before the three timed
    // pages.
    for (const PageCase& c : {PageCase{"default states", defaults}, PageCase{"every state", every},
                              PageCase{"no state ticked", none}}) {
        measurePages(db, QStringLiteral("jobs page, ") + QString::fromUtf8(c.name),
                     jobs.page(c.filter, QStringLiteral("1"))->window.pageCount,
                     QStringLiteral("≤ 25"),
                     [&](const QString& page) { (void)jobs.page(c.filter, page); });
    }
    measurePages(db, QStringLiteral("parts page"),
                 parts.page(QStringLiteral("1"))->window.pageCount, QStringLiteral("≤ 25"),
                 [&](const QString& page) { (void)parts.page(page); });
    CustomerStore customers(db);
    measurePages(db, QStringLiteral("customers page"),
                 customers.page(CustomerFilter::All, QStringLiteral("1"))->window.pageCount,
                 QStringLiteral("≤ 25"),
                 [&](const QString& page) { (void)customers.page(CustomerFilter::All, page); });
    measurePages(db, QStringLiteral("customers page, 男"),
                 customers.page(CustomerFilter::Male, QStringLiteral("1"))->window.pageCount,
                 QStringLiteral("≤ 25"),
                 [&](const QString& page) { (void)customers.page(CustomerFilter::Male, page); });
    SalesStore sales(db);
    measurePages(db, QStringLiteral("sales documents page"),
                 sales.page(QStringLiteral("1"))->window.pageCount, QStringLiteral("≤ 25"),
                 [&](const QString& page) { (void)sales.page(page); });
    FollowUpStore followUps(db);
    measurePages(db, QStringLiteral("follow-up list (finished jobs) page"),
                 followUps.page(QStringLiteral("1"))->window.pageCount, QStringLiteral("≤ 25"),
                 [&](const QString& page) { (void)followUps.page(page); });

    // Searches: the result's keys and the first block the grid shows.
    const QString name3 = scalarText(
        db,
        QStringLiteral("SELECT \"客户名称\" FROM \"维修业务\" WHERE length(\"客户名称\") = 3 "
                       "AND \"流水号\" >= (SELECT max(\"流水号\") / 2 FROM \"维修业务\") LIMIT 1"));
    // `>=` is used because the serial numbers may have gaps: if the highest is 90,000, a row at or
    // after 30,000 is taken. The samples for the name, this number and the phone start at a half,
    // a third and a quarter of the numbers, so they come from different parts of the table.
    const QString midNumber = scalarText(
        db, QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\" WHERE \"流水号\" >= (SELECT "
                           "max(\"流水号\") / 3 FROM \"维修业务\") LIMIT 1"));
    // Below, mid(2, 7) leaves out the first two digits and takes the next seven, so that the
    // search is for text in the middle of a number: 13800001234 would give 8000012.
    const QString phone = scalarText(
        db, QStringLiteral("SELECT \"联系电话\" FROM \"维修业务\" WHERE \"流水号\" >= (SELECT "
                           "max(\"流水号\") / 4 FROM \"维修业务\") LIMIT 1"));
    struct SearchCase {
        QString name;
        JobSearchField field;
        QString text;
    };
    // Goals: 100 ms for three characters or more, 200 ms for fewer.
    const std::vector<SearchCase> searches{
        {QStringLiteral("customer name, 2 characters"), JobSearchField::Customer, name3.left(2)},
        {QStringLiteral("customer name, 3 characters"), JobSearchField::Customer, name3},
        {QStringLiteral("phone 138"), JobSearchField::Phone, QStringLiteral("138")},
        {QStringLiteral("phone, 7 digits"), JobSearchField::Phone, phone.mid(2, 7)},
        {QStringLiteral("job number YW-") + midNumber, JobSearchField::JobNumber,
         QStringLiteral("YW-") + midNumber},
        {QStringLiteral("job number, 2 digits"), JobSearchField::JobNumber, QStringLiteral("12")},
        {QStringLiteral("address, 3 characters"), JobSearchField::Address,
         QStringLiteral("文三路")},
        {QStringLiteral("address, 2 characters"), JobSearchField::Address, QStringLiteral("西湖")},
        {QStringLiteral("serial, 6 characters"), JobSearchField::Serial, QStringLiteral("SN9G2Z")},
        {QStringLiteral("brand, 2 characters"), JobSearchField::Brand, QStringLiteral("海尔")},
        {QStringLiteral("phone 1 (every job)"), JobSearchField::Phone, QStringLiteral("1")},
    };
    // The goal follows from the length of the text: 文三路 has three characters and gets 100 ms, 西湖
    // has two and gets 200 ms, and so does the single digit 1 that matches every job.
    for (const SearchCase& s : searches) {
        // Run once beforehand to put the number of hits into the note; -1 there means that the
        // search failed.
        const auto found = jobs.search(s.field, s.text);
        const QString note =
            QStringLiteral("\"%1\": %2 hits").arg(s.text).arg(found ? (*found)->size() : -1);
        measure(
            db, QStringLiteral("search ") + s.name,
            s.text.size() >= 3 ? QStringLiteral("≤ 100") : QStringLiteral("≤ 200"),
            [&] {
                // The search is made anew in each run, so the time covers finding the matching
                // jobs and reading the first block, as many rows as the grid's model asks for at a
                // time.
                if (auto rows = jobs.search(s.field, s.text))
                    (*rows)->read(0, JobGridModel::kBlockRows);
            },
            5, note);
    }

    // Dashboard lists: the keys and the first block.
    struct ListCase {
        // Three lists a clerk opens from the dashboard. They are read like the searches above,
        // through a request instead of a search text.
        QString name;
        JobListRequest request;
    };
    for (const ListCase& l :
         {ListCase{QStringLiteral("dashboard list 超出预约时间"), JobListRequest::overdue(today)},
          ListCase{QStringLiteral("dashboard list 等待处理"), JobListRequest::waiting()},
          ListCase{QStringLiteral("dashboard list 等待取机"), JobListRequest::awaitingPickup()}}) {
        // Asked for once in advance, for the number of rows in the note.
        const auto listed = jobs.requested(l.request);
        measure(
            db, l.name, QStringLiteral("≤ 200"),
            [&] {
                if (auto rows = jobs.requested(l.request))
                    (*rows)->read(0, JobGridModel::kBlockRows);
            },
            5, QStringLiteral("%1 rows").arg(listed ? (*listed)->size() : -1));
    }

    // The other windows' searches and lists, each read as its window reads it.
    {
        // A customer with a name of exactly three characters, so that left(2) below gives a
        // shorter search on the same name. It is taken from the second half of the serial numbers.
        const QString customerName = scalarText(
            db, QStringLiteral("SELECT \"姓名\" FROM \"客户管理\" WHERE length(\"姓名\") = 3 AND "
                               "\"流水号\" >= (SELECT max(\"流水号\") / 2 FROM \"客户管理\") "
                               "LIMIT 1"));
        const QString mobile = scalarText(
            db, QStringLiteral("SELECT \"手机\" FROM \"客户管理\" WHERE \"流水号\" >= (SELECT "
                               "max(\"流水号\") / 3 FROM \"客户管理\") LIMIT 1"));
        struct CustomerCase {
            QString name;
            CustomerSearchField field;
            QString text;
        };
        for (const CustomerCase& c :
             {CustomerCase{QStringLiteral("name, 2 characters"), CustomerSearchField::Name,
                           customerName.left(2)},
              CustomerCase{QStringLiteral("name, 3 characters"), CustomerSearchField::Name,
                           customerName},
              CustomerCase{QStringLiteral("mobile 138"), CustomerSearchField::Mobile,
                           QStringLiteral("138")},
              CustomerCase{QStringLiteral("mobile, 7 digits"), CustomerSearchField::Mobile,
                           mobile.mid(2, 7)},
              CustomerCase{QStringLiteral("number KH-12345"), CustomerSearchField::Number,
                           QStringLiteral("KH-12345")}}) {
            // This search returns its customers directly, so no block of rows is read afterwards,
            // unlike with the jobs.
            const auto found = customers.search(c.field, c.text);
            measure(
                db, QStringLiteral("customer search ") + c.name,
                c.text.size() >= 3 ? QStringLiteral("≤ 100") : QStringLiteral("≤ 200"),
                [&] { (void)customers.search(c.field, c.text); }, 5,
                QStringLiteral("\"%1\": %2 hits").arg(c.text).arg(found ? found->size() : -1));
        }
    }
    {
        const QString handler = scalarText(
            db, QStringLiteral("SELECT \"姓名\" FROM \"员工管理\" ORDER BY \"流水号\" LIMIT 1"));
        const QString document = scalarText(
            db, QStringLiteral("SELECT \"单据编号\" FROM \"销售管理\" WHERE \"编号\" >= (SELECT "
                               "max(\"编号\") / 2 FROM \"销售管理\") LIMIT 1"));
        struct SaleCase {
            QString name;
            QString goal;
            // The type is written with rs:: because Result alone means the table row in this
            // namespace. The functions refer to `handler` and `document` by reference, so they can
            // be used only inside this block.
            std::function<rs::Result<SaleList>()> list;
        };
        for (const SaleCase& c :
             {SaleCase{QStringLiteral("sales list 赊账 (on credit)"), QStringLiteral("≤ 200"),
                       [&] { return sales.byPayment(SalePayment::OnCredit); }},
              SaleCase{QStringLiteral("sales list of one handler"), QStringLiteral("≤ 200"),
                       [&] { return sales.handlerIs(handler); }},
              SaleCase{QStringLiteral("sales list of today"), QStringLiteral("≤ 200"),
                       [&] { return sales.onDate(today); }},
              SaleCase{QStringLiteral("sales search number, 8 characters"), QStringLiteral("≤ 100"),
                       [&] { return sales.numberContains(document.mid(3, 8)); }},
              SaleCase{QStringLiteral("sales search number, 2 characters"), QStringLiteral("≤ 200"),
                       [&] { return sales.numberContains(QStringLiteral("12")); }}}) {
            // One untimed call gives the number for the note. A failed one counts as an empty list
            // and shows 0 documents.
            const qsizetype n = c.list().value_or(SaleList{}).rows.size();
            measure(
                db, c.name, c.goal, [&] { (void)c.list(); }, 5,
                QStringLiteral("%1 documents").arg(n));
        }
        measure(db, QStringLiteral("select a sales document (its lines)"), QStringLiteral("≤ 10"),
                [&] {
                    (void)sales.document(document);
                    (void)sales.lines(document);
                });
    }
    {
        LedgerStore ledger(db);
        const QString employee = scalarText(
            db, QStringLiteral("SELECT \"姓名\" FROM \"员工管理\" ORDER BY \"流水号\" LIMIT 1"));
        // Five years before the shop's last day, a time well inside a long history, so that the
        // month and year lists below are not taken from its newest rows.
        const QDate middle = today.addYears(-5);
        // What the window reads: the keys and totals, and the first block.
        struct LedgerCase {
            QString name;
            std::function<rs::Result<LedgerListing>()> list;
        };
        // Builds the function that asks for one filtered list. Kind, period and reference are
        // copied into it, because they are parameters and are gone once `filtered` has returned.
        // The store and the date are taken by reference, as they live until the end of the block.
        const auto filtered = [&](LedgerKind kind, LedgerPeriod period, QDate reference) {
            return [&ledger, &today, kind, period, reference] {
                return ledger.listed(LedgerFilter{kind, period, reference, today});
            };
        };
        for (const LedgerCase& c :
             {LedgerCase{QStringLiteral("ledger month, this month (the window's first list)"),
                         filtered(LedgerKind::All, LedgerPeriod::Month, today)},
              LedgerCase{QStringLiteral("ledger month, five years ago"),
                         filtered(LedgerKind::All, LedgerPeriod::Month, middle)},
              LedgerCase{QStringLiteral("ledger month, repair income"),
                         filtered(LedgerKind::RepairIncome, LedgerPeriod::Month, middle)},
              LedgerCase{QStringLiteral("ledger today"),
                         filtered(LedgerKind::All, LedgerPeriod::Today, today)},
              LedgerCase{QStringLiteral("ledger year, five years ago"),
                         filtered(LedgerKind::All, LedgerPeriod::Year, middle)},
              LedgerCase{QStringLiteral("ledger rows of one employee (staff window)"), [&] {
                             return ledger.listed(LedgerListRequest::employeeRows(employee));
                         }}}) {
            // Listed once for the number of rows; the timed runs below list again and then read
            // the first block.
            const rs::Result<LedgerListing> rows = c.list();
            measure(
                db, c.name, QStringLiteral("≤ 200"),
                [&] {
                    if (const rs::Result<LedgerListing> l = c.list(); l)
                        l->rows->read(0, RecordTableModelBase::kBlockRows);
                },
                5, QStringLiteral("%1 rows").arg(rows ? rows->rows->size() : -1));
        }
    }
    {
        // The owner's reports: what 经营报表 reads for a period (the period
        // and the one before), and the whole window opened on this month.
        const QDate middle = today.addYears(-5);
        // Both periods lie around the same day five years back, so the month is part of the year
        // and the reports can be compared with each other.
        const ReportPeriod month = ReportPeriod::of(PeriodKind::Month, middle);
        const ReportPeriod year = ReportPeriod::of(PeriodKind::Year, middle);
        // Two cases are folded into one here: a span that could not be read and a ledger without
        // rows both leave `span` empty, and the report on every year then uses the one year
        // instead.
        const std::optional<ReportPeriod> span = ledgerSpan(db).value_or(std::nullopt);
        // Widened to whole calendar years: rows from 2011-02-17 to 2025-06-16 give the period from
        // 2011-01-01 to 2025-12-31.
        const ReportPeriod all =
            span ? ReportPeriod{QDate(span->first.year(), 1, 1), QDate(span->last.year(), 12, 31)}
                 : year;
        for (const auto& [name, period, g, goal] :
             {std::tuple{QStringLiteral("report ledger, a month by day"), month, Granularity::Day,
                         QStringLiteral("≤ 100")},
              std::tuple{QStringLiteral("report ledger, a year by month"), year, Granularity::Month,
                         QStringLiteral("≤ 200")},
              std::tuple{QStringLiteral("report ledger, every year"), all, Granularity::Year,
                         QStringLiteral("≤ 500")}}) {
            // `period = period` and `g = g` copy the structured bindings into the lambda. The
            // second read fetches the period before, which the window shows beside the chosen one.
            measure(db, name, goal, [&, period = period, g = g] {
                (void)readLedgerReport(db, period, g);
                (void)readLedgerReport(db, period.previous(PeriodKind::Custom), Granularity::Year);
            });
        }
        for (const auto& [name, period, goal] :
             {std::tuple{QStringLiteral("report repairs, a month"), month, QStringLiteral("≤ 100")},
              std::tuple{QStringLiteral("report repairs, a year"), year,
                         QStringLiteral("≤ 200")}}) {
            measure(db, name, goal, [&, period = period] {
                (void)readRepairReport(db, period);
                (void)readRepairCounts(db, period.previous(PeriodKind::Custom));
            });
        }
        for (const auto& [name, period, goal] :
             {std::tuple{QStringLiteral("report profit per job, a month"), month,
                         QStringLiteral("≤ 100")},
              std::tuple{QStringLiteral("report profit per job, a year"), year,
                         QStringLiteral("≤ 200")}}) {
            // Only for the number of jobs in the note. The timed part reads the totals, lists the
            // jobs again and loads the first block, which is less work than the sorted case after
            // it, where all jobs are read.
            const auto jobs = listJobProfits(db, period);
            // What the tab reads: the totals, the jobs' numbers, the first block.
            measure(
                db, name, goal,
                [&, period = period] {
                    (void)readPickupTotals(db, period);
                    if (const auto list = listJobProfits(db, period); list)
                        (void)(*list)->read(0, RecordTableModelBase::kBlockRows);
                },
                7, QStringLiteral("%1 jobs").arg(jobs ? (*jobs)->size() : -1));
            // A click on a column's header sorts every job of the period.
            measure(
                db, QStringLiteral("%1, sorted by a column").arg(name), QString(),
                [&, period = period] { (void)readJobProfits(db, period); }, 5);
        }
        for (const auto& [name, period, goal] :
             {std::tuple{QStringLiteral("report takings, a month"), month, QStringLiteral("≤ 100")},
              std::tuple{QStringLiteral("report takings, a year"), year,
                         QStringLiteral("≤ 200")}}) {
            measure(db, name, goal, [&, period = period] {
                (void)readTakings(db, period, Granularity::Day);
                (void)readTakings(db, period.previous(PeriodKind::Custom), Granularity::Year);
            });
        }
        for (const auto& [name, period, goal] :
             {std::tuple{QStringLiteral("report parts, a month"), month, QStringLiteral("≤ 100")},
              std::tuple{QStringLiteral("report parts, a year"), year, QStringLiteral("≤ 200")}}) {
            measure(db, name, goal, [&, period = period] { (void)readPartsReport(db, period); });
        }
        // Its clock stands five years back, so "this month" in the window is a month inside the
        // history. It is declared before `held` and so outlives the last window kept there.
        test::FakeContext reportsCtx;
        reportsCtx.clock = QDateTime(middle, QTime(12, 0));
        measure(db, QStringLiteral("open 经营报表 (a month, the ledger tab drawn)"),
                QStringLiteral("≤ 100"), [&] {
                    ReportsWindow w(reportsCtx, shop.session);
                    w.show();
                    QApplication::processEvents();
                });
        // Each tab through the window, from the click on it to its figures
        // and chart drawn, for a month and a year.
        std::unique_ptr<ReportsWindow> held;
        // For each tab and period the untimed preparation opens a new window and chooses the
        // period on another tab. The timed part is then just the change to the tab in question and
        // what it reads and draws.
        for (const auto& [tabName, tab] :
             {std::pair{QStringLiteral("收支"), ReportsWindow::LedgerTab},
              std::pair{QStringLiteral("营业额"), ReportsWindow::TakingsTab},
              std::pair{QStringLiteral("维修"), ReportsWindow::RepairsTab},
              std::pair{QStringLiteral("单台利润"), ReportsWindow::ProfitsTab},
              std::pair{QStringLiteral("技术员"), ReportsWindow::StaffTab},
              std::pair{QStringLiteral("配件"), ReportsWindow::PartsTab}}) {
            // The number is used directly as an index into the window's period box, so the values
            // of PeriodKind have to match the order of the entries there.
            for (const auto& [periodName, periodIndex, goal] :
                 {std::tuple{QStringLiteral("a month"), int(PeriodKind::Month),
                             QStringLiteral("≤ 100")},
                  std::tuple{QStringLiteral("a year"), int(PeriodKind::Year),
                             QStringLiteral("≤ 200")},
                  std::tuple{QStringLiteral("every year"), 5, QStringLiteral("≤ 500")}}) {
                // Entry 5, every year, is timed on the ledger tab alone; the other tabs are
                // measured for a month and a year.
                if (periodIndex == 5 && tab != ReportsWindow::LedgerTab) continue;
                measure(
                    db, QStringLiteral("window: 经营报表 %1 tab, %2").arg(tabName, periodName),
                    goal,
                    [&, tab = tab] {
                        // setCurrentIndex() changes the tab, and processEvents() delivers the
                        // painting that follows from it, so the drawn chart is part of the time.
                        held->findChild<QTabWidget*>(QStringLiteral("报表页"))
                            ->setCurrentIndex(tab);
                        QApplication::processEvents();
                    },
                    5, {},
                    [&, tab = tab, periodIndex = periodIndex] {
                        // The old window is destroyed before the new one is built. A new one for
                        // each run matters because a tab that has been shown before may still have
                        // its figures, and the click would then have nothing to read.
                        held.reset();
                        held = std::make_unique<ReportsWindow>(reportsCtx, shop.session);
                        held->show();
                        // The period chosen on another tab, which reads only its own.
                        held->findChild<QTabWidget*>(QStringLiteral("报表页"))
                            ->setCurrentIndex(tab == ReportsWindow::PartsTab
                                                  ? ReportsWindow::LedgerTab
                                                  : ReportsWindow::PartsTab);
                        auto* box = held->findChild<QComboBox*>(QStringLiteral("组合框_报表期间"));
                        box->setCurrentIndex(periodIndex);
                        // Setting the index in code does not send activated(), which Qt sends only
                        // when the user picks an entry. It is sent by hand here, so that the
                        // window reacts as it does to a clerk.
                        emit box->activated(periodIndex);
                        QApplication::processEvents();
                    });
            }
        }
        held.reset();
    }
    {
        const QString customer = scalarText(
            db,
            QStringLiteral("SELECT \"客户名称\" FROM \"维修业务\" WHERE length(\"客户名称\") = 3 "
                           "AND \"流水号\" >= (SELECT max(\"流水号\") / 5 FROM \"维修业务\") "
                           "LIMIT 1"));
        for (const auto& [name, text] :
             {std::pair{QStringLiteral("follow-up search customer, 3 characters"), customer},
              std::pair{QStringLiteral("follow-up search customer, 2 characters"),
                        customer.left(2)}}) {
            const auto found = followUps.search(FollowUpSearchField::Customer, text);
            measure(
                db, name, text.size() >= 3 ? QStringLiteral("≤ 100") : QStringLiteral("≤ 200"),
                [&] { (void)followUps.search(FollowUpSearchField::Customer, text); }, 5,
                QStringLiteral("\"%1\": %2 hits").arg(text).arg(found ? found->size() : -1));
        }
    }
    {
        const QString partName = scalarText(
            db, QStringLiteral("SELECT \"名称\" FROM \"配件管理\" WHERE \"编号\" >= (SELECT "
                               "max(\"编号\") / 2 FROM \"配件管理\") LIMIT 1"));
        struct PartCase {
            QString name;
            QString goal;
            // The functions are called right here in the block, so they can use `parts` and
            // `partName` by reference.
            std::function<rs::Result<PartRows>()> list;
        };
        for (const PartCase& c :
             {PartCase{QStringLiteral("parts list 库存不足 (low stock)"), QStringLiteral("≤ 200"),
                       [&] { return parts.list(PartListRequest::lowStock()); }},
              PartCase{QStringLiteral("parts search name, 2 characters"), QStringLiteral("≤ 200"),
                       [&] { return parts.search(PartSearchField::Name, partName.left(2)); }},
              PartCase{QStringLiteral("parts search number PJ-4321"), QStringLiteral("≤ 100"), [&] {
                           return parts.search(PartSearchField::Number, QStringLiteral("PJ-4321"));
                       }}}) {
            // Counted in one untimed call, with 0 for a list that could not be read.
            const qsizetype n = c.list().value_or(PartRows{}).parts.size();
            measure(
                db, c.name, c.goal, [&] { (void)c.list(); }, 5, QStringLiteral("%1 parts").arg(n));
        }
    }
    {
        StaffStore staff(db);
        measure(db, QStringLiteral("staff list 未结算工资"), QStringLiteral("≤ 200"),
                [&] { (void)staff.list(StaffFilter::Unsettled); });
    }

    // Selecting a job: what the panes read.
    const qint64 selected = midNumber.toLongLong();
    // The three reads for one chosen job: its record, its quote and the parts used. They are timed
    // together because the panes need all of them before the job is shown.
    measure(db, QStringLiteral("select a job (panes)"), QStringLiteral("≤ 10"), [&] {
        (void)jobs.find(selected);
        (void)jobs.findQuote(selected);
        (void)jobs.usedParts(selected);
    });

    // Pickup of jobs waiting for it; the raw replay settles another one.
    {
        // Newest first, among the jobs in states 0 to 3. A pickup moves a job on, so each one can
        // serve for a single settlement, and every round needs three jobs of its own.
        QList<qint64> waiting;
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT \"业务编号\" FROM \"维修业务\" WHERE \"维修状态\" IN (0, 1, 2, 3) ORDER BY "
            "\"业务编号\" DESC LIMIT 40"));
        while (q.next()) waiting << q.value(0).toLongLong();
        // Ends the read, so that no open query is left on the connection when the pickups start to
        // write.
        q.finish();
        if (waiting.size() >= 16) {
            JobSettlement settlement(db);
            sqlite3* h = handleOf(db);
            std::vector<double> program, raw, rawWithout;
            const QDateTime now(today, QTime(15, 0));
            for (int i = 0; i < 7; ++i) {
                // Round i takes job 2i for the program and job 2i + 1 for the replay; the replay
                // without the operations record takes number 14 + i. In round 3 these are the
                // entries 6, 7 and 17, so the three do not meet.
                const qint64 a = waiting[2 * i], b = waiting[2 * i + 1];
                PickupRequest r;
                r.jobNumber = a;
                r.repairFee = 80;
                r.serviceFee = 20;
                // A pickup cannot be repeated on the same job, so there is no separate warming run
                // to record. The statements are collected during the timed call, and the time
                // includes copying their texts.
                std::vector<std::string> statements;
                recording = &statements;
                QElapsedTimer t;
                t.start();
                const bool pickedUp = settlement.pickup(r, now).ok();
                program.push_back(msSince(t));
                if (!pickedUp) std::fprintf(stderr, "pickup of job %lld failed\n", qlonglong(a));
                recording = nullptr;
                // The same statements for a third job, without those of the
                // operations record: what the pickup costs without it.
                std::vector<std::string> without;
                // Statements that name the table 操作记录 are dropped and all others are kept in
                // order, the start and the end of the transaction among them. The copy has to be
                // made before the job number in `statements` is changed below.
                for (const std::string& s : statements)
                    if (s.find("操作记录") == std::string::npos) without.push_back(s);
                substitute(without, std::to_string(a), std::to_string(waiting[14 + i]));
                // Puts the replay's own job in place of the one just picked up. With a = 100200
                // and b = 100198, a condition on 100200 becomes one on 100198, and the replay
                // finds a job that is still waiting.
                substitute(statements, std::to_string(a), std::to_string(b));
                // Restarted after the texts have been changed, so that the raw time holds the SQL
                // alone.
                t.restart();
                replay(h, statements);
                raw.push_back(msSince(t));
                t.restart();
                replay(h, without);
                rawWithout.push_back(msSince(t));
            }
            // The row compares the program with the full replay. The time without the operations
            // record stands in the note, and its distance from the raw time is what that record
            // costs in SQL.
            results.push_back({QStringLiteral("pickup (one transaction)"), median(program),
                               median(raw), QStringLiteral("≤ 5"),
                               QStringLiteral("its statements without the operations record's: "
                                              "%1 ms")
                                   .arg(median(rawWithout), 0, 'f', 2)});
            print(results.back());
        }
    }

    // The record an operation appends, alone.
    results.push_back(
        {QStringLiteral("append one record to the operations record (a pickup's)"),
         medianRecordAppend(db, selected), -1, QStringLiteral("≤ 0.5"),
         QStringLiteral("%1 records")
             .arg(scalarText(db, QStringLiteral("SELECT count(*) FROM \"操作记录\"")))});
    print(results.back());

    // Saving a counter sale of 20 lines; the raw replay saves it again under
    // another number. Both are taken out again afterwards, stock included.
    {
        QVector<SaleLine> lines;
        // The stock of each part before the sales, at the same index as its line. undo() writes
        // these values back.
        QVariantList stock;
        // At least 20 in stock is enough for the 14 sales made here: seven rounds, each saved once
        // by the program and once by the replay.
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT \"配件编号\", \"名称\", \"型号\", \"销售价\", \"进货价\", \"数量\" FROM "
            "\"配件管理\" WHERE \"数量\" >= 20 ORDER BY \"编号\" LIMIT 20"));
        while (q.next()) {
            lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                             1, q.value(3).toDouble(), q.value(3).toDouble(),
                             q.value(4).toDouble()});
            stock << q.value(5);
        }
        q.finish();
        const QString handler = scalarText(
            db, QStringLiteral("SELECT \"姓名\" FROM \"员工管理\" ORDER BY \"流水号\" LIMIT 1"));
        // Takes out what both savings left behind, in one transaction: 'XS-BENCH%' matches the
        // program's XS-BENCH-0 as well as the replay's XS-BENCHRAW-0. The ledger rows are found by
        // 收入编号, which holds the number of the sales document. The stock is set to the values read
        // before the first sale, so it does not matter how many sales were made.
        const auto undo = [&] {
            Transaction tx(db);
            db.exec(QStringLiteral("DELETE FROM \"销售配件\" WHERE \"单据编号\" LIKE 'XS-BENCH%'"));
            db.exec(QStringLiteral("DELETE FROM \"销售管理\" WHERE \"单据编号\" LIKE 'XS-BENCH%'"));
            db.exec(QStringLiteral("DELETE FROM \"日常收支\" WHERE \"收入编号\" LIKE 'XS-BENCH%'"));
            for (int i = 0; i < lines.size(); ++i)
                db.exec(
                    QStringLiteral("UPDATE \"配件管理\" SET \"数量\" = ? WHERE \"配件编号\" = ?"),
                    {stock[i], lines[i].partNumber});
            tx.commit();
        };
        std::vector<double> program, raw;
        // With fewer than 20 suitable parts this starts as false: no sale is tried and the row
        // says FAILED. Later it holds the outcome of the last save, and a failed one ends the
        // loop.
        bool saved = lines.size() == 20;
        for (int i = 0; i < 7 && saved; ++i) {
            SaleDocument document;
            document.number = QStringLiteral("XS-BENCH-%1").arg(i);
            document.date = today;
            document.handler = handler;
            document.customer = QStringLiteral("王先生");
            // Collected during the timed save, as with the pickup, since each document number is
            // saved only once.
            std::vector<std::string> statements;
            recording = &statements;
            QElapsedTimer t;
            t.start();
            saved = sales.save(document, lines, today) == SalesStore::SaveResult::Saved;
            program.push_back(msSince(t));
            recording = nullptr;
            // Turns XS-BENCH-3 into XS-BENCHRAW-3 in all recorded statements, so the replay writes
            // a second document and not the same one again. The new number keeps the beginning
            // that undo() looks for.
            substitute(statements, document.number.toStdString(),
                       QStringLiteral("XS-BENCHRAW-%1").arg(i).toStdString());
            t.restart();
            replay(handleOf(db), statements);
            raw.push_back(msSince(t));
        }
        // Runs after a failed round too, so the documents saved before it are removed as well.
        undo();
        results.push_back({QStringLiteral("save a sale of 20 lines (one transaction)"),
                           median(program),
                           median(raw),
                           {},
                           saved ? QString() : QStringLiteral("FAILED")});
        print(results.back());
    }

    // The pay settlement of the staff (50 employees): every unsettled row
    // credited to them is marked and the wages are booked. Undone after each
    // run, so that every run and the raw replay settle the same rows.
    {
        StaffStore staff(db);
        const QVector<JobTitle> titles = staff.titles().value_or({});
        QVector<Payee> payees;
        // An employee's title is an index into `titles`. One outside 0 to size - 1 gives an empty
        // title instead of a read past the end.
        for (const EmployeeRecord& e : staff.list(StaffFilter::All).value_or({}))
            payees.push_back({e.name, e.title >= 0 && e.title < titles.size()
                                          ? titles[e.title].title
                                          : QString()});
        // Read before the first settlement, because that marks these rows as settled. undo()
        // resets exactly these and leaves alone the rows that were settled before.
        const auto unsettled = readKeys(
            db, QStringLiteral("SELECT \"编号\" FROM \"日常收支\" WHERE \"是否结算\" = 0"));
        // The highest ledger number before the first settlement. Rows above it are the wages
        // booked by the runs here, and undo() deletes them by this limit.
        const QString lastRow =
            scalarText(db, QStringLiteral("SELECT max(\"编号\") FROM \"日常收支\""));
        QStringList ids;
        for (qint64 id : unsettled.value_or(QVector<qint64>())) ids << QString::number(id);
        const auto undo = [&] {
            Transaction tx(db);
            // Without an unsettled row the list would be empty and there is nothing to reset, so
            // the update is left out. The ids are numbers read from the table and are joined into
            // the statement, as a bound value stands for a single one.
            if (!ids.isEmpty())
                db.exec(
                    QStringLiteral("UPDATE \"日常收支\" SET \"是否结算\" = 0 WHERE \"编号\" IN (") +
                    ids.join(',') + ')');
            db.exec(QStringLiteral("DELETE FROM \"日常收支\" WHERE \"编号\" > ?"), {lastRow});
            tx.commit();
        };
        // The payroll gets a settings file in the temporary directory, which is removed after the
        // loop, and not the one that belongs to the shop.
        const QString ini = QDir::tempPath() + QStringLiteral("/bench_soft.ini");
        std::vector<double> program, raw;
        bool settled = true;
        for (int i = 0; i < 5 && settled; ++i) {
            // New settings and a new payroll object for each run, so that nothing an earlier run
            // changed in them carries over.
            PaySettings settings;
            Payroll payroll(db, settings, ini);
            std::vector<std::string> statements;
            recording = &statements;
            QElapsedTimer t;
            t.start();
            settled = payroll.settle(payees, titles, QDateTime(today, QTime(18, 0))).outcome ==
                      Payroll::Outcome::Settled;
            program.push_back(msSince(t));
            // Switched off before undo(), whose statements would otherwise be recorded as well and
            // then replayed as part of the settlement.
            recording = nullptr;
            undo();
            t.restart();
            // The same statements with no number replaced: undo() has just put the rows back, so
            // the replay starts from what the program found. The second undo() does the same for
            // the next round.
            replay(handleOf(db), statements);
            raw.push_back(msSince(t));
            undo();
        }
        QFile::remove(ini);
        results.push_back(
            {QStringLiteral("pay settlement of %1 employees (one transaction)").arg(payees.size()),
             median(program),
             median(raw),
             {},
             settled ? QStringLiteral("%1 unsettled rows marked").arg(ids.size())
                     : QStringLiteral("FAILED")});
        print(results.back());
    }

    // Comes last, after the sales and settlements have been taken out again, so the archive holds
    // the folder without them.
    if (withBackup) measureBackup(shop, dir, today);
    return 0;
}

}  // namespace

// Appends records to the operations record of a folder (in one
// transaction, as a long history would have them) and times a check of the
// whole chain.
int chain(const QString& dir, qint64 count) {
    // The records are appended first, and then the whole chain is checked, those already in the
    // folder included. Unlike in medianRecordAppend(), the transaction is committed and the
    // records stay, so a second call finds a longer chain.
    Shop shop(dir);
    if (!shop.ok) return 1;
    Database& db = shop.ws.db;
    QElapsedTimer t;
    t.start();
    {
        // All records go into one transaction. Leaving the block early because an append failed
        // rolls back everything added so far.
        Transaction tx(db, "bench records");
        for (qint64 i = 0; i < count; ++i)
            if (!recordOperation(db, {QStringLiteral("维修处理"),
                                      QStringLiteral("取机"),
                                      QStringLiteral("YW-%1").arg(i + 1),
                                      {{QStringLiteral("维修状态"), 3, 4},
                                       {QStringLiteral("合计"), {}, 128.5},
                                       {QStringLiteral("入账"), {}, 96.25}}}))
                return 1;
        if (!tx.commit()) return 1;
    }
    std::printf("appended %lld records in %.1f s\n", (long long)count, msSince(t) / 1000);
    // The three runs are printed one by one instead of as a median, so the first check can be
    // compared with the later ones.
    for (int run = 0; run < 3; ++run) {
        t.restart();
        const auto checked = checkOperationChain(db);
        // "sound" needs two things: the check could be carried out, and it names no record after
        // which the chain breaks. If it could not be carried out, the count shows as -1 and the
        // word is "broken".
        std::printf("| check the chain of %lld records | %.1f | %s |\n",
                    checked ? (long long)checked->records : -1LL, msSince(t),
                    checked && !checked->brokenAfter ? "sound" : "broken");
    }
    return 0;
}

// Appends `count` records as five years of a shop's work would leave them
// (several accounts and operations, objects of every kind, a customer's
// name and amounts in what changed), then times what the record's window
// asks: the first page and the count of a filter, a page deep in the
// history, the searches.
int records(const QString& dir, qint64 count) {
    // Works in two parts: it extends the operations record by `count` entries and then times what
    // its window asks. With a count of 0 the first part does nothing, and the record is measured
    // as it stands.
    Shop shop(dir);
    if (!shop.ok) return 1;
    Database& db = shop.ws.db;
    // The new records are spread over the time from this moment to the evening of 2026-12-31;
    // `span` is its length in seconds.
    const QDateTime start(QDate(2022, 1, 1), QTime(8, 0));
    const qint64 span = start.secsTo(QDateTime(QDate(2026, 12, 31), QTime(20, 0)));
    const char* const accounts[] = {"admin", "张三", "李四", "王五", "赵六", "前台"};
    struct Kind {
        const char* window;
        const char* action;
    };
    // Ten entries, chosen by n % 10, so each one gets a tenth of the records. The first two are
    // both 取机, which makes it the most frequent action with a fifth.
    const Kind kinds[] = {{"维修处理", "取机"},    {"维修处理", "取机"}, {"维修处理", "修改"},
                          {"销售管理", "新增"},    {"登录", "登录"},     {"收支管理", "修改"},
                          {"配件管理", "修改"},    {"维修处理", "作废"}, {"收支管理", "删除"},
                          {"维修处理", "修改配件"}};
    QElapsedTimer t;
    t.start();
    // The numbering goes on from the records already there, so that names and numbers made from
    // `n` do not repeat those of an earlier call.
    const qint64 have =
        scalarText(db, QStringLiteral("SELECT count(*) FROM \"操作记录\"")).toLongLong();
    // At most 10,000 records go into one transaction: a count of 25,000 is committed as 10,000,
    // 10,000 and 5,000. If an append fails, its batch is rolled back while the earlier ones
    // remain.
    for (qint64 done = 0; done < count;) {
        Transaction tx(db, "bench records");
        for (int i = 0; i < 10000 && done < count; ++i, ++done) {
            const qint64 n = have + done + 1;
            const Kind& k = kinds[n % 10];
            // recordOperation() is not told the account. It is set on the connection, here anew
            // for each record, so that six accounts take turns.
            db.setAccount(QString::fromUtf8(accounts[n % 6]));
            // The kind decides the object's form. Jobs use n / 5, so neighbouring records share a
            // job: n = 100, 101 and 102 all belong to YW-20, while 103 and 104 are of other kinds.
            // Parts repeat after 5000. Comparing with a std::string compares the characters; two
            // plain literals would be compared by address.
            const QString object =
                k.window == std::string("销售管理")   ? QStringLiteral("XS-%1").arg(n)
                : k.window == std::string("收支管理") ? QStringLiteral("收支#%1").arg(n)
                : k.window == std::string("配件管理") ? QStringLiteral("PJ-%1").arg(n % 5000)
                : k.window == std::string("登录")     ? QString::fromUtf8(accounts[n % 6])
                                                      : QStringLiteral("YW-%1").arg(n / 5);
            // The customer's name contains `n` between two fixed characters, so a search for the
            // whole name finds one record. The amounts vary with n: for n = 1234 the total goes
            // from 234 to 254.5.
            const QVector<FieldChange> changes{
                {QStringLiteral("客户"), {}, QStringLiteral("客户%1号").arg(n)},
                {QStringLiteral("合计"), double(n % 500), double(n % 500) + 20.5}};
            // Spaces the records evenly by their number. With four records and none before, they
            // fall at 0, 1/4, 1/2 and 3/4 of the span. Multiplying before dividing keeps the
            // seconds exact enough, and the product fits easily into 64 bits.
            const QDateTime at = start.addSecs(span * (n - 1) / std::max<qint64>(have + count, 1));
            if (!recordOperation(
                    db, {QString::fromUtf8(k.window), QString::fromUtf8(k.action), object, changes},
                    at))
                return 1;
        }
        if (!tx.commit()) return 1;
    }
    if (count > 0)
        std::printf("appended %lld records in %.1f s\n", (long long)count, msSince(t) / 1000);
    const qint64 total =
        scalarText(db, QStringLiteral("SELECT count(*) FROM \"操作记录\"")).toLongLong();
    std::printf("| record's window at %lld records | ms | rows |\n|---|---:|---:|\n",
                (long long)total);
    // Five runs without a separate warming one: a slow first run is a single value among five and
    // hardly moves the median. The row count printed is that of the last run, and the operations
    // below return -1 when a read fails.
    const auto time = [&](const QString& what, const std::function<qint64()>& op) {
        std::vector<double> ms;
        qint64 rows = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            rows = op();
            ms.push_back(msSince(timer));
        }
        std::printf("| %s | %.1f | %lld |\n", qPrintable(what), median(ms), (long long)rows);
        std::fflush(stdout);
    };
    const QDate lastDay(2026, 12, 31);
    // The last month of the generated time, which the window would show as the current one.
    // `years` begins in 2020, before the first generated record, so it covers all of them. The
    // empty members mean no limit by account, action, object or text.
    const OperationFilter month{QDate(2026, 12, 1), lastDay, {}, {}, {}, {}};
    const OperationFilter years{QDate(2020, 1, 1), lastDay, {}, {}, {}, {}};
    // Returns a function with its own copy of the filter. That is why `f` can be changed below for
    // the next case without touching the one already passed on. Page and count are timed together,
    // since the window needs both to show a filter's result.
    const auto firstPage = [&](const OperationFilter& f) {
        return [&db, f] {
            const auto page = operationPage(db, f, {}, 100);
            const auto n = countOperations(db, f, 100000);
            return page && n ? qint64(page->records.size()) : -1;
        };
    };
    time(QStringLiteral("open: this month, first page and count"), firstPage(month));
    time(QStringLiteral("all five years, first page and count"), firstPage(years));
    // The result has two layers: whether the read worked, and whether there is a record with that
    // number. Both are checked before its time is used.
    const auto middle = readOperation(db, total / 2);
    // Pages are found by the time and number of a record and not by counting rows from the start.
    // A page in the middle can therefore be asked for directly, with the key of the record there.
    const PageKey middleKey{middle && *middle ? (*middle)->time : QString(), total / 2};
    time(QStringLiteral("a page in the middle of the history"), [&] {
        const auto page = operationPage(db, years, middleKey, 100);
        return page ? qint64(page->records.size()) : -1;
    });
    // For each case the filter starts again from `years` or `month`, so that just one criterion is
    // set at a time.
    OperationFilter f = years;
    f.account = QStringLiteral("李四");
    time(QStringLiteral("one account, five years"), firstPage(f));
    f = years;
    f.action = QStringLiteral("删除");
    time(QStringLiteral("one action (删除), five years"), firstPage(f));
    f = years;
    // With 1,000,000 records this is YW-100000, the job of the records from 500,000 to 500,004.
    // Three of those five are job operations, so the search has to find a handful of rows in the
    // middle of the history.
    f.object = QStringLiteral("YW-%1").arg(total / 10);
    time(QStringLiteral("an object (%1), five years").arg(f.object), firstPage(f));
    f = years;
    f.text = QStringLiteral("客户%1号").arg(total / 3);
    {
        // A search by trigrams first indexes the records appended since the
        // last one, at most 50,000 at a time; the whole history at once here.
        QElapsedTimer timer;
        timer.start();
        bool complete = false;
        // Repeats until the call reports that nothing is left to index. The limit of 1000 rounds
        // ends the loop if that never happens, for example because indexing fails, and the row
        // then says FAILED.
        for (int batch = 0; batch < 1000 && !complete; ++batch)
            complete = indexNewRecords(db, 1000000);
        std::printf("| index every record not yet indexed for the search | %.1f | %s |\n",
                    msSince(timer), complete ? "all" : "FAILED");
        // The time from here covers appending the one record as well as indexing it. This record
        // is not rolled back and remains in the folder.
        timer.restart();
        recordOperation(
            db, {QStringLiteral("维修处理"), QStringLiteral("取机"), QStringLiteral("YW-1"), {}});
        indexNewRecords(db);
        std::printf("| index the one record appended since | %.1f | 1 |\n", msSince(timer));
    }
    // The text was set before the block above, but the search is timed after it. The index is
    // complete by now, so the figure is that of the search and does not contain the indexing.
    time(QStringLiteral("a text found once (%1), five years").arg(f.text), firstPage(f));
    f = years;
    f.text = QStringLiteral("20.5");
    time(QStringLiteral("a text in every record (20.5), five years"), firstPage(f));
    f = month;
    f.text = QStringLiteral("9号");
    time(QStringLiteral("a two-character text (9号), this month"), firstPage(f));
    f = years;
    f.text = QStringLiteral("无此");
    time(QStringLiteral("a two-character text found nowhere (无此), five years"), firstPage(f));
    // What an operation pays for its record on this long history.
    std::printf("| append one record (a pickup's), median of 21 | %.2f | 1 |\n",
                medianRecordAppend(db, 1));
    // Returns the number of records checked, or -1 if the chain is broken or could not be read.
    time(QStringLiteral("check the whole chain"), [&] {
        const auto checked = checkOperationChain(db);
        return checked && !checked->brokenAfter ? checked->records : -1;
    });
    return 0;
}

// A job's photos on a folder's history: preparing and storing a
// 12-megapixel camera picture, and reading a job's 20 thumbnails as its
// panes do. The photos are taken out again after.
int photos(const QString& dir) {
    // Photos are added to the newest job, read back in several ways and deleted at the end. The
    // steps depend on each other: the thumbnails, the strip and the growth of the file all need
    // the photos still in place.
    Shop shop(dir);
    if (!shop.ok) return 1;
    Database& db = shop.ws.db;
    // The job with the highest number. It should have no photos yet, since the check of the
    // thumbnails below expects exactly the ones added here.
    const qint64 job =
        scalarText(db, QStringLiteral("SELECT max(\"业务编号\") FROM \"维修业务\"")).toLongLong();
    // A camera's picture: 4000 × 3000 with detail, as a JPEG of quality 92.
    QImage camera(4000, 3000, QImage::Format_RGB32);
    // A calculated pattern takes the place of a real picture. It changes from pixel to pixel, so
    // the JPEG does not shrink to almost nothing as a plain area would. `& 0xff` keeps each colour
    // within 0 to 255: x = 100, y = 50 gives red 750 & 255 = 238, green 86 and blue 150.
    for (int y = 0; y < camera.height(); ++y) {
        // In the format RGB32 a pixel takes four bytes, the size of QRgb, so a line can be written
        // as an array of them.
        QRgb* line = reinterpret_cast<QRgb*>(camera.scanLine(y));
        for (int x = 0; x < camera.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (y * 3) & 0xff);
    }
    QByteArray jpeg;
    {
        // The block ends the writer and the buffer before `jpeg` is used, so the array is complete
        // by then.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(92);
        writer.write(camera);
    }
    test::FakeContext ctx0;
    JobPhotos store(db);
    // The pages the photos' table takes (its overflow pages included): what
    // the photos add to the data file, whatever free pages it reuses.
    const auto fileBytes = [&] {
        // dbstat is a virtual table of SQLite that reports the pages each table takes; its second
        // argument asks for one summed row per table. It exists only if SQLite was built with it.
        // Without it the query gives no value and the size counts as 0.
        return scalarText(db, QStringLiteral("SELECT coalesce(sum(pgsize), 0) FROM "
                                             "dbstat('main', 1) WHERE name = '维修照片'"))
            .toLongLong();
    };
    // Taken before the first photo is stored; the growth printed at the end is the difference from
    // this.
    const qint64 bytesBefore = fileBytes();
    std::vector<double> added;
    qint64 storedBytes = 0, thumbBytes = 0;
    // The same picture is prepared again for each photo, because decoding and scaling are part of
    // what the clerk waits for.
    for (int i = 0; i < kPhotosPerJob; ++i) {
        QElapsedTimer t;
        t.start();
        const PhotoPreparation p = preparePhotoData(jpeg);
        // The photo is stored only if it could be prepared, since `&&` stops after a failed
        // preparation. Both calls report success with the same value, Ready.
        const bool ok =
            p.outcome == PhotoOutcome::Ready &&
            store.add(job, p.photo, QDateTime::currentDateTime()) == PhotoOutcome::Ready;
        added.push_back(msSince(t));
        if (!ok) return 1;
        storedBytes = p.photo.jpeg.size();
        thumbBytes = p.photo.thumbnail.size();
    }
    std::printf(
        "| add a 12-megapixel photo (%lld KB JPEG in; decode, turn, scale, encode, store) | "
        "%.1f | ≤ 300 | stored %lld KB + thumbnail %lld KB |\n",
        (long long)(jpeg.size() / 1024), median(added), (long long)(storedBytes / 1024),
        (long long)(thumbBytes / 1024));
    std::vector<double> selected;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        // Any number other than kPhotosPerJob means that something was not stored or that the job
        // had photos before. The times would then not be those of a full job, so the function ends
        // with an error.
        const auto thumbs = store.thumbnails(job);
        selected.push_back(msSince(t));
        if (!thumbs || thumbs->size() != kPhotosPerJob) return 1;
    }
    std::printf("| a job's 20 thumbnails, as its panes read them | %.2f | ≤ 10 | |\n",
                median(selected));
    // The registration window opened (its folded photo strip asks Qt
    // Multimedia for the cameras): the first time in the process and again.
    for (const char* when : {"the first time", "again"}) {
        // One run for each line and no median: the first opening in a process happens just once,
        // and it is the slower one that matters here. The time is read before the window is
        // destroyed.
        QElapsedTimer t;
        t.start();
        RegistrationWindow registration(ctx0, shop.session);
        registration.show();
        QApplication::processEvents();
        std::printf("| open 接机登记 (%s) to shown | %.1f | | |\n", when, msSince(t));
    }
    // The photo strip of the processing window's 照片 tab on that job:
    // thumbnails read, decoded and shown; and on a job without photos.
    test::FakeContext ctx;
    PhotoStrip strip(ctx, db);
    // Two cases: the job that was just given its photos, and job 1.
    for (const qint64 shown : {job, qint64(1)}) {
        std::vector<double> shownMs;
        for (int i = 0; i < 7; ++i) {
            // Empties the strip before each run, untimed, so that showing the job means reading
            // and decoding its thumbnails again.
            strip.showJob(std::nullopt);
            QElapsedTimer t;
            t.start();
            strip.showJob(shown);
            shownMs.push_back(msSince(t));
        }
        std::printf("| the photo strip shows a job with %d photos | %.2f | ≤ 10 | |\n",
                    strip.size(), median(shownMs));
    }
    // Measured while the photos are still in the table; after the deletion below there would be no
    // growth to see.
    const qint64 grown = fileBytes() - bytesBefore;
    // qCompress() at level 6 uses the same deflate method as a zip archive. As a JPEG is already
    // compressed, this shows how little a backup can still save on it. The first photo stands for
    // all, since they are made from one picture.
    const qint64 packed = qCompress(store.picture(job, 1).value_or(QByteArray()), 6).size();
    std::printf(
        "| the data file's pages for 20 photos | %lld KB | | %lld KB a photo; in a backup "
        "(deflated) a photo takes %lld KB |\n",
        (long long)(grown / 1024), (long long)(grown / 1024 / kPhotosPerJob),
        (long long)(packed / 1024));
    Transaction tx(db, "bench photos out");
    db.exec(QStringLiteral("DELETE FROM \"维修照片\" WHERE \"业务编号\" = ?"), {job});
    tx.commit();
    return 0;
}

// What the registration reads while the clerk types, on a folder's
// history: the customer's history by the most common name and by a phone,
// and the match of a machine under warranty with the last 90 days' pickups
// given one (rolled back after).
int intake(const QString& dir) {
    // Takes its samples from the folder itself, the commonest name and the newest pickup, and
    // times the reads with them. The warranties it needs are inserted in a transaction that is not
    // committed.
    Shop shop(dir);
    if (!shop.ok) return 1;
    Database& db = shop.ws.db;
    // "GROUP BY 1 ORDER BY 2 DESC" refers to the result's columns: grouped by name, the largest
    // count first. The commonest name is the hardest case, because it has the most jobs to go
    // through.
    QSqlQuery common = db.query(QStringLiteral(
        "SELECT \"客户名称\", count(*) FROM \"维修业务\" GROUP BY 1 ORDER BY 2 DESC LIMIT 1"));
    // Without any job there is no name to search for, and the function ends with an error. The
    // same holds below for a folder without a finished job.
    if (!common.next()) return 1;
    const QString name = common.value(0).toString();
    const qint64 namesake = common.value(1).toLongLong();
    common.finish();
    // The finished job with the latest completion. Its phone and machine are used to look for a
    // warranty that must match.
    QSqlQuery newest = db.query(QStringLiteral(
        "SELECT \"联系电话\", \"维修机器\", \"完成时间\" FROM \"维修业务\" WHERE \"维修状态\" = 4 "
        "ORDER BY \"完成时间\" DESC LIMIT 1"));
    if (!newest.next()) return 1;
    const QString phone = newest.value(0).toString();
    const QString machine = newest.value(1).toString();
    // Used as today in all reads below, so that the 90 days of warranty lie within the history,
    // whatever the calendar says.
    const QDate lastPickup = fromDbDateTime(newest.value(2)).date();
    newest.finish();
    CustomerHistory history(db);
    // Seven runs and their median, with the first one counted in. The number found is that of the
    // last run and shows whether the read did what its name says.
    const auto time = [&](const char* what, const std::function<qint64()>& read) {
        std::vector<double> ms;
        qint64 found = 0;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            found = read();
            ms.push_back(msSince(t));
        }
        std::printf("| %s | %.2f | ≤ 20 | %lld found |\n", what, median(ms), (long long)found);
    };
    time("客户历史 by the commonest name",
         [&] { return qint64(history.find(name, {}, {}, lastPickup).value_or({}).size()); });
    std::printf("|   (that name is on %lld jobs) | | | |\n", (long long)namesake);
    time("客户历史 by a phone",
         [&] { return qint64(history.find({}, phone, {}, lastPickup).value_or({}).size()); });
    time("客户历史 by name and phone",
         [&] { return qint64(history.find(name, phone, phone, lastPickup).value_or({}).size()); });
    // Has to stay open until the function returns: the warranties inserted below are visible to
    // the reads on this connection, and the destructor rolls them back.
    Transaction tx(db, "bench warranties");
    // Gives a warranty to the jobs finished in the last 90 days. With a last pickup on 2025-06-16
    // these are the ones since 2025-03-18, and the warranties end on 2025-09-14. A job that
    // already has one keeps it, because of ON CONFLICT DO NOTHING.
    db.exec(QStringLiteral("INSERT INTO \"维修保修\" (\"业务编号\", \"保修截止\") "
                           "SELECT \"业务编号\", ? FROM \"维修业务\" WHERE \"维修状态\" = 4 AND "
                           "\"完成时间\" >= ? ON CONFLICT DO NOTHING"),
            {toDbDate(lastPickup.addDays(90)), toDbDate(lastPickup.addDays(-90))});
    const qint64 running =
        scalarText(db, QStringLiteral("SELECT count(*) FROM \"维修保修\"")).toLongLong();
    std::printf("|   (warranties running: %lld) | | | |\n", (long long)running);
    JobWarranty warranty(db);
    time("保修期内返修 match, phone and machine", [&] {
        // `m` says whether the read worked and `*m` whether a warranty was found; both are needed
        // for the 1.
        const auto m = warranty.match({phone, {}, machine, {}}, lastPickup);
        return qint64(m && *m ? 1 : 0);
    });
    time("保修期内返修 match, nothing matches", [&] {
        // Phone and serial are made up while the machine is a real one, so the match has
        // candidates by machine and still has to turn all of them down.
        const auto m =
            warranty.match({QStringLiteral("000"), {}, machine, QStringLiteral("x")}, lastPickup);
        return qint64(m && *m ? 1 : 0);
    });
    time("本月保修期内返修 count",
         [&] { return warranty.returnsBetween(lastPickup.addDays(-30), lastPickup).value_or(-1); });
    return 0;  // the warranties roll back with tx
}

// The waits a clerk has in the windows, from the action to the grid filled
// and painted, beside the replay of the SQL they ran (the "raw" column).
int windows(const QString& dir, const QString& serverDatabase) {
    // With a database name the same waits are measured against a server. measure() then takes the
    // windows' times alone, since there is nothing to replay.
    Shop shop(dir, serverDatabase);
    if (!shop.ok) return 1;
    Database& db = shop.ws.db;
    // As in run(), the newest intake in the data decides what day it is, and the windows get it
    // through the clock below.
    const QDate today = QDate::fromString(
        scalarText(db, QStringLiteral("SELECT substr(max(\"接修日期\"), 1, 10) FROM \"维修业务\"")),
        Qt::ISODate);
    test::FakeContext ctx;
    ctx.clock = QDateTime(today, QTime(15, 0));
    std::printf(
        "| wait, through the window | window ms | SQL ms | ratio | goal | note |\n"
        "|---|---:|---:|---:|---|---|\n");
    // Paints the grid with that object name at once, so the painting falls inside the time
    // measured. Returns null if the window has no such grid.
    const auto painted = [](QWidget* w, const char* grid) {
        if (auto* view = w->findChild<QTableView*>(QString::fromUtf8(grid)))
            view->viewport()->repaint();
        return w->findChild<QTableView*>(QString::fromUtf8(grid));
    };
    QString rows;
    measure(db, QStringLiteral("open 收支管理 (this month)"), QStringLiteral("≤ 100"),
            [&] {
                // Built and destroyed inside the operation, so each run opens a new window that
                // has to read its list, and closing it is part of the time.
                LedgerWindow w(ctx, shop.session);
                w.show();
                QApplication::processEvents();
                if (QTableView* v = painted(&w, "高级表格1"))
                    rows = QStringLiteral("%1 rows").arg(v->model()->rowCount());
            },
            5, {});
    // A filter's second entry chosen (and the first again before each run).
    const auto timeFilter = [&](QWidget& w, const char* combo, const char* grid,
                                const QString& name, const QString& goal) {
        w.show();
        QApplication::processEvents();
        auto* filter = w.findChild<QComboBox*>(QString::fromUtf8(combo));
        // activated() is sent by hand, because Qt does not send it when the index is changed from
        // code and the windows would not notice the choice.
        const auto choose = [filter](int i) {
            filter->setCurrentIndex(i);
            emit filter->activated(i);
        };
        // Before each run the first entry is chosen again, untimed. Otherwise the second run would
        // choose the entry that is already shown.
        measure(
            db, name, goal,
            [&] {
                choose(1);
                painted(&w, grid);
            },
            5, {}, [&] { choose(0); });
    };
    {
        // The window is opened outside measure(), so the figure is that of changing the filter and
        // not of opening the window.
        CustomerWindow w(ctx, shop.session);
        timeFilter(w, "组合框_客户显示", "客户表格", QStringLiteral("客户管理 性别为女, page 1"),
                   QStringLiteral("≤ 25"));
    }
    {
        SalesWindow w(ctx, shop.session);
        timeFilter(w, "组合框_销售显示", "表格_销售单据", QStringLiteral("销售管理 已结账"),
                   QStringLiteral("≤ 100"));
    }
    measure(db, QStringLiteral("超出预约时间 list from the main window"), QStringLiteral("≤ 100"),
            [&] {
                JobProcessingWindow w(ctx, shop.session, JobListRequest::overdue(today));
                w.show();
                w.jobGrid()->viewport()->repaint();
            });
    {
        // One window serves for all the searches below, as a clerk would use it. What one search
        // leaves running can therefore reach into the next measurement, which is why some of the
        // cases wait first.
        JobProcessingWindow w(ctx, shop.session);
        w.show();
        QApplication::processEvents();
        auto* field = w.findChild<QComboBox*>(QStringLiteral("组_业务查找"));
        auto* text = w.findChild<QLineEdit*>(QStringLiteral("编_业务查找"));
        auto* go = w.findChild<QPushButton*>(QStringLiteral("按_业务查找"));
        auto* summary = w.findChild<QLabel*>(QStringLiteral("业务_页数"));
        // To the grid painted; with `whole` on to the count shown too (a
        // search shown from its first matches reads the rest after).
        const auto search = [&](int column, const QString& typed, bool whole = false) {
            // Column, text and `whole` are copied, because they are parameters of a function that
            // has returned by the time this runs. The widgets are taken by reference and live as
            // long as the window.
            return [&, column, typed, whole] {
                field->setCurrentIndex(column);
                text->setText(typed);
                go->click();
                w.jobGrid()->viewport()->repaint();
                // While the rest is being read the label begins with 正在. The loop has to process
                // events, or the results from the other connection would not reach the window and
                // the label would stay as it is.
                while (whole && summary->text().startsWith(QStringLiteral("正在")))
                    QApplication::processEvents();
            };
        };
        // The rest of such a search is read on a connection of its own,
        // which the replay does not see.
        const QString restApart =
            QStringLiteral("SQL: the first rows only; the rest read on a connection of its own");
        measure(db, QStringLiteral("job search 地址, 2 characters (\"南京\")"),
                QStringLiteral("≤ 100"), search(7, QStringLiteral("南京")));
        // From a window at rest (the last search's rest read, untimed), and
        // from one still reading it, which the new search interrupts first.
        const auto atRest = [&] {
            // Used as the untimed preparation: it lets the previous run's reading finish, so that
            // the next search does not have to interrupt it.
            while (summary->text().startsWith(QStringLiteral("正在")))
                QApplication::processEvents();
        };
        measure(db, QStringLiteral("job search 联系电话 \"1\" (every job), first rows shown"),
                QStringLiteral("≤ 100"), search(3, QStringLiteral("1")), 7, {}, atRest);
        // No preparation this time: each run starts while the last search is still being read, so
        // stopping that one is part of the time.
        measure(db, QStringLiteral("… the same, the last search's rest still being read"),
                QStringLiteral("≤ 100"), search(3, QStringLiteral("1")));
        // This case needs no preparation, because each run waits for the count itself and leaves
        // the window at rest for the next.
        measure(db, QStringLiteral("job search 联系电话 \"1\" (every job), count shown"),
                QStringLiteral("≤ 100"), search(3, QStringLiteral("1"), true), 7, restApart);
        measure(db, QStringLiteral("job search 客户名称, 2 characters (\"王芳\")"),
                QStringLiteral("≤ 100"), search(2, QStringLiteral("王芳")));
        measure(db, QStringLiteral("job search 维修品牌, 1 character (\"海\"), first rows shown"),
                QStringLiteral("≤ 100"), search(4, QStringLiteral("海")), 7, {}, atRest);
        measure(db, QStringLiteral("job search 维修品牌, 1 character (\"海\"), count shown"),
                QStringLiteral("≤ 100"), search(4, QStringLiteral("海"), true), 7, restApart);
        // That rest alone, as the reading connection runs it, and its SQL.
        for (const auto& [searched, typed] :
             {std::pair{JobSearchField::Phone, QStringLiteral("1")},
              std::pair{JobSearchField::Brand, QStringLiteral("海")}})
            measure(db, QStringLiteral("… the rest of \"%1\" alone (JobStore::search)").arg(typed),
                    QStringLiteral("–"),
                    [&, searched, typed] { (void)JobStore(db).search(searched, typed); });
        // While the rest of a search is read the window answers: the longest
        // turn of its event loop until the count shows.
        for (const auto& [column, typed] :
             {std::pair{3, QStringLiteral("1")}, std::pair{4, QStringLiteral("海")}}) {
            // The longest single turn of the event loop, which is how long the window could not
            // react. If the turns take 5, 6 and 40 ms, it is 40.
            double longest = 0;
            QElapsedTimer whole;
            // Covers everything from setting the text to the count shown, while `longest` begins
            // after the first rows are painted.
            whole.start();
            field->setCurrentIndex(column);
            text->setText(typed);
            go->click();
            w.jobGrid()->viewport()->repaint();
            while (summary->text().startsWith(QStringLiteral("正在"))) {
                QElapsedTimer turn;
                turn.start();
                // Asks for at most about 5 ms of events. A turn that takes much longer therefore
                // comes from one piece of work that did not give control back.
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                longest = std::max(longest, msSince(turn));
            }
            std::printf(
                "| window busy while the rest of \"%s\" was read (count after %.1f ms) "
                "| %.1f | | | ≤ 50 | the longest turn of the event loop |\n",
                qPrintable(typed), msSince(whole), longest);
        }
    }
    measure(db, QStringLiteral("dashboard, nine counters"), QStringLiteral("≤ 10"),
            [&] { (void)computeDashboard(db, today); });
    {
        // A page typed into the pager of 机器检修, every state ticked.
        JobStore jobs(db);
        const JobStatusFilter every{true, true, true, true, true};
        const qint64 pages = jobs.page(every, QStringLiteral("1"))->window.pageCount;
        // With 101 pages these are pages 51 and 52. The second shows what it costs to go one page
        // on from a place deep in the list.
        for (const auto& [where, page] : {std::pair{"middle", (pages + 1) / 2},
                                          std::pair{"next to the middle", (pages + 1) / 2 + 1}})
            measure(db,
                    QStringLiteral("every state, %1 page (of %2)")
                        .arg(QString::fromUtf8(where))
                        .arg(pages),
                    QStringLiteral("≤ 25"),
                    [&, page = page] { (void)jobs.page(every, QString::number(page)); });
    }
    return 0;
}

// Moves the folder's data into a new database of that name on the test
// cluster (RS_TEST_PG_*), as the setup command does, and keeps it there for
// `windows DIR --server DATABASE`; drop it with dropdb when done.
int moveToServer(const QString& dir, const QString& database) {
    // The result is the program's exit code: 2 when no server is configured, 1 when something
    // fails on the way, 0 after the move.
    const auto server = test::testServer();
    if (!server) {
        std::fprintf(stderr, "RS_TEST_PG_HOST is not set: start scripts/pg-cluster.sh\n");
        return 2;
    }
    {
        // The database has to be created from a connection to another one, the cluster's usual.
        // The block closes that connection before the new database is opened.
        Database admin;
        // CREATE DATABASE takes no bound values, so the name is put into the text through ident().
        // PostgreSQL refuses a name that exists already, so the move does not go into a database
        // that is in use.
        if (!admin.openServer(*server) ||
            !admin.exec(QStringLiteral("CREATE DATABASE %1").arg(ident(database)))) {
            std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(database),
                         qPrintable(admin.lastError()));
            return 1;
        }
    }
    ServerSettings target = *server;
    target.database = database;
    Database db;
    if (!db.openServer(target)) return 1;
    // Started after both connections have been made; the time is that of the move alone.
    QElapsedTimer t;
    t.start();
    const MoveResult moved = moveDataFolder(AppPaths(dir).dataDir(), db);
    if (!moved.ok) {
        std::fprintf(stderr, "move failed: %s\n", qPrintable(moved.error));
        return 1;
    }
    std::printf("moved into %s in %.1f s (with VACUUM ANALYZE of every table)\n",
                qPrintable(database), msSince(t) / 1000);
    return 0;
}

// The first word after the program's name chooses the measurement, and each one checks that it has
// enough arguments. A known word with too few falls through to the usage text and exit code 2,
// just like an unknown one. The functions' return values become the exit code.
int main(int argc, char** argv) {
    // Has to happen before QApplication is created, because that is when Qt chooses its platform.
    // A value set by the caller is kept, so the windows can also be measured on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A job count that is not a number becomes 0 through toLongLong(); the same goes for the
    // record counts below.
    if (args.size() >= 4 && args[1] == QStringLiteral("generate")) {
        const auto r =
            bench::generateHistory(args[2], bench::HistoryScale::forJobs(args[3].toLongLong()));
        std::printf(
            "%s: %lld jobs, %lld quotes, %lld parts used, %lld follow-ups, %lld ledger rows, "
            "%lld parts, %lld customers, %lld sales (%lld lines) in %.1f s %s\n",
            r.ok ? "generated" : "failed", (long long)r.jobs, (long long)r.quotes,
            (long long)r.usedParts, (long long)r.followUps, (long long)r.ledger, (long long)r.parts,
            (long long)r.customers, (long long)r.sales, (long long)r.saleLines, r.seconds,
            qPrintable(r.error));
        return r.ok ? 0 : 1;
    }
    if (args.size() >= 4 && args[1] == QStringLiteral("chain"))
        return chain(args[2], args[3].toLongLong());
    if (args.size() >= 4 && args[1] == QStringLiteral("records"))
        return records(args[2], args[3].toLongLong());
    if (args.size() >= 3 && args[1] == QStringLiteral("photos")) return photos(args[2]);
    if (args.size() >= 3 && args[1] == QStringLiteral("intake")) return intake(args[2]);
    if (args.size() >= 3 && args[1] == QStringLiteral("windows"))
        return windows(args[2], args.size() >= 5 && args[3] == QStringLiteral("--server")
                                    ? args[4]
                                    : QString());
    if (args.size() >= 4 && args[1] == QStringLiteral("move"))
        return moveToServer(args[2], args[3]);
    // The two options are looked for anywhere among the arguments, so their order does not matter,
    // and --backup-only wins if both are given.
    if (args.size() >= 3 && args[1] == QStringLiteral("run"))
        return run(args[2], args.contains(QStringLiteral("--backup")),
                   args.contains(QStringLiteral("--backup-only")));
    std::fprintf(stderr,
                 "usage: bench_history generate DIR JOBS | run DIR [--backup | --backup-only] | "
                 "chain DIR RECORDS | records DIR RECORDS | photos DIR | intake DIR | "
                 "windows DIR [--server DATABASE] | move DIR DATABASE\n");
    return 2;
}
