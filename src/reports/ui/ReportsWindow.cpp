#include "reports/ui/ReportsWindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <variant>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
#include "widgets/FormControls.h"
#include "widgets/GridExport.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintedForm.h"
#include "widgets/RecordTableModel.h"

namespace rs {

namespace {

// The choices of 组合框_报表期间, in PeriodKind order, then 全部.
const char16_t* const kPeriods[] = {u"今天", u"本周", u"本月", u"本年", u"自定义", u"全部"};
constexpr int kAllYears = 5;

const QColor kIncomeColour(0, 128, 128);
const QColor kExpenseColour(220, 60, 60);
const QColor kNetColour(40, 40, 160);

QLabel* figureLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// "1300.5  上期 1000  +30.1%": a figure beside the previous period's.
QString besidePrevious(double now, double before) {
    return numberText(now) + QStringLiteral("  上期 ") + numberText(before) + QStringLiteral("  ") +
           changeText(now, before);
}

// A group as the chart's axis names it, short enough for 31 days: 17, 2月,
// 2011.
QString chartLabel(const QDate& start, Granularity g) {
    switch (g) {
        case Granularity::Day:
            return QString::number(start.day());
        case Granularity::Month:
            return QStringLiteral("%1月").arg(start.month());
        case Granularity::Year:
            return QString::number(start.year());
    }
    return {};
}

QChartView* chartView(const QString& name, QWidget* parent) {
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(180);
    return view;
}

// One bar a figure, its value standing at its end, on a chart that
// replaces the view's old one; lying bars name their figures whole.
void showFigureChart(QChartView* view, const QString& title,
                     const QVector<std::pair<QString, double>>& figures, bool lying) {
    auto* chart = new QChart;
    chart->setTitle(title);
    auto* set = new QBarSet(title);
    set->setColor(kIncomeColour);
    set->setLabelColor(Qt::black);
    QStringList categories;
    double high = 0;
    for (const auto& [name, value] : figures) {
        *set << value;
        categories << name;
        high = std::max(high, value);
    }
    QAbstractBarSeries* bars =
        lying ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(bars);
    auto* names = new QBarCategoryAxis;
    names->append(categories);
    auto* values = new QValueAxis;
    // Room beyond the longest bar for its figure.
    values->setRange(0, high > 0 ? high * 1.25 : 1);
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(names, lying ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, lying ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(names);
    bars->attachAxis(values);
    chart->legend()->hide();
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

}  // namespace

ReportsWindow::ReportsWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      session_(session),
      openers_(ctx.services<ReportOpeners>(session)) {
    setObjectName(QStringLiteral("经营报表"));
    setWindowTitle(QStringLiteral("经营报表"));
    resize(900, 700);
    buildUi();
    period_->setCurrentIndex(int(PeriodKind::Month));
    periodChosen();
}

void ReportsWindow::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);

    auto* choose = new QHBoxLayout;
    period_ = new QComboBox(this);
    period_->setObjectName(QStringLiteral("组合框_报表期间"));
    for (const char16_t* p : kPeriods) period_->addItem(QString::fromUtf16(p));
    from_ = namedDateEdit(QStringLiteral("日期_报表从"), ctx_.today(), this);
    to_ = namedDateEdit(QStringLiteral("日期_报表到"), ctx_.today(), this);
    granularity_ = new QComboBox(this);
    granularity_->setObjectName(QStringLiteral("组合框_报表分组"));
    granularity_->addItems(
        {QStringLiteral("按日"), QStringLiteral("按月"), QStringLiteral("按年")});
    auto* show = namedButton(QStringLiteral("按钮_报表查询"), QStringLiteral("查询"), this);
    choose->addWidget(new QLabel(QStringLiteral("期间"), this));
    choose->addWidget(period_);
    choose->addWidget(new QLabel(QStringLiteral("从"), this));
    choose->addWidget(from_);
    choose->addWidget(new QLabel(QStringLiteral("到"), this));
    choose->addWidget(to_);
    choose->addWidget(granularity_);
    choose->addWidget(show);
    choose->addStretch(1);
    root->addLayout(choose);

