/*
 * Works out what customers were charged for repairs and counter sales in a period, and names where
 * the ledger's income departs from the margin. readTakings fills one TakingsReport in steps: empty
 * groups, the sums by day of pickups and ledger, the sales documents with their lines and returns,
 * then the differences and the deposits. Ledger rows are matched to a job or document by its
 * number as text, and amounts are compared in whole cents. The sales it lists are the input of
 * readHandlerFigures, and reconciliationText words the finished report. A failed query ends the
 * reading and its failure is handed back.
 */
#include "reports/Takings.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "people/LedgerKinds.h"
#include "people/LedgerStore.h"

namespace rs {

namespace {

// The ledger income of one job or sale, by its 收入编号.
using LedgerBySource = QMap<QString, qint64>;

// Sums the ledger rows of one kind dated in the days: income adds, an
// expense of the kind (a reversal) takes away.
Result<LedgerBySource> readLedgerBySource(Database& db, const ReportPeriod& days,
                                          const QString& kind) {
    // Rows are netted by number: income of 80 and a reversal of 30 under one number leave 5000
    // cents. A number whose rows cancel out stays in the map with 0, which differ tells apart from
    // a number without rows.
    LedgerBySource out;
    QSqlQuery q = db.query(
        QStringLiteral(
            "SELECT \"收入编号\", \"类型\", \"金额\" FROM \"日常收支\" WHERE \"收入类型\" = "
            "? AND \"日期\" >= ? AND \"日期\" < ?"),
        {kind, toDbDate(days.first), toDbDate(days.end())});
    // An inactive query did not run. A break while fetching shows in lastError after the loop,
    // since next() returns false for that as well as for the end; without both checks a half-read
    // ledger would pass as complete.
    if (!q.isActive()) return db.lastFailure();
    while (q.next()) {
        const qint64 cents = toCents(q.value(2).toDouble());
        // Rows without a number gather under the empty key, which strays words separately.
        out[q.value(0).toString().trimmed()] += ledgerTypeOf(q.value(1)) == 0 ? cents : -cents;
    }
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

// A day's sums: the pickups' margin and the ledger's repair income.
struct DaySums {
    // Both sums are whole cents, so a plain comparison decides whether the day agrees.
    qint64 margin = 0;
    qint64 ledger = 0;
};

// Appends the period's documents, adds their lines, then takes in the returns. The order matters:
// lines and returns find their document through the row index, and a return that finds none gets
// an entry of its own.
Result<void> readSales(Database& db, const ReportPeriod& period, TakingsReport& report) {
    const QVariantList range{toDbDate(period.first), toDbDate(period.end())};
    QSqlQuery docs = db.query(
        QStringLiteral("SELECT \"单据编号\", \"单据日期\", \"经手人\", \"客户\", \"结账\" FROM "
                       "\"销售管理\" WHERE \"单据日期\" >= ? AND \"单据日期\" < ? "
                       "ORDER BY \"单据日期\", \"编号\""),
        range);
    if (!docs.isActive()) return db.lastFailure();
    // Document number to position in report.sales. Positions are kept, not pointers, because
    // appending can move the elements.
    QHash<QString, int> row;
    while (docs.next()) {
        SaleTakings s;
        s.number = docs.value(0).toString();
        s.date = QDate::fromString(docs.value(1).toString().left(10), Qt::ISODate);
        s.handler = docs.value(2).toString().trimmed();
        s.customer = docs.value(3).toString();
        s.onCredit = docs.value(4).toString() != QStringLiteral("0");
        // The size before the append is the new element's position, so this must come before
        // push_back.
        row.insert(s.number, int(report.sales.size()));
        report.sales.push_back(s);
    }
    if (docs.lastError().isValid()) return fail(docs.lastError().text());
    // The left join keeps a line whose part is no longer in the parts table; its present purchase
    // price then reads as 0.
    QSqlQuery lines = db.query(
        QStringLiteral(
            "SELECT \"销售配件\".\"单据编号\", \"销售配件\".\"数量\", \"销售配件\".\"总价\", "
            "\"销售配件\".\"进货价\", \"配件管理\".\"进货价\" FROM \"销售配件\" "
            "JOIN \"销售管理\" ON \"销售管理\".\"单据编号\" = \"销售配件\".\"单据编号\" "
            "LEFT JOIN \"配件管理\" ON \"配件管理\".\"配件编号\" = \"销售配件\".\"配件编号\" "
            "WHERE \"销售管理\".\"单据日期\" >= ? AND \"销售管理\".\"单据日期\" < ?"),
        range);
    if (!lines.isActive()) return db.lastFailure();
    while (lines.next()) {
        const auto at = row.constFind(lines.value(0).toString());
        if (at == row.cend()) continue;
        SaleTakings& s = report.sales[*at];
        const double quantity = lines.value(1).toDouble();
        const double total = lines.value(2).toDouble();
        // A purchase price kept on the line wins over the part's present one. Two pieces for 50
        // with a kept price of 15 cost 30 and book 20; with none kept and a present price of 18
        // they cost 36, book 14 and mark the document as estimated.
        const bool kept = !lines.value(3).isNull();
        if (!kept) s.costEstimated = true;
        const double cost = quantity * (kept ? lines.value(3) : lines.value(4)).toDouble();
        s.charged.add(total);
        s.partsCost.add(cost);
        s.booked += total - cost;
    }
    if (lines.lastError().isValid()) return fail(lines.lastError().text());

    // The returns of the period, on the document they came back from; a
    // document of an earlier period is listed for its returns.
    QSqlQuery back = db.query(
        QStringLiteral("SELECT r.\"单据编号\", r.\"日期\", r.\"金额\", r.\"数量\", r.\"进货价\", "
                       "s.\"单据日期\", s.\"经手人\", s.\"客户\", s.\"结账\" FROM \"销售退货\" r "
                       "LEFT JOIN \"销售管理\" s ON s.\"单据编号\" = r.\"单据编号\" "
                       "WHERE r.\"日期\" >= ? AND r.\"日期\" < ? ORDER BY r.\"编号\""),
        range);
    if (!back.isActive()) return db.lastFailure();
    while (back.next()) {
        const QString number = back.value(0).toString();
        auto at = row.constFind(number);
        // The entry is listed once: a second return of the same document finds it through the row
        // index and adds to it.
        if (at == row.cend()) {
            SaleTakings s;
            s.number = number;
            s.date = QDate::fromString(back.value(5).toString().left(10), Qt::ISODate);
            s.handler = back.value(6).toString().trimmed();
            s.customer = back.value(7).toString();
            s.onCredit = back.value(8).toString() != QStringLiteral("0");
            s.soldInPeriod = false;
            at = row.insert(number, int(report.sales.size()));
            report.sales.push_back(s);
        }
        // Taken after the append above, which may have moved the elements.
        SaleTakings& s = report.sales[*at];
        // A sale of 50 that cost 30 booked 20. Paying back 25 for goods that cost 15 takes 10 of
        // that away, so booked stays in step with the net charge less the net cost, 25 − 15.
        const double refund = back.value(2).toDouble();
        const double cost = back.value(3).toDouble() * back.value(4).toDouble();
        s.returned.add(refund);
        s.returnedCost.add(cost);
        // The return booked the part of the profit it took back.
        s.booked -= refund - cost;
        report.returns.push_back(
            {QDate::fromString(back.value(1).toString().left(10), Qt::ISODate), {}, {}});
        report.returns.last().refund.add(refund);
        report.returns.last().cost.add(cost);
    }
    if (back.lastError().isValid()) return fail(back.lastError().text());
    return {};
}

QString moneyText(qint64 cents) { return numberText(fromCents(cents)); }

}  // namespace

// Repairs are first compared by day and then job by job where needed; sales are compared document
// by document over the whole period, as their documents are read anyway.
Result<TakingsReport> readTakings(Database& db, const ReportPeriod& period,
                                  Granularity granularity) {
    TakingsReport report;
    report.period = period;
    report.granularity = granularity;
    // An invalid period gives an empty report, not a failure.
    if (!period.isValid()) return report;
    const QHash<QDate, int> groupOf = appendGroups(period, granularity, report.groups);
    // Finds a day's group through the group's first day, or null when the day lies outside the
    // period's groups. The pointers hold because report.groups no longer grows after appendGroups.
    const auto group = [&](const QDate& day) -> TakingsGroup* {
        const auto at = groupOf.constFind(groupStart(day, granularity));
        return at == groupOf.cend() ? nullptr : &report.groups[*at];
    };
    const QVariantList days{period.first.toString(Qt::ISODate), period.end().toString(Qt::ISODate)};

    // The pickups and the ledger's repair and sales income, from the sums
    // by day the database keeps with their rows.
    QMap<QString, DaySums> byDay;
    QSqlQuery picked =
        db.query(QStringLiteral("SELECT \"日期\", sum(\"台数\"), sum(\"收费分\"), sum(\"成本分\") "
                                "FROM \"取机日汇总\" WHERE \"日期\" >= ? AND \"日期\" < ? GROUP BY "
                                "\"日期\""),
                 days);
    if (!picked.isActive()) return db.lastFailure();
    while (picked.next()) {
        const qint64 charged = picked.value(2).toLongLong();
        const qint64 cost = picked.value(3).toLongLong();
        report.jobs += picked.value(1).toLongLong();
        report.repairCharged.addCents(charged);
        report.repairCost.addCents(cost);
        // Assigned, not added, as the query gives one row a day. The ledger sum below is added up,
        // since a day can have several rows there.
        byDay[picked.value(0).toString()].margin = charged - cost;
        if (TakingsGroup* g = group(QDate::fromString(picked.value(0).toString(), Qt::ISODate))) {
            g->charged.addCents(charged);
            g->partsCost.addCents(cost);
        }
    }
    if (picked.lastError().isValid()) return fail(picked.lastError().text());
    QSqlQuery booked = db.query(
        QStringLiteral("SELECT \"日期\", \"类型\", \"种类\", \"分\" FROM \"收支日汇总\" WHERE "
                       "\"日期\" >= ? AND \"日期\" < ? AND \"种类\" IN (1, 2)"),
        days);
    if (!booked.isActive()) return db.lastFailure();
    while (booked.next()) {
        const qint64 cents = booked.value(1).toInt() == 0 ? booked.value(3).toLongLong()
                                                          : -booked.value(3).toLongLong();
        if (booked.value(2).toInt() == 2) {
            report.ledgerSales.addCents(cents);
            continue;
        }
        report.ledgerRepair.addCents(cents);
        // A day with ledger income but no pickups gets an entry here with margin 0, so it is
        // examined too.
        byDay[booked.value(0).toString()].ledger += cents;
    }
    if (booked.lastError().isValid()) return fail(booked.lastError().text());
    if (const Result<void> read = readSales(db, period, report); !read) return read.failure();

    // Lists a job or sale whose ledger income is not its margin. The reasons are tried from the
    // most certain down: no ledger rows, an amount other than the one booked, an estimated cost,
    // then rounding or a mismatched quote. A margin of 9000 cents with 8000 in the ledger is
    // listed as −1000.
    const auto differ = [&](TakingsDifference::Source source, const QString& number, qint64 margin,
                            double bookedAmount, const LedgerBySource& byNumber, bool estimated) {
        const auto at = byNumber.constFind(number);
        const qint64 inLedger = at == byNumber.cend() ? 0 : *at;
        if (inLedger == margin) return;
        const bool job = source == TakingsDifference::Source::Job;
        QString why;
        if (at == byNumber.cend())
            why = job ? QStringLiteral("本期日常收支中没有它的取机收入（已删除或改了日期）")
                      : QStringLiteral("本期日常收支中没有它的销售收入（已删除或改了日期）");
        else if (inLedger != toCents(bookedAmount))
            why = (job ? QStringLiteral("日常收支中的取机收入被改过，取机时记的是 ")
                       : QStringLiteral("日常收支中的销售收入被改过，保存时记的是 ")) +
                  numberText(fromCents(toCents(bookedAmount)));
        else if (estimated)
            why = QStringLiteral("单据未存进货价，成本按配件现在的进货价估算");
        else
            why = job ? QStringLiteral("报价的配件费用与配件明细不符")
                      : QStringLiteral("各行总价与利润的分币取整不同");
        report.differences.push_back({source, number, why, inLedger - margin, true});
    };
    // Ledger income of jobs and sales that are not of these days.
    const auto strays = [&](TakingsDifference::Source source, const LedgerBySource& byNumber,
                            const QSet<QString>& seen) {
        const bool job = source == TakingsDifference::Source::Job;
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
            // Rows that cancel out leave nothing to explain. For the others the whole amount is
            // the difference, as no margin of the period stands against it.
            if (seen.contains(it.key()) || it.value() == 0) continue;
            report.differences.push_back(
                {source, it.key(),
                 it.key().isEmpty()
                     ? (job ? QStringLiteral("未注明业务编号的维修收入")
                            : QStringLiteral("未注明单据编号的销售收入"))
                     : (job ? QStringLiteral(
                                  "不是本期取机的业务（业务已删除、未取机或在别的日期取机）")
                            : QStringLiteral("不是本期的销售单据（单据已删除或日期不同）")),
                 it.value(), true});
        }
    };

