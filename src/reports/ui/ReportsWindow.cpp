/*
 * Builds the report dialog: a period chooser over six tabs of figures, charts and tables, with
 * printing, PDF and export of the tab shown. A choice of period or grouping ends in refresh, which
 * fixes period_ and earlier_ and marks the tabs as unread; loadTab then reads the tab in view, and
 * the others when the clerk turns to them. The load functions read the session's database and fill
 * labels, models and charts. Column order is shared between the build functions, sortProfits and
 * shownTable, so these change together. Rows and bars open other windows through openers_, where
 * an empty hook does nothing.
 */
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
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <variant>

#include "core/AppContext.h"
#include "core/PaySettings.h"
#include "core/Session.h"
#include "core/ShopDetails.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"
#include "reports/JobProfit.h"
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
// The position of 全部 in kPeriods, one past the last PeriodKind. It has no kind of its own:
// periodKind() turns it into Custom, and code that must tell it apart compares the box's index
// with this.
constexpr int kAllYears = 5;

// The ledger and takings charts share these colours, so that money in, money out and what remains
// look the same on both tabs.
const QColor kIncomeColour(0, 128, 128);
const QColor kExpenseColour(220, 60, 60);
const QColor kNetColour(40, 40, 160);

// Plain text, because the labels show stored names and composed texts in which a < must not start
// markup. The object name lets the label be found from outside.
QLabel* figureLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// "1300.5  上期 1000  +30.1%": a figure beside the previous period's.
QString besidePrevious(double now, double before) {
    // With a previous figure of 0 there is no percentage, and the text ends in the dash from
    // changeText: "1300.5  上期 0  —".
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
    // Reached just for a value outside the enum; the switch returns for its three values.
    return {};
}

