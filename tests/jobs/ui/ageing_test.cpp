#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "FakeContext.h"
#include "ProcessingFixture.h"
#include "TestWorkspace.h"
#include "app/Dashboard.h"
#include "app/MainWindow.h"
#include "core/ClerkSettings.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "jobs/JobParts.h"
#include "jobs/JobReminders.h"
#include "jobs/JobSettlement.h"
#include "jobs/JobStore.h"
#include "jobs/ui/JobGridModel.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "widgets/ClickableLabel.h"

using namespace rs;
using namespace rs::test;

namespace {

const QDate kToday(2011, 2, 17);

QDateTime at(int month, int day, int hour = 12) {
    return QDateTime(QDate(2011, month, day), QTime(hour, 0));
}

// The job numbers of a list request, in list order.
QList<qint64> listed(JobStore& store, const JobListRequest& request) {
    QList<qint64> out;
    const auto rows = store.requested(request);
    if (!rows) return {-1};
    for (const auto& r : (*rows)->read(0, (*rows)->size())) out << r.key.toLongLong();
    return out;
}

// A workspace whose database stamps changes with a clock the test sets.
struct Shop {
    TestWorkspace tw;
    QDateTime clock = at(1, 1);
    Shop() {
        tw.db().setClock([this] { return clock; });
    }
    // Registers job n at `registered`, then moves it to status s at `moved`,
    // each change stamped as the stores stamp theirs.
    bool job(qint64 n, int status, const QDateTime& registered, const QDateTime& moved = {}) {
        clock = registered;
        if (!addJob(tw, n, 0) || !markJobChanged(tw.db(), n)) return false;
        if (status == 0) return true;
        clock = moved.isValid() ? moved : registered;
        return tw.exec(QStringLiteral(
                           "UPDATE \"维修业务\" SET \"维修状态\" = ? WHERE \"业务编号\" = ?"),
                       {status, n}) &&
               markJobChanged(tw.db(), n);
    }
};

}  // namespace

class AgeingTest : public QObject {
    Q_OBJECT
  private slots:
    // Seven days: a job last changed on 10 February (or earlier) counts on
    // the 17th, one changed on the 11th does not. Thirty days for pickup.
    void countsAndListsFollowTheLastChange() {
        Shop shop;
        QVERIFY(shop.job(1, 0, at(2, 10, 23)));           // 7 days untouched
        QVERIFY(shop.job(2, 1, at(1, 2), at(2, 11, 0)));  // moved on the 11th: 6 days
        QVERIFY(shop.job(3, 2, at(1, 5), at(1, 20)));     // untouched since January
        QVERIFY(shop.job(4, 3, at(1, 2), at(1, 18)));     // ready 30 days ago, not collected
        QVERIFY(shop.job(5, 3, at(1, 2), at(1, 19)));     // 29 days
        QVERIFY(shop.job(6, 4, at(1, 2), at(1, 3)));      // collected long ago: never counted
        QVERIFY(shop.job(7, 0, at(2, 17, 9)));            // registered today

        const Result<DashboardCounts> counts = computeDashboard(shop.tw.db(), kToday, {7, 30});
        QVERIFY(counts.ok());
        const DashboardCounts& c = *counts;
        QCOMPARE(c.untouched, 2);
        QCOMPARE(c.uncollected, 1);

        JobStore store(shop.tw.db());
        QCOMPARE(listed(store, JobListRequest::untouched(kToday, 7)), (QList<qint64>{1, 3}));
        QCOMPARE(listed(store, JobListRequest::uncollected(kToday, 30)), (QList<qint64>{4}));
        QCOMPARE(listed(store, JobListRequest::uncollected(kToday, 29)), (QList<qint64>{4, 5}));
        // One day: whatever has not changed today.
        QCOMPARE(computeDashboard(shop.tw.db(), kToday, {1, 1})->untouched, 3);
    }

