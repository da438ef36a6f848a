// Measures the customer and staff lists and the pay settlement on a long
// history: by default 1,000,000 customers and 1,000,000 ledger rows credited
// to 50 employees. Prints the median of several runs in milliseconds.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/AppPaths.h"
#include "core/DataFolder.h"
#include "core/PaySettings.h"
#include "core/db/Database.h"
#include "people/CustomerStore.h"
#include "people/Payroll.h"
#include "people/StaffStore.h"

using namespace rs;

namespace {
// Runs op the given number of times, sorts the timings and returns the one at index size / 2: the
// fourth of 7, so a slow first run on cold caches does not set the figure. An even count gives the
// upper of the two middle values. At least one run is needed, as an empty list has no element to
// return.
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

void report(const char* what, double ms) { std::printf("%-44s %9.2f ms\n", what, ms); }
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int staff = 50;
    // Declared before the database, so it is destroyed after it: the folder is deleted only once
    // the Database object is gone.
    QTemporaryDir dir;
    AppPaths paths(dir.path());
    Database db;
    if (!prepareDataFolder(paths) || !openBusinessDatabase(db, paths)) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    QElapsedTimer fill;
    fill.start();
    {
        // One transaction spans the whole fill, which spares a commit for each of the inserted
        // rows. The enclosing block ends it and both prepared queries before any measurement
        // starts.
        Transaction tx(db);
        QSqlQuery customer(db.connection());
        customer.prepare(QStringLiteral(
            "INSERT INTO \"客户管理\" (\"客户编号\", \"姓名\", \"性别\", \"电话\", \"手机\") "
            "VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery ledger(db.connection());
        ledger.prepare(QStringLiteral(
            "INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\", \"收入类型\", "
            "\"员工\", \"是否结算\") VALUES ('RC', '2011-02-01 00:00:00', 0, ?, ?, ?, ?)"));
        for (int n = 1; n <= rows; ++n) {
            // Values bind by position, so these calls must keep the order of the column list;
            // after exec() the next addBindValue starts again at the first placeholder.
            customer.addBindValue(n);
            customer.addBindValue(QStringLiteral("客户%1").arg(n));
            customer.addBindValue(n % 2);
            customer.addBindValue(QStringLiteral("0571-%1").arg(n));
            // Padded with zeros to eight digits: customer 42 gets 13900000042.
            customer.addBindValue(QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0')));
            customer.exec();
            ledger.addBindValue(double(n % 500));
            ledger.addBindValue(n % 3 ? QStringLiteral("维修业务") : QStringLiteral("销售业务"));
            // Gives 员工0 to 员工49, so row 50 belongs to 员工0. The staff rows inserted below must use
            // the same names, since the name is what links the two.
            ledger.addBindValue(QStringLiteral("员工%1").arg(n % staff));
            // Most history is settled; the last month is not.
            ledger.addBindValue(n > rows - rows / 20 ? 0 : -1);
            ledger.exec();
        }
        for (int n = 0; n < staff; ++n)
            db.exec(QStringLiteral("INSERT INTO \"员工管理\" (\"员工编号\", \"姓名\", \"职务\") "
                                   "VALUES (?, ?, 0)"),
                    {n + 1, QStringLiteral("员工%1").arg(n)});
        db.exec(QStringLiteral("INSERT INTO \"职务\" VALUES ('技术员', 1500)"));
        tx.commit();
    }
    std::printf("filled %d customers and ledger rows in %.0f ms\n", rows, double(fill.elapsed()));

    CustomerStore customers(db);
    // Rounds up for pages of 200: 1,000,000 rows give 5000, and 1,000,001 would give 5001.
    const QString lastPage = QString::number((rows + 199) / 200);
    report("customers page 1", medianMs([&] { customers.page(CustomerFilter::All, "1"); }));
    report("customers last page", medianMs([&] { customers.page(CustomerFilter::All, lastPage); }));
    report("customers 男, page 1", medianMs([&] { customers.page(CustomerFilter::Male, "1"); }));
    // With the default fill 11 numbers match: 99999 itself and 999990 to 999999.
    report("customer number begins with 99999",
           medianMs([&] { customers.search(CustomerSearchField::Number, "99999"); }));
    report("customer name contains 12345",
           medianMs([&] { customers.search(CustomerSearchField::Name, "12345"); }));
    report("find one customer", medianMs([&] { customers.find(rows / 2); }));

    StaffStore store(db);
    report("staff 未结算工资", medianMs([&] { store.list(StaffFilter::Unsettled); }));
    report("staff 已结算工资", medianMs([&] { store.list(StaffFilter::Settled); }));

    PaySettings settings;
    Payroll payroll(db, settings, paths.settingsFile());
    const QVector<JobTitle> titles = store.titles();
    // Timed before the settlement below, while this employee still has unsettled rows.
    report("pay of one employee", medianMs([&] {
               payroll.pay({QStringLiteral("员工7"), QStringLiteral("技术员")}, titles);
           }));
    QVector<Payee> payees;
    for (const EmployeeRecord& e : store.list(StaffFilter::All).employees)
        payees.push_back({e.name, QStringLiteral("技术员")});
    // Runs once and last, because settling changes the rows it works on and a repeat would not
    // measure the same work. By default 50,000 rows are open here, 1,000 for each employee.
    report("settle 50 employees",
           medianMs(
               [&] { payroll.settle(payees, titles, QDateTime(QDate(2011, 2, 17), QTime(9, 0))); },
               1));
    return 0;
}