// Whole figures on the value axis, unless its range is too short for them
// to differ.
void setMoneyLabels(QValueAxis* axis) {
    // Reads the axis's final range, so it must be called after applyNiceNumbers. An axis from 0 to
    // 500 gets whole labels; one from 0 to 4 gets a decimal, as its ticks could otherwise repeat
    // the same whole number.
    axis->setLabelFormat(axis->max() - axis->min() >= 10 ? QStringLiteral("%.0f")
                                                         : QStringLiteral("%.1f"));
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
    // Builds a whole new chart at each call instead of updating the old one, so no bar or axis of
    // an earlier period can remain. The series, the axes and the chart take over the objects added
    // to them, so nothing but the old chart is deleted here.
    auto* chart = new QChart;
    chart->setTitle(title);
    auto* set = new QBarSet(title);
    set->setColor(kIncomeColour);
    set->setLabelColor(Qt::black);
    QStringList categories;
    // Starts at 0, so the bars grow from the axis even when the figures are small.
    double high = 0;
    for (const auto& [name, value] : figures) {
        *set << value;
        categories << name;
        high = std::max(high, value);
    }
    // The cast gives both branches one type, since the lying and the standing series share just
    // their base class.
    QAbstractBarSeries* bars =
        lying ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    // Whole figures, never in exponent form.
    bars->setLabelsPrecision(15);
    // The series has to be in the chart before its axes are attached further down.
    chart->addSeries(bars);
    auto* names = new QBarCategoryAxis;
    names->append(categories);
    // A highest figure of 400 gives a range up to 500. With no figure above 0 the range is 0 to 1,
    // so that it is not empty.
    auto* values = new QValueAxis;
    // Room beyond the longest bar for its figure.
    values->setRange(0, high > 0 ? high * 1.25 : 1);
    values->applyNiceNumbers();
    setMoneyLabels(values);
    // Names and values change sides with the direction of the bars.
    chart->addAxis(names, lying ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, lying ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(names);
    bars->attachAxis(values);
    chart->legend()->hide();
    QChart* old = view->chart();
    view->setChart(chart);
    // setChart hands the previous chart back to the caller, who must delete it. It goes after the
    // exchange, so the view is never left with a deleted chart.
    delete old;
}

QVBoxLayout* pageLayout(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    return v;
}

// Each figure in a row of its own after its name.
template <size_t N>
void addFigureRows(QGridLayout* figures, const std::pair<const char16_t*, QLabel*> (&rows)[N],
                   QWidget* page) {
    int r = 0;
    for (const auto& [text, label] : rows) {
        figures->addWidget(new QLabel(QString::fromUtf16(text), page), r, 0);
        // The row number moves on here, after the name and its figure have both used it.
        figures->addWidget(label, r++, 1);
    }
    // The figures' column takes the spare width, so the names stay close to their figures.
    figures->setColumnStretch(1, 1);
}

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A money column of a report's grid.
template <class T>
RecordColumn<T> moneyColumn(const QString& header, std::function<double(const T&)> value) {
    // The function is copied into the column, which outlives this call.
    return RecordColumn<T>(
        header, [value](const T& t) { return numberText(value(t)); }, kRight);
}

// The same for counts, which are shown as whole numbers without the money formatting.
template <class T>
RecordColumn<T> countColumn(const QString& header, std::function<qint64(const T&)> value) {
    return RecordColumn<T>(
        header, [value](const T& t) { return QString::number(value(t)); }, kRight);
}

// A read-only grid of a report whose rows open what is behind them by a
// double click or Enter.
template <class T>
CursorTableView* reportGrid(const QString& name, RecordTableModel<T>* model, QWidget* parent) {
    CursorTableView* grid = makeRowGrid(name, model, parent);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // At first the columns share the width evenly. fitColumns changes single ones afterwards, so
    // it has to be called after this.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return grid;
}

// Columns as wide as their texts (of the rows in view and a block more);
// the others share the rest.
void fitColumns(QTableView* grid, std::initializer_list<int> columns) {
    // Limits how many rows are measured for a column's width. The models hand out long lists in
    // blocks, and measuring every row would make them read it all.
    grid->horizontalHeader()->setResizeContentsPrecision(RecordTableModelBase::kBlockRows);
    for (int c : columns)
        grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

// Both signals go to the same function, so the mouse and the keyboard cannot come to behave
// differently. The owner is the context of the connections: they end with it, and the function may
// capture it.
void onRowOpened(QObject* owner, CursorTableView* grid,
                 const std::function<void(const QModelIndex&)>& open) {
    QObject::connect(grid, &QTableView::doubleClicked, owner, open);
    QObject::connect(grid, &CursorTableView::rowEntered, owner, open);
}

// Two figures a group as bars and a third as a line over them, on a chart
// that replaces the view's old one; the bar sets, for their double clicks.
struct BarsOverTime {
    QString title;
    // The lists below run parallel to this one: value i of each belongs to group i. A missing
    // value is drawn as 0.
    QStringList groups;
    // Each a name for the legend and a colour.
    std::pair<QString, QColor> first, second, line;
    QVector<double> firstValues, secondValues, lineValues;
};

// The returned bar sets belong to the new chart and live until the next call for the same view.
// Callers must therefore connect to them again after each drawing and not keep the pointers.
std::pair<QBarSet*, QBarSet*> showTimeChart(QChartView* view, const BarsOverTime& c) {
    auto* chart = new QChart;
    chart->setTitle(c.title);
    auto* a = new QBarSet(c.first.first);
    auto* b = new QBarSet(c.second.first);
    a->setColor(c.first.second);
    b->setColor(c.second.second);
    auto* line = new QLineSeries;
    line->setName(c.line.first);
    line->setColor(c.line.second);
    // The lowest and highest value both start at 0, so the zero line is in the picture. The line
    // series alone can push the lower end down, for a group that made a loss.
    double low = 0;
    double high = 0;
    for (int i = 0; i < c.groups.size(); ++i) {
        *a << c.firstValues.value(i);
        *b << c.secondValues.value(i);
        // The category axis centres group i on the value i, so the point stands in the middle of
        // its pair of bars.
        line->append(i, c.lineValues.value(i));
        low = std::min(low, c.lineValues.value(i));
        high = std::max(
            {high, c.firstValues.value(i), c.secondValues.value(i), c.lineValues.value(i)});
    }
    auto* bars = new QBarSeries;
    bars->append(a);
    bars->append(b);
    chart->addSeries(bars);
    chart->addSeries(line);
    auto* x = new QBarCategoryAxis;
    x->append(c.groups);
    // Smaller labels, so that a month of days fits under the bars.
    QFont small = x->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    x->setLabelsFont(small);
    auto* y = new QValueAxis;
    // Income of 500 with a worst net of −200 gives −200 to 500 before rounding to nice numbers.
    // When all is 0 the range becomes 0 to 1, as an empty one could not be drawn to scale.
    y->setRange(low, high > low ? high : low + 1);
    y->applyNiceNumbers();
    setMoneyLabels(y);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Bars and line are attached to the same two axes; otherwise the line would have a scale of
    // its own and not be comparable with the bars.
    for (QAbstractSeries* s :
         {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(line)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
    return {a, b};
}

QString money(qint64 cents) { return numberText(fromCents(cents)); }

// A money figure beside the previous period's when there is one.
QString withPrevious(qint64 now, const std::optional<qint64>& before) {
    return before ? besidePrevious(fromCents(now), fromCents(*before)) : money(now);
}

// The counterpart of withPrevious for counts: 12 now and 10 before give "12  上期 10  +20%".
QString countWithPrevious(qint64 now, const std::optional<qint64>& before) {
    const QString n = QString::number(now);
    return before ? n + QStringLiteral("  上期 ") + QString::number(*before) +
                        QStringLiteral("  ") + changeText(double(now), double(*before))
                  : n;
}

// Without a value the cell stays empty, so that it does not read as 0 days.
QString daysText(const std::optional<double>& days) {
    return days ? QString::number(*days, 'f', 1) : QString();
}

}  // namespace

// Opens on this month. The period is applied by hand because the box's activated signal comes from
// the user's choices, not from setCurrentIndex.
ReportsWindow::ReportsWindow(AppContext& ctx, Session& session, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      session_(session),
      openers_(ctx.services<ReportOpeners>(session)) {
    setObjectName(QStringLiteral("经营报表"));
    setWindowTitle(QStringLiteral("经营报表"));
    resize(980, 720);
    buildUi();
    periodBox_->setCurrentIndex(int(PeriodKind::Month));
    periodChosen();
}

// Creates the controls and connects them last, so that filling the boxes and adding the tabs
// starts no reading before the window is complete.
void ReportsWindow::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);

    auto* choose = new QHBoxLayout;
    periodBox_ = new QComboBox(this);
    periodBox_->setObjectName(QStringLiteral("组合框_报表期间"));
    // The entries must keep the order of PeriodKind, as periodKind() casts the index to it.
    for (const char16_t* p : kPeriods) periodBox_->addItem(QString::fromUtf16(p));
    from_ = namedDateEdit(QStringLiteral("日期_报表从"), ctx_.today(), this);
    to_ = namedDateEdit(QStringLiteral("日期_报表到"), ctx_.today(), this);
    granularity_ = new QComboBox(this);
    granularity_->setObjectName(QStringLiteral("组合框_报表分组"));
    // In the order of Granularity: the index is cast to the enum when reading, and the enum to the
    // index when a grouping is suggested.
    granularity_->addItems(
        {QStringLiteral("按日"), QStringLiteral("按月"), QStringLiteral("按年")});
    auto* show = namedButton(QStringLiteral("按钮_报表查询"), QStringLiteral("查询"), this);
    // Enter in the date boxes reads the period typed.
    show->setDefault(true);
    choose->addWidget(new QLabel(QStringLiteral("期间"), this));
    choose->addWidget(periodBox_);
    choose->addWidget(new QLabel(QStringLiteral("从"), this));
    choose->addWidget(from_);
    choose->addWidget(new QLabel(QStringLiteral("到"), this));
    choose->addWidget(to_);
    choose->addWidget(granularity_);
    choose->addWidget(show);
    choose->addStretch(1);
    root->addLayout(choose);

    // The pages must be added in the order of the Tab values, since loadTab, shownTable,
    // shownSummaryHtml and shownChart cast the tab's index to Tab.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("报表页"));
    tabs_->addTab(buildLedger(tabs_), QStringLiteral("收支（账）"));
    tabs_->addTab(buildTakings(tabs_), QStringLiteral("营业额"));
    tabs_->addTab(buildRepairs(tabs_), QStringLiteral("维修"));
    tabs_->addTab(buildProfits(tabs_), QStringLiteral("单台利润"));
    tabs_->addTab(buildStaff(tabs_), QStringLiteral("技术员"));
    tabs_->addTab(buildParts(tabs_), QStringLiteral("配件"));
    root->addWidget(tabs_, 1);

    auto* buttons = new QHBoxLayout;
    auto* print = namedButton(QStringLiteral("按钮_报表打印"), QStringLiteral("打印"), this);
    auto* pdf = namedButton(QStringLiteral("按钮_报表PDF"), QStringLiteral("保存PDF"), this);
    auto* close = namedButton(QStringLiteral("按钮_报表关闭"), QStringLiteral("关闭"), this);
    buttons->addWidget(print);
    buttons->addWidget(pdf);
    buttons->addWidget(new ExportButton(
        ctx_, QStringLiteral("经营报表"),
        // The main table of the tab shown, its figures as numbers.
        [this]() -> std::unique_ptr<ExportSource> {
            // Asked at the time of the export, so it is the tab shown then that counts. The cast
            // holds because the grids shownTable returns are built on record models.
            const auto [grid, kinds] = shownTable();
            return gridExportSource(*static_cast<const RecordTableModelBase*>(grid->model()),
                                    kinds);
        },
        this));
    buttons->addStretch(1);
    buttons->addWidget(close);
    root->addLayout(buttons);

    // Reacts to the clerk's choice alone. The same box is set by code in the constructor without
    // starting a second reading.
    connect(periodBox_, &QComboBox::activated, this, &ReportsWindow::periodChosen);
    // New custom dates group as their length suggests, until the clerk
    // chooses another grouping.
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // Just for a custom period: periodChosen sets these dates itself for the other kinds,
            // and the grouping along with them. Changing a date suggests a grouping but reads
            // nothing until 查询 is pressed.
            if (periodBox_->currentIndex() == int(PeriodKind::Custom))
                granularity_->setCurrentIndex(int(naturalGranularity(chosenPeriod())));
        });
    connect(show, &QPushButton::clicked, this, &ReportsWindow::refresh);
    // Regrouping goes through a full refresh, since both the ledger and the takings are read by
    // group.
    connect(granularity_, &QComboBox::activated, this, &ReportsWindow::refresh);
    // Connected after the pages are in, because adding the first page already changes the current
    // tab and would start a reading with no period set.
    connect(tabs_, &QTabWidget::currentChanged, this, &ReportsWindow::loadTab);
    connect(print, &QPushButton::clicked, this, &ReportsWindow::print);
    connect(pdf, &QPushButton::clicked, this, &ReportsWindow::askPdf);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates the ledger page empty; loadLedger fills it. A row of the table and a bar of the chart
// both lead to openLedgerGroup, as the rows and the bars follow the same groups.
QWidget* ReportsWindow::buildLedger(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = pageLayout(page);
    // The figures beside the income by kind, the chart over time below them
    // at the window's width, so that 31 days fit, then the table.
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    periodText_ = figureLabel(QStringLiteral("标_报表期间"), page);
    left->addWidget(periodText_);
    auto* figures = new QGridLayout;
    income_ = figureLabel(QStringLiteral("标_报表收入"), page);
    expense_ = figureLabel(QStringLiteral("标_报表支出"), page);
    net_ = figureLabel(QStringLiteral("标_报表纯利润"), page);
    const std::pair<const char16_t*, QLabel*> rows[] = {
        {u"收入", income_}, {u"支出", expense_}, {u"纯利润", net_}};
    addFigureRows(figures, rows, page);
    left->addLayout(figures);
    auto* note =
        new QLabel(QStringLiteral("按日常收支计算：取机和销售记的是利润（工时费加配件差价），"
                                  "不是客户所付金额；客户所付见“营业额”。"),
                   page);
    note->setWordWrap(true);
    left->addWidget(note);
    left->addStretch(1);
    // The figures and the income chart share the width 3 to 2.
    top->addLayout(left, 3);
    incomeChart_ = chartView(QStringLiteral("图_收入构成"), page);
    top->addWidget(incomeChart_, 2);
    v->addLayout(top, 2);
    ledgerChart_ = chartView(QStringLiteral("图_收支"), page);
    v->addWidget(ledgerChart_, 3);

    model_ = new RecordTableModel<LedgerGroup>(this);
    using C = RecordColumn<LedgerGroup>;
    // The date column reads the grouping from report_ when a cell is shown, so report_ must be set
    // before the model gets its rows. The order of the columns is repeated in shownTable.
    model_->setColumns({
        C(QStringLiteral("日期"),
          [this](const LedgerGroup& g) { return groupLabel(g.start, report_.granularity); }),
        moneyColumn<LedgerGroup>(QStringLiteral("收入"),
                                 [](const LedgerGroup& g) { return g.totals.income; }),
        moneyColumn<LedgerGroup>(QStringLiteral("支出"),
                                 [](const LedgerGroup& g) { return g.totals.expense; }),
        moneyColumn<LedgerGroup>(QStringLiteral("纯利润"),
                                 [](const LedgerGroup& g) { return g.totals.net(); }),
    });
    grid_ = reportGrid(QStringLiteral("表格_收支"), model_, page);
    v->addWidget(grid_, 2);
    // The row number serves as the group's index, which holds as long as the rows stay in the
    // order of report_.groups.
    onRowOpened(this, grid_, [this](const QModelIndex& index) { openLedgerGroup(index.row()); });
    return page;
}

// Creates the takings page: figures, chart, the reconciliation sentence, then the differences
// beside the sales documents. showTakings fills it.
QWidget* ReportsWindow::buildTakings(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = pageLayout(page);
    auto* figures = new QGridLayout;
    takingsCharged_ = figureLabel(QStringLiteral("标_营业额收款"), page);
    takingsCost_ = figureLabel(QStringLiteral("标_营业额配件成本"), page);
    takingsMargin_ = figureLabel(QStringLiteral("标_营业额毛利"), page);
    takingsFigures_ = figureLabel(QStringLiteral("标_营业额构成"), page);
    const std::pair<const char16_t*, QLabel*> rows[] = {{u"客户所付", takingsCharged_},
                                                        {u"配件成本", takingsCost_},
                                                        {u"毛利", takingsMargin_},
                                                        {u"其中", takingsFigures_}};
    addFigureRows(figures, rows, page);
    v->addLayout(figures);
    auto* note =
        new QLabel(QStringLiteral("营业额按客户所付计算：本期取机业务的合计和本期销售单据的总价，"
                                  "与钱箱相符；配件成本按进货价乘数量。"),
                   page);
    note->setWordWrap(true);
    v->addWidget(note);
    // The chart at the window's width, so that 31 days fit, and under it the
    // reconciliation with the ledger.
    takingsChart_ = chartView(QStringLiteral("图_营业额"), page);
    v->addWidget(takingsChart_, 3);
    reconciliation_ = figureLabel(QStringLiteral("标_营业额对账"), page);
    reconciliation_->setWordWrap(true);
    v->addWidget(reconciliation_);

    using D = RecordColumn<TakingsDifference>;
    differencesModel_ = new RecordTableModel<TakingsDifference>(this);
    differencesModel_->setColumns({
        D(QStringLiteral("来源"),
          [](const TakingsDifference& d) {
              return d.source == TakingsDifference::Source::Job ? QStringLiteral("取机")
                                                                : QStringLiteral("销售");
          }),
        D(QStringLiteral("编号"),
          [](const TakingsDifference& d) {
              // Documents show their number as stored, and an empty number stays empty. For jobs
              // the bare number gets its usual form; text that is not a number is shown as it
              // stands, since the ledger may hold anything there.
              if (d.source == TakingsDifference::Source::Sale || d.number.isEmpty())
                  return d.number;
              bool ok = false;
              const qint64 n = d.number.toLongLong(&ok);
              return ok ? jobNumberText(n) : d.number;
          }),
        D(QStringLiteral("说明"), [](const TakingsDifference& d) { return d.text; }),
        moneyColumn<TakingsDifference>(
            QStringLiteral("相差"), [](const TakingsDifference& d) { return fromCents(d.cents); }),
    });
    differencesGrid_ = reportGrid(QStringLiteral("表格_营业额差异"), differencesModel_, page);
    // The explanation, column 2, is left out so that it gets the remaining width.
    fitColumns(differencesGrid_, {0, 1, 3});
    onRowOpened(this, differencesGrid_,
                [this](const QModelIndex& index) { openDifference(index.row()); });

    using S = RecordColumn<SaleTakings>;
    salesModel_ = new RecordTableModel<SaleTakings>(this);
    // The charge and cost columns are before returns, while the margin is after them. A document
    // charged 100 with parts of 60, of which 50 was paid back for parts of 30, shows a margin of
    // 20, not 40.
    salesModel_->setColumns({
        S(QStringLiteral("单据编号"), [](const SaleTakings& s) { return s.number; }),
        S(QStringLiteral("日期"), [](const SaleTakings& s) { return dateText(s.date); }),
        S(QStringLiteral("经手人"), [](const SaleTakings& s) { return s.handler; }),
        S(QStringLiteral("客户"), [](const SaleTakings& s) { return s.customer; }),
        moneyColumn<SaleTakings>(QStringLiteral("总价"),
                                 [](const SaleTakings& s) { return s.charged.value(); }),
        moneyColumn<SaleTakings>(QStringLiteral("配件成本"),
                                 [](const SaleTakings& s) { return s.partsCost.value(); }),
        moneyColumn<SaleTakings>(QStringLiteral("退货"),
                                 [](const SaleTakings& s) { return s.returned.value(); }),
        moneyColumn<SaleTakings>(
            QStringLiteral("毛利"),
            [](const SaleTakings& s) { return fromCents(s.netChargedCents() - s.netCostCents()); }),
        S(QStringLiteral("结账"),
          [](const SaleTakings& s) {
              return s.onCredit ? QStringLiteral("赊账") : QStringLiteral("已结账");
          }),
    });
    salesGrid_ = reportGrid(QStringLiteral("表格_营业额销售"), salesModel_, page);
    fitColumns(salesGrid_, {0, 1, 4, 5, 6, 7, 8});
    onRowOpened(this, salesGrid_, [this](const QModelIndex& index) {
        // There may be no record at the row, so the pointer is tested before use.
        const SaleTakings* s = salesModel_->record(index.row());
        if (s && openers_.openSale) openers_.openSale(s->number);
    });

    auto* tables = new QHBoxLayout;
    // The two tables get the same make-up, a title over the grid, and half the width each.
    const std::pair<const char16_t*, CursorTableView*> boxes[] = {
        {u"对不上的业务和单据（双击打开）", differencesGrid_}, {u"本期销售单据", salesGrid_}};
    for (const auto& [title, grid] : boxes) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf16(title), page));
        box->addWidget(grid);
        tables->addLayout(box, 1);
    }
    v->addLayout(tables, 3);
    return page;
}