    auto* tabs = new QTabWidget(this);
    tabs_ = tabs;
    tabs->setObjectName(QStringLiteral("报表页"));
    auto* ledger = new QWidget(tabs);
    auto* v = new QVBoxLayout(ledger);
    v->setContentsMargins(4, 4, 4, 4);
    // The figures beside the income by kind, the chart over time below them
    // at the window's width, so that 31 days fit, then the table.
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    periodText_ = figureLabel(QStringLiteral("标_报表期间"), ledger);
    left->addWidget(periodText_);
    auto* figures = new QGridLayout;
    income_ = figureLabel(QStringLiteral("标_报表收入"), ledger);
    expense_ = figureLabel(QStringLiteral("标_报表支出"), ledger);
    net_ = figureLabel(QStringLiteral("标_报表纯利润"), ledger);
    const std::pair<const char16_t*, QLabel*> rows[] = {
        {u"收入", income_}, {u"支出", expense_}, {u"纯利润", net_}};
    int r = 0;
    for (const auto& [text, label] : rows) {
        figures->addWidget(new QLabel(QString::fromUtf16(text), ledger), r, 0);
        figures->addWidget(label, r++, 1);
    }
    figures->setColumnStretch(1, 1);
    left->addLayout(figures);
    auto* note = new QLabel(
        QStringLiteral(
            "收支按日常收支计算：取机和销售记的是利润（工时费加配件差价），不是客户所付金额。"),
        ledger);
    note->setWordWrap(true);
    left->addWidget(note);
    left->addStretch(1);
    top->addLayout(left, 3);
    incomeChart_ = chartView(QStringLiteral("图_收入构成"), ledger);
    top->addWidget(incomeChart_, 2);
    v->addLayout(top, 2);
    ledgerChart_ = chartView(QStringLiteral("图_收支"), ledger);
    v->addWidget(ledgerChart_, 3);

    model_ = new RecordTableModel<LedgerGroup>(this);
    using C = RecordColumn<LedgerGroup>;
    constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
    model_->setColumns({
        C(QStringLiteral("日期"),
          [this](const LedgerGroup& g) { return groupLabel(g.start, report_.granularity); }),
        C(
            QStringLiteral("收入"),
            [](const LedgerGroup& g) { return numberText(g.totals.income); }, kRight),
        C(
            QStringLiteral("支出"),
            [](const LedgerGroup& g) { return numberText(g.totals.expense); }, kRight),
        C(
            QStringLiteral("纯利润"),
            [](const LedgerGroup& g) { return numberText(g.totals.net()); }, kRight),
    });
    grid_ = makeRowGrid(QStringLiteral("表格_收支"), model_, ledger);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    v->addWidget(grid_, 2);
    tabs->addTab(ledger, QStringLiteral("收支"));
    tabs->addTab(buildRepairs(tabs), QStringLiteral("维修"));
    tabs->addTab(buildProfits(tabs), QStringLiteral("单台利润"));
    tabs->addTab(buildTechnicians(tabs), QStringLiteral("技术员"));
    root->addWidget(tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* print = namedButton(QStringLiteral("按钮_报表打印"), QStringLiteral("打印"), this);
    auto* pdf = namedButton(QStringLiteral("按钮_报表PDF"), QStringLiteral("保存PDF"), this);
    auto* close = namedButton(QStringLiteral("按钮_报表关闭"), QStringLiteral("关闭"), this);
    buttons->addWidget(print);
    buttons->addWidget(pdf);
    buttons->addWidget(new ExportButton(
        ctx_, QStringLiteral("经营报表"),
        // The table of the tab shown, its figures as numbers.
        [this]() -> std::unique_ptr<ExportSource> {
            if (tabs_->currentIndex() == 1)
                return gridExportSource(
                    *slowModel_, {CellKind::Text, CellKind::Text, CellKind::Text, CellKind::Date,
                                  CellKind::Date, CellKind::Number});
            return gridExportSource(
                *model_, {CellKind::Text, CellKind::Number, CellKind::Number, CellKind::Number});
        },
        this));
    buttons->addStretch(1);
    buttons->addWidget(close);
    root->addLayout(buttons);

    connect(period_, &QComboBox::activated, this, &ReportsWindow::periodChosen);
    // New custom dates group as their length suggests, until the clerk
    // chooses another grouping.
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (period_->currentIndex() == int(PeriodKind::Custom))
                granularity_->setCurrentIndex(int(naturalGranularity(chosenPeriod())));
        });
    connect(show, &QPushButton::clicked, this, &ReportsWindow::refresh);
    connect(granularity_, &QComboBox::activated, this, &ReportsWindow::refresh);
    connect(print, &QPushButton::clicked, this, &ReportsWindow::print);
    connect(pdf, &QPushButton::clicked, this, &ReportsWindow::askPdf);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openGroup(index.row()); });
    connect(grid_, &CursorTableView::rowEntered, this,
            [this](const QModelIndex& index) { openGroup(index.row()); });
}