    // Only a day whose pickups' margin and ledger income disagree is read
    // job by job, and its differences named. (Two changes that cancel out
    // within one day leave the day's sums agreeing and go unnamed.)
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        if (it->margin == it->ledger) continue;
        const QDate day = QDate::fromString(it.key(), Qt::ISODate);
        const Result<QVector<JobProfit>> jobs = readJobProfits(db, {day, day});
        if (!jobs) return jobs.failure();
        const Result<LedgerBySource> ledger = readLedgerBySource(db, {day, day}, kRepairIncomeKind);
        if (!ledger) return ledger.failure();
        QSet<QString> seen;
        for (const JobProfit& j : *jobs) {
            // Ledger rows name the job by its bare number, so the key must be the same plain text.
            const QString number = QString::number(j.number);
            seen.insert(number);
            differ(TakingsDifference::Source::Job, number, j.charged.cents() - j.partsCost.cents(),
                   j.booked, *ledger, false);
        }
        // A job with a margin of 50 whose income was moved from Monday to Tuesday shows as −50 on
        // Monday and as a stray +50 on Tuesday, which together leave the period's total right.
        strays(TakingsDifference::Source::Job, *ledger, seen);
    }

    const Result<LedgerBySource> ledgerSales = readLedgerBySource(db, period, kSaleIncomeKind);
    if (!ledgerSales) return ledgerSales.failure();
    QSet<QString> seenSales;
    for (const SaleTakings& s : report.sales) {
        // Net of returns: a document listed just for its returns has no charge of its own and so
        // lowers the totals.
        report.salesCharged.addCents(s.netChargedCents());
        report.salesCost.addCents(s.netCostCents());
        report.returned.add(s.returned);
        if (s.onCredit) report.onCredit.addCents(s.netChargedCents());
        // The sale counts in full on its own day and returns come off below on theirs. Sold for
        // 100 on the 3rd with 40 paid back on the 9th, the days show 100 and −40.
        if (TakingsGroup* g = s.soldInPeriod ? group(s.date) : nullptr) {
            g->charged.add(s.charged);
            g->partsCost.add(s.partsCost);
        }
        seenSales.insert(s.number);
        differ(TakingsDifference::Source::Sale, s.number, s.netChargedCents() - s.netCostCents(),
               s.booked, *ledgerSales, s.costEstimated);
        if (s.onCredit)
            report.differences.push_back({TakingsDifference::Source::Sale, s.number,
                                          QStringLiteral("赊账，钱未收进钱箱"), s.netChargedCents(),
                                          false});
    }
    // What came back takes from the day it came back on.
    for (const ReturnTakings& r : report.returns)
        if (TakingsGroup* g = group(r.date)) {
            g->charged.addCents(-r.refund.cents());
            g->partsCost.addCents(-r.cost.cents());
        }
    const Result<DepositMoves> deposits = readDepositMoves(db, period);
    if (!deposits) return deposits.failure();
    report.deposits = *deposits;
    // Has to follow the loop over the sales, which completes seenSales.
    strays(TakingsDifference::Source::Sale, *ledgerSales, seenSales);
    return report;
}