// Creates the repairs page: counts with a button to the jobs behind them, the chart of states, the
// slowest jobs and the most frequent machines and brands. loadRepairs and showRepairs fill it.
QWidget* ReportsWindow::buildRepairs(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = pageLayout(page);
    auto* top = new QHBoxLayout;
    auto* figures = new QGridLayout;
    received_ = figureLabel(QStringLiteral("标_报表接修"), page);
    finished_ = figureLabel(QStringLiteral("标_报表完工"), page);
    pickedUp_ = figureLabel(QStringLiteral("标_报表取机"), page);
    turnaround_ = figureLabel(QStringLiteral("标_报表周转"), page);
    waiting_ = figureLabel(QStringLiteral("标_报表待取"), page);
    auto* receivedRows =
        namedButton(QStringLiteral("按钮_报表接修明细"), QStringLiteral("明细"), page);
    auto* finishedRows =
        namedButton(QStringLiteral("按钮_报表完工明细"), QStringLiteral("明细"), page);
    auto* pickedRows =
        namedButton(QStringLiteral("按钮_报表取机明细"), QStringLiteral("明细"), page);
    figures->addWidget(new QLabel(QStringLiteral("接修"), page), 0, 0);
    figures->addWidget(received_, 0, 1);
    figures->addWidget(receivedRows, 0, 2);
    figures->addWidget(new QLabel(QStringLiteral("完工"), page), 1, 0);
    figures->addWidget(finished_, 1, 1);
    figures->addWidget(finishedRows, 1, 2);
    figures->addWidget(new QLabel(QStringLiteral("取机"), page), 2, 0);
    figures->addWidget(pickedUp_, 2, 1);
    figures->addWidget(pickedRows, 2, 2);
    figures->addWidget(new QLabel(QStringLiteral("接修到取机"), page), 3, 0);
    // Spans the button's column too, as this row and the next have no list to open.
    figures->addWidget(turnaround_, 3, 1, 1, 2);
    figures->addWidget(new QLabel(QStringLiteral("完工待取"), page), 4, 0);
    figures->addWidget(waiting_, 4, 1, 1, 2);
    figures->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(figures);
    left->addStretch(1);
    top->addLayout(left, 3);
    statusChart_ = chartView(QStringLiteral("图_维修状态"), page);
    top->addWidget(statusChart_, 2);
    v->addLayout(top, 2);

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
    slowGrid_ = reportGrid(QStringLiteral("表格_最慢"), slowModel_, page);
    fitColumns(slowGrid_, {0, 3, 4, 5});
    slowBox->addWidget(slowGrid_);
    tables->addLayout(slowBox, 3);
    using N = RecordColumn<CountedName>;
    // Machines and brands are both names with a count, so one set of columns serves both and just
    // the heading differs.
    const auto countColumns = [&](const QString& header) {
        return QVector<N>{
            N(header, [](const CountedName& c) { return c.name; }),
            N(
                QStringLiteral("台数"),
                [](const CountedName& c) { return QString::number(c.count); }, kRight)};
    };
    // Holds the addresses of the member pointers, so that the loop can create the models and store
    // them in the window.
    const std::pair<const char16_t*, RecordTableModel<CountedName>**> tops[] = {
        {u"机器", &machinesModel_}, {u"品牌", &brandsModel_}};
    for (const auto& [header, model] : tops) {
        *model = new RecordTableModel<CountedName>(this);
        (*model)->setColumns(countColumns(QString::fromUtf16(header)));
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QStringLiteral("接修最多的") + QString::fromUtf16(header), page));
        // These grids open nothing, so no row handler is connected. The name column takes the
        // width that the narrow count leaves.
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
    // Uses the period stored with the report shown, not period_. After a failed reading the old
    // counts are still on the page, and the list opened then matches them.
    connect(receivedRows, &QPushButton::clicked, this, [this, openJobs] {
        openJobs(JobListRequest::receivedBetween(repairs_.period.first, repairs_.period.last));
    });
    connect(finishedRows, &QPushButton::clicked, this, [this, openJobs] {
        openJobs(JobListRequest::finishedBetween(repairs_.period.first, repairs_.period.last));
    });
    connect(pickedRows, &QPushButton::clicked, this, [this, openJobs] {
        openJobs(JobListRequest::pickedUpBetween(repairs_.period.first, repairs_.period.last));
    });
    // openJobs is captured by value, as these local functions are gone once the page is built.
    const auto openSlow = [this, openJobs](const QModelIndex& index) {
        if (const JobTurnaround* t = slowModel_->record(index.row()))
            openJobs(JobListRequest::job(t->number));
    };
    onRowOpened(this, slowGrid_, openSlow);
    return page;
}

