// Runs one operation on a program directory, as the program would, so that
// the crash test can kill it at any moment:
//
//   crash_child backup  <programDir> <archive>  [stopAt [n]]
//   crash_child restore <programDir> <archive>  [stopAt [n]]
//   crash_child pickup  <programDir> <jobNumber>
//   crash_child deduct  <programDir> <jobNumber>
//   crash_child daily   <programDir> <archive>  [stopAt [n]]   (the day's dated archive)
//   crash_child settle  <programDir> -          [stopAt [n]]   (the pay settlement)
//
// It takes the program directory's lock and repairs what an earlier crash
// left, as a start does, prints "ready" once the data files are open, runs
// the operation and prints "done". With stopAt it kills itself (SIGKILL) at
// the n-th time (default 1) the operation passes that fault point ("rename",
// "write-file", "swap-old-moved" ...), which reaches every step exactly.
#include <signal.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "core/Backup.h"
#include "core/DailyBackupRun.h"
#include "core/DataFolder.h"
#include "core/FaultPoints.h"
#include "core/InstanceLock.h"
#include "core/PaySettings.h"
#include "core/Session.h"
#include "jobs/JobParts.h"
#include "jobs/JobSettlement.h"
#include "people/Payroll.h"
#include "people/StaffStore.h"

using namespace rs;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return 2;
    const QString op = args[1];
    Workspace ws{AppPaths(args[2])};
    const QString arg = args[3];
    if (args.size() > 4) {
        const QByteArray stopAt = args[4].toUtf8();
        const int n = args.size() > 5 ? args[5].toInt() : 1;
        setFaultHandler([stopAt, n, seen = 0](const char* point) mutable {
            if (stopAt == point && ++seen == n) ::raise(SIGKILL);
            return false;
        });
    }

    InstanceLock lock(ws.paths.lockFile());
    if (!lock.tryLock()) return 3;
    recoverDataFolder(ws.paths);
    if (!reopenDataFiles(ws)) return 4;
    std::puts("ready");
    std::fflush(stdout);

    // A fixed clock, so that kept folders and ledger rows are predictable.
    const QDateTime now(QDate(2011, 2, 17), QTime(15, 30, 20));
    bool ok = false;
    if (op == QLatin1String("backup")) {
        ok = backupDataFolder(ws, arg, now, BackupKind::Exit);
    } else if (op == QLatin1String("restore")) {
        ok = restoreDataFolder(ws, arg, now) == RestoreStatus::Ok;
    } else if (op == QLatin1String("pickup")) {
        PickupRequest request;
        request.jobNumber = arg.toLongLong();
        request.serviceFee = 20;
        request.repairFee = 30;
        ok = JobSettlement(ws.db).pickup(request, now).ok();
    } else if (op == QLatin1String("deduct")) {
        ok = JobParts(ws.db).deduct(arg.toLongLong()).ok();
    } else if (op == QLatin1String("settle")) {
        PaySettings pay = readPaySettings(ws.paths.settingsFile());
        Payroll payroll(ws.db, pay, ws.paths.settingsFile());
        QVector<Payee> payees;
        for (const EmployeeRecord& e : StaffStore(ws.db).list(StaffFilter::All).value_or({}))
            payees.push_back({e.name, QString()});
        ok = payroll.settle(payees, {}, now).outcome == Payroll::Outcome::Settled;
    } else if (op == QLatin1String("daily")) {
        // The day's archive as the main window makes it: copied in slices
        // on this thread, packed and checked on another.
        DailyBackupRun run(ws);
        DailyBackupResult result;
        QObject::connect(&run, &DailyBackupRun::finished,
                         [&](const DailyBackupResult& r) { result = r; });
        if (run.start(now, 3)) run.waitUntilDone();
        ok = result.status == DailyBackupResult::Status::Made && result.archive == arg;
    } else {
        return 2;
    }
    std::puts(ok ? "done" : "failed");
    std::fflush(stdout);
    return ok ? 0 : 1;
}
