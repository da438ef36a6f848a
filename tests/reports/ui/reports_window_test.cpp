// The reports window driven through its controls with the fake context
// (today is 2011-02-17).
#include <QAbstractBarSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeContext.h"
#include "GridInput.h"
#include "Seeds.h"
#include "TestWorkspace.h"
#include "jobs/JobSettlement.h"
#include "people/LedgerStore.h"
#include "reports/ui/ReportsWindow.h"
#include "stock/SalesStore.h"
#include "widgets/RecordTableModel.h"

using namespace rs;

namespace {

// Drives the reports window through its named controls and compares the texts, grids and charts it
// shows with figures worked out by hand. Bench holds the workspace, the fake context and the
// window; the openers it provides only record what the window asks to open, so a test can compare
// the requests. Each test makes its own Bench, writes its rows, and then calls open(): the helpers
// that look up a control need the window to exist.
struct Bench {
    test::TestWorkspace tw;
    test::FakeContext ctx;
    // Declared after tw and ctx because members are destroyed in reverse order: the window goes
    // before the session and the context it was given.
    std::unique_ptr<ReportsWindow> win;
    QVector<LedgerListRequest> opened;
    QVector<JobListRequest> jobsOpened;
    QStringList salesOpened;

    Bench() {
        // The openers hold a pointer to this Bench, so it must stay where it was built for as long
        // as the window may call them.
        ctx.provide<ReportOpeners>([this](AppContext&, Session&) {
            ReportOpeners o;
            o.openLedgerRows = [this](const LedgerListRequest& r) { opened << r; };
            o.openJobs = [this](const JobListRequest& r) { jobsOpened << r; };
            o.openSale = [this](const QString& number) { salesOpened << number; };
            return o;
        });
    }
    // Type 0 is income and 1 is expense; the amount is given as positive for both, and the report
    // subtracts the expense itself.
    void addRow(const QDate& date, int type, double amount) {
        QVERIFY(
            tw.exec("INSERT INTO \"日常收支\" (\"单据编号\", \"日期\", \"类型\", \"金额\") "
                    "VALUES ('R', ?, ?, ?)",
                    {date.toString("yyyy-MM-dd") + " 00:00:00", type, amount}));
    }
    // Made the active window because Qt gives a widget the keyboard focus only inside the active
    // window, and the Enter tests set the focus on a grid.
    void open() {
        win = std::make_unique<ReportsWindow>(ctx, *tw.session);
        win->show();
        QApplication::setActiveWindow(win.get());
    }
    // Finds a child by both type and object name. A miss stops the whole test program through
    // qFatal, so callers can use the pointer without a check.
    template <typename T = QWidget>
    T* control(const char* name) {
        T* c = win->findChild<T*>(QString::fromUtf8(name));
        if (!c) qFatal("missing control");
        return c;
    }
    QString text(const char* label) { return control<QLabel>(label)->text(); }
    QTableView* grid() { return control<QTableView>("表格_收支"); }
    // Reads the cells from the model as text. The cast is unchecked, so the grid's model must be a
    // RecordTableModelBase.
    QStringList row(int r) {
        auto* m = static_cast<RecordTableModelBase*>(grid()->model());
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->cellText(r, c);
        return cells;
    }
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted here by hand to stand for the clerk's click.
    void choose(const char* box, int index) {
        auto* b = control<QComboBox>(box);
        b->setCurrentIndex(index);
        emit b->activated(index);
    }
    QChart* chart(const char* name) { return control<QChartView>(name)->chart(); }
    // The enum value is used directly as the page index, so the order of ReportsWindow::Tab must
    // match the order of the pages.
    void showTab(ReportsWindow::Tab tab) { control<QTabWidget>("报表页")->setCurrentIndex(tab); }
    QStringList cells(const char* gridName, int r) {
        auto* m = static_cast<RecordTableModelBase*>(control<QTableView>(gridName)->model());
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c) out << m->cellText(r, c);
        return out;
    }
    // Enter on a cell of a grid, as the clerk reaches it by the arrow keys.
    void enterAt(const char* gridName, int r, int c) {
        auto* grid = control<QTableView>(gridName);
        // The current cell is set as well as the focus, since Enter acts on it and the column can
        // decide what opens: in the technicians' grid, column 8 leads to ledger rows.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(r, c));
        QTest::keyClick(grid, Qt::Key_Return);
    }
};

