// The same clerk's operations on both backends: an SQLite data folder and the
// same shop moved into a PostgreSQL database.
//
//   bench_backends DIR    DIR: a program directory filled by bench_history generate
//   bench_backends DIR --server DATABASE   the server's figures on the shop
//                         bench_history move put there (kept, with the writes)
//
// The server is the test cluster of scripts/pg-cluster.sh (RS_TEST_PG_* in
// the environment). The data folder is copied first, and the move goes into
// a fresh database dropped at the end: nothing of DIR changes. Every
// operation runs through the program's own stores; times are medians in
// milliseconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchTiming.h"
#include "ServerDatabase.h"
#include "TestFiles.h"
#include "core/AppPaths.h"
#include "core/DataFolder.h"
#include "core/ServerMove.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "jobs/JobReminders.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"
#include "people/CustomerStore.h"
#include "stock/PartStore.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

using bench::median;
using bench::msSince;

// Calls `op` runs + 1 times and leaves the first call out of the median. Whatever `op` changes
// would therefore happen that many times, so only reads are passed here. The writes further down
// (registrations, pickups, sales) keep their own loops, where one call is one timed operation.
double timed(const std::function<void()>& op, int runs) {
    op();  // warm the caches once
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        op();
        times.push_back(msSince(t));
    }
    return median(times);
}

// One line of the closing table. Index 0 of `ms` and `note` is SQLite and index 1 PostgreSQL, the
// same numbers that main() hands to measure() as `column`.
struct Row {
    QString name;
    double ms[2] = {0, 0};
    QString note[2];
};

// -1 means that the query gave no value. A value that is no number comes out as 0, since
// toLongLong() turns it into that.
qint64 scalarNumber(Database& db, const QString& sql) {
    const auto v = db.scalar(sql);
    return v ? v->toLongLong() : -1;
}