// Fills the page from a report. The previous report is used for the three counts alone; turnaround
// and waiting time stand without a comparison.
void ReportsWindow::showRepairs(const RepairReport& now,
                                const std::optional<RepairReport>& before) {
    // Takes the figure as a pointer to member, so the same field is read from both reports and the
    // two cannot be mixed up.
    const auto count = [&](QLabel* label, qint64 RepairReport::*figure) {
        label->setText(countWithPrevious(
            now.*figure, before ? std::optional<qint64>((*before).*figure) : std::nullopt));
    };
    count(received_, &RepairReport::received);
    count(finished_, &RepairReport::finished);
    count(pickedUp_, &RepairReport::pickedUp);
    // Without an average there were no pickups to measure, and the text says so instead of showing
    // 0 days. The median is read just when the average exists.
    turnaround_->setText(now.averageDays
                             ? QStringLiteral("平均 %1 天，中位 %2 天")
                                   .arg(QString::number(*now.averageDays, 'f', 1),
                                        QString::number(now.medianDays.value_or(0), 'f', 1))
                             : QStringLiteral("本期没有取机"));
    // State 3 is the repaired machine not yet picked up, whose count goes with the average waiting
    // time.
    waiting_->setText(now.waitingDays ? QStringLiteral("%1 台已修好未取，平均已等 %2 天")
                                            .arg(now.byStatus[3])
                                            .arg(QString::number(*now.waitingDays, 'f', 1))
                                      : QStringLiteral("没有修好未取的机器"));
    // The second argument gives each record its key: the job number here, the name for machines
    // and brands.
    slowModel_->setRecords(now.slowest, [](const JobTurnaround& t) { return QVariant(t.number); });
    const auto byName = [](const CountedName& c) { return QVariant(c.name); };
    machinesModel_->setRecords(now.machines, byName);
    brandsModel_->setRecords(now.brands, byName);
    // Draws from repairs_, not from the argument, so the caller must have stored the report first,
    // as loadRepairs does.
    drawStatusChart();
}

void ReportsWindow::drawStatusChart() {
    QVector<std::pair<QString, double>> bars;
    // A state's code is its index in byStatus, and jobStatusText turns the same code into its
    // name.
    for (int st = 0; st < int(repairs_.byStatus.size()); ++st)
        bars.push_back({jobStatusText(st), double(repairs_.byStatus[size_t(st)])});
    // Lying bars, so that the states' names stand whole beside them.
    showFigureChart(statusChart_, QStringLiteral("现有业务的状态"), bars, true);
}

// Creates the page of single jobs: a line of totals over a table that sorts by a click on a
// heading.
QWidget* ReportsWindow::buildProfits(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = pageLayout(page);
    profitTotals_ = figureLabel(QStringLiteral("标_单台合计"), page);
    v->addWidget(profitTotals_);
    using P = RecordColumn<JobProfit>;
    profitModel_ = new RecordTableModel<JobProfit>(this);
    // The order is relied on elsewhere: sortProfits switches on the column number and treats those
    // from 4 on as money, and shownTable lists a cell kind for each.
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
    profitGrid_ = reportGrid(QStringLiteral("表格_单台利润"), profitModel_, page);
    // Sorting is done by sortProfits and not by the view, because the model at first holds a
    // source that reads jobs as they are shown and has not got them all.
    profitGrid_->horizontalHeader()->setSectionsClickable(true);
    v->addWidget(profitGrid_, 1);
    connect(profitGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ReportsWindow::sortProfits);
    const auto openJob = [this](const QModelIndex& index) {
        const JobProfit* p = profitModel_->record(index.row());
        if (p && openers_.openJobs) openers_.openJobs(JobListRequest::job(p->number));
    };
    onRowOpened(this, profitGrid_, openJob);
    return page;
}

