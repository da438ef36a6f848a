/*
 * Gathers what is on record for a name and up to two phone numbers, and adds a customer record
 * when there is none. find() treats jobs, sales and customers in turn: keyedRows() builds a
 * subquery for the matching row ids, and an outer query appends those rows to one list. Newest
 * first therefore holds within each kind, not across the list. addIfUnknown() relies on
 * knownCustomer(), which matches more strictly than find(). A database failure ends the call
 * without a partial list.
 */
#include "jobs/CustomerHistory.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"
#include "jobs/JobDeposits.h"
#include "people/CustomerStore.h"

namespace rs {

namespace {

// Blank numbers are dropped and a repeated one is kept once, so "138" with " 138 " gives a single
// entry. The size of the list is also the number of placeholders to write.
QStringList phonesOf(const QString& phone, const QString& mobile) {
    QStringList out;
    for (const QString& p : {phone.trimmed(), mobile.trimmed()})
        if (!p.isEmpty() && !out.contains(p)) out << p;
    return out;
}

// Placeholders for an IN list: 3 gives "?,?,?". Zero gives an empty text, so callers write the
// condition only when there is a number.
QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// The row ids of `table` whose name column equals the name or whose phone
// columns hold one of the numbers: one branch an index, each the newest
// `limit`, so that a common name never reads all its rows.
struct KeyedRows {
    QString sql;
    QVariantList binds;
};

// Writes one branch for the name and one for each phone column; UNION drops an id found by
// several. A name, two numbers and two phone columns make three branches and five binds: the name,
// then both numbers twice. The binds must stay in the order of the question marks. With neither
// name nor number sql is empty, a case find() returns on beforehand.
KeyedRows keyedRows(const QString& table, const QString& id, const QString& nameColumn,
                    const QStringList& phoneColumns, const QString& name, const QStringList& phones,
                    int limit) {
    KeyedRows out;
    QStringList branches;
    const auto branch = [&](const QString& where) {
        // ORDER BY and LIMIT would apply to the whole UNION, so each branch wraps its own in a
        // subquery. The aliases run t0, t1, t2, from the count of branches so far.
        branches << QStringLiteral(
                        "SELECT \"%1\" FROM (SELECT \"%1\" FROM \"%2\" WHERE %3 "
                        "ORDER BY \"%1\" DESC LIMIT %4) t%5")
                        .arg(id, table, where)
                        .arg(limit)
                        .arg(branches.size());
    };
    if (!name.isEmpty()) {
        branch(QStringLiteral("\"%1\" = ?").arg(nameColumn));
        out.binds << name;
    }
    if (!phones.isEmpty())
        for (const QString& column : phoneColumns) {
            branch(QStringLiteral("\"%1\" IN (%2)").arg(column, marks(phones.size())));
            out.binds += QVariantList(phones.cbegin(), phones.cend());
        }
    out.sql = branches.join(QStringLiteral(" UNION "));
    return out;
}

}  // namespace

Result<QVector<HistoryEntry>> CustomerHistory::find(const QString& typedName, const QString& phone,
                                                    const QString& mobile, const QDate& today) {
    const QString name = typedName.trimmed();
    const QStringList phones = phonesOf(phone, mobile);
    QVector<HistoryEntry> out;
    if (name.isEmpty() && phones.isEmpty()) return out;

    // Earlier jobs, with their warranty and the deposits not yet settled.
    const KeyedRows jobs =
        keyedRows(QStringLiteral("维修业务"), QStringLiteral("流水号"), QStringLiteral("客户名称"),
                  {QStringLiteral("联系电话"), QStringLiteral("手机")}, name, phones, kJobs);
    // Three branches of 20 ids bring at most 60, and the outer LIMIT keeps the newest 20. No newer
    // match is missed, since a row among the newest 20 overall is also among the newest 20 of its
    // branch. Typed values travel only as binds, so a percent sign in a name cannot be taken for
    // an arg() placeholder.
    QSqlQuery q = db_.query(
        QStringLiteral("SELECT j.\"业务编号\", j.\"接修日期\", j.\"客户名称\", j.\"联系电话\", "
                       "j.\"手机\", j.\"电子邮件\", j.\"地址\", j.\"维修品牌\", j.\"维修机器\", "
                       "j.\"维修型号\", j.\"序列号\", j.\"维修状态\", w.\"保修截止\", "
                       "w.\"返修原单\" FROM \"维修业务\" j "
                       "LEFT JOIN \"维修保修\" w ON w.\"业务编号\" = j.\"业务编号\" "
                       "WHERE j.\"流水号\" IN (%1) ORDER BY j.\"流水号\" DESC LIMIT %2")
            .arg(jobs.sql)
            .arg(kJobs),
        jobs.binds);
    if (!q.isActive()) return db_.lastFailure();
    // The jobs not picked up, whose deposits are read once the query is done.
    QVector<std::pair<qsizetype, qint64>> open;
    while (q.next()) {
        HistoryEntry e;
        e.kind = HistoryEntry::Kind::Job;
        const qint64 number = q.value(0).toLongLong();
        e.number = jobNumberText(number);
        e.date = fromDbDateTime(q.value(1)).date();
        e.name = q.value(2).toString();
        e.phone = q.value(3).toString();
        e.mobile = q.value(4).toString();
        e.email = q.value(5).toString();
        e.address = q.value(6).toString();
        e.brand = q.value(7).toString();
        e.machine = q.value(8).toString();
        e.model = q.value(9).toString();
        e.serial = q.value(10).toString();
        QStringList summary{e.brand, e.machine, e.model};
        // Dropping empty parts keeps the join free of double spaces when, say, the machine is
        // blank.
        summary.removeAll(QString());
        e.summary = summary.join(QLatin1Char(' '));
        const int status = q.value(11).toInt();
        e.state = jobStatusText(status);
        const QDate ends = fromDbDateTime(q.value(12)).date();
        if (!q.value(13).isNull()) e.state += QStringLiteral(" · 保修返修");
        // Only a finished job shows its warranty end, and one that ends today still counts as
        // running.
        if (status == kFinished && ends.isValid())
            e.state += ends >= today ? QStringLiteral(" · 保修至") + dateKey(ends)
                                     : QStringLiteral(" · 保修已过");
        // An index is kept rather than a pointer, because out may reallocate as it grows. It must
        // be taken before the entry is appended.
        if (status != kFinished) open.push_back({out.size(), number});
        out.push_back(e);
    }
    // Releases the statement before outstanding() runs its own on the same database, once for each
    // open job.
    q.finish();
    for (const auto& [at, number] : open) {
        const Result<double> held = JobDeposits(db_).outstanding(number);
        if (!held) return held.failure();
        HistoryEntry& e = out[at];
        e.depositHeld = *held;
        if (toCents(*held) > 0) e.state += QStringLiteral(" · 定金") + numberText(*held);
    }

    // Counter sales, with their total and what came back.
    const KeyedRows sales =
        keyedRows(QStringLiteral("销售管理"), QStringLiteral("编号"), QStringLiteral("客户"),
                  {QStringLiteral("电话")}, name, phones, kSales);
    q = db_.query(QStringLiteral("SELECT s.\"单据编号\", s.\"单据日期\", s.\"客户\", s.\"电话\", "
                                 "s.\"地址\", s.\"结账\", "
                                 "(SELECT sum(\"总价\") FROM \"销售配件\" p "
                                 "WHERE p.\"单据编号\" = s.\"单据编号\"), "
                                 "(SELECT sum(\"金额\") FROM \"销售退货\" r "
                                 "WHERE r.\"单据编号\" = s.\"单据编号\") "
                                 "FROM \"销售管理\" s WHERE s.\"编号\" IN (%1) "
                                 "ORDER BY s.\"编号\" DESC LIMIT %2")
                      .arg(sales.sql)
                      .arg(kSales),
                  sales.binds);
    if (!q.isActive()) return db_.lastFailure();
    while (q.next()) {
        HistoryEntry e;
        e.kind = HistoryEntry::Kind::Sale;
        e.number = q.value(0).toString();
        e.date = fromDbDateTime(q.value(1)).date();
        e.name = q.value(2).toString();
        e.phone = q.value(3).toString();
        e.address = q.value(4).toString();
        e.summary = QStringLiteral("合计") + numberText(q.value(6).toDouble());
        e.state = q.value(5).toInt() != 0 ? QStringLiteral("已结账") : QStringLiteral("未结账");
        if (q.value(7).toDouble() > 0)
            e.state += QStringLiteral(" · 退货") + numberText(q.value(7).toDouble());
        out.push_back(e);
    }
    q.finish();

    // The customer's records.
    const KeyedRows customers =
        keyedRows(QStringLiteral("客户管理"), QStringLiteral("流水号"), QStringLiteral("姓名"),
                  {QStringLiteral("电话"), QStringLiteral("手机")}, name, phones, kCustomers);
    q = db_.query(QStringLiteral("SELECT \"客户编号\", \"姓名\", \"电话\", \"手机\", "
                                 "\"电子邮件\", \"地址\" FROM \"客户管理\" WHERE \"流水号\" "
                                 "IN (%1) ORDER BY \"流水号\" DESC LIMIT %2")
                      .arg(customers.sql)
                      .arg(kCustomers),
                  customers.binds);
    if (!q.isActive()) return db_.lastFailure();
    while (q.next()) {
        HistoryEntry e;
        e.kind = HistoryEntry::Kind::Customer;
        e.number = CustomerStore::shownNumber(q.value(0).toLongLong());
        e.name = q.value(1).toString();
        e.phone = q.value(2).toString();
        e.mobile = q.value(3).toString();
        e.email = q.value(4).toString();
        e.address = q.value(5).toString();
        QStringList summary{e.phone, e.mobile};
        summary.removeAll(QString());
        e.summary = summary.join(QLatin1Char(' '));
        e.state = QStringLiteral("客户资料");
        out.push_back(e);
    }
    return out;
}

// The name must be equal and, when a number is given, one of the two columns must hold it too. A
// known name with a new number is therefore unknown here, although find() would list the namesake.
Result<bool> CustomerHistory::knownCustomer(const QString& typedName, const QString& phone,
                                            const QString& mobile) {
    const QString name = typedName.trimmed();
    const QStringList phones = phonesOf(phone, mobile);
    QString sql = QStringLiteral("SELECT 1 FROM \"客户管理\" WHERE \"姓名\" = ?");
    QVariantList binds{name};
    if (!phones.isEmpty()) {
        // arg() fills both occurrences of %1, so the numbers are bound twice after the name: two
        // numbers make five binds.
        sql +=
            QStringLiteral(" AND (\"电话\" IN (%1) OR \"手机\" IN (%1))").arg(marks(phones.size()));
        binds += QVariantList(phones.cbegin(), phones.cend());
        binds += QVariantList(phones.cbegin(), phones.cend());
    }
    QSqlQuery q = db_.query(sql + QStringLiteral(" LIMIT 1"), binds);
    if (!q.isActive()) return db_.lastFailure();
    return q.next();
}

// Values are stored trimmed because find() and knownCustomer() compare trimmed text by equality; a
// stray space would keep the record from matching later. A blank name adds nothing and also
// returns 0.
Result<qint64> CustomerHistory::addIfUnknown(const QString& name, const QString& phone,
                                             const QString& mobile, const QString& email,
                                             const QString& address) {
    if (name.trimmed().isEmpty()) return qint64(0);
    const Result<bool> known = knownCustomer(name, phone, mobile);
    if (!known) return known.failure();
    if (*known) return qint64(0);
    CustomerStore customers(db_);
    const Result<qint64> next = customers.nextNumber();
    if (!next) return next;
    CustomerRecord c;
    c.number = *next;
    c.name = name.trimmed();
    c.phone = phone.trimmed();
    c.mobile = mobile.trimmed();
    c.email = email.trimmed();
    c.address = address.trimmed();
    return customers.add(c, NumberUse::Proposed);
}

}  // namespace rs
