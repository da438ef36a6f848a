// One counter of the concurrency test: connects to the PostgreSQL database
// named by the environment (RS_TEST_PG_HOST, _PORT, _USER, _PASSWORD,
// _DATABASE; the password never on the command line), prints "ready", waits
// for "go" on its input and then works as a clerk would, through the stores
// the windows use:
//
//   concurrency_child <counter> <jobs> <contested jobs> <parts>
//
// It settles the day's pay, deducts and picks up jobs 1 … <contested jobs>
// (every counter tries each of them), then registers <jobs> jobs under the
// number the registration window would propose, selling parts after every
// tenth. The last line it prints is "done" with its counts; the exit code is
// 0 when every registration and sale was stored.
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "core/PaySettings.h"
#include "core/db/Database.h"
#include "jobs/JobParts.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"
#include "people/Payroll.h"
#include "stock/SalesStore.h"

using namespace rs;

namespace {

void say(const QString& line) {
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

int fatal(const QString& what, Database& db) {
    say(QStringLiteral("failed: %1: %2").arg(what, db.lastError()));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) return 2;
    const int counter = args[1].toInt();
    const int jobs = args[2].toInt();
    const int contested = args[3].toInt();
    const int parts = args[4].toInt();

    ServerSettings server;
    server.host = qEnvironmentVariable("RS_TEST_PG_HOST");
    server.port = qEnvironmentVariableIntValue("RS_TEST_PG_PORT");
    server.user = qEnvironmentVariable("RS_TEST_PG_USER");
    server.password = qEnvironmentVariable("RS_TEST_PG_PASSWORD");
    server.database = qEnvironmentVariable("RS_TEST_PG_DATABASE");
    Database db;
    if (!db.openServer(server)) return fatal(QStringLiteral("open"), db);
    // Every counter works on the same day.
    const QDateTime start(QDate(2011, 2, 17), QTime(15, 30, 0));
    db.setClock([start] { return start; });

    say(QStringLiteral("ready"));
    QTextStream in(stdin);
    if (in.readLine() != QLatin1String("go")) return 2;

    // soft.ini is each PC's own: a fresh one per counter.
    QTemporaryDir pc;
    PaySettings pay;
    const Payroll::Outcome settled = Payroll(db, pay, pc.filePath(QStringLiteral("soft.ini")))
                                         .settle({{QStringLiteral("李工"), QString()}}, {}, start)
                                         .outcome;

    int deducted = 0, pickedUp = 0;
    for (qint64 job = 1; job <= contested; ++job) {
        if (JobParts(db).deduct(job)) ++deducted;
        if (JobSettlement(db).pickup({job, 0, 30, 20}, start)) ++pickedUp;
    }

    JobStore store(db);
    SalesStore sales(db);
    int moved = 0, sold = 0;
    for (int i = 0; i < jobs; ++i) {
        // As the registration window: the number shown, then the save.
        const Result<qint64> shown = store.nextJobNumber();
        if (!shown) return fatal(QStringLiteral("next number"), db);
        Job job;
        job.number = *shown;
        job.customer = QStringLiteral("客户%1-%2").arg(counter).arg(i);
        job.machine = QStringLiteral("洗衣机");
        job.technician = QStringLiteral("李工");
        job.intakeTime = start;
        const Result<qint64> given = store.insert(job);
        if (!given) return fatal(QStringLiteral("registration %1").arg(i), db);
        if (*given != *shown) ++moved;

        if (i % 10 != 9) continue;
        // As the sales window: every counter proposes the same numbers, a
        // second apart, and sells from the same parts.
        const int k = i / 10;
        const QDateTime at = start.addSecs(k);
        const Result<QString> proposed = sales.proposeNumber(at);
        if (!proposed) return fatal(QStringLiteral("sale number"), db);
        const qint64 first = (k + counter) % parts + 1;
        const qint64 second = first % parts + 1;
        const double quantity = 1 + k % 3;
        SaleDocument doc;
        doc.number = *proposed;
        doc.numberProposed = true;
        doc.date = at.date();
        doc.handler = QStringLiteral("李工");
        doc.customer = job.customer;
        const QVector<SaleLine> lines{
            {first, QStringLiteral("件%1").arg(first), QStringLiteral("M"), quantity, 5,
             5 * quantity, 2},
            {second, QStringLiteral("件%1").arg(second), QStringLiteral("M"), 1, 5, 5, 2}};
        if (sales.save(doc, lines, at.date()) != SalesStore::SaveResult::Saved)
            return fatal(QStringLiteral("sale %1").arg(k), db);
        ++sold;
    }
    say(QStringLiteral("done settled=%1 deducted=%2 pickedUp=%3 moved=%4 sold=%5")
            .arg(settled == Payroll::Outcome::Settled ? 1 : 0)
            .arg(deducted)
            .arg(pickedUp)
            .arg(moved)
            .arg(sold));
    return 0;
}
