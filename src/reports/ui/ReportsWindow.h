#pragma once

#include <QDialog>
#include <QTextDocument>
#include <array>
#include <memory>
#include <optional>

#include "core/export/ExportSource.h"
#include "reports/JobProfit.h"
#include "reports/LedgerReport.h"
#include "reports/PartsReport.h"
#include "reports/RepairReport.h"
#include "reports/Takings.h"
#include "reports/ui/ReportOpeners.h"
#include "widgets/PrintedForm.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTableView;

namespace rs {

class AppContext;
struct Session;
class CursorTableView;
class RecordTableModelBase;
template <class T>
class RecordTableModel;

// 经营报表: the owner's figures of a period beside those of the period
// before, a tab each:
// - 收支: the ledger by day, month or year (what pickups and sales booked:
//   their profit), as bars with the net as a line and as a table, and
//   income by what booked it;
// - 营业额: what customers were charged and what the parts cost, reconciled
//   with the ledger's repair and sales income, every difference named;
// - 维修: jobs received, finished and picked up, jobs per state now,
//   turnaround, the slowest ten, the most frequent machines and brands;
// - 单台利润: each job picked up, sortable;
// - 技术员: each technician's and each sales handler's figures;
// - 配件: the parts used and sold, their cost, and the stock now.
// A tab reads its figures when it is shown. A double click on a bar, a
// row or a count lists the jobs, ledger rows or documents behind it.
class ReportsWindow : public QDialog {
    Q_OBJECT
  public:
    enum Tab { LedgerTab, TakingsTab, RepairsTab, ProfitsTab, StaffTab, PartsTab, TabCount };

    ReportsWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    // The reports shown, for printing and tests.
    const LedgerReport& ledgerReport() const { return report_; }
    const TakingsReport& takingsReport() const { return takings_; }
    const RepairReport& repairReport() const { return repairs_; }
    const PartsReport& partsReport() const { return parts_; }
    // The shown tab's report as a PDF (A4, the shop's heading, the period,
    // its figures, chart and table); false when nothing was written.
    bool savePdf(const QString& path);

  private:
    void buildUi();
    QWidget* buildLedger(QWidget* parent);
    QWidget* buildTakings(QWidget* parent);
    QWidget* buildRepairs(QWidget* parent);
    QWidget* buildProfits(QWidget* parent);
    QWidget* buildStaff(QWidget* parent);
    QWidget* buildParts(QWidget* parent);

    PeriodKind periodKind() const;
    ReportPeriod chosenPeriod() const;
    void periodChosen();
    // Reads the chosen period anew: the tab shown now, the others when
    // they are shown.
    void refresh();
    void loadTab(int tab);
    bool loadLedger();
    bool loadTakings();
    bool loadRepairs();
    bool loadProfits();
    bool loadStaff();
    bool loadParts();
    // Every job picked up in the period, read once when the list is sorted.
    bool readProfits();

    void showSummary(const LedgerTotals& now, const std::optional<LedgerTotals>& before);
    void showTakings(const std::optional<TakingsReport>& before);
    void drawLedgerChart();
    void drawIncomeChart();
    void drawTakingsChart();
    void showRepairs(const RepairReport& now, const std::optional<RepairReport>& before);
    void drawStatusChart();
    void showProfits(const PickupTotals& totals, const std::optional<PickupTotals>& before);
    // Sorts the jobs by a column of 表格_单台利润, numbers as numbers; a
    // second click on the same column turns the order round.
    void sortProfits(int column);
    // The days of a group of the ledger or takings chart within the period.
    std::pair<QDate, QDate> groupDays(const QVector<QDate>& starts, int index) const;
    void openLedgerGroup(int index);
    void openTakingsGroup(int index);
    void openDifference(int row);
    void print();
    void askPdf();
    // The shown tab's main grid and its cells' kinds, for export and printing.
    std::pair<const CursorTableView*, QVector<CellKind>> shownTable() const;
    // The shown tab's figures as lines of a printed report.
    QString shownSummaryHtml() const;
    QChartView* shownChart() const;
    // The shown tab's printed form; the paper it goes on.
    std::unique_ptr<QTextDocument> reportDocument(Paper* paper);
    QString reportTitle() const;

    AppContext& ctx_;
    Session& session_;
    ReportOpeners openers_;
    ReportPeriod period_;
    ReportPeriod earlier_;  // the period before; invalid for 全部
    std::array<bool, TabCount> loaded_{};
    bool profitsRead_ = false;
    QVector<JobProfit> profits_;

    QComboBox* periodBox_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* granularity_ = nullptr;
    QTabWidget* tabs_ = nullptr;

    LedgerReport report_;
    QLabel* income_ = nullptr;
    QLabel* expense_ = nullptr;
    QLabel* net_ = nullptr;
    QLabel* periodText_ = nullptr;
    QChartView* ledgerChart_ = nullptr;
    QChartView* incomeChart_ = nullptr;
    RecordTableModel<LedgerGroup>* model_ = nullptr;
    CursorTableView* grid_ = nullptr;

    TakingsReport takings_;
    QLabel* takingsCharged_ = nullptr;
    QLabel* takingsCost_ = nullptr;
    QLabel* takingsMargin_ = nullptr;
    QLabel* takingsFigures_ = nullptr;
    QLabel* reconciliation_ = nullptr;
    QChartView* takingsChart_ = nullptr;
    RecordTableModel<TakingsDifference>* differencesModel_ = nullptr;
    CursorTableView* differencesGrid_ = nullptr;
    RecordTableModel<SaleTakings>* salesModel_ = nullptr;
    CursorTableView* salesGrid_ = nullptr;

    RepairReport repairs_;
    QLabel* received_ = nullptr;
    QLabel* finished_ = nullptr;
    QLabel* pickedUp_ = nullptr;
    QLabel* turnaround_ = nullptr;
    QLabel* waiting_ = nullptr;
    QChartView* statusChart_ = nullptr;
    RecordTableModel<JobTurnaround>* slowModel_ = nullptr;
    CursorTableView* slowGrid_ = nullptr;
    RecordTableModel<CountedName>* machinesModel_ = nullptr;
    RecordTableModel<CountedName>* brandsModel_ = nullptr;

    QLabel* profitTotals_ = nullptr;
    RecordTableModel<JobProfit>* profitModel_ = nullptr;
    CursorTableView* profitGrid_ = nullptr;
    int profitSort_ = -1;
    bool profitDescending_ = false;

    RecordTableModel<TechnicianFigures>* technicianModel_ = nullptr;
    CursorTableView* technicianGrid_ = nullptr;
    RecordTableModel<HandlerFigures>* handlerModel_ = nullptr;
    CursorTableView* handlerGrid_ = nullptr;

    PartsReport parts_;
    QLabel* partsFigures_ = nullptr;
    RecordTableModel<PartFigure>* partsByQuantity_ = nullptr;
    RecordTableModel<PartFigure>* partsByValue_ = nullptr;
    CursorTableView* partsGrid_ = nullptr;
    CursorTableView* partsValueGrid_ = nullptr;
};

}  // namespace rs