PeriodKind ReportsWindow::periodKind() const {
    const int i = period_->currentIndex();
    return i >= 0 && i < kAllYears ? PeriodKind(i) : PeriodKind::Custom;
}

ReportPeriod ReportsWindow::chosenPeriod() const {
    return ReportPeriod::of(periodKind(), ctx_.today(), from_->date(), to_->date());
}

void ReportsWindow::periodChosen() {
    if (period_->currentIndex() == kAllYears) {
        // Every year the ledger has rows of, by year.
        const Result<std::optional<ReportPeriod>> span = ledgerSpan(session_.db());
        if (!span) {
            ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
            return;
        }
        const ReportPeriod all = span->value_or(ReportPeriod{ctx_.today(), ctx_.today()});
        from_->setDate(QDate(all.first.year(), 1, 1));
        to_->setDate(QDate(all.last.year(), 12, 31));
        granularity_->setCurrentIndex(int(Granularity::Year));
    } else if (periodKind() != PeriodKind::Custom) {
        const ReportPeriod p = chosenPeriod();
        from_->setDate(p.first);
        to_->setDate(p.last);
        granularity_->setCurrentIndex(int(naturalGranularity(p)));
    }
    const bool custom = period_->currentIndex() == int(PeriodKind::Custom);
    from_->setEnabled(custom);
    to_->setEnabled(custom);
    refresh();
}

