#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

#include "core/db/Money.h"
#include "core/db/Result.h"
#include "people/LedgerKinds.h"
#include "people/LedgerList.h"
#include "people/LedgerRows.h"

namespace rs {

class Database;

// One row of the ledger 日常收支 as the ledger window lists it.
struct LedgerRow {
    qint64 id = 0;   // 编号: the row itself, also where automatic rows share a number
    QString number;  // 单据编号
    QDateTime date;  // 日期, invalid when missing
    // 类型 cut to a whole number: 0 income, 1 expense; nothing when the
    // stored value is missing or no number.
    std::optional<int> type;
    QString customer;
    QString amountText;  // 金额 in general form, empty when missing
    double amount = 0;   // 金额, 0 when missing
    QString remark;
    QString incomeKind;    // 收入类型: 维修业务, 销售业务, 工资支出 or empty
    QString incomeNumber;  // 收入编号: the job's number or the sale's document number
    QString employee;
    bool settled = false;

    // 收入 for 0, 支出 for 1, empty for any other value.
    QString typeText() const;
    bool isIncome() const { return type == 0; }
};

// The kinds the ledger window filters by.
enum class LedgerKind { All, Income, Expense, RepairIncome, SaleIncome };
// The period: today's date, the month or the year of a chosen date.
enum class LedgerPeriod { Today, Month, Year };

struct LedgerFilter {
    LedgerKind kind = LedgerKind::All;
    LedgerPeriod period = LedgerPeriod::Month;
    QDate reference;  // supplies month and year
    QDate today;
};

// Income is what rows of type 收入 bring; every other row counts as
// expense. Summed by the program's one rule for money (core/db/Money.h).
struct LedgerTotals {
    double income = 0;
    double expense = 0;
    double net() const { return fromCents(incomeSum.cents() - expenseSum.cents()); }
    // Counts a row in: of type 收入 (0) or not.
    void add(const std::optional<int>& type, double amount);
    // Counts cents already rounded by the rule (the ledger's sums by day).
    void addCents(bool income, qint64 cents);

    MoneySum incomeSum;
    MoneySum expenseSum;
};
// 类型 as stored, cut to a whole number; nothing when missing or no number.
std::optional<int> ledgerTypeOf(const QVariant& stored);
LedgerTotals ledgerTotals(const QVector<LedgerRow>& rows);
// 日常收支  收入合计:1500.5元 开支合计:2000元 纯利润:-499.5
QString ledgerTitle(const LedgerTotals& totals);

// A list as the ledger window shows it: the rows, read in blocks as shown,
// and the totals of all of them (summed in list order, as ledgerTotals does).
struct LedgerListing {
    std::shared_ptr<LedgerRowSource> rows;
    LedgerTotals totals;
};

// An entry as the clerk keeps it by hand.
struct LedgerEntry {
    QString number;
    QDate date;
    int type = 0;  // 0 收入, 1 支出
    QString customer;
    double amount = 0;
    QString remark;
};

// A row the program books itself with a pickup, a sale or a pay settlement.
// 收入类型, 收入编号 and 员工 stay NULL where they hold no value.
struct LedgerBooking {
    QString number;  // 单据编号
    QDate date;
    int type = 0;  // 0 收入, 1 支出
    QString customer;
    double amount = 0;
    QString remark;
    QVariant incomeKind;
    QVariant incomeNumber;
    QVariant employee;
};

// The ledger of income and expense (日常收支).
class LedgerStore {
  public:
    explicit LedgerStore(Database& db) : db_(db) {}

    // Income minus expense of the calendar month of day.
    Result<double> monthProfit(const QDate& day);
    // The totals of the rows dated from `from` up to, not including, `to`.
    Result<LedgerTotals> totalsBetween(const QDate& from, const QDate& to);

    // The rows of a kind and period in insertion order.
    Result<QVector<LedgerRow>> list(const LedgerFilter& filter);
    // The rows another window asked for, in insertion order.
    Result<QVector<LedgerRow>> list(const LedgerListRequest& request);
    // The same lists for the window: only the keys and the totals are read
    // at once.
    Result<LedgerListing> listed(const LedgerFilter& filter);
    Result<LedgerListing> listed(const LedgerListRequest& request);
    // The rows with these 编号, in insertion order.
    Result<QVector<LedgerRow>> rowsWithIds(const QVector<qint64>& ids);
    // Nothing inside when there is no such row.
    Result<std::optional<LedgerRow>> find(qint64 id);

    // Number of rows of the whole ledger.
    Result<qint64> rowCount();
    // "RC" + 2011-2-7 + "-0" + count: RC2011-2-7-05, RC2011-2-7-012.
    static QString proposedNumber(const QDate& date, qint64 rowCount);

    enum class AddResult { Added, Duplicate, Failed };
    // Stores a hand-kept entry under its trimmed number; a number that any
    // row carries already is refused.
    AddResult add(const LedgerEntry& entry);
    // Changes date, type, customer, amount and remark of exactly the row
    // with this 编号; its number stays. A failure when no row changed.
    Result<void> change(qint64 id, const LedgerEntry& entry);
    // Deletes exactly the row with this 编号; a failure when none was deleted.
    // The change and the deletion are in the operations record.
    Result<void> remove(qint64 id);
    // The same inside an operation that records itself (a sale's deletion),
    // in its transaction.
    Result<void> removeBooked(qint64 id);
    // "收支#120": a ledger row as the operations record names it.
    static QString rowObject(qint64 id);

    // Books one row inside the caller's transaction, so the ledger row and
    // what it books for are kept or lost together; fails outside one.
    Result<void> book(const LedgerBooking& row);

    // The customers' names for the entry's customer list, newest first.
    Result<QStringList> customerNames();

  private:
    Result<QVector<LedgerRow>> readAll(const ListQuery& query);
    Result<LedgerListing> readListing(const ListQuery& query);

    Database& db_;
};

}  // namespace rs
