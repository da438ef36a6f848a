#pragma once

#include <QDialog>
#include <QTextDocument>
#include <memory>

#include "reports/JobProfit.h"
#include "reports/LedgerReport.h"
#include "reports/RepairReport.h"
#include "reports/ui/ReportOpeners.h"
#include "widgets/PrintedForm.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;

namespace rs {

class AppContext;
struct Session;
class CursorTableView;
template <class T>
class RecordTableModel;

// 经营报表: the owner's figures of a period beside those of the period
// before. 收支 is the ledger by day, month or year (a bar chart of income
// and expense with the net as a line, the same figures as a table, and
// income by what booked it); a double click on a bar or a row lists the
// ledger rows behind it.
class ReportsWindow : public QDialog {
    Q_OBJECT
  public:
    ReportsWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

    // The reports shown, for printing and tests.
    const LedgerReport& ledgerReport() const { return report_; }
    const RepairReport& repairReport() const { return repairs_; }
    const QVector<JobProfit>& jobProfits() const { return profits_; }
    // The shown tab's report as a PDF (A4, the shop's heading, the period,
    // its figures, chart and table); false when nothing was written.
    bool savePdf(const QString& path);

  private:
    void buildUi();
    QWidget* buildRepairs(QWidget* parent);
    void showRepairs(const RepairReport& now, const std::optional<RepairReport>& before);
    void drawStatusChart();
    QWidget* buildProfits(QWidget* parent);
    QWidget* buildTechnicians(QWidget* parent);
    void showProfits();
    // Sorts the jobs by a column of 表格_单台利润, numbers as numbers; a
    // second click on the same column turns the order round.
    void sortProfits(int column);
    PeriodKind periodKind() const;
    ReportPeriod chosenPeriod() const;
    void periodChosen();
    void refresh();
    // Each figure beside the previous period's; without one, alone.
    void showSummary(const LedgerTotals& now, const std::optional<LedgerTotals>& before);
    void drawLedgerChart();
    void drawIncomeChart();
    void openGroup(int index);
    void print();
    void askPdf();
    // The shown tab's printed form; the paper it goes on.
    std::unique_ptr<QTextDocument> reportDocument(Paper* paper);
    QString reportTitle() const;

    AppContext& ctx_;
    Session& session_;
    ReportOpeners openers_;
    LedgerReport report_;
    LedgerTotals previous_;
    RepairReport repairs_;

    QComboBox* period_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* granularity_ = nullptr;
    QLabel* income_ = nullptr;
    QLabel* expense_ = nullptr;
    QLabel* net_ = nullptr;
    QLabel* periodText_ = nullptr;
    QChartView* ledgerChart_ = nullptr;
    QChartView* incomeChart_ = nullptr;
    RecordTableModel<LedgerGroup>* model_ = nullptr;
    CursorTableView* grid_ = nullptr;
    QTabWidget* tabs_ = nullptr;

    QLabel* received_ = nullptr;
    QLabel* pickedUp_ = nullptr;
    QLabel* turnaround_ = nullptr;
    QChartView* statusChart_ = nullptr;
    RecordTableModel<JobTurnaround>* slowModel_ = nullptr;
    CursorTableView* slowGrid_ = nullptr;
    RecordTableModel<CountedName>* machinesModel_ = nullptr;
    RecordTableModel<CountedName>* brandsModel_ = nullptr;

    QVector<JobProfit> profits_;
    QLabel* profitTotals_ = nullptr;
    RecordTableModel<JobProfit>* profitModel_ = nullptr;
    CursorTableView* profitGrid_ = nullptr;
    RecordTableModel<TechnicianFigures>* technicianModel_ = nullptr;
    CursorTableView* technicianGrid_ = nullptr;
    int profitSort_ = -1;
    bool profitDescending_ = false;
};

}  // namespace rs