// Creates the staff page: technicians above, sales handlers below. Both tables mix figures from
// the jobs or documents with figures from the ledger, which is what the note at the top tells the
// clerk.
QWidget* ReportsWindow::buildStaff(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = pageLayout(page);
    auto* note = new QLabel(
        QStringLiteral(
            "完工按修好的那天计（已取机的按取机那天）；取机台数、收费和配件成本是本期取机的"
            "业务；维修收入和提成取自日常收支中记在其名下的行，提成按软件设置的比例。"
            "双击一行列出其完工的业务，双击收入或提成列出其收支行。"),
        page);
    note->setWordWrap(true);
    v->addWidget(note);
    using T = RecordColumn<TechnicianFigures>;
    using F = TechnicianFigures;
    technicianModel_ = new RecordTableModel<TechnicianFigures>(this);
    // The previous pickups and their change share one cell: 6 pickups after 5 show as "5（+20%）".
    // The row handler depends on the two ledger columns standing last, at 8 and 9.
    technicianModel_->setColumns({
        T(QStringLiteral("技术员"),
          [](const F& t) { return t.name.isEmpty() ? QStringLiteral("（未填）") : t.name; }),
        countColumn<F>(QStringLiteral("完工台数"), [](const F& t) { return t.finished; }),
        countColumn<F>(QStringLiteral("取机台数"), [](const F& t) { return t.jobs; }),
        T(
            QStringLiteral("上期取机"),
            [](const F& t) {
                return QString::number(t.jobsBefore) + QStringLiteral("（") +
                       changeText(double(t.jobs), double(t.jobsBefore)) + QStringLiteral("）");
            },
            kRight),
        moneyColumn<F>(QStringLiteral("收费"), [](const F& t) { return t.charged.value(); }),
        moneyColumn<F>(QStringLiteral("配件成本"), [](const F& t) { return t.partsCost.value(); }),
        moneyColumn<F>(QStringLiteral("毛利"), [](const F& t) { return t.profit(); }),
        T(
            QStringLiteral("平均天数"), [](const F& t) { return daysText(t.averageDays); }, kRight),
        moneyColumn<F>(QStringLiteral("维修收入(账)"),
                       [](const F& t) { return t.repairIncome.income.value(); }),
        moneyColumn<F>(QStringLiteral("提成"), [](const F& t) { return t.commission; }),
    });
    technicianGrid_ = reportGrid(QStringLiteral("表格_技术员"), technicianModel_, page);
    v->addWidget(new QLabel(QStringLiteral("技术员"), page));
    v->addWidget(technicianGrid_, 3);
    onRowOpened(this, technicianGrid_, [this](const QModelIndex& index) {
        const TechnicianFigures* t = technicianModel_->record(index.row());
        if (!t) return;
        // Columns 8 and 9, income and commission, come from the ledger and open its rows; a double
        // click further left opens the finished jobs. The request gets the name as stored, not the
        // placeholder shown for an empty one.
        if (index.column() >= 8) {
            if (openers_.openLedgerRows)
                openers_.openLedgerRows(
                    LedgerListRequest::employeeRowsBetween(t->name, period_.first, period_.last));
        } else if (openers_.openJobs) {
            openers_.openJobs(
                JobListRequest::finishedBetween(period_.first, period_.last, t->name));
        }
    });

    using H = HandlerFigures;
    // A row here opens the ledger rows whatever the column, as no list of a handler's documents is
    // among the hooks.
    handlerModel_ = new RecordTableModel<HandlerFigures>(this);
    handlerModel_->setColumns({
        RecordColumn<H>(
            QStringLiteral("经手人"),
            [](const H& h) { return h.name.isEmpty() ? QStringLiteral("（未填）") : h.name; }),
        countColumn<H>(QStringLiteral("销售单数"), [](const H& h) { return h.documents; }),
        moneyColumn<H>(QStringLiteral("收款"), [](const H& h) { return h.charged.value(); }),
        moneyColumn<H>(QStringLiteral("配件成本"), [](const H& h) { return h.partsCost.value(); }),
        moneyColumn<H>(QStringLiteral("毛利"), [](const H& h) { return h.profit(); }),
        moneyColumn<H>(QStringLiteral("销售收入(账)"),
                       [](const H& h) { return h.salesIncome.income.value(); }),
        moneyColumn<H>(QStringLiteral("提成"), [](const H& h) { return h.commission; }),
    });
    handlerGrid_ = reportGrid(QStringLiteral("表格_经手人"), handlerModel_, page);
    v->addWidget(new QLabel(QStringLiteral("销售经手人（双击列出其收支行）"), page));
    v->addWidget(handlerGrid_, 2);
    onRowOpened(this, handlerGrid_, [this](const QModelIndex& index) {
        const HandlerFigures* h = handlerModel_->record(index.row());
        if (h && openers_.openLedgerRows)
            openers_.openLedgerRows(
                LedgerListRequest::employeeRowsBetween(h->name, period_.first, period_.last));
    });
    return page;
}

// Creates the parts page: a summary line over two tables of the same columns, one ranked by
// quantity and one by amount.
QWidget* ReportsWindow::buildParts(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* v = pageLayout(page);
    partsFigures_ = figureLabel(QStringLiteral("标_配件汇总"), page);
    partsFigures_->setWordWrap(true);
    v->addWidget(partsFigures_);
    using P = PartFigure;
    const auto quantity = [](double q) { return numberText(q); };
    const QVector<RecordColumn<P>> columns{
        RecordColumn<P>(QStringLiteral("配件编号"),
                        [](const P& p) {
                            // A part without a number, which is 0 or less here, gets an empty
                            // cell.
                            return p.number > 0 ? shownNumber(NumberSeries::Part, p.number)
                                                : QString();
                        }),
        RecordColumn<P>(QStringLiteral("名称"), [](const P& p) { return p.name; }),
        RecordColumn<P>(QStringLiteral("型号"), [](const P& p) { return p.model; }),
        RecordColumn<P>(
            QStringLiteral("维修用量"),
            [quantity](const P& p) { return quantity(p.repairQuantity); }, kRight),
        RecordColumn<P>(
            QStringLiteral("销售数量"), [quantity](const P& p) { return quantity(p.saleQuantity); },
            kRight),
        RecordColumn<P>(
            QStringLiteral("合计数量"), [quantity](const P& p) { return quantity(p.quantity()); },
            kRight),
        moneyColumn<P>(QStringLiteral("金额"), [](const P& p) { return p.charged.value(); }),
        moneyColumn<P>(QStringLiteral("成本"), [](const P& p) { return p.partsCost.value(); }),
    };
    auto* tables = new QHBoxLayout;
    // As for machines and brands, the addresses of the members are listed so that the loop creates
    // both the model and its grid.
    const std::tuple<const char16_t*, const char16_t*, RecordTableModel<P>**, CursorTableView**>
        grids[] = {{u"用量最多的20种", u"表格_配件数量", &partsByQuantity_, &partsGrid_},
                   {u"金额最高的20种", u"表格_配件金额", &partsByValue_, &partsValueGrid_}};
    for (const auto& [title, name, model, grid] : grids) {
        *model = new RecordTableModel<P>(this);
        (*model)->setColumns(columns);
        *grid = reportGrid(QString::fromUtf16(name), *model, page);
        // Columns 1 and 2, name and model, are left to share the remaining width.
        fitColumns(*grid, {0, 3, 4, 5, 6, 7});
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf16(title), page));
        box->addWidget(*grid);
        tables->addLayout(box, 1);
    }
    v->addLayout(tables, 1);
    return page;
}

// Turns the box's index into a kind. Both 全部 (5) and no selection (−1) become Custom, so the dates
// in the boxes then decide the period.
PeriodKind ReportsWindow::periodKind() const {
    const int i = periodBox_->currentIndex();
    return i >= 0 && i < kAllYears ? PeriodKind(i) : PeriodKind::Custom;
}

// The dates of the boxes matter for a custom period; for the other kinds the period is worked out
// around today.
ReportPeriod ReportsWindow::chosenPeriod() const {
    return ReportPeriod::of(periodKind(), ctx_.today(), from_->date(), to_->date());
}

// Applies the choice in the period box: sets the dates and the grouping that go with it, lets the
// dates be edited for a custom period only, and reads.
void ReportsWindow::periodChosen() {
    if (periodBox_->currentIndex() == kAllYears) {
        // Every year the ledger has rows of, by year.
        const Result<std::optional<ReportPeriod>> span = ledgerSpan(session_.db());
        // Returns before anything is changed, so the figures of the last period stay on the page.
        if (!span) {
            ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
            return;
        }
        // An empty ledger has no span; today stands in for it, which makes the period the current
        // year.
        const ReportPeriod all = span->value_or(ReportPeriod{ctx_.today(), ctx_.today()});
        // Widened to whole years: rows from 2009-03-05 to 2011-02-17 give 2009-01-01 to
        // 2011-12-31. The boxes must be set before refresh, which reads the period of 全部 from
        // them.
        from_->setDate(QDate(all.first.year(), 1, 1));
        to_->setDate(QDate(all.last.year(), 12, 31));
        granularity_->setCurrentIndex(int(Granularity::Year));
    } else if (periodKind() != PeriodKind::Custom) {
        // Worked out once and then written to the boxes, so the clerk sees which days a choice
        // such as 本周 stands for.
        const ReportPeriod p = chosenPeriod();
        from_->setDate(p.first);
        to_->setDate(p.last);
        granularity_->setCurrentIndex(int(naturalGranularity(p)));
    }
    // On a change to a custom period the dates of the last choice stay in the boxes as a starting
    // point.
    const bool custom = periodBox_->currentIndex() == int(PeriodKind::Custom);
    from_->setEnabled(custom);
    to_->setEnabled(custom);
    refresh();
}

void ReportsWindow::refresh() {
    // Fixed here for all the tabs, so a tab opened later shows the same days as the first, even if
    // the date boxes have been edited since. The period before has the same kind: for the five
    // days 2011-02-10 to 2011-02-14 it is 2011-02-05 to 2011-02-09. For 全部 it is left invalid,
    // which the load functions test before they compare.
    period_ = chosenPeriod();
    // Every year has nothing before it to compare with.
    earlier_ =
        periodBox_->currentIndex() != kAllYears ? period_.previous(periodKind()) : ReportPeriod{};
    // Marks the tabs as unread and reads the one in view. The others are read when they are
    // opened, which spares queries for pages nobody looks at.
    loaded_.fill(false);
    // The full job list belongs to the old period and must be read again before the next sorting.
    profitsRead_ = false;
    loadTab(tabs_->currentIndex());
}

