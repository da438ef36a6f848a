#include "reports/ui/ReportsWindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "core/AppContext.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/TextForms.h"
#include "widgets/CursorTableView.h"
#include "widgets/ExportButton.h"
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

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QDateEdit* dateEdit(const QString& name, const QDate& date, QWidget* parent) {
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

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
    from_ = dateEdit(QStringLiteral("日期_报表从"), ctx_.today(), this);
    to_ = dateEdit(QStringLiteral("日期_报表到"), ctx_.today(), this);
    granularity_ = new QComboBox(this);
    granularity_->setObjectName(QStringLiteral("组合框_报表分组"));
    granularity_->addItems(
        {QStringLiteral("按日"), QStringLiteral("按月"), QStringLiteral("按年")});
    auto* show = button(QStringLiteral("按钮_报表查询"), QStringLiteral("查询"), this);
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
    root->addWidget(tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* print = button(QStringLiteral("按钮_报表打印"), QStringLiteral("打印"), this);
    auto* close = button(QStringLiteral("按钮_报表关闭"), QStringLiteral("关闭"), this);
    buttons->addWidget(print);
    buttons->addWidget(new ExportButton(
        ctx_, QStringLiteral("经营报表"),
        [this] {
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
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("收入构成"));
    const std::pair<const char16_t*, const MoneySum*> kinds[] = {{u"维修", &report_.income.repair},
                                                                 {u"销售", &report_.income.sales},
                                                                 {u"其他", &report_.income.other}};
    auto* set = new QBarSet(QStringLiteral("收入"));
    set->setColor(kIncomeColour);
    set->setLabelColor(Qt::black);
    QStringList categories;
    double high = 0;
    for (const auto& [name, sum] : kinds) {
        *set << sum->value();
        categories << QString::fromUtf16(name);
        high = std::max(high, sum->value());
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    // Each kind's figure stands on its bar.
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    auto* y = new QValueAxis;
    // Room above the highest bar for its figure.
    y->setRange(0, high > 0 ? high * 1.2 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    chart->legend()->hide();
    QChart* old = incomeChart_->chart();
    incomeChart_->setChart(chart);
    delete old;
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

void ReportsWindow::print() {
    ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    if (isRollPaper(shop.paper)) shop.paper = Paper::A4;
    const QString title = QStringLiteral("经营报表 收支 ") + report_.period.text();
    QString summary = QStringLiteral("<p>收入：%1<br>支出：%2<br>纯利润：%3</p>")
                          .arg(income_->text().toHtmlEscaped(), expense_->text().toHtmlEscaped(),
                               net_->text().toHtmlEscaped());
    const auto document = formDocument(summary + gridHtml(*grid_, title, shop), shop.paper, title);
    previewForm(ctx_, *document, shop.paper, title);
}

}  // namespace rs