void ReportsWindow::refresh() {
    const ReportPeriod period = chosenPeriod();
    // Every year has nothing before it to compare with.
    const bool compared = period_->currentIndex() != kAllYears;
    const ReportPeriod earlier = compared ? period.previous(periodKind()) : ReportPeriod{};
    const Granularity g = Granularity(std::max(0, granularity_->currentIndex()));
    const Result<LedgerReport> report = readLedgerReport(session_.db(), period, g);
    const Result<LedgerReport> before = readLedgerReport(session_.db(), earlier, Granularity::Year);
    if (!report || !before) {
        report_ = LedgerReport{};
        model_->clearRows();
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    const Result<RepairReport> repairs = readRepairReport(session_.db(), period);
    const Result<RepairReport> repairsBefore = readRepairCounts(session_.db(), earlier);
    if (!repairs || !repairsBefore) {
        model_->clearRows();
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    const Result<QVector<JobProfit>> profits = readJobProfits(session_.db(), period);
    if (!profits) {
        model_->clearRows();
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    profits_ = *profits;
    showProfits();
    const Result<QVector<TechnicianFigures>> technicians =
        readTechnicianFigures(session_.db(), period, profits_);
    if (!technicians) {
        model_->clearRows();
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    technicianModel_->setRecords(*technicians,
                                 [](const TechnicianFigures& t) { return QVariant(t.name); });
    repairs_ = *repairs;
    showRepairs(repairs_, compared ? std::optional<RepairReport>(*repairsBefore) : std::nullopt);
    report_ = *report;
    previous_ = before->totals;
    periodText_->setText(QStringLiteral("期间 ") + period.text() +
                         (compared ? QStringLiteral("　上期 ") + earlier.text() : QString()));
    showSummary(report_.totals, compared ? std::optional<LedgerTotals>(previous_) : std::nullopt);
    model_->setRecords(report_.groups, [](const LedgerGroup& g) { return QVariant(g.start); });
    drawLedgerChart();
    drawIncomeChart();
}

void ReportsWindow::showSummary(const LedgerTotals& now,
                                const std::optional<LedgerTotals>& before) {
    const auto show = [&](QLabel* label, double figure, double previous) {
        label->setText(before ? besidePrevious(figure, previous) : numberText(figure));
    };
    const LedgerTotals b = before.value_or(LedgerTotals{});
    show(income_, now.income, b.income);
    show(expense_, now.expense, b.expense);
    show(net_, now.net(), b.net());
}

void ReportsWindow::drawLedgerChart() {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("收入、支出与纯利润"));
    auto* income = new QBarSet(QStringLiteral("收入"));
    auto* expense = new QBarSet(QStringLiteral("支出"));
    income->setColor(kIncomeColour);
    expense->setColor(kExpenseColour);
    auto* net = new QLineSeries;
    net->setName(QStringLiteral("纯利润"));
    net->setColor(kNetColour);
    QStringList categories;
    double low = 0;
    double high = 0;
    for (int i = 0; i < report_.groups.size(); ++i) {
        const LedgerTotals& t = report_.groups[i].totals;
        *income << t.income;
        *expense << t.expense;
        net->append(i, t.net());
        categories << chartLabel(report_.groups[i].start, report_.granularity);
        low = std::min({low, t.net()});
        high = std::max({high, t.income, t.expense, t.net()});
    }
    auto* bars = new QBarSeries;
    bars->append(income);
    bars->append(expense);
    chart->addSeries(bars);
    chart->addSeries(net);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    QFont small = x->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    x->setLabelsFont(small);
    auto* y = new QValueAxis;
    y->setRange(low, high > low ? high : low + 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s :
         {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(net)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // A double click on a bar lists the rows of its day, month or year.
    for (QBarSet* set : {income, expense})
        connect(set, &QBarSet::doubleClicked, this, &ReportsWindow::openGroup);
    QChart* old = ledgerChart_->chart();
    ledgerChart_->setChart(chart);
    delete old;
}

void ReportsWindow::drawIncomeChart() {
    const std::pair<const char16_t*, const MoneySum*> kinds[] = {{u"维修", &report_.income.repair},
                                                                 {u"销售", &report_.income.sales},
                                                                 {u"其他", &report_.income.other}};
    QVector<std::pair<QString, double>> bars;
    for (const auto& [name, sum] : kinds) bars.push_back({QString::fromUtf16(name), sum->value()});
    showFigureChart(incomeChart_, QStringLiteral("收入构成"), bars, false);
}

QWidget* ReportsWindow::buildRepairs(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    auto* figures = new QGridLayout;
    received_ = figureLabel(QStringLiteral("标_报表接修"), page);
    pickedUp_ = figureLabel(QStringLiteral("标_报表取机"), page);
    turnaround_ = figureLabel(QStringLiteral("标_报表周转"), page);
    auto* receivedRows =
        namedButton(QStringLiteral("按钮_报表接修明细"), QStringLiteral("明细"), page);
    auto* pickedRows =
        namedButton(QStringLiteral("按钮_报表取机明细"), QStringLiteral("明细"), page);
    figures->addWidget(new QLabel(QStringLiteral("接修"), page), 0, 0);
    figures->addWidget(received_, 0, 1);
    figures->addWidget(receivedRows, 0, 2);
    figures->addWidget(new QLabel(QStringLiteral("取机"), page), 1, 0);
    figures->addWidget(pickedUp_, 1, 1);
    figures->addWidget(pickedRows, 1, 2);
    figures->addWidget(new QLabel(QStringLiteral("接修到取机"), page), 2, 0);
    figures->addWidget(turnaround_, 2, 1, 1, 2);
    figures->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(figures);
    left->addStretch(1);
    top->addLayout(left, 3);
    statusChart_ = chartView(QStringLiteral("图_维修状态"), page);
    top->addWidget(statusChart_, 2);
    v->addLayout(top, 2);

    constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
    slowModel_ = new RecordTableModel<JobTurnaround>(this);
    using T = RecordColumn<JobTurnaround>;
    slowModel_->setColumns({
        T(QStringLiteral("业务编号"),
          [](const JobTurnaround& t) { return jobNumberText(t.number); }),
        T(QStringLiteral("客户"), [](const JobTurnaround& t) { return t.customer; }),
        T(QStringLiteral("机器"), [](const JobTurnaround& t) { return t.machine; }),
        T(QStringLiteral("接修"),
          [](const JobTurnaround& t) { return dateText(t.received.date()); }),
        T(QStringLiteral("取机"),
          [](const JobTurnaround& t) { return dateText(t.pickedUp.date()); }),
        T(
            QStringLiteral("天数"),
            [](const JobTurnaround& t) { return QString::number(t.days, 'f', 1); }, kRight),
    });
    auto* tables = new QHBoxLayout;
    auto* slowBox = new QVBoxLayout;
    slowBox->addWidget(new QLabel(QStringLiteral("最慢的十台（接修到取机）"), page));
    slowGrid_ = makeRowGrid(QStringLiteral("表格_最慢"), slowModel_, page);
    slowGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    slowBox->addWidget(slowGrid_);
    tables->addLayout(slowBox, 3);
    using N = RecordColumn<CountedName>;
    const auto countColumns = [&](const QString& header) {
        return QVector<N>{
            N(header, [](const CountedName& c) { return c.name; }),
            N(
                QStringLiteral("台数"),
                [](const CountedName& c) { return QString::number(c.count); }, kRight)};
    };
    const std::pair<const char16_t*, RecordTableModel<CountedName>**> tops[] = {
        {u"机器", &machinesModel_}, {u"品牌", &brandsModel_}};
    for (const auto& [header, model] : tops) {
        *model = new RecordTableModel<CountedName>(this);
        (*model)->setColumns(countColumns(QString::fromUtf16(header)));
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QStringLiteral("接修最多的") + QString::fromUtf16(header), page));
        auto* grid = makeRowGrid(QString::fromUtf16(header) == QStringLiteral("机器")
                                     ? QStringLiteral("表格_机器")
                                     : QStringLiteral("表格_品牌"),
                                 *model, page);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        box->addWidget(grid);
        tables->addLayout(box, 1);
    }
    v->addLayout(tables, 3);

    // The jobs behind a count, and a slow job itself, in the processing window.
    const auto openJobs = [this](const JobListRequest& r) {
        if (openers_.openJobs) openers_.openJobs(r);
    };
    connect(receivedRows, &QPushButton::clicked, this, [this, openJobs] {
        openJobs(JobListRequest::receivedBetween(repairs_.period.first, repairs_.period.last));
    });
    connect(pickedRows, &QPushButton::clicked, this, [this, openJobs] {
        openJobs(JobListRequest::pickedUpBetween(repairs_.period.first, repairs_.period.last));
    });
    const auto openSlow = [this, openJobs](const QModelIndex& index) {
        if (const JobTurnaround* t = slowModel_->record(index.row()))
            openJobs(JobListRequest::job(t->number));
    };
    connect(slowGrid_, &QTableView::doubleClicked, this, openSlow);
    connect(slowGrid_, &CursorTableView::rowEntered, this, openSlow);
    return page;
}

void ReportsWindow::showRepairs(const RepairReport& now,
                                const std::optional<RepairReport>& before) {
    const auto count = [&](QLabel* label, qint64 figure, qint64 previous) {
        const QString n = QString::number(figure);
        label->setText(before ? n + QStringLiteral("  上期 ") + QString::number(previous) +
                                    QStringLiteral("  ") + changeText(figure, previous)
                              : n);
    };
    count(received_, now.received, before ? before->received : 0);
    count(pickedUp_, now.pickedUp, before ? before->pickedUp : 0);
    turnaround_->setText(now.averageDays
                             ? QStringLiteral("平均 %1 天，中位 %2 天")
                                   .arg(QString::number(*now.averageDays, 'f', 1),
                                        QString::number(now.medianDays.value_or(0), 'f', 1))
                             : QStringLiteral("本期没有取机"));
    slowModel_->setRecords(now.slowest, [](const JobTurnaround& t) { return QVariant(t.number); });
    const auto byName = [](const CountedName& c) { return QVariant(c.name); };
    machinesModel_->setRecords(now.machines, byName);
    brandsModel_->setRecords(now.brands, byName);
    drawStatusChart();
}

void ReportsWindow::drawStatusChart() {
    QVector<std::pair<QString, double>> bars;
    for (int st = 0; st < int(repairs_.byStatus.size()); ++st)
        bars.push_back({jobStatusText(st), double(repairs_.byStatus[size_t(st)])});
    // Lying bars, so that the states' names stand whole beside them.
    showFigureChart(statusChart_, QStringLiteral("现有业务的状态"), bars, true);
}

QWidget* ReportsWindow::buildProfits(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    profitTotals_ = figureLabel(QStringLiteral("标_单台合计"), page);
    v->addWidget(profitTotals_);
    constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
    using P = RecordColumn<JobProfit>;
    profitModel_ = new RecordTableModel<JobProfit>(this);
    profitModel_->setColumns({
        P(QStringLiteral("业务编号"), [](const JobProfit& p) { return jobNumberText(p.number); }),
        P(QStringLiteral("客户"), [](const JobProfit& p) { return p.customer; }),
        P(QStringLiteral("机器"), [](const JobProfit& p) { return p.machine; }),
        P(QStringLiteral("取机"), [](const JobProfit& p) { return dateText(p.pickedUpDay); }),
        P(
            QStringLiteral("收费"),
            [](const JobProfit& p) { return numberText(p.charged.value()); }, kRight),
        P(
            QStringLiteral("配件成本"),
            [](const JobProfit& p) { return numberText(p.partsCost.value()); }, kRight),
        P(
            QStringLiteral("利润"), [](const JobProfit& p) { return numberText(p.profit()); },
            kRight),
    });
    profitGrid_ = makeRowGrid(QStringLiteral("表格_单台利润"), profitModel_, page);
    profitGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    profitGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    profitGrid_->horizontalHeader()->setSectionsClickable(true);
    v->addWidget(profitGrid_, 1);
    connect(profitGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ReportsWindow::sortProfits);
    const auto openJob = [this](const QModelIndex& index) {
        const JobProfit* p = profitModel_->record(index.row());
        if (p && openers_.openJobs) openers_.openJobs(JobListRequest::job(p->number));
    };
    connect(profitGrid_, &QTableView::doubleClicked, this, openJob);
    connect(profitGrid_, &CursorTableView::rowEntered, this, openJob);
    return page;
}

QWidget* ReportsWindow::buildTechnicians(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(new QLabel(
        QStringLiteral(
            "按取机日计：本期取机的业务归其维修人员；维修收入和工资取自日常收支中记在其名下的行。"),
        page));
    constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
    using T = RecordColumn<TechnicianFigures>;
    const auto money = [kRight](const QString& header, MoneySum TechnicianFigures::*sum) {
        return T(
            header, [sum](const TechnicianFigures& t) { return numberText((t.*sum).value()); },
            kRight);
    };
    technicianModel_ = new RecordTableModel<TechnicianFigures>(this);
    technicianModel_->setColumns({
        T(QStringLiteral("技术员"),
          [](const TechnicianFigures& t) {
              return t.name.isEmpty() ? QStringLiteral("（未填）") : t.name;
          }),
        T(
            QStringLiteral("取机台数"),
            [](const TechnicianFigures& t) { return QString::number(t.jobs); }, kRight),
        money(QStringLiteral("收费"), &TechnicianFigures::charged),
        money(QStringLiteral("配件成本"), &TechnicianFigures::partsCost),
        T(
            QStringLiteral("毛利"),
            [](const TechnicianFigures& t) { return numberText(t.profit()); }, kRight),
        T(
            QStringLiteral("平均天数"),
            [](const TechnicianFigures& t) {
                return t.averageDays ? QString::number(*t.averageDays, 'f', 1) : QString();
            },
            kRight),
        money(QStringLiteral("维修收入(账)"), &TechnicianFigures::repairIncome),
        money(QStringLiteral("工资(账)"), &TechnicianFigures::wages),
    });
    technicianGrid_ = makeRowGrid(QStringLiteral("表格_技术员"), technicianModel_, page);
    technicianGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    technicianGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    v->addWidget(technicianGrid_, 1);
    return page;
}

void ReportsWindow::showProfits() {
    MoneySum charged, parts;
    for (const JobProfit& p : profits_) {
        charged.add(p.charged);
        parts.add(p.partsCost);
    }
    profitTotals_->setText(QStringLiteral("本期取机 %1 台  收费 %2  配件成本 %3  利润 %4")
                               .arg(profits_.size())
                               .arg(numberText(charged.value()), numberText(parts.value()),
                                    numberText(fromCents(charged.cents() - parts.cents()))));
    profitSort_ = -1;
    profitModel_->setRecords(profits_, [](const JobProfit& p) { return QVariant(p.number); });
}

void ReportsWindow::sortProfits(int column) {
    profitDescending_ = column == profitSort_ ? !profitDescending_ : column >= 4;
    profitSort_ = column;
    QVector<JobProfit> rows = profits_;
    const auto key = [column](const JobProfit& p) -> std::variant<qint64, QString> {
        switch (column) {
            case 1:
                return p.customer;
            case 2:
                return p.machine;
            case 3:
                return p.pickedUp;
            case 4:
                return p.charged.cents();
            case 5:
                return p.partsCost.cents();
            case 6:
                return p.charged.cents() - p.partsCost.cents();
            default:
                return p.number;
        }
    };
    const bool down = profitDescending_;
    std::stable_sort(rows.begin(), rows.end(), [&](const JobProfit& a, const JobProfit& b) {
        return down ? key(b) < key(a) : key(a) < key(b);
    });
    profitModel_->setRecords(rows, [](const JobProfit& p) { return QVariant(p.number); });
    profitGrid_->horizontalHeader()->setSortIndicatorShown(true);
    profitGrid_->horizontalHeader()->setSortIndicator(
        column, down ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ReportsWindow::openGroup(int index) {
    if (index < 0 || index >= report_.groups.size() || !openers_.openLedgerRows) return;
    // The group's days within the period.
    const QDate start = std::max(report_.groups[index].start, report_.period.first);
    const QDate next =
        index + 1 < report_.groups.size() ? report_.groups[index + 1].start : report_.period.end();
    const QDate last = std::min(next.addDays(-1), report_.period.last);
    openers_.openLedgerRows(LedgerListRequest::datedRows(start, last));
}

std::unique_ptr<QTextDocument> ReportsWindow::reportDocument(Paper* paper) {
    ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    if (isRollPaper(shop.paper)) shop.paper = Paper::A4;
    *paper = shop.paper;
    // The tab shown: its figures, its chart, then its table.
    const int tab = tabs_->currentIndex();
    const bool repairs = tab == 1;
    const QString title = reportTitle();
    const auto line = [](const QString& name, const QLabel* value) {
        return name.toHtmlEscaped() + QStringLiteral("：") + value->text().toHtmlEscaped() +
               QStringLiteral("<br>");
    };
    const QString summary =
        QStringLiteral("<p>") +
        (tab == 2 ? profitTotals_->text().toHtmlEscaped()
         : repairs
             ? line(QStringLiteral("接修"), received_) + line(QStringLiteral("取机"), pickedUp_) +
                   line(QStringLiteral("接修到取机"), turnaround_)
             : line(QStringLiteral("收入"), income_) + line(QStringLiteral("支出"), expense_) +
                   line(QStringLiteral("纯利润"), net_)) +
        QStringLiteral("</p>");
    QChartView* chart = tab >= 2 ? nullptr : repairs ? statusChart_ : ledgerChart_;
    const QString picture =
        chart ? QStringLiteral("<p><img src=\"rs-report-chart\" width=\"600\"></p>") : QString();
    const QTableView& shown = tab == 3   ? *technicianGrid_
                              : tab == 2 ? *profitGrid_
                              : repairs  ? *slowGrid_
                                         : *grid_;
    // Under the shop's heading and the title, before the table.
    QString html = gridHtml(shown, title, shop);
    html.insert(std::max(0, int(html.indexOf(QStringLiteral("<table")))), summary + picture);
    auto document = formDocument(html, shop.paper, title);
    if (chart) {
        // The chart as drawn, at twice its size so that it prints sharp.
        QImage image(chart->size() * 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        chart->render(&painter);
        painter.end();
        document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rs-report-chart")),
                              image);
        document->markContentsDirty(0, document->characterCount());
    }
    return document;
}

QString ReportsWindow::reportTitle() const {
    return QStringLiteral("经营报表 ") + tabs_->tabText(tabs_->currentIndex()) +
           QStringLiteral(" ") + report_.period.text();
}

void ReportsWindow::print() {
    Paper paper = Paper::A4;
    const auto document = reportDocument(&paper);
    previewForm(ctx_, *document, paper, reportTitle());
}

bool ReportsWindow::savePdf(const QString& path) {
    Paper paper = Paper::A4;
    const auto document = reportDocument(&paper);
    QPdfWriter pdf(path);
    pdf.setTitle(reportTitle());
    pdf.setResolution(300);
    printForm(*document, paper, &pdf);
    return QFileInfo(path).size() > 0;
}

void ReportsWindow::askPdf() {
    const QString path = ctx_.saveFileName(reportTitle() + QStringLiteral(".pdf"),
                                           QStringLiteral("PDF文件(*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    ctx_.message(savePdf(path) ? QStringLiteral("已保存为PDF：") + path
                               : QStringLiteral("PDF保存失败！"));
}

}  // namespace rs