// Reads a tab once for each refresh. It is called from refresh and whenever the clerk changes the
// tab.
void ReportsWindow::loadTab(int tab) {
    // The index can be −1 when there is no current tab, and it is used to address loaded_, so the
    // range is tested first.
    if (tab < 0 || tab >= TabCount || loaded_[size_t(tab)]) return;
    bool read = false;
    switch (Tab(tab)) {
        case LedgerTab:
            read = loadLedger();
            break;
        case TakingsTab:
            read = loadTakings();
            break;
        case RepairsTab:
            read = loadRepairs();
            break;
        case ProfitsTab:
            read = loadProfits();
            break;
        case StaffTab:
            read = loadStaff();
            break;
        case PartsTab:
            read = loadParts();
            break;
        case TabCount:
            break;
    }
    // A failed reading leaves the tab unread, so turning to it again makes a new attempt.
    loaded_[size_t(tab)] = read;
    if (!read) ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
}

// Reads the period's jobs in full on the first sorting and keeps them for the next ones. On
// failure the flag stays false, so the old list is not taken for the new period's.
bool ReportsWindow::readProfits() {
    if (profitsRead_) return true;
    const Result<QVector<JobProfit>> now = readJobProfits(session_.db(), period_);
    if (!now) return false;
    profits_ = *now;
    profitsRead_ = true;
    return true;
}

bool ReportsWindow::loadLedger() {
    // No selection gives −1, which is raised to 0 and so groups by day.
    const Granularity g = Granularity(std::max(0, granularity_->currentIndex()));
    const Result<LedgerReport> report = readLedgerReport(session_.db(), period_, g);
    // Of the earlier period just the totals are used, so the coarsest grouping will do.
    const Result<LedgerReport> before =
        readLedgerReport(session_.db(), earlier_, Granularity::Year);
    if (!report || !before) {
        // The report is emptied along with the table, so that no bar of the old chart opens rows:
        // openLedgerGroup then finds no group at any index.
        report_ = LedgerReport{};
        model_->clearRows();
        return false;
    }
    // Set before setRecords, because the date column takes its format from it.
    report_ = *report;
    const bool compared = earlier_.isValid();
    periodText_->setText(QStringLiteral("期间 ") + period_.text() +
                         (compared ? QStringLiteral("　上期 ") + earlier_.text() : QString()));
    showSummary(report_.totals,
                compared ? std::optional<LedgerTotals>(before->totals) : std::nullopt);
    // A group's first day is unique within the report and serves as the row's key.
    model_->setRecords(report_.groups, [](const LedgerGroup& g) { return QVariant(g.start); });
    drawLedgerChart();
    drawIncomeChart();
    return true;
}

// Clears the report and both tables before reading, so a failure on the way leaves them empty
// rather than with another period's rows.
bool ReportsWindow::loadTakings() {
    const Granularity g = Granularity(std::max(0, granularity_->currentIndex()));
    takings_ = TakingsReport{};
    differencesModel_->clearRows();
    salesModel_->clearRows();
    const Result<TakingsReport> now = readTakings(session_.db(), period_, g);
    if (!now) return false;
    std::optional<TakingsReport> before;
    // An invalid earlier period is not read at all, and the figures then stand without a
    // comparison.
    if (earlier_.isValid()) {
        const Result<TakingsReport> read = readTakings(session_.db(), earlier_, Granularity::Year);
        if (!read) return false;
        before = *read;
    }
    // Stored once both periods have been read, and before showTakings, which draws from takings_.
    takings_ = *now;
    showTakings(before);
    return true;
}

// The previous period needs its counts only, so the shorter reading is used for it. On failure
// repairs_ is kept, in step with the labels still on the page.
bool ReportsWindow::loadRepairs() {
    const Result<RepairReport> now = readRepairReport(session_.db(), period_);
    const Result<RepairReport> before = readRepairCounts(session_.db(), earlier_);
    if (!now || !before) {
        slowModel_->clearRows();
        return false;
    }
    repairs_ = *now;
    showRepairs(repairs_, earlier_.isValid() ? std::optional<RepairReport>(*before) : std::nullopt);
    return true;
}

bool ReportsWindow::loadProfits() {
    // The totals from the pickups' day sums, the jobs read as they are shown.
    const Result<PickupTotals> totals = readPickupTotals(session_.db(), period_);
    // Read for an invalid earlier period as well; the result is then left out when the totals are
    // shown.
    const Result<PickupTotals> before = readPickupTotals(session_.db(), earlier_);
    const Result<std::shared_ptr<JobProfitSource>> jobs = listJobProfits(session_.db(), period_);
    if (!totals || !before || !jobs) {
        profitModel_->clearRows();
        return false;
    }
    // Also resets the sorting, which fits the next line: the new source has its own order, and no
    // heading may claim another.
    showProfits(*totals, earlier_.isValid() ? std::optional<PickupTotals>(*before) : std::nullopt);
    profitModel_->setSource(*jobs);
    return true;
}

// Fills both staff tables, which are cleared first so that they stay empty if one of the readings
// fails.
bool ReportsWindow::loadStaff() {
    technicianModel_->clearRows();
    handlerModel_->clearRows();
    const PaySettings& pay = session_.pay;
    // A commission that is switched off counts with a rate of 0, so its column shows 0 whatever
    // rate is stored.
    const CommissionRates rates{pay.repairCommission() ? pay.repairRate() : 0.0,
                                pay.salesCommission() ? pay.salesRate() : 0.0};
    const Result<QVector<TechnicianFigures>> technicians =
        readTechnicianFigures(session_.db(), period_, rates, earlier_);
    if (!technicians) return false;
    // The handlers' documents are the takings' sales of the period.
    QVector<SaleTakings> sales = takings_.sales;
    // loaded_ tells whether takings_ belongs to the current period. If that tab was not opened
    // since the last refresh, the takings are read here, grouped by year because just the sales
    // are needed. They are not stored, so the tab still does its own reading.
    if (!loaded_[TakingsTab]) {
        const Result<TakingsReport> takings =
            readTakings(session_.db(), period_, Granularity::Year);
        if (!takings) return false;
        sales = takings->sales;
    }
    const Result<QVector<HandlerFigures>> handlers =
        readHandlerFigures(session_.db(), period_, sales, rates);
    if (!handlers) return false;
    // The most work first.
    QVector<TechnicianFigures> byWork = *technicians;
    // By finished jobs, then by pickups: with 8 finished each, the one with 5 pickups comes before
    // the one with 3. The stable sort keeps the reader's order for full ties.
    std::stable_sort(
        byWork.begin(), byWork.end(), [](const TechnicianFigures& a, const TechnicianFigures& b) {
            return a.finished != b.finished ? a.finished > b.finished : a.jobs > b.jobs;
        });
    QVector<HandlerFigures> bySales = *handlers;
    // Handlers come in by name, and the stable sort keeps that order among equal amounts. Cents
    // are compared, not doubles, so equal sums are truly equal.
    std::stable_sort(bySales.begin(), bySales.end(),
                     [](const HandlerFigures& a, const HandlerFigures& b) {
                         return a.charged.cents() > b.charged.cents();
                     });
    technicianModel_->setRecords(byWork,
                                 [](const TechnicianFigures& t) { return QVariant(t.name); });
    handlerModel_->setRecords(bySales, [](const HandlerFigures& h) { return QVariant(h.name); });
    return true;
}

// Reads once for the summary and both tables, so their figures come from the same report.
bool ReportsWindow::loadParts() {
    const Result<PartsReport> read = readPartsReport(session_.db(), period_);
    if (!read) {
        partsByQuantity_->clearRows();
        partsByValue_->clearRows();
        return false;
    }
    parts_ = *read;
    const PartsReport& p = parts_;
    // The seven texts are put in by one call and fill %1 to %7 together; the two counts follow as
    // %8 and %9.
    partsFigures_->setText(
        QStringLiteral(
            "维修用配件：收费 %1，成本 %2，差价 %3；销售配件：收款 %4，成本 %5，差价 %6。"
            "库存价值 %7（%8 种配件，%9 种低于警戒线）。")
            .arg(numberText(p.repairCharged.value()), numberText(p.repairCost.value()),
                 money(p.repairCharged.cents() - p.repairCost.cents()),
                 numberText(p.salesCharged.value()), numberText(p.salesCost.value()),
                 money(p.salesCharged.cents() - p.salesCost.cents()),
                 numberText(p.stockValue.value()))
            .arg(p.parts)
            .arg(p.belowWarning));
    // A part without a number is identified by name and model. The separator keeps different pairs
    // apart: AB with C and A with BC would otherwise give the same key.
    const auto key = [](const PartFigure& f) {
        return f.number > 0 ? QVariant(f.number) : QVariant(f.name + QChar(0x1f) + f.model);
    };

    partsByQuantity_->setRecords(p.byQuantity, key);
    partsByValue_->setRecords(p.byValue, key);
    return true;
}

