// Measures the lists and counters on a shop's long history: by default
// 1,000,000 jobs, ledger rows and parts. Prints the median of several runs
// of each operation in milliseconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/AppPaths.h"
#include "core/Dashboard.h"
#include "core/DataFolder.h"
#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/Paging.h"
#include "core/db/TextForms.h"
#include "jobs/FollowUpStore.h"
#include "jobs/JobList.h"
#include "stock/PartList.h"

using namespace rs;

namespace {
double medianMs(const std::function<void()>& op, int runs = 7) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        op();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void drain(QSqlQuery& q) {
    while (q.next()) q.value(0);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    AppPaths paths(dir.path());
    Database db;
    if (!prepareDataFolder(paths) || !openBusinessDatabase(db, paths)) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    QElapsedTimer fill;
    fill.start();
    const QDate today(2011, 2, 17);
    {
        Transaction tx(db);
        QSqlQuery job(db.connection());
        job.prepare(
            QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", \"维修状态\", "
                           "\"预约时间\", \"接修日期\") VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery ledger(db.connection());
        ledger.prepare(
            QStringLiteral("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\") "
                           "VALUES (?, ?, ?, ?)"));
        QSqlQuery part(db.connection());
        part.prepare(QStringLiteral(
            "INSERT INTO \"配件管理\" (\"配件编号\", \"名称\", \"警戒线\", \"数量\") "
            "VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= rows; ++i) {
            const QDate d = today.addDays(-(rows - i) / 300);
            job.addBindValue(i);
            job.addBindValue(QStringLiteral("客户%1").arg(i % 50000));
            job.addBindValue(i > rows - 500 ? i % 4 : 4);
            job.addBindValue(toDbDateTime(QDateTime(d, QTime(10, 0))));
            job.addBindValue(toDbDateTime(QDateTime(d, QTime(9, 0))));
            job.exec();
            ledger.addBindValue(QStringLiteral("RC-%1").arg(i));
            ledger.addBindValue(toDbDate(d));
            ledger.addBindValue(i % 5 == 0 ? 1 : 0);
            ledger.addBindValue(double(i % 300));
            ledger.exec();
            part.addBindValue(i);
            part.addBindValue(QStringLiteral("配件%1").arg(i % 1000));
            part.addBindValue(5);
            part.addBindValue(i % 1000 == 0 ? 1 : 20);
            part.exec();
        }
        tx.commit();
    }
    // Keep the filled file for looking at query plans: BENCH_KEEP=/path/db.cdb
    if (qEnvironmentVariableIsSet("BENCH_KEEP"))
        db.exec(QStringLiteral("VACUUM INTO ?"), {qEnvironmentVariable("BENCH_KEEP")});
    std::printf("filled %d jobs, ledger rows and parts in %.0f ms\n", rows, double(fill.elapsed()));

    ListQuery jobs;
    jobs.table = QStringLiteral("\"维修业务\"");
    jobs.orderBy = QStringLiteral("\"流水号\"");
    ListQuery open = jobs;
    open.where = QStringLiteral("\"维修状态\" IN (0, 1, 2)");

    auto page = [&](const ListQuery& q, qint64 p) {
        return [&, q, p] {
            PagedRows r = fetchPage(db, q, p);
            drain(r.rows);
        };
    };
    std::printf("%-44s %10s\n", "operation", "median ms");
    std::printf("%-44s %10.2f\n", "all jobs, page 1", medianMs(page(jobs, 1)));
    std::printf("%-44s %10.2f\n", "all jobs, last page", medianMs(page(jobs, pageCountFor(rows))));
    std::printf("%-44s %10.2f\n", "open jobs (status 0-2), page 1", medianMs(page(open, 1)));
    std::printf("%-44s %10.2f\n", "low-stock parts, page 1",
                medianMs(page(PartListRequest::lowStock().query(), 1)));
    std::printf("%-44s %10.2f\n", "overdue jobs list, page 1",
                medianMs(page(JobListRequest::overdue(today).query(), 1)));
    FollowUpStore followUps(db);
    std::printf("%-44s %10.2f\n", "finished jobs (follow-up), page 1",
                medianMs([&] { followUps.page(QStringLiteral("1")); }));
    std::printf("%-44s %10.2f\n", "finished jobs (follow-up), last page",
                medianMs([&] { followUps.page(QString::number(pageCountFor(rows))); }));
    std::printf("%-44s %10.2f\n", "dashboard (six counters)",
                medianMs([&] { computeDashboard(db, today); }));
    std::printf("%-44s %10.2f\n", "next job number",
                medianMs([&] { nextNumber(db, NumberSeries::Job); }));
    return 0;
}