// 李四 repaired job 1 (repair fee 30) and it was picked up on 02-17; 王五
// sold one 件7 (bought for 1) for 10 on credit the same day; then the
// pickup's ledger row was raised by 1 by hand.
void smallShop(test::TestWorkspace& tw) {
    // One of the five is sold below, which leaves the stock of 4 that the parts tab values.
    QVERIFY(test::addPart(tw.db(), test::PartSeed(7).stock(5)));
    QVERIFY(test::addJob(tw.db(), test::JobSeed(1).status(3).technician(QStringLiteral("李四"))));
    // Only the repair fee is charged, so the pickup books 30 as income in the ledger.
    QVERIFY(
        JobSettlement(tw.db()).pickup({1, 0, 30, 0}, QDateTime(QDate(2011, 2, 17), QTime(10, 0))));
    const SaleLine line = test::saleLineOf(7, 1, 10, 1);
    const SaleDocument sale{QStringLiteral("XS-1"),
                            QDate(2011, 2, 17),
                            QStringLiteral("王五"),
                            QStringLiteral("客"),
                            {},
                            {},
                            SalePayment::OnCredit,
                            false};
    // The ledger gets the profit of 9, not the price of 10, and gets it although the customer has
    // not paid yet.
    QCOMPARE(SalesStore(tw.db()).save(sale, {line}, QDate(2011, 2, 17)),
             SalesStore::SaveResult::Saved);
    // The pickup's row goes from 30 to 31. The ledger then holds 31 + 9 = 40 against a margin of
    // 39, which is the difference of 1 the takings tab must name.
    QVERIFY(tw.exec(QStringLiteral(
        "UPDATE \"日常收支\" SET \"金额\" = \"金额\" + 1 WHERE \"收入编号\" = '1'")));
}

}  // namespace

class ReportsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void thisMonthBesideTheLast() {
        Bench b;
        // Two amounts whose plain floating-point sum is not exactly 0.3; the window must still
        // show 0.3.
        b.addRow(QDate(2011, 2, 1), 0, 0.1);
        b.addRow(QDate(2011, 2, 1), 0, 0.2);
        b.addRow(QDate(2011, 2, 17), 1, 50);
        b.addRow(QDate(2011, 1, 20), 0, 100);
        b.open();
        QCOMPARE(b.win->windowTitle(), QStringLiteral("经营报表"));
        QCOMPARE(b.control<QComboBox>("组合框_报表期间")->currentText(), QStringLiteral("本月"));
        // The dates can be edited only for a custom period; a preset one sets them itself.
        QVERIFY(!b.control<QDateEdit>("日期_报表从")->isEnabled());
        // The period before a month is the whole calendar month before it, 31 days here, not the
        // 28 days that precede it.
        QCOMPARE(b.text("标_报表期间"),
                 QStringLiteral("期间 2011-02-01 至 2011-02-28　上期 2011-01-01 至 2011-01-31"));
        // The change is measured against the last period: (0.3 − 100) / 100 = −99.7%.
        QCOMPARE(b.text("标_报表收入"), QStringLiteral("0.3  上期 100  -99.7%"));
        // With nothing in the last period there is no base to divide by, so a dash stands for the
        // percentage.
        QCOMPARE(b.text("标_报表支出"), QStringLiteral("50  上期 0  —"));
        // The net is 0.3 − 50 = −49.7, and (−49.7 − 100) / 100 = −149.7%: a profit turned into a
        // loss falls by more than 100%.
        QCOMPARE(b.text("标_报表纯利润"), QStringLiteral("-49.7  上期 100  -149.7%"));
        // Every day of the month, empty ones too; the figures as the ledger
        // window's title gives them.
        QCOMPARE(b.grid()->model()->rowCount(), 28);
        QCOMPARE(b.row(0), (QStringList{"2011-02-01", "0.3", "0", "0.3"}));
        // Rows count from 0, so row 16 is the 17th; the same index finds that day in the chart
        // below.
        QCOMPARE(b.row(16), (QStringList{"2011-02-17", "0", "50", "-50"}));
        const LedgerTotals window = LedgerStore(b.tw.db())
                                        .listed({LedgerKind::All, LedgerPeriod::Month,
                                                 QDate(2011, 2, 17), QDate(2011, 2, 17)})
                                        .value()
                                        .totals;
        QCOMPARE(b.win->ledgerReport().totals.net(), window.net());