void ReportsWindow::showSummary(const LedgerTotals& now,
                                const std::optional<LedgerTotals>& before) {
    const auto show = [&](QLabel* label, double figure, double previous) {
        label->setText(before ? besidePrevious(figure, previous) : numberText(figure));
    };
    // When there is no earlier period these zeros are passed along but not shown, because the
    // function above tests before first.
    const LedgerTotals b = before.value_or(LedgerTotals{});
    show(income_, now.income, b.income);
    show(expense_, now.expense, b.expense);
    show(net_, now.net(), b.net());
}

// Shows takings_, which the caller must have set, beside the earlier report when there is one.
void ReportsWindow::showTakings(const std::optional<TakingsReport>& before) {
    const TakingsReport& t = takings_;
    // Calls the same member function on the earlier report that gave the present figure, or gives
    // nothing when there is no earlier report.
    const auto previous = [&](qint64 (TakingsReport::*figure)() const) {
        return before ? std::optional<qint64>(((*before).*figure)()) : std::nullopt;
    };
    takingsCharged_->setText(
        withPrevious(t.chargedCents(), previous(&TakingsReport::chargedCents)));
    takingsCost_->setText(withPrevious(t.costCents(), previous(&TakingsReport::costCents)));
    takingsMargin_->setText(withPrevious(t.marginCents(), previous(&TakingsReport::marginCents)));
    takingsFigures_->setText(
        QStringLiteral("取机 %1 台 %2（配件成本 %3）；销售 %4 单 %5（配件成本 %6）")
            .arg(t.jobs)
            .arg(numberText(t.repairCharged.value()), numberText(t.repairCost.value()))
            .arg(t.sales.size())
            .arg(numberText(t.salesCharged.value()), numberText(t.salesCost.value())));
    reconciliation_->setText(reconciliationText(t));
    // The differences that count first, the largest first; then the sales
    // on credit.
    QVector<TakingsDifference> differences = t.differences;
    // Sizes are compared without their sign. Counted differences of 20 and −50 and a credit sale
    // of 500 come out as −50, 20, 500, as the credit sale does not count however large it is.
    std::stable_sort(differences.begin(), differences.end(),
                     [](const TakingsDifference& a, const TakingsDifference& b) {
                         if (a.counted != b.counted) return a.counted;
                         return std::abs(a.cents) > std::abs(b.cents);
                     });
    // The rows are numbered for their keys, since one sale can be listed twice, for its difference
    // and for its credit.
    int row = 0;
    differencesModel_->setRecords(differences,
                                  [&row](const TakingsDifference&) { return QVariant(row++); });
    salesModel_->setRecords(t.sales, [](const SaleTakings& s) { return QVariant(s.number); });
    drawTakingsChart();
}

// Puts the groups of report_ on the chart in their order, so that a bar's index is also the index
// of its group.
void ReportsWindow::drawLedgerChart() {
    BarsOverTime c;
    c.title = QStringLiteral("收入、支出与纯利润（日常收支）");
    c.first = {QStringLiteral("收入"), kIncomeColour};
    c.second = {QStringLiteral("支出"), kExpenseColour};
    c.line = {QStringLiteral("纯利润"), kNetColour};
    for (const LedgerGroup& g : report_.groups) {
        c.groups << chartLabel(g.start, report_.granularity);
        c.firstValues << g.totals.income;
        c.secondValues << g.totals.expense;
        c.lineValues << g.totals.net();
    }
    // Connected at each drawing, because the bar sets are new; the old connections ended with the
    // old sets.
    const auto [income, expense] = showTimeChart(ledgerChart_, c);
    // A double click on a bar lists the rows of its day, month or year.
    for (QBarSet* set : {income, expense})
        connect(set, &QBarSet::doubleClicked, this, &ReportsWindow::openLedgerGroup);
}

// Shows the period's income by its four kinds as standing bars, since the short names fit beneath
// them.
void ReportsWindow::drawIncomeChart() {
    // Pointers to the sums in report_, so the table of kinds copies nothing.
    const std::pair<const char16_t*, const MoneySum*> kinds[] = {
        {u"维修", &report_.income.repair},
        {u"销售", &report_.income.sales},
        {u"定金", &report_.income.deposits},
        {u"其他", &report_.income.other}};
    QVector<std::pair<QString, double>> bars;
    for (const auto& [name, sum] : kinds) bars.push_back({QString::fromUtf16(name), sum->value()});
    showFigureChart(incomeChart_, QStringLiteral("收入构成（日常收支）"), bars, false);
}

// Like the ledger chart, but from takings_ and with the grouping stored there, so labels and
// groups belong to the same reading.
void ReportsWindow::drawTakingsChart() {
    BarsOverTime c;
    c.title = QStringLiteral("客户所付、配件成本与毛利");
    c.first = {QStringLiteral("客户所付"), kIncomeColour};
    c.second = {QStringLiteral("配件成本"), kExpenseColour};
    c.line = {QStringLiteral("毛利"), kNetColour};
    for (const TakingsGroup& g : takings_.groups) {
        c.groups << chartLabel(g.start, takings_.granularity);
        c.firstValues << g.charged.value();
        c.secondValues << g.partsCost.value();
        // Subtracted in cents and converted afterwards, so that the line shows no binary
        // remainders.
        c.lineValues << fromCents(g.charged.cents() - g.partsCost.cents());
    }
    const auto [charged, cost] = showTimeChart(takingsChart_, c);
    // A double click on a bar lists the jobs picked up in its days.
    for (QBarSet* set : {charged, cost})
        connect(set, &QBarSet::doubleClicked, this, &ReportsWindow::openTakingsGroup);
}

// The first and last day of a group, cut to the period. By month from 2011-01-15 to 2011-03-10,
// group 0 gives 01-15 to 01-31 and group 2 gives 03-01 to 03-10. A group ends the day before the
// next one starts, the last with the period. The index must be valid; both callers test it.
std::pair<QDate, QDate> ReportsWindow::groupDays(const QVector<QDate>& starts, int index) const {
    const QDate start = std::max(starts[index], period_.first);
    const QDate next = index + 1 < starts.size() ? starts[index + 1] : period_.end();
    return {start, std::min(next.addDays(-1), period_.last)};
}

// Reached from a table row and from a bar, which pass the same index.
void ReportsWindow::openLedgerGroup(int index) {
    if (index < 0 || index >= report_.groups.size() || !openers_.openLedgerRows) return;
    QVector<QDate> starts;
    for (const LedgerGroup& g : report_.groups) starts << g.start;
    const auto [first, last] = groupDays(starts, index);
    openers_.openLedgerRows(LedgerListRequest::datedRows(first, last));
}

void ReportsWindow::openTakingsGroup(int index) {
    // The range test also covers a chart left over from before a failed reading, when takings_ has
    // no groups any more.
    if (index < 0 || index >= takings_.groups.size() || !openers_.openJobs) return;
    QVector<QDate> starts;
    for (const TakingsGroup& g : takings_.groups) starts << g.start;
    const auto [first, last] = groupDays(starts, index);
    openers_.openJobs(JobListRequest::pickedUpBetween(first, last));
}

// The record is taken from the model, not from takings_.differences, because the table is sorted
// differently.
void ReportsWindow::openDifference(int row) {
    const TakingsDifference* d = differencesModel_->record(row);
    // Income without a number has no job or document to open.
    if (!d || d->number.isEmpty()) return;
    if (d->source == TakingsDifference::Source::Sale) {
        if (openers_.openSale) openers_.openSale(d->number);
        return;
    }
    bool ok = false;
    // The ledger's text need not be a number; if it is not, nothing opens.
    const qint64 job = d->number.toLongLong(&ok);
    if (ok && openers_.openJobs) openers_.openJobs(JobListRequest::job(job));
}

