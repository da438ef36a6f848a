// What a clerk waits for on a shop's whole history.
//
//   bench_history generate DIR JOBS   fills a fresh program directory
//   bench_history run DIR [--backup]  measures on a filled one
//
// Every operation runs through the program's own stores, models and windows;
// the SQL statements it ran are recorded (with their bound values) and run
// again straight through SQLite's C interface on the same file in the same
// process: the "raw" column. Times are medians in milliseconds.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FakeContext.h"
#include "HistoryGenerator.h"
#include "core/AppPaths.h"
#include "core/Backup.h"
#include "core/Dashboard.h"
#include "core/DataFolder.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/ui/MainWindow.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "stock/PartStore.h"

using namespace rs;

namespace {

sqlite3* handleOf(Database& db) {
    const QVariant h = db.connection().driver()->handle();
    return *static_cast<sqlite3* const*>(h.constData());
}

// ---- Recording and replaying the program's statements ------------------------

std::vector<std::string>* recording = nullptr;

int onTrace(unsigned type, void*, void* p, void* x) {
    if (type != SQLITE_TRACE_STMT || !recording) return 0;
    const char* text = static_cast<const char*>(x);
    if (text && text[0] == '-' && text[1] == '-') return 0;  // inside a trigger
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (sql) recording->emplace_back(sql);
    sqlite3_free(sql);
    return 0;
}

// Runs statements as they are, reading every column of every row.
void replay(sqlite3* h, const std::vector<std::string>& statements) {
    for (const std::string& sql : statements) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(h), sql.c_str());
            continue;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    sqlite3_column_text(st, c);
                else
                    sqlite3_column_int64(st, c);
        sqlite3_finalize(st);
    }
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0 : t[t.size() / 2];
}

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ')[0].toLong();
    return -1;
}
QString rssText() {
    return QStringLiteral("RSS %1 MB (heap %2 MB, mapped file %3 MB)")
        .arg(statusKb("VmRSS:") / 1024)
        .arg(statusKb("RssAnon:") / 1024)
        .arg(statusKb("RssFile:") / 1024);
}

struct Result {
    QString name;
    double program = 0, raw = -1;
    QString note;
};
std::vector<Result> results;

void print(const Result& r) {
    if (r.raw >= 0)
        std::printf("| %s | %.1f | %.1f | %.2f | %s |\n", qPrintable(r.name), r.program, r.raw,
                    r.raw > 0 ? r.program / r.raw : 0.0, qPrintable(r.note));
    else
        std::printf("| %s | %.1f | – | – | %s |\n", qPrintable(r.name), r.program,
                    qPrintable(r.note));
    std::fflush(stdout);
}

// Times an operation of the program and the raw replay of its statements.
// `prepare` runs before each timed run, untimed.
void measure(Database& db, const QString& name, const std::function<void()>& op, int runs = 7,
             const QString& note = {}, const std::function<void()>& prepare = {}) {
    sqlite3* h = handleOf(db);
    std::vector<std::string> statements;
    recording = &statements;
    if (prepare) prepare();
    op();  // warms the caches and records the statements
    recording = nullptr;
    std::vector<double> program, raw;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        QElapsedTimer t;
        t.start();
        op();
        program.push_back(msSince(t));
        t.restart();
        replay(h, statements);
        raw.push_back(msSince(t));
    }
    results.push_back({name, median(program), median(raw), note});
    print(results.back());
}

// ---- The workspace of a logged-in clerk --------------------------------------

struct Shop {
    explicit Shop(const QString& dir) : ws(AppPaths(dir)), session(ws) {
        ok = openBusinessDatabase(ws.db, ws.paths) &&
             ws.accounts.open(ws.paths.accountStoreFile()) &&
             ws.schemes.open(ws.paths.schemeStoreFile());
        session.user = kInitialUser;
        session.scheme = kInitialScheme;
        session.loadPermissions();
        sqlite3_trace_v2(handleOf(ws.db), SQLITE_TRACE_STMT, onTrace, nullptr);
    }
    Workspace ws;
    Session session;
    bool ok = false;
};

QString scalarText(Database& db, const QString& sql) {
    const auto v = db.scalar(sql);
    return v ? v->toString() : QString();
}