    void aChangeResetsTheAge_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("status") << "status";
        QTest::newRow("quote") << "quote";
        QTest::newRow("parts") << "parts";
        QTest::newRow("parts removed") << "parts removed";
        QTest::newRow("deduction") << "deduction";
    }
    void aChangeResetsTheAge() {
        QFETCH(QString, change);
        Shop shop;
        QVERIFY(shop.job(1, 1, at(1, 3)));
        const PartRecord part = addStockPart(shop.tw, 9, 10, 5, 8);
        JobParts parts(shop.tw.db());
        if (change == "parts removed" || change == "deduction") {
            QCOMPARE(parts.add(1, part), JobParts::AddResult::Added);
            QCOMPARE(parts.editLine(1, 9, 1, 8).outcome, JobParts::Edit::Outcome::Stored);
        }
        QCOMPARE(computeDashboard(shop.tw.db(), kToday, {7, 30})->untouched, 1);

        shop.clock = QDateTime(kToday, QTime(10, 0));
        if (change == "status") {
            QCOMPARE(JobSettlement(shop.tw.db()).setStatus(1, 2),
                     JobSettlement::StatusResult::Changed);
        } else if (change == "quote") {
            const RepairRecordResult r =
                JobStore(shop.tw.db())
                    .saveRepairRecord(1, {0, 50, 10, 60, {}}, QStringLiteral("换电容"), shop.clock);
            QVERIFY(r.quoteSaved);
        } else if (change == "parts") {
            QCOMPARE(parts.add(1, part), JobParts::AddResult::Added);
        } else if (change == "parts removed") {
            QCOMPARE(parts.remove(1, 9), JobParts::RemoveResult::Removed);
        } else {
            QVERIFY(parts.deduct(1));
        }
        QCOMPARE(computeDashboard(shop.tw.db(), kToday, {7, 30})->untouched, 0);
        QCOMPARE(shop.tw.scalar(QStringLiteral(
                     "SELECT \"最后变更\" FROM \"业务变更\" WHERE \"业务编号\" = 1")),
                 QVariant(QStringLiteral("2011-02-17 10:00:00")));
    }

    // A cancelled job leaves no mark behind; a quote row of a job that is
    // gone marks nothing.
    void cancelledJobsLeaveNoMark() {
        Shop shop;
        QVERIFY(shop.job(1, 0, at(1, 3)));
        QCOMPARE(JobSettlement(shop.tw.db()).cancel(1), JobSettlement::CancelResult::Cancelled);
        QCOMPARE(shop.tw.scalar(QStringLiteral("SELECT count(*) FROM \"业务变更\"")).toInt(), 0);
        QVERIFY(shop.tw.exec(QStringLiteral("INSERT INTO \"费用\" (\"业务编号\") VALUES (1)")));
        QCOMPARE(shop.tw.scalar(QStringLiteral("SELECT count(*) FROM \"业务变更\"")).toInt(), 0);
    }

    // A file of the previous version gets each job's latest known date.
    void upgradeMarksTheHistory() {
        RS_SQLITE_ONLY("the upgrade of a version 4 file");
        Shop shop;
        Database& db = shop.tw.db();
        QVERIFY(addJob(shop.tw, 1, 1));
        QVERIFY(addJob(shop.tw, 2, 3));
        QVERIFY(
            shop.tw.exec(QStringLiteral("UPDATE \"维修业务\" SET \"接修日期\" = "
                                        "'2010-12-01 09:00:00' WHERE \"业务编号\" = 1")));
        QVERIFY(shop.tw.exec(
            QStringLiteral("UPDATE \"维修业务\" SET \"接修日期\" = '2010-11-01 09:00:00', "
                           "\"完成时间\" = '2010-12-20 16:00:00' WHERE \"业务编号\" = 2")));
        QStringList triggers;
        {
            QSqlQuery q =
                db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                        "'trigger' AND name LIKE '业务变更%'"));
            while (q.next()) triggers << q.value(0).toString();
        }
        QCOMPARE(triggers.size(), 9);
        for (const QString& t : triggers)
            QVERIFY(shop.tw.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(t)));
        QVERIFY(shop.tw.exec(QStringLiteral("DROP TABLE \"业务变更\"")));
        QVERIFY(shop.tw.dropVersionsFrom8());
        QVERIFY(shop.tw.exec(QStringLiteral("ALTER TABLE \"销售配件\" DROP COLUMN \"配件编号\"")));
        QVERIFY(shop.tw.exec(QStringLiteral("PRAGMA user_version = 4")));
        QVERIFY(ensureSchema(db));
        QCOMPARE(schemaVersion(db), kSchemaVersion);
        QCOMPARE(shop.tw.scalar(QStringLiteral(
                     "SELECT group_concat(\"业务编号\" || ':' || \"维修状态\" || ':' || "
                     "\"最后变更\", ' ') FROM \"业务变更\"")),
                 QVariant(QStringLiteral("1:1:2010-12-01 09:00:00 2:3:2010-12-20 16:00:00")));
    }

    // A file of version 5 stamped changes through rs_now(), which only this
    // program registers: the upgrade makes its triggers again with SQLite's
    // own time.
    void upgradeLeavesNoProgramFunctionInTheTriggers() {
        RS_SQLITE_ONLY("the triggers of an SQLite file");
        Shop shop;
        QVERIFY(shop.tw.exec(QStringLiteral("DROP TRIGGER \"业务变更_状态\"")));
        QVERIFY(shop.tw.exec(QStringLiteral(
            "CREATE TRIGGER \"业务变更_状态\" AFTER UPDATE OF \"维修状态\" ON \"维修业务\" BEGIN "
            "INSERT OR REPLACE INTO \"业务变更\" VALUES (new.\"业务编号\", new.\"维修状态\", "
            "rs_now()); END")));
        QVERIFY(shop.tw.dropVersionsFrom8());
        QVERIFY(shop.tw.exec(QStringLiteral("ALTER TABLE \"销售配件\" DROP COLUMN \"配件编号\"")));
        QVERIFY(shop.tw.exec(QStringLiteral("PRAGMA user_version = 5")));
        QVERIFY(ensureSchema(shop.tw.db()));
        QCOMPARE(schemaVersion(shop.tw.db()), kSchemaVersion);
        QCOMPARE(shop.tw
                     .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                            "'trigger' AND name LIKE '业务变更%'"))
                     .toInt(),
                 9);
        QCOMPARE(shop.tw
                     .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql "
                                            "LIKE '%rs_now%'"))
                     .toInt(),
                 0);
    }

    // The sqlite3 shell inserts a job into a data file the program made and
    // changes its status; the program reads both, and the job's last change
    // is kept as the program's own writes keep it.
    void anotherSqliteToolWritesJobs() {
        RS_SQLITE_ONLY("the sqlite3 shell on the data file");
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        QVERIFY2(!shell.isEmpty(), "the sqlite3 shell is not installed (scripts/setup.sh)");
        TestWorkspace tw;
        QProcess sqlite;
        sqlite.start(
            shell, {tw.session->paths().databaseFile(),
                    QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", "
                                   "\"维修状态\") VALUES (99, '王五', 0); UPDATE \"维修业务\" SET "
                                   "\"维修状态\" = 2 WHERE \"业务编号\" = 99;")});
        QVERIFY(sqlite.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardError()), QString());
        QCOMPARE(sqlite.exitCode(), 0);
        const auto job = JobStore(tw.db()).find(99);
        QVERIFY(job && *job);
        QCOMPARE((*job)->customer, QStringLiteral("王五"));
        QCOMPARE((*job)->status, 2);
        // The shell's job is in the search's two-character index too.
        const auto found =
            JobStore(tw.db()).search(JobSearchField::Customer, QStringLiteral("王五"));
        QVERIFY(found && (*found)->size() == 1);
        QCOMPARE(tw.scalar(QStringLiteral(
                     "SELECT \"维修状态\" FROM \"业务变更\" WHERE \"业务编号\" = 99")),
                 QVariant(2));
        // The program goes on with it as with its own.
        QCOMPARE(JobSettlement(tw.db()).setStatus(99, 3), JobSettlement::StatusResult::Changed);
        QCOMPARE(computeDashboard(tw.db(), kToday)->awaitingPickup, 1);
    }

    // The two counters on the dashboard with the days of the settings, and
    // the lists a click opens in the processing window.
    void dashboardShowsTheCountersAndOpensTheirLists() {
        Shop shop;
        QVERIFY(shop.job(1, 0, at(2, 1)));
        QVERIFY(shop.job(2, 3, at(1, 2), at(1, 10)));
        ClerkSettings s;
        s.untouchedDays = 10;
        QVERIFY(writeClerkSettings(shop.tw.session->paths().settingsFile(), s));
        FakeContext ctx;
        ctx.clock = QDateTime(kToday, QTime(15, 30));
        MainWindow main(ctx, *shop.tw.session);
        main.refreshDashboard();
        auto* untouched = main.findChild<ClickableLabel*>(QStringLiteral("标_未动"));
        auto* uncollected = main.findChild<ClickableLabel*>(QStringLiteral("标_未取"));
        QVERIFY(untouched && uncollected);
        QCOMPARE(untouched->text(), QStringLiteral("1条"));
        QCOMPARE(uncollected->text(), QStringLiteral("1条"));
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("标签7"))->text(),
                 QStringLiteral("10天未变动的业务"));
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("标签8"))->text(),
                 QStringLiteral("30天未取机的业务"));

        QStringList shown;
        ctx.onModal = [&](QDialog* d) {
            if (auto* w = qobject_cast<JobProcessingWindow*>(d))
                for (int r = 0; r < w->jobModel()->rowCount(); ++r)
                    shown << w->jobModel()->cellText(r, 0);
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(untouched, Qt::LeftButton);
        QCOMPARE(shown, QStringList{QStringLiteral("YW-1")});
        shown.clear();
        QTest::mouseClick(uncollected, Qt::LeftButton);
        QCOMPARE(shown, QStringList{QStringLiteral("YW-2")});
    }
};

QTEST_MAIN(AgeingTest)
#include "ageing_test.moc"