// Merges two sources by name: the documents' handlers and the employees the ledger credits sales
// to. Someone found in one of them has zeros for the other, and documents without a handler share
// the empty name.
Result<QVector<HandlerFigures>> readHandlerFigures(Database& db, const ReportPeriod& period,
                                                   const QVector<SaleTakings>& sales,
                                                   const CommissionRates& rates) {
    QMap<QString, HandlerFigures> byName;
    for (const SaleTakings& s : sales) {
        HandlerFigures& h = byName[s.handler];
        h.name = s.handler;
        // Returns of an earlier document lower the handler's figures but do not count as a
        // document of this period.
        if (s.soldInPeriod) ++h.documents;
        h.charged.addCents(s.netChargedCents());
        h.partsCost.addCents(s.netCostCents());
    }
    const Result<QMap<QString, CreditedIncome>> credited =
        readCreditedIncome(db, period, kSaleIncomeKind);
    if (!credited) return credited.failure();
    for (auto it = credited->cbegin(); it != credited->cend(); ++it) {
        HandlerFigures& h = byName[it.key()];
        h.name = it.key();
        h.salesIncome = it.value();
        h.commission = it.value().commission(rates.sales);
    }
    // The map is ordered by its key, so the result comes out by name.
    return QVector<HandlerFigures>(byName.cbegin(), byName.cend());
}

