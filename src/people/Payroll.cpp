#include "people/Payroll.h"

#include <QSqlQuery>
#include <QStringList>

#include "core/FaultPoints.h"
#include "core/OperationLog.h"
#include "core/PaySettings.h"
#include "core/db/Database.h"
#include "core/db/Log.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"
#include "people/LedgerStore.h"

namespace rs {

Payroll::Payroll(Database& db, PaySettings& settings, QString settingsFile)
    : db_(db), settings_(settings), settingsFile_(std::move(settingsFile)) {}

qint64 Payroll::baseSalary(const QString& title, const QVector<JobTitle>& titles) const {
    if (!settings_.includeBaseSalary() || isBlank(title)) return 0;
    for (const JobTitle& t : titles)
        if (t.title == title) return t.baseSalary;
    return 0;
}

rs::Result<PayBreakdown> Payroll::pay(const Payee& payee, const QVector<JobTitle>& titles) {
    PayBreakdown p;
    p.base = double(baseSalary(payee.title, titles));
    QStringList kinds;
    if (settings_.repairCommission()) kinds << kRepairIncomeKind;
    if (settings_.salesCommission()) kinds << kSaleIncomeKind;
    if (kinds.isEmpty()) return p;

    QString placeholders = QStringLiteral("?");
    if (kinds.size() == 2) placeholders += QStringLiteral(", ?");
    QVariantList binds{payee.name};
    for (const QString& k : kinds) binds << k;
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT \"收入类型\", \"金额\", \"类型\" FROM \"日常收支\" "
                                 "WHERE \"员工\" = ? AND \"是否结算\" = 0 "
                                 "AND \"收入类型\" IN (%1)")
                      .arg(placeholders),
                  binds);
    if (!q.isActive()) return db_.lastFailure();
    const double repairRate = settings_.repairRate();
    const double salesRate = settings_.salesRate();
    while (q.next()) {
        // An expense row of the kind takes back what an income row brought
        // (a deleted sale whose income was settled already).
        const double amount =
            q.value(2).toInt() == 1 ? -q.value(1).toDouble() : q.value(1).toDouble();
        if (q.value(0).toString() == kRepairIncomeKind)
            p.repair += amount * repairRate;
        else
            p.sales += amount * salesRate;
    }
    return p;
}

QString Payroll::payText(const QString& name, const PayBreakdown& pay) {
    return name + QStringLiteral(" 基本工资:") + numberText(pay.base) +
           QStringLiteral("元,维修提成:") + numberText(pay.repair) +
           QStringLiteral("元,销售提成:") + numberText(pay.sales) + QStringLiteral("元,合计:") +
           numberText(pay.total());
}

QString Payroll::wageEntryNumber(const QDate& day) {
    return QStringLiteral("RC-") + dateKey(day) + QStringLiteral("工资");
}

Payroll::Check Payroll::checkToday(const QDate& today) {
    if (settings_.lastSettlement.isValid() && settings_.lastSettlement.date() == today)
        return Check::SettledToday;
    const auto booked =
        db_.scalar(QStringLiteral("SELECT count(*) FROM \"日常收支\" WHERE \"单据编号\" = ?"),
                   {wageEntryNumber(today)});
    if (!booked) return Check::Failed;
    return booked->toLongLong() > 0 ? Check::SettledToday : Check::Open;
}

Payroll::Result Payroll::settle(const QVector<Payee>& payees, const QVector<JobTitle>& titles,
                                const QDateTime& now) {
    Result r;
    switch (checkToday(now.date())) {
        case Check::SettledToday:
            r.outcome = Outcome::SettledToday;
            return r;
        case Check::Failed:
            r.outcome = Outcome::MarkFailed;
            return r;
        case Check::Open:
            break;
    }

    Transaction tx(db_, "pay settlement");
    if (!tx.active()) return r;
    // soft.ini is each PC's own: two counters on one server could both find
    // the day open. They settle one after the other, and the second finds
    // the first one's wage row.
    if (!holdOperationLock(db_, QStringLiteral("pay settlement"))) return r;
    const auto booked =
        db_.scalar(QStringLiteral("SELECT count(*) FROM \"日常收支\" WHERE \"单据编号\" = ?"),
                   {wageEntryNumber(now.date())});
    if (!booked) return r;
    if (booked->toLongLong() > 0) {
        r.outcome = Outcome::SettledToday;
        return r;
    }
    double grand = 0;
    for (const Payee& payee : payees) {
        const rs::Result<PayBreakdown> p = pay(payee, titles);
        if (!p) return r;
        grand += p->total();
        // Every row credited to the name ends up settled; rows settled
        // before are left alone, so a long history costs nothing.
        if (!db_.exec(QStringLiteral("UPDATE \"日常收支\" SET \"是否结算\" = -1 "
                                     "WHERE \"员工\" = ? AND \"是否结算\" = 0"),
                      {payee.name}))
            return r;
    }
    r.total = grand;
    if (!isUsableAmount(grand)) {
        r.outcome = Outcome::OutOfRange;
        return r;
    }

    r.outcome = Outcome::BookFailed;
    const QDate today = now.date();
    const QString none = QStringLiteral("");
    if (!LedgerStore(db_).book({wageEntryNumber(today), today, 1, kWagesKind, grand, kWagesKind,
                                kWagesKind, none, none}))
        return r;
    QVariantList paid;
    for (const Payee& payee : payees) paid << payee.name;
    if (!recordOperation(
            db_, {QStringLiteral("员工管理"),
                  QStringLiteral("结算"),
                  wageEntryNumber(today),
                  {{QStringLiteral("员工"), {}, paid}, {QStringLiteral("工资合计"), {}, grand}}}))
        return r;

    // The database decides: the day's wage row is the guard against paying
    // twice (checkToday), so the date goes to soft.ini only after the
    // commit. A crash or a write that fails in between leaves soft.ini a
    // day behind, never claiming a settlement that was not booked.
    if (faultAt(FaultPoint::SettlementBooked) || !tx.commit()) return r;
    faultAt(FaultPoint::SettlementCommitted);
    settings_.lastSettlement = now;
    if (!writeLastSettlement(settingsFile_, now))
        qCWarning(lcData).noquote()
            << "pay settled, but its date could not be written to" << settingsFile_;
    r.outcome = Outcome::Settled;
    return r;
}

}  // namespace rs
