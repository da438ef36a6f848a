// A read of the people stores that fails is reported as a failure, never as
// an empty list or a missing record; the windows say so to the clerk.
#include <QtTest>
#include <functional>

#include "FakeContext.h"
#include "LogCapture.h"
#include "TestWorkspace.h"
#include "core/AppContext.h"
#include "people/CustomerStore.h"
#include "people/LedgerStore.h"
#include "people/Payroll.h"
#include "people/StaffStore.h"
#include "people/ui/CustomerWindow.h"
#include "people/ui/StaffWindow.h"

using namespace rs;
using namespace rs::test;

namespace {

// Each read answers whether it succeeded and, when it did, how many records
// it found.
struct Read {
    // Given to QVERIFY2 as the failure text, so a failing loop names the read at fault.
    const char* name;
    const char* table;  // dropped to make the read fail
    // Builds its store on each call, so the same function serves both before and after the table
    // is dropped.
    std::function<std::pair<bool, qsizetype>(TestWorkspace&)> run;
};

// A failure without its reason reads as -2, so that the table refuses it.
template <class T>
std::pair<bool, qsizetype> outcome(const Result<T>& r, qsizetype found) {
    // Success gives the count, a failure with a reason -1 and one without -2. The count passed in
    // is ignored on failure.
    return {r.ok(), r.ok() ? found : r.error().isEmpty() ? -2 : -1};
}

// One entry per read, run by the loop in storesReportAFailedReadAsAFailure. Each lambda tests r
// before reaching into it, because the count is worked out before outcome() looks at the result. A
// new entry must name a table whose loss breaks its read and must find 0 in an empty workspace.
const Read kReads[] = {
    {"customer page", "客户管理",
     [](TestWorkspace& tw) {
         const auto r = CustomerStore(tw.db()).page(CustomerFilter::All, QStringLiteral("1"));
         return outcome(r, r ? r->customers.size() : 0);
     }},
    {"customer search", "客户管理",
     [](TestWorkspace& tw) {
         const auto r =
             CustomerStore(tw.db()).search(CustomerSearchField::Name, QStringLiteral("张"));
         return outcome(r, r ? r->size() : 0);
     }},
    {"customer find", "客户管理",
     [](TestWorkspace& tw) {
         const auto r = CustomerStore(tw.db()).find(1);
         // Two levels: r says whether the read worked, and the optional inside it whether the
         // customer exists. A missing customer is therefore {true, 0}, while a failed read is
         // {false, -1}.
         return outcome(r, r && r->has_value() ? 1 : 0);
     }},
    {"staff list", "员工管理",
     [](TestWorkspace& tw) {
         const auto r = StaffStore(tw.db()).list(StaffFilter::Unsettled);
         return outcome(r, r ? r->size() : 0);
     }},
    {"staff search", "员工管理",
     [](TestWorkspace& tw) {
         const auto r = StaffStore(tw.db()).search(StaffSearchField::Number, QStringLiteral("7"));
         return outcome(r, r ? r->size() : 0);
     }},
    {"staff find", "员工管理",
     [](TestWorkspace& tw) {
         const auto r = StaffStore(tw.db()).find(1);
         return outcome(r, r && r->has_value() ? 1 : 0);
     }},
    {"job titles", "职务",
     [](TestWorkspace& tw) {
         const auto r = StaffStore(tw.db()).titles();
         return outcome(r, r ? r->size() : 0);
     }},
    {"pay of an employee", "日常收支",
     [](TestWorkspace& tw) {
         Payroll payroll(tw.db(), tw.session->pay, tw.session->paths().settingsFile());
         // A sum takes the place of a record count; without income rows it comes to 0, as the
         // intact case expects.
         const auto r = payroll.pay({QStringLiteral("张三"), QString()}, {});
         return outcome(r, r ? qsizetype(r->total()) : 0);
     }},
    {"ledger month", "日常收支",
     [](TestWorkspace& tw) {
         const auto r = LedgerStore(tw.db()).list(
             {LedgerKind::All, LedgerPeriod::Month, QDate(2011, 2, 17), QDate(2011, 2, 17)});
         return outcome(r, r ? r->size() : 0);
     }},
    {"ledger listing for the window", "日常收支",
     [](TestWorkspace& tw) {
         const auto r = LedgerStore(tw.db()).listed(
             {LedgerKind::Income, LedgerPeriod::Year, QDate(2011, 2, 17), QDate(2011, 2, 17)});
         // The rows sit behind a pointer in the result, followed only when the read succeeded.
         return outcome(r, r ? r->rows->size() : 0);
     }},
    {"month's profit", "日常收支",
     [](TestWorkspace& tw) {
         const auto r = LedgerStore(tw.db()).monthProfit(QDate(2011, 2, 17));
         // The profit is a single figure rather than a list; a month without entries gives 0.
         return outcome(r, r ? qsizetype(*r) : 0);
     }},
};

}  // namespace

class FailedReadsTest : public QObject {
    Q_OBJECT
  private slots:
    void storesReportAFailedReadAsAFailure() {
        for (const Read& read : kReads) {
            // A new workspace for each read, because the table dropped for one would be missing
            // for the next.
            TestWorkspace tw;
            // Intact, an empty register is a value: nothing found.
            QCOMPARE(read.run(tw), (std::pair<bool, qsizetype>{true, 0}));
            // The table names are UTF-8 bytes, hence fromUtf8. The drop itself is verified, since
            // a table left standing would let the read succeed.
            QVERIFY2(
                tw.exec(QStringLiteral("DROP TABLE \"%1\"").arg(QString::fromUtf8(read.table))),
                read.name);
            // Started after the drop, so it holds just what the failing read logs: one line,
            // neither silence nor a repeat.
            LogCapture log;
            const auto [ok, found] = read.run(tw);
            QVERIFY2(!ok, read.name);
            // -1 means the failure carried a reason; -2 would fail here.
            QCOMPARE(found, qsizetype(-1));
            QCOMPARE(log.count(QStringLiteral("statement failed:")), 1);
        }
    }

    // The windows show the program's message rather than an empty list.
    void windowsSayTheListCouldNotBeRead() {
        TestWorkspace tw;
        QVERIFY(tw.exec(QStringLiteral("DROP TABLE \"客户管理\"")));
        QVERIFY(tw.exec(QStringLiteral("DROP TABLE \"员工管理\"")));
        FakeContext ctx;
        {
            // Building the window is enough to read the list, so the message appears without
            // showing it. It must appear exactly once.
            CustomerWindow w(ctx, *tw.session);
            QCOMPARE(ctx.texts(), QStringList{kReadFailedText});
            QCOMPARE(ctx.messages.last().icon, MsgIcon::Error);
        }
        {
            StaffWindow w(ctx, *tw.session);
            // Both windows share the context, so the first window's message is still in the list
            // and the staff window adds the second.
            QCOMPARE(ctx.texts(), (QStringList{kReadFailedText, kReadFailedText}));
        }
    }
};

QTEST_MAIN(FailedReadsTest)
#include "failed_reads_test.moc"