// Words the totals of the pickups, with the change in count and in profit when an earlier period
// is given.
void ReportsWindow::showProfits(const PickupTotals& t, const std::optional<PickupTotals>& before) {
    QString text = QStringLiteral("本期取机 %1 台  收费 %2  配件成本 %3  利润 %4")
                       .arg(t.jobs)
                       .arg(numberText(t.charged.value()), numberText(t.partsCost.value()),
                            money(t.charged.cents() - t.partsCost.cents()));
    if (before)
        text +=
            QStringLiteral("　上期 %1 台（%2）  利润 %3（%4）")
                .arg(before->jobs)
                .arg(changeText(double(t.jobs), double(before->jobs)),
                     money(before->charged.cents() - before->partsCost.cents()),
                     changeText(fromCents(t.charged.cents() - t.partsCost.cents()),
                                fromCents(before->charged.cents() - before->partsCost.cents())));
    profitTotals_->setText(text);
    // No column is sorted now, so the next click on any heading counts as a first one. The arrow
    // is hidden to match.
    profitSort_ = -1;
    profitGrid_->horizontalHeader()->setSortIndicatorShown(false);
}

// Sorts the period's jobs by the clicked column and replaces the source that reads jobs as they
// are shown by the full sorted list.
void ReportsWindow::sortProfits(int column) {
    // Sorting needs every job of the period at once.
    if (!readProfits()) {
        ctx_.message(kReadFailedText, QStringLiteral("错误"), MsgIcon::Error);
        return;
    }
    // A second click on the same heading turns the order round. On a first click the money
    // columns, 4 to 6, start with the largest, and the others with the smallest.
    profitDescending_ = column == profitSort_ ? !profitDescending_ : column >= 4;
    profitSort_ = column;
    // A copy is sorted, so profits_ keeps the reader's order and ties do not depend on earlier
    // clicks.
    QVector<JobProfit> rows = profits_;
    // Numbers and texts share one key type. Within one sorting the column is the same for all
    // rows, so the keys compared hold the same kind and compare by value.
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
        // For the descending order the two sides are exchanged. Negating the result would call
        // equal rows less than each other, which the sort does not allow.
        return down ? key(b) < key(a) : key(a) < key(b);
    });
    profitModel_->setRecords(rows, [](const JobProfit& p) { return QVariant(p.number); });
    profitGrid_->horizontalHeader()->setSortIndicatorShown(true);
    profitGrid_->horizontalHeader()->setSortIndicator(
        column, down ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The main table of the tab in view and the kind of each of its columns, for export and printing.
// The kinds must match the columns set in the build function in number and order. The previous
// pickups of the staff table count as text, because the cell also holds the change.
std::pair<const CursorTableView*, QVector<CellKind>> ReportsWindow::shownTable() const {
    using K = CellKind;
    switch (Tab(tabs_->currentIndex())) {
        case TakingsTab:
            return {differencesGrid_, {K::Text, K::Text, K::Text, K::Number}};
        case RepairsTab:
            return {slowGrid_, {K::Text, K::Text, K::Text, K::Date, K::Date, K::Number}};
        case ProfitsTab:
            return {profitGrid_,
                    {K::Text, K::Text, K::Text, K::Date, K::Number, K::Number, K::Number}};
        case StaffTab:
            return {technicianGrid_,
                    {K::Text, K::Number, K::Number, K::Text, K::Number, K::Number, K::Number,
                     K::Number, K::Number, K::Number}};
        case PartsTab:
            return {
                partsGrid_,
                {K::Text, K::Text, K::Text, K::Number, K::Number, K::Number, K::Number, K::Number}};
        default:
            return {grid_, {K::Text, K::Number, K::Number, K::Number}};
    }
}

// The figures above the table, for the printed form. They are taken from the labels, so paper and
// screen show the same text.
QString ReportsWindow::shownSummaryHtml() const {
    // Names and figures are escaped, as stored texts may contain characters that mean something in
    // HTML. An empty name leaves out the colon too.
    const auto line = [](const QString& name, const QLabel* value) {
        return (name.isEmpty() ? QString() : name.toHtmlEscaped() + QStringLiteral("：")) +
               value->text().toHtmlEscaped() + QStringLiteral("<br>");
    };
    QString html;
    switch (Tab(tabs_->currentIndex())) {
        case TakingsTab:
            html = line(QStringLiteral("客户所付"), takingsCharged_) +
                   line(QStringLiteral("配件成本"), takingsCost_) +
                   line(QStringLiteral("毛利"), takingsMargin_) +
                   line(QStringLiteral("其中"), takingsFigures_) + line({}, reconciliation_);
            break;
        case RepairsTab:
            html = line(QStringLiteral("接修"), received_) +
                   line(QStringLiteral("完工"), finished_) +
                   line(QStringLiteral("取机"), pickedUp_) +
                   line(QStringLiteral("接修到取机"), turnaround_) +
                   line(QStringLiteral("完工待取"), waiting_);
            break;
        case ProfitsTab:
            html = line({}, profitTotals_);
            break;
        case StaffTab:
            break;
        case PartsTab:
            html = line({}, partsFigures_);
            break;
        default:
            html = line(QStringLiteral("收入"), income_) + line(QStringLiteral("支出"), expense_) +
                   line(QStringLiteral("纯利润"), net_);
            break;
    }
    // A tab without figures, such as the staff tab, gives no empty paragraph.
    return html.isEmpty() ? QString() : QStringLiteral("<p>") + html + QStringLiteral("</p>");
}

// The chart that goes on paper. Of the ledger tab's two it is the one over time; tabs without a
// chart give null, which reportDocument tests.
QChartView* ReportsWindow::shownChart() const {
    switch (Tab(tabs_->currentIndex())) {
        case LedgerTab:
            return ledgerChart_;
        case TakingsTab:
            return takingsChart_;
        case RepairsTab:
            return statusChart_;
        default:
            return nullptr;
    }
}

// Composes the tab in view as a document and tells the caller through paper which size it was laid
// out for. Printing and PDF both use it, so they give the same pages.
std::unique_ptr<QTextDocument> ReportsWindow::reportDocument(Paper* paper) {
    ShopDetails shop = readShopDetails(session_.paths().settingsFile());
    // A report table is too wide for a paper roll, so A4 takes its place.
    if (isRollPaper(shop.paper)) shop.paper = Paper::A4;
    *paper = shop.paper;
    // The tab shown: its figures, its chart, then its table.
    const QString title = reportTitle();
    QChartView* chart = shownChart();
    const QString picture =
        chart ? QStringLiteral("<p><img src=\"rs-report-chart\" width=\"600\"></p>") : QString();
    // Under the shop's heading and the title, before the table.
    QString html = gridHtml(*shownTable().first, title, shop);
    // If the HTML holds no table, indexOf gives −1, which is raised to 0, and the figures go to
    // the front.
    html.insert(std::max(0, int(html.indexOf(QStringLiteral("<table")))),
                shownSummaryHtml() + picture);
    auto document = formDocument(html, shop.paper, title);
    if (chart) {
        // The chart as drawn, at twice its size so that it prints sharp.
        QImage image(chart->size() * 2, QImage::Format_ARGB32);
        // A new image holds undefined pixels, and paper needs a white ground.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without further arguments the view is scaled to fill the painter's image, here twice its
        // size on the screen.
        chart->render(&painter);
        // Painting must be finished before the image is handed to the document.
        painter.end();
        // The name must be the one in the img tag above, by which the document looks up the
        // picture.
        document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rs-report-chart")),
                              image);
        // The text was laid out before the picture was there, so the layout is done again with it.
        document->markContentsDirty(0, document->characterCount());
    }
    return document;
}

// Serves as the printed heading, the PDF's title and the suggested file name. It takes its days
// from period_, which is what the figures were read for, not from the date boxes.
QString ReportsWindow::reportTitle() const {
    return QStringLiteral("经营报表 ") + tabs_->tabText(tabs_->currentIndex()) +
           QStringLiteral(" ") + period_.text();
}

void ReportsWindow::print() {
    Paper paper = Paper::A4;
    const auto document = reportDocument(&paper);
    previewForm(ctx_, *document, paper, reportTitle());
}

// Writes the tab in view to the path and judges success by the file itself, whose size reads as 0
// when it does not exist.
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
    // An empty path means the clerk cancelled, so no message follows.
    if (path.isEmpty()) return;
    ctx_.message(savePdf(path) ? QStringLiteral("已保存为PDF：") + path
                               : QStringLiteral("PDF保存失败！"));
}

}  // namespace rs