QString reconciliationText(const TakingsReport& r) {
    qint64 counted = 0;
    for (const TakingsDifference& d : r.differences) counted += d.counted ? 1 : 0;
    QString text = QStringLiteral("收款 %1 − 配件成本 %2 = 毛利 %3；日常收支的维修和销售收入 %4")
                       .arg(moneyText(r.chargedCents()), moneyText(r.costCents()),
                            moneyText(r.marginCents()), moneyText(r.ledgerCents()));
    // Both tests are needed: differences of +10 and −10 add up to 0 but are still two items to
    // look at.
    text += r.differenceCents() == 0 && counted == 0 ? QStringLiteral("，两者相符")
                                                     : QStringLiteral("；相差 %1（%2项，见下表）")
                                                           .arg(moneyText(r.differenceCents()))
                                                           .arg(counted);
    if (r.returned.cents() != 0)
        text +=
            QStringLiteral("。销售退货退款 %1 已从收款中扣除").arg(moneyText(r.returned.cents()));
    // Deposits move cash on their own days: taken in, given back, and at
    // pickup already paid.
    const DepositMoves& d = r.deposits;
    const bool deposits = d.taken.cents() != 0 || d.applied.cents() != 0 || d.refunded.cents() != 0;
    if (deposits)
        text += QStringLiteral("。定金收取 %1、取机抵扣 %2、退还 %3")
                    .arg(moneyText(d.taken.cents()), moneyText(d.applied.cents()),
                         moneyText(d.refunded.cents()));
    // The drawer should hold what was charged, less credit, plus the net of the deposits: 1200 −
    // 200 + 50 = 1050. The last arg fills the lowest placeholder left, which is %2 in the text
    // with credit and %1 in the other.
    if (r.onCredit.cents() != 0 || deposits)
        text += (r.onCredit.cents() != 0 ? QStringLiteral("。其中赊账 %1 未收进钱箱，钱箱应有 %2")
                                               .arg(moneyText(r.onCredit.cents()))
                                         : QStringLiteral("。钱箱应有 %1"))
                    .arg(moneyText(r.chargedCents() - r.onCredit.cents() + d.drawerCents()));
    return text + QStringLiteral("。");
}

}  // namespace rs