// One backend's figures, in the order of rows (filled in on the first).
void measure(Database& db, int column, std::vector<Row>& rows, const QDate& today) {
    // The position of the next row, counted by the calls of `put` in this run of measure(). The
    // second backend finds its rows by this position and not by name, so both runs must call `put`
    // equally often and in the same order. A `put` made for one backend alone would shift the
    // figures of all rows after it.
    std::size_t next = 0;
    auto put = [&](const QString& name, double ms, const QString& note = {}) {
        // True on the first backend, which creates the row and gives it its name. On the second
        // backend the row exists already, and just its column is filled in.
        if (rows.size() <= next) rows.push_back(Row{name, {0, 0}, {}});
        rows[next].ms[column] = ms;
        rows[next].note[column] = note;
        std::printf("  %-52s %9.2f ms  %s\n", qPrintable(name), ms, qPrintable(note));
        std::fflush(stdout);
        ++next;
    };
    JobStore jobs(db);
    PartStore parts(db);
    CustomerStore customers(db);
    SalesStore sales(db);

    put(QStringLiteral("dashboard reminders (six counts)"),
        timed([&] { (void)jobs.reminders(today, ReminderDays{}); }, 7));
    const JobStatusFilter open;
    // The page count is read before the timing starts, so that the timed call below loads one page
    // and nothing else.
    const qint64 pages = jobs.page(open, QStringLiteral("1"))->window.pageCount;
    put(QStringLiteral("jobs page, open states, first"),
        timed([&] { (void)jobs.page(open, QStringLiteral("1")); }, 7));
    put(QStringLiteral("jobs page, open states, last"),
        timed([&] { (void)jobs.page(open, QString::number(pages)); }, 7),
        QStringLiteral("%1 pages").arg(pages));
    JobStatusFilter all;
    // The default filter stands for the open states in the rows above. With the jobs awaiting
    // pickup and the finished ones added, it covers the whole table, which gives a much longer
    // list to page through.
    all.awaitingPickup = all.finished = true;
    const qint64 allPages = jobs.page(all, QStringLiteral("1"))->window.pageCount;
    // Integer division picks the page: of 2001 pages it asks for page 1000.
    put(QStringLiteral("jobs page, all states, middle"),
        timed([&] { (void)jobs.page(all, QString::number(allPages / 2)); }, 7),
        QStringLiteral("%1 pages").arg(allPages));
    struct Search {
        const char* name;
        JobSearchField field;
        QString text;
    };
    const Search searches[] = {
        {"job search, customer \"王\" (one character)", JobSearchField::Customer,
         QStringLiteral("王")},
        {"job search, phone \"1380\"", JobSearchField::Phone, QStringLiteral("1380")},
        {"job search, address \"中山路\"", JobSearchField::Address, QStringLiteral("中山路")},
        {"job search, number \"YW-4321\"", JobSearchField::JobNumber, QStringLiteral("YW-4321")},
    };
    for (const Search& s : searches) {
        // Overwritten by each run of the search, so the note shows the count of the last one. It
        // stays 0 if the search fails.
        qint64 found = 0;
        const double ms = timed(
            [&] {
                // The search and the first screen of its rows.
                if (auto r = jobs.search(s.field, s.text)) {
                    found = (*r)->size();
                    (void)(*r)->read(0, 40);
                }
            },
            5);
        put(QString::fromUtf8(s.name), ms, QStringLiteral("%1 jobs").arg(found));
    }
    put(QStringLiteral("part search, name \"电\""),
        timed([&] { (void)parts.search(PartSearchField::Name, QStringLiteral("电")); }, 5));
    put(QStringLiteral("customer search, name \"李\""),
        timed([&] { (void)customers.search(CustomerSearchField::Name, QStringLiteral("李")); }, 5));
    // The job in the middle of the numbers: with 100,000 jobs the offset is 50,000, which gives
    // the 50,001st number in ascending order. It is looked up once, outside the timing, and the
    // three reads below all use it.
    const qint64 mid = scalarNumber(
        db, QStringLiteral("SELECT \"业务编号\" FROM \"维修业务\" ORDER BY \"业务编号\" LIMIT 1 "
                           "OFFSET (SELECT count(*) / 2 FROM \"维修业务\")"));
    put(QStringLiteral("select a job (job, quote, parts used)"), timed(
                                                                     [&] {
                                                                         (void)jobs.find(mid);
                                                                         (void)jobs.findQuote(mid);
                                                                         (void)jobs.usedParts(mid);
                                                                     },
                                                                     7));

    // Writes: 200 registrations, each its own transaction as at the counter.
    {
        // One job record serves for all 200 registrations; just its number changes from one to the
        // next.
        Job job;
        job.intakeKind = QStringLiteral("送修");
        job.intakeTime = QDateTime(today, QTime(10, 0));
        job.customer = QStringLiteral("测试客户");
        job.phone = QStringLiteral("0571-88888888");
        job.machine = QStringLiteral("洗衣机");
        job.fault = QStringLiteral("不脱水");
        std::vector<double> times;
        bool ok = true;
        // The loop ends at the first registration that fails. The time of that one is still in the
        // median, but the note then says FAILED.
        for (int i = 0; i < 200 && ok; ++i) {
            QElapsedTimer t;
            t.start();
            const Result<qint64> number = jobs.nextJobNumber();
            job.number = number ? *number : 0;
            // The insert is tried only if a number was given out, because `&&` stops at the failed
            // number. The 0 put into job.number above is then not stored.
            ok = number && jobs.insert(job).ok();
            times.push_back(msSince(t));
        }
        put(QStringLiteral("register a job (number + insert)"), median(times),
            ok ? QStringLiteral("200 jobs") : QStringLiteral("FAILED"));
    }
    // Pickups of the newest jobs just registered.
    {
        // The numbers are collected before the first pickup, because a pickup changes 维修状态, the
        // very column this query selects by. finish() then ends the read before the writes begin.
        QVector<qint64> waiting;
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT \"业务编号\" FROM \"维修业务\" WHERE \"维修状态\" = 0 ORDER BY \"业务编号\" "
            "DESC LIMIT 20"));
        while (q.next()) waiting << q.value(0).toLongLong();
        q.finish();
        JobSettlement settlement(db);
        std::vector<double> times;
        int done = 0;
        for (qint64 number : waiting) {
            PickupRequest r;
            r.jobNumber = number;
            r.repairFee = 80;
            r.serviceFee = 20;
            QElapsedTimer t;
            t.start();
            if (settlement.pickup(r, QDateTime(today, QTime(15, 0)))) ++done;
            times.push_back(msSince(t));
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        // The 95th percentile by nearest rank. With 20 times, ceil(0.95 * 20) = 19, so index 18 is
        // taken, the second largest. With a single time the rank is 1 and the index 0. An empty
        // list is answered with 0 first, since its index would be -1.
        const double p95 =
            sorted.empty() ? 0 : sorted[std::size_t(std::ceil(0.95 * double(sorted.size()))) - 1];
        put(QStringLiteral("pickup (status, fees, ledger row)"), median(times),
            QStringLiteral("%1 of %2 picked up; p95 %3 ms")
                .arg(done)
                .arg(waiting.size())
                .arg(p95, 0, 'f', 2));
    }
    // Counter sales of 5 lines from the parts in stock.
    {
        // Parts with at least 100 in stock, so that the 20 sales below do not run out of one. The
        // members are filled by position: 销售价 goes into two of them and 进货价 into the last.
        QVector<SaleLine> lines;
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT \"配件编号\", \"名称\", \"型号\", \"销售价\", \"进货价\" FROM \"配件管理\" "
            "WHERE \"数量\" >= 100 ORDER BY \"编号\" LIMIT 5"));
        while (q.next())
            lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                             1, q.value(3).toDouble(), q.value(3).toDouble(),
                             q.value(4).toDouble()});
        q.finish();
        std::vector<double> times;
        int saved = 0;
        // With fewer than five parts found no sale is tried, and the note reads "0 of 20 saved".
        for (int i = 0; i < 20 && lines.size() == 5; ++i) {
            SaleDocument document;
            document.number = QStringLiteral("XS-BB-%1").arg(i);
            document.date = today;
            document.handler = QStringLiteral("张三");
            document.customer = QStringLiteral("王先生");
            QElapsedTimer t;
            t.start();
            if (sales.save(document, lines, today) == SalesStore::SaveResult::Saved) ++saved;
            times.push_back(msSince(t));
        }
        put(QStringLiteral("save a sale of 5 lines (stock, ledger row)"), median(times),
            QStringLiteral("%1 of 20 saved").arg(saved));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The second form needs exactly four arguments: the program, DIR, the word --server and the
    // database's name. The first form has two. Other counts, or another word in the third place,
    // end in the usage text and exit code 2.
    const bool named = args.size() == 4 && args[2] == QStringLiteral("--server");
    if (args.size() != 2 && !named) {
        std::fprintf(stderr,
                     "usage: bench_backends DIR [--server DATABASE] (a folder filled by "
                     "bench_history; DATABASE: that shop moved by bench_history move)\n");
        return 2;
    }
    // Both forms need the cluster, so it is checked before the folder is copied and the SQLite
    // half is measured.
    if (!test::testServer()) {
        std::fprintf(stderr, "RS_TEST_PG_HOST is not set: start scripts/pg-cluster.sh\n");
        return 2;
    }
    const AppPaths source(args[1]);
    QTemporaryDir work;
    // The copy lives in the temporary directory, which is removed when `work` goes out of scope at
    // the end of main(). The SQLite connection sits in an inner block and is closed by then.
    const AppPaths copy(work.path());
    if (!test::copyFolderFiles(source.dataDir(), copy.dataDir())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source.dataDir()));
        return 1;
    }
    const QDate today(2025, 6, 16);  // the generator's last day
    std::vector<Row> rows;

    std::printf("SQLite (%s):\n", qPrintable(copy.databaseFile()));
    {
        // The block closes this connection before the PostgreSQL half starts, so the two backends
        // are measured one after the other.
        Database db;
        if (!openBusinessDatabase(db, copy)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(copy.databaseFile()));
            return 1;
        }
        const qint64 jobs = scalarNumber(db, QStringLiteral("SELECT count(*) FROM \"维修业务\""));
        std::printf("  %lld jobs\n", jobs);
        measure(db, 0, rows, today);
    }

    if (named) {
        // The shop moved before (its writes stay there).
        ServerSettings settings = *test::testServer();
        // Host, port and login stay those of the test cluster; only the database is exchanged for
        // the one named on the command line.
        settings.database = args[3];
        Database db;
        if (!db.openServer(settings)) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(args[3]),
                         qPrintable(db.lastError()));
            return 1;
        }
        std::printf("PostgreSQL (%s):\n", qPrintable(args[3]));
        measure(db, 1, rows, today);
    } else {
        test::ServerDatabase server;
        if (!server.ok()) {
            std::fprintf(stderr, "no server database: %s\n", qPrintable(server.error()));
            return 1;
        }
        QElapsedTimer moving;
        // Started after the fresh database exists, so the time printed is that of the move alone,
        // without creating the database.
        moving.start();
        // The untouched source folder, so that both backends start from the same rows.
        const MoveResult moved = moveDataFolder(source.dataDir(), server.db);
        const double moveSeconds = msSince(moving) / 1000;
        if (!moved.ok) {
            std::fprintf(stderr, "move failed: %s\n", qPrintable(moved.error));
            return 1;
        }
        std::printf("PostgreSQL (moved in %.1f s):\n", moveSeconds);
        measure(server.db, 1, rows, today);
    }

    std::printf("\n| operation | SQLite ms | PostgreSQL ms | note |\n|---|---:|---:|---|\n");
    // Equal notes, such as the number of jobs found, are printed once. Where the backends differ,
    // as in the 95th percentile of the pickups, the line shows both as "SQLite's / PostgreSQL's".
    for (const Row& r : rows)
        std::printf(
            "| %s | %.2f | %.2f | %s |\n", qPrintable(r.name), r.ms[0], r.ms[1],
            qPrintable(r.note[0] == r.note[1] ? r.note[0]
                                              : r.note[0] + QStringLiteral(" / ") + r.note[1]));
    return 0;
}