        // The chart: a bar per day of income and expense, the net as a line.
        const auto* bars = qobject_cast<QBarSeries*>(b.chart("图_收支")->series().value(0));
        QVERIFY(bars);
        // Set 0 is income and set 1 expense.
        QCOMPARE(bars->barSets().size(), 2);
        QCOMPARE(bars->barSets()[0]->count(), 28);
        QCOMPARE(bars->barSets()[0]->at(0), 0.3);
        QCOMPARE(bars->barSets()[1]->at(16), 50.0);
        // The line is the second series, after the bars, with one point per day at the same index.
        const auto* net = qobject_cast<QLineSeries*>(b.chart("图_收支")->series().value(1));
        QVERIFY(net);
        QCOMPARE(net->at(16).y(), -50.0);
        QVERIFY(b.ctx.messages.isEmpty());
    }

    void periodsAndGroups() {
        Bench b;
        b.addRow(QDate(2011, 2, 1), 0, 10);
        b.addRow(QDate(2011, 7, 1), 0, 5);
        b.addRow(QDate(2009, 3, 1), 1, 7);
        b.open();
        // Choosing a preset period also sets the grouping box, here to months.
        b.choose("组合框_报表期间", 3);  // 本年, by month
        QCOMPARE(b.control<QComboBox>("组合框_报表分组")->currentText(), QStringLiteral("按月"));
        // Months after today are listed too, and July's row counts although today is in February.
        QCOMPARE(b.grid()->model()->rowCount(), 12);
        QCOMPARE(b.row(1), (QStringList{"2011-02", "10", "0", "10"}));
        QCOMPARE(b.row(6), (QStringList{"2011-07", "5", "0", "5"}));
        // Changing the grouping keeps the period: 365 days of 2011.
        b.choose("组合框_报表分组", 0);  // the same year, by day
        QCOMPARE(b.grid()->model()->rowCount(), 365);
        b.choose("组合框_报表期间", 5);  // 全部: every year of the ledger
        QCOMPARE(b.control<QComboBox>("组合框_报表分组")->currentText(), QStringLiteral("按年"));
        // 2009 to 2011: the year 2010 has no rows but still gets its own line, so the years run
        // without a gap.
        QCOMPARE(b.grid()->model()->rowCount(), 3);
        QCOMPARE(b.row(0), (QStringList{"2009", "0", "7", "-7"}));
        QCOMPARE(b.row(2), (QStringList{"2011", "15", "0", "15"}));
        // A custom period of the clerk's dates.
        b.choose("组合框_报表期间", 4);
        QVERIFY(b.control<QDateEdit>("日期_报表从")->isEnabled());
        // Seven days of January and three of February give the ten rows below, one per day,
        // although the choice before grouped by year.
        b.control<QDateEdit>("日期_报表从")->setDate(QDate(2011, 1, 25));
        b.control<QDateEdit>("日期_报表到")->setDate(QDate(2011, 2, 3));
        // Enter in a date box reads the period, as 查询 does.
        QTest::keyClick(b.control<QDateEdit>("日期_报表到"), Qt::Key_Return);
        QCOMPARE(b.grid()->model()->rowCount(), 10);
        QCOMPARE(b.text("标_报表收入"), QStringLiteral("10  上期 0  —"));
    }

    // A row of the table (double click or Enter) and a bar of the chart open
    // the ledger rows of their days.
    void figuresOpenTheirRows() {
        Bench b;
        b.addRow(QDate(2011, 2, 17), 0, 10);
        b.open();
        QVERIFY(test::doubleClickRow(b.grid(), 16));
        QCOMPARE(b.opened.size(), 1);
        QCOMPARE(b.opened[0], LedgerListRequest::datedRows(QDate(2011, 2, 17), QDate(2011, 2, 17)));
        b.grid()->setFocus();
        // Row 2 is 02-03, a day without ledger rows; it opens all the same.
        b.grid()->setCurrentIndex(b.grid()->model()->index(2, 0));
        QTest::keyClick(b.grid(), Qt::Key_Return);
        QCOMPARE(b.opened.size(), 2);
        QCOMPARE(b.opened[1], LedgerListRequest::datedRows(QDate(2011, 2, 3), QDate(2011, 2, 3)));
        // By month, a bar stands for its month within the period.
        b.choose("组合框_报表期间", 3);
        // Looked up only after the new period is chosen, so that the bars are those of the months
        // now shown.
        auto* bars = qobject_cast<QBarSeries*>(b.chart("图_收支")->series().value(0));
        QVERIFY(bars);
        // Bar 1 is February. The signal is emitted directly, in place of a mouse click on the
        // drawn bar.
        emit bars->barSets()[0]->doubleClicked(1);
        QCOMPARE(b.opened.size(), 3);
        // The request covers the whole month behind the bar, not a single day.
        QCOMPARE(b.opened[2], LedgerListRequest::datedRows(QDate(2011, 2, 1), QDate(2011, 2, 28)));
    }

    void repairsOfThePeriod() {
        Bench b;
        // Writes the rows directly, so that each job can have any state and finish time; an
        // invalid QVariant stores null for a job not finished.
        const auto job = [&](qint64 n, const char* received, int status, const QVariant& done) {
            QVERIFY(
                b.tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", "
                                         "\"接修日期\", \"维修状态\", \"完成时间\", \"维修机器\") "
                                         "VALUES (?, '客', ?, ?, ?, '洗衣机')"),
                          {n, QString::fromUtf8(received), status, done}));
        };
        job(1, "2011-02-01 00:00:00", 4, "2011-02-04 00:00:00");
        job(2, "2011-02-02 00:00:00", 0, QVariant());
        // Lies wholly in January, so it feeds the figures of the last period and stays out of this
        // one's.
        job(3, "2011-01-10 00:00:00", 4, "2011-01-11 00:00:00");
        b.open();
        b.control<QTabWidget>("报表页")->setCurrentIndex(ReportsWindow::RepairsTab);
        QCOMPARE(b.text("标_报表接修"), QStringLiteral("2  上期 1  +100%"));
        QCOMPARE(b.text("标_报表完工"), QStringLiteral("1  上期 1  0%"));
        QCOMPARE(b.text("标_报表取机"), QStringLiteral("1  上期 1  0%"));
        // Job 1 is the one pickup of the month, 02-01 to 02-04, so the mean and the median are
        // both its 3 days.
        QCOMPARE(b.text("标_报表周转"), QStringLiteral("平均 3.0 天，中位 3.0 天"));
        auto* slow = b.control<QTableView>("表格_最慢");
        QCOMPARE(slow->model()->rowCount(), 1);
        QCOMPARE(slow->model()->index(0, 0).data().toString(), QStringLiteral("YW-1"));
        // Jobs 1 and 2, the two received in February; job 3 has the same machine but came in
        // January.
        QCOMPARE(b.control<QTableView>("表格_机器")->model()->index(0, 1).data().toString(),
                 QStringLiteral("2"));
        b.control<QPushButton>("按钮_报表接修明细")->click();
        b.control<QPushButton>("按钮_报表完工明细")->click();
        b.control<QPushButton>("按钮_报表取机明细")->click();
        QVERIFY(test::doubleClickRow(slow, 0));
        // The requests are kept in the order of the clicks: three buttons, then the row of the
        // slowest job.
        QCOMPARE(b.jobsOpened,
                 (QVector<JobListRequest>{
                     JobListRequest::receivedBetween(QDate(2011, 2, 1), QDate(2011, 2, 28)),
                     JobListRequest::finishedBetween(QDate(2011, 2, 1), QDate(2011, 2, 28)),
                     JobListRequest::pickedUpBetween(QDate(2011, 2, 1), QDate(2011, 2, 28)),
                     JobListRequest::job(1)}));
        // The status chart counts every job now.
        auto* bars = qobject_cast<QAbstractBarSeries*>(
            b.control<QChartView>("图_维修状态")->chart()->series().value(0));
        QVERIFY(bars);
        QCOMPARE(bars->barSets()[0]->at(0), 1.0);
        // Jobs 1 and 3: the one from January is counted here, though the other figures of this tab
        // leave it out.
        QCOMPARE(bars->barSets()[0]->at(4), 2.0);
    }

    // The jobs picked up, sortable by every column with the figures as
    // numbers, and each opens in the processing window.
    void profitPerJob() {
        Bench b;
        // The quote has a total and no parts lines, so the cost is 0 and each job's profit equals
        // its charge.
        const auto job = [&](qint64 n, const char* done, double total) {
            QVERIFY(
                b.tw.exec(QStringLiteral("INSERT INTO \"维修业务\" (\"业务编号\", \"客户名称\", "
                                         "\"接修日期\", \"维修状态\", \"完成时间\") "
                                         "VALUES (?, '客', '2011-02-01 00:00:00', 4, ?)"),
                          {n, QString::fromUtf8(done)}));
            QVERIFY(b.tw.exec(
                QStringLiteral("INSERT INTO \"费用\" (\"业务编号\", \"合计\") VALUES (?, ?)"),
                {n, total}));
        };
        job(1, "2011-02-03 00:00:00", 100);
        job(2, "2011-02-04 00:00:00", 9);
        job(3, "2011-02-05 00:00:00", 25.5);
        b.open();
        b.control<QTabWidget>("报表页")->setCurrentIndex(ReportsWindow::ProfitsTab);
        // 100 + 9 + 25.5 = 134.5. January has no pickups, so both comparisons end in a dash.
        QCOMPARE(
            b.text("标_单台合计"),
            QStringLiteral(
                "本期取机 3 台  收费 134.5  配件成本 0  利润 134.5　上期 0 台（—）  利润 0（—）"));
        auto* grid = b.control<QTableView>("表格_单台利润");
        // Reads a column as displayed, from the top row down, so it shows the order after a sort.
        const auto column = [&](int c) {
            QStringList out;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                out << grid->model()->index(r, c).data().toString();
            return out;
        };
        QCOMPARE(column(0), (QStringList{"YW-1", "YW-2", "YW-3"}));
        emit grid->horizontalHeader()->sectionClicked(6);  // 利润, largest first
        // Sorted as text, 9 would come before 25.5 and 100; this order proves the values are
        // compared as numbers.
        QCOMPARE(column(6), (QStringList{"100", "25.5", "9"}));
        emit grid->horizontalHeader()->sectionClicked(6);  // and round again
        QCOMPARE(column(6), (QStringList{"9", "25.5", "100"}));
        // After the second click the top row is job 2 with 9, so the double click must find the
        // job of the row as sorted, not as first loaded.
        QVERIFY(test::doubleClickRow(grid, 0));
        QCOMPARE(b.jobsOpened, (QVector<JobListRequest>{JobListRequest::job(2)}));
        // The same jobs by technician: none was named.
        b.control<QTabWidget>("报表页")->setCurrentIndex(ReportsWindow::StaffTab);
        auto* technicians = b.control<QTableView>("表格_技术员");
        // Jobs without a technician are gathered in one row of their own, so their money still
        // appears in the table.
        QCOMPARE(technicians->model()->rowCount(), 1);
        QStringList cells;
        for (int c = 0; c < 7; ++c) cells << technicians->model()->index(0, c).data().toString();
        QCOMPARE(cells, (QStringList{"（未填）", "3", "3", "0（—）", "134.5", "0", "134.5"}));
    }

    // 营业额: what was charged beside the ledger, every difference named on
    // its job or document, each opening by mouse or by Enter.
    void takingsNameEveryDifference() {
        Bench b;
        smallShop(b.tw);
        b.open();
        b.showTab(ReportsWindow::TakingsTab);
        // What the customers were charged: 30 for the repair and 10 for the sale, paid or not.
        QCOMPARE(b.text("标_营业额收款"), QStringLiteral("40  上期 0  —"));
        QCOMPARE(b.text("标_营业额配件成本"), QStringLiteral("1  上期 0  —"));
        QCOMPARE(b.text("标_营业额毛利"), QStringLiteral("39  上期 0  —"));
        // The ledger's 40 less the margin of 39 leaves 1. The credit sale is in the table but not
        // among the differences counted, hence one item; the drawer should hold 40 − 10 = 30.
        QCOMPARE(b.text("标_营业额对账"),
                 QStringLiteral("收款 40 − 配件成本 1 = 毛利 39；日常收支的维修和销售收入 40；"
                                "相差 1（1项，见下表）。其中赊账 10 未收进钱箱，钱箱应有 30。"));
        QCOMPARE(b.cells("表格_营业额差异", 0),
                 (QStringList{"取机", "YW-1", "日常收支中的取机收入被改过，取机时记的是 30", "1"}));
        QCOMPARE(b.cells("表格_营业额差异", 1),
                 (QStringList{"销售", "XS-1", "赊账，钱未收进钱箱", "10"}));
        QCOMPARE(b.cells("表格_营业额销售", 0),
                 (QStringList{"XS-1", "2011年2月17日", "王五", "客", "10", "1", "0", "9", "赊账"}));
        // The first row is a job and the second a document, so the same grid must send one to the
        // jobs opener and the other to the sale opener.
        QVERIFY(test::doubleClickRow(b.control<QTableView>("表格_营业额差异"), 0));
        b.enterAt("表格_营业额差异", 1, 0);
        b.enterAt("表格_营业额销售", 0, 2);
        QCOMPARE(b.jobsOpened, (QVector<JobListRequest>{JobListRequest::job(1)}));
        // Twice: once from the table of differences and once from the table of sales.
        QCOMPARE(b.salesOpened, (QStringList{"XS-1", "XS-1"}));
        // A bar of the chart: the jobs picked up that day.
        auto* bars = qobject_cast<QBarSeries*>(b.chart("图_营业额")->series().value(0));
        QVERIFY(bars);
        QCOMPARE(bars->barSets()[0]->at(16), 40.0);
        // The second set is clicked here, though the first was read above.
        emit bars->barSets()[1]->doubleClicked(16);
        QCOMPARE(b.jobsOpened.last(),
                 JobListRequest::pickedUpBetween(QDate(2011, 2, 17), QDate(2011, 2, 17)));
        // The ledger tab of the same days holds the 31 and the 9 the two
        // booked, not what the customers paid.
        b.showTab(ReportsWindow::LedgerTab);
        // The same 40 as the takings by coincidence: 31 + 9 here, 30 + 10 there.
        QCOMPARE(b.text("标_报表收入"), QStringLiteral("40  上期 0  —"));
        QTemporaryDir dir;
        b.showTab(ReportsWindow::TakingsTab);
        QVERIFY(b.win->savePdf(dir.filePath(QStringLiteral("营业额.pdf"))));
        QVERIFY(b.ctx.messages.isEmpty());
    }

    // Technicians by the jobs they finished and what the ledger credits to
    // them, handlers by their documents; the parts used and sold.
    void staffAndParts() {
        Bench b;
        smallShop(b.tw);
        b.open();
        b.showTab(ReportsWindow::StaffTab);
        // The commission at the settlement's default 10% of the 31 credited.
        QCOMPARE(b.cells("表格_技术员", 0),
                 (QStringList{"李四", "1", "1", "0（—）", "30", "0", "30", "", "31", "3.1"}));
        // The commission is 10% of the profit of 9 credited to the handler, not of the 10 charged.
        QCOMPARE(b.cells("表格_经手人", 0), (QStringList{"王五", "1", "10", "1", "9", "9", "0.9"}));
        const ReportPeriod feb{QDate(2011, 2, 1), QDate(2011, 2, 28)};
        QVERIFY(test::doubleClickRow(b.control<QTableView>("表格_技术员"), 0));
        // Column 8 holds the 31 credited by the ledger, so Enter there opens ledger rows, while
        // the double click opened the technician's finished jobs.
        b.enterAt("表格_技术员", 0, 8);
        b.enterAt("表格_经手人", 0, 0);
        QCOMPARE(b.jobsOpened, (QVector<JobListRequest>{JobListRequest::finishedBetween(
                                   feb.first, feb.last, QStringLiteral("李四"))}));
        QCOMPARE(b.opened,
                 (QVector<LedgerListRequest>{LedgerListRequest::employeeRowsBetween(
                                                 QStringLiteral("李四"), feb.first, feb.last),
                                             LedgerListRequest::employeeRowsBetween(
                                                 QStringLiteral("王五"), feb.first, feb.last)}));

        b.showTab(ReportsWindow::PartsTab);
        // None used in repairs and one sold, so one in total, charged 10 at a cost of 1.
        QCOMPARE(b.cells("表格_配件数量", 0),
                 (QStringList{"PJ-7", "件7", "M", "0", "1", "1", "10", "1"}));
        // The stock value is what is left at its purchase price: 4 × 1.
        QCOMPARE(
            b.text("标_配件汇总"),
            QStringLiteral("维修用配件：收费 0，成本 0，差价 0；销售配件：收款 10，成本 1，差价 "
                           "9。库存价值 4（1 种配件，0 种低于警戒线）。"));
        QVERIFY(b.ctx.messages.isEmpty());
    }

    void aReportSavesAsPdf() {
        Bench b;
        b.addRow(QDate(2011, 2, 1), 0, 10);
        b.open();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("报表.pdf"));
        QVERIFY(b.win->savePdf(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The signature that opens a PDF file, which shows that more than an empty file was
        // written.
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
        // The figures, the chart's picture and the table.
        QVERIFY(f.size() > 20000);
    }

    void aFailedReadIsTold() {
        Bench b;
        // Dropped before the window opens, so that its first read of the ledger report fails.
        QVERIFY(b.tw.exec(QStringLiteral("DROP TABLE \"收支日汇总\"")));
        b.open();
        QCOMPARE(b.ctx.lastText(), kReadFailedText);
        // A failed read leaves the grid empty, with no rows of zeros that could pass for real
        // figures.
        QCOMPARE(b.grid()->model()->rowCount(), 0);
    }
};

QTEST_MAIN(ReportsWindowTest)
#include "reports_window_test.moc"