// Runs a shell command and returns its wall time in ms.
double timedCommand(const QString& program, const QStringList& args, const QString& dir) {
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

int run(const QString& dir, bool withBackup) {
    Shop shop(dir);
    if (!shop.ok) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dir));
        return 1;
    }
    Database& db = shop.ws.db;
    JobStore jobs(db);
    PartStore parts(db);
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
        "| operation | program ms | raw SQLite ms | ratio | note |\n|---|---:|---:|---:|---|\n");

    // The windows: a search matching every job shown in the grid, the
    // longest dashboard list, and the memory they take.
    {
        test::FakeContext ctx;
        ctx.clock = QDateTime(today, QTime(15, 0));
        MainWindow main(ctx, shop.session);
        main.refreshDashboard();
        db.releaseMemory();
        const QString atMain = rssText();
        std::printf("| memory at the main window | | | | %s |\n", qPrintable(atMain));
        for (int round = 0; round < 2; ++round) {
            auto* win = new JobProcessingWindow(ctx, shop.session);
            win->show();
            QApplication::processEvents();
            auto* field = win->findChild<QComboBox*>(QStringLiteral("组_业务查找"));
            field->setCurrentIndex(3);  // 联系电话
            win->findChild<QLineEdit*>(QStringLiteral("编_业务查找"))->setText(QStringLiteral("1"));
            auto* go = win->findChild<QPushButton*>(QStringLiteral("按_业务查找"));
            QElapsedTimer t;
            t.start();
            go->click();
            win->jobGrid()->viewport()->repaint();
            const double ms = msSince(t);
            const QString label = win->findChild<QLabel*>(QStringLiteral("业务_页数"))->text();
            if (round == 1) {
                results.push_back({QStringLiteral("window: search phone \"1\" to the shown grid"),
                                   ms, -1, label + QStringLiteral("; ") + rssText()});
                print(results.back());
            }
            delete win;
            if (round == 1)
                std::printf("| memory after that window closed | | | | %s |\n",
                            qPrintable(rssText()));

            t.restart();
            auto* list = new JobProcessingWindow(ctx, shop.session, JobListRequest::overdue(today));
            list->show();
            list->jobGrid()->viewport()->repaint();
            const double listMs = msSince(t);
            if (round == 1) {
                results.push_back(
                    {QStringLiteral("window: open 超出预约时间 list to the shown grid"), listMs, -1,
                     QStringLiteral("%1 rows; ").arg(list->jobModel()->rowCount()) + rssText()});
                print(results.back());
            }
            delete list;
        }
        std::printf("| memory after both windows closed | | | | %s |\n", qPrintable(rssText()));
    }

    measure(db, QStringLiteral("dashboard, six counters"), [&] { computeDashboard(db, today); });

    // Pages of jobs.
    const JobStatusFilter defaults;
    const JobStatusFilter every{true, true, true, true, true};
    const JobStatusFilter none{false, false, false, false, false};
    struct PageCase {
        const char* name;
        JobStatusFilter filter;
    };
    for (const PageCase& c : {PageCase{"default states", defaults}, PageCase{"every state", every},
                              PageCase{"no state ticked", none}}) {
        const qint64 pages = jobs.page(c.filter, QStringLiteral("1")).window.pageCount;
        for (const auto& [where, page] : {std::pair{"first", qint64(1)},
                                          std::pair{"middle", std::max<qint64>(1, (pages + 1) / 2)},
                                          std::pair{"last", std::max<qint64>(1, pages)}}) {
            measure(db,
                    QStringLiteral("jobs page, %1, %2 (of %3)")
                        .arg(QString::fromUtf8(c.name), QString::fromUtf8(where))
                        .arg(pages),
                    [&, page = page] { jobs.page(c.filter, QString::number(page)); });
        }
    }
    {
        const qint64 pages = parts.page(QStringLiteral("1")).window.pageCount;
        for (const auto& [where, page] : {std::pair{"first", qint64(1)},
                                          std::pair{"middle", std::max<qint64>(1, (pages + 1) / 2)},
                                          std::pair{"last", std::max<qint64>(1, pages)}})
            measure(
                db,
                QStringLiteral("parts page, %1 (of %2)").arg(QString::fromUtf8(where)).arg(pages),
                [&, page = page] { parts.page(QString::number(page)); });
    }

    // Searches: the result's keys and the first block the grid shows.
    const QString name3 = scalarText(
        db,
        QStringLiteral("SELECT \"客户名称\" FROM \"维修业务\" WHERE length(\"客户名称\") = 3 "
                       "AND \"流水号\" >= (SELECT max(\"流水号\") / 2 FROM \"维修业务\") LIMIT 1"));
    const QString midNumber = scalarText(
        db, QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\" WHERE \"流水号\" >= (SELECT "
                           "max(\"流水号\") / 3 FROM \"维修业务\") LIMIT 1"));
    const QString phone = scalarText(
        db, QStringLiteral("SELECT \"联系电话\" FROM \"维修业务\" WHERE \"流水号\" >= (SELECT "
                           "max(\"流水号\") / 4 FROM \"维修业务\") LIMIT 1"));
    struct SearchCase {
        QString name;
        JobSearchField field;
        QString text;
    };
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
    for (const SearchCase& s : searches) {
        const auto found = jobs.search(s.field, s.text);
        const QString note =
            QStringLiteral("\"%1\": %2 hits").arg(s.text).arg(found ? found->size() : -1);
        measure(
            db, QStringLiteral("search ") + s.name,
            [&] {
                if (auto rows = jobs.search(s.field, s.text))
                    rows->read(0, TextTableModel::kBlockRows);
            },
            5, note);
    }

    // Dashboard lists: the keys and the first block.
    struct ListCase {
        QString name;
        JobListRequest request;
    };
    for (const ListCase& l :
         {ListCase{QStringLiteral("dashboard list 超出预约时间"), JobListRequest::overdue(today)},
          ListCase{QStringLiteral("dashboard list 等待处理"), JobListRequest::waiting()},
          ListCase{QStringLiteral("dashboard list 等待取机"), JobListRequest::awaitingPickup()}}) {
        const auto listed = jobs.requested(l.request);
        measure(
            db, l.name,
            [&] {
                if (auto rows = jobs.requested(l.request))
                    rows->read(0, TextTableModel::kBlockRows);
            },
            5, QStringLiteral("%1 rows").arg(listed ? listed->size() : -1));
    }

    // Selecting a job: what the panes read.
    const qint64 selected = midNumber.toLongLong();
    measure(db, QStringLiteral("select a job (panes)"), [&] {
        jobs.find(selected);
        jobs.findQuote(selected);
        jobs.usedParts(selected);
    });

    // Pickup of jobs waiting for it; the raw replay settles another one.
    {
        QList<qint64> waiting;
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT \"业务编号\" FROM \"维修业务\" WHERE \"维修状态\" IN (0, 1, 2, 3) ORDER BY "
            "\"业务编号\" DESC LIMIT 40"));
        while (q.next()) waiting << q.value(0).toLongLong();
        q.finish();
        if (waiting.size() >= 16) {
            JobSettlement settlement(db);
            sqlite3* h = handleOf(db);
            std::vector<double> program, raw;
            const QDateTime now(today, QTime(15, 0));
            for (int i = 0; i < 7; ++i) {
                const qint64 a = waiting[2 * i], b = waiting[2 * i + 1];
                PickupRequest r;
                r.jobNumber = a;
                r.repairFee = QStringLiteral("80");
                r.serviceFee = QStringLiteral("20");
                std::vector<std::string> statements;
                recording = &statements;
                QElapsedTimer t;
                t.start();
                settlement.pickup(r, now);
                program.push_back(msSince(t));
                recording = nullptr;
                for (std::string& s : statements) {
                    const std::string from = std::to_string(a), to = std::to_string(b);
                    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1))
                        s.replace(p, from.size(), to);
                }
                t.restart();
                replay(h, statements);
                raw.push_back(msSince(t));
            }
            results.push_back(
                {QStringLiteral("pickup (one transaction)"), median(program), median(raw), {}});
            print(results.back());
        }
    }

    if (withBackup) {
        const QString archive = QDir::tempPath() + QStringLiteral("/bench_backup.bfd");
        QFile::remove(archive);
        QElapsedTimer t;
        t.start();
        const bool saved =
            backupDataFolder(shop.ws, archive, QDateTime(today, QTime(18, 0)), BackupKind::Exit);
        const double backupMs = msSince(t);
        const QString zipped = QDir::tempPath() + QStringLiteral("/bench_zip.zip");
        QFile::remove(zipped);
        const double zipMs = timedCommand(
            QStringLiteral("zip"), {QStringLiteral("-qr"), zipped, QStringLiteral("data")}, dir);
        results.push_back({QStringLiteral("backup of the data folder"), backupMs, zipMs,
                           saved ? QStringLiteral("raw: zip -qr") : QStringLiteral("FAILED")});
        print(results.back());
        t.restart();
        const RestoreStatus restored =
            restoreDataFolder(shop.ws, archive, QDateTime(today, QTime(18, 5)));
        const double restoreMs = msSince(t);
        const QString out = QDir::tempPath() + QStringLiteral("/bench_unzip");
        QDir(out).removeRecursively();
        const double unzipMs =
            timedCommand(QStringLiteral("unzip"),
                         {QStringLiteral("-qo"), zipped, QStringLiteral("-d"), out}, dir);
        results.push_back({QStringLiteral("restore of the data folder"), restoreMs, unzipMs,
                           restored == RestoreStatus::Ok ? QStringLiteral("raw: unzip -qo")
                                                         : QStringLiteral("FAILED")});
        print(results.back());
        QFile::remove(archive);
        QFile::remove(zipped);
        QDir(out).removeRecursively();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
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
    if (args.size() >= 3 && args[1] == QStringLiteral("run"))
        return run(args[2], args.contains(QStringLiteral("--backup")));
    std::fprintf(stderr, "usage: bench_history generate DIR JOBS | run DIR [--backup]\n");
    return 2;
}
