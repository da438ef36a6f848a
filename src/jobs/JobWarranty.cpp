/*
 * Keeps the warranty row of a job in 维修保修 and finds the earlier job whose warranty covers a
 * machine brought in again. A row is written in one of two ways: linkReturn copies the earlier
 * job's end and number into it, or giveAtPickup stores the end the pickup gives. giveAtPickup
 * reads the row through find first, and a 返修原单 in it decides that the end stays as it is. The
 * writing methods open no transaction themselves; the caller's must be running.
 */
#include "jobs/JobWarranty.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/TextForms.h"
#include "jobs/Job.h"

namespace rs {

// The null date stands for no warranty, and giveAtPickup stores it as NULL. With 30 days, a pickup
// on 1 March gives 31 March; match compares with >=, so that last day is still covered.
QDate warrantyEndFor(const QDate& day, int days) {
    return days > 0 && day.isValid() ? day.addDays(days) : QDate();
}

Result<std::optional<JobWarrantyInfo>> JobWarranty::find(qint64 jobNumber) {
    QSqlQuery q = db_.query(QStringLiteral("SELECT \"保修截止\", \"返修原单\" FROM \"维修保修\" "
                                           "WHERE \"业务编号\" = ?"),
                            {jobNumber});
    // An inactive query means the statement failed; an active one without a row is the ordinary
    // case of a job that has no warranty.
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) return std::optional<JobWarrantyInfo>();
    JobWarrantyInfo info;
    info.ends = fromDbDateTime(q.value(0)).date();
    // returnOf stays empty for NULL, since toLongLong would turn it into job 0 and giveAtPickup
    // would take the row for a warranty return.
    if (!q.value(1).isNull()) info.returnOf = q.value(1).toLongLong();
    return std::optional<JobWarrantyInfo>(info);
}

Result<std::optional<WarrantyMatch>> JobWarranty::match(const MachineKey& key, const QDate& day) {
    const QString phone = key.phone.trimmed();
    const QString mobile = key.mobile.trimmed();
    const QString machine = key.machine.trimmed();
    const QString serial = key.serial.trimmed();
    QStringList phones;
    // The same number typed in both fields is kept once, so the IN lists below get a single
    // placeholder.
    for (const QString& p : {phone, mobile})
        if (!p.isEmpty() && !phones.contains(p)) phones << p;
    const bool byPhone = !phones.isEmpty() && !machine.isEmpty();
    // A phone names only the customer, so it counts only together with a machine; a serial number
    // is enough by itself.
    if (!byPhone && serial.isEmpty()) return std::optional<WarrantyMatch>();
    // The warranties still running are few (the pickups of the last months)
    // and found by their end; each is joined to its job by its number.
    QString condition;
    // The values must follow the order of the placeholders: day, state, then machine and the
    // phones twice, then the serial number.
    QVariantList binds{toDbDate(day), kFinished};
    if (byPhone) {
        QStringList marks;
        for (int i = 0; i < phones.size(); ++i) marks << QStringLiteral("?");
        const QString in = marks.join(QLatin1Char(','));
        // Both %1 are filled with the same list. Two phones give IN (?,?) twice, so the machine is
        // followed by four phone values, which is why the phones are appended two times.
        condition = QStringLiteral(
                        "(j.\"维修机器\" = ? AND (j.\"联系电话\" IN (%1) OR "
                        "j.\"手机\" IN (%1)))")
                        .arg(in);
        binds << machine;
        binds += QVariantList(phones.cbegin(), phones.cend());
        binds += QVariantList(phones.cbegin(), phones.cend());
    }
    if (!serial.isEmpty()) {
        if (!condition.isEmpty()) condition += QStringLiteral(" OR ");
        condition += QStringLiteral("j.\"序列号\" = ?");
        binds << serial;
    }
    // The parentheses around the condition keep its OR from bypassing the tests of end and state.
    // Of equal ends the higher job number wins, so the answer does not depend on the order of the
    // rows.
    QSqlQuery q =
        db_.query(QStringLiteral("SELECT w.\"业务编号\", w.\"保修截止\" FROM \"维修保修\" w "
                                 "JOIN \"维修业务\" j ON j.\"业务编号\" = w.\"业务编号\" "
                                 "WHERE w.\"保修截止\" >= ? AND j.\"维修状态\" = ? AND (%1) "
                                 "ORDER BY w.\"保修截止\" DESC, w.\"业务编号\" DESC LIMIT 1")
                      .arg(condition),
                  binds);
    if (!q.isActive()) return db_.lastFailure();
    if (!q.next()) return std::optional<WarrantyMatch>();
    return std::optional<WarrantyMatch>(
        WarrantyMatch{q.value(0).toLongLong(), fromDbDateTime(q.value(1)).date()});
}

// Only this insert names 返修日期, the column returnsBetween counts by; a row first written by
// giveAtPickup is therefore not counted as a return.
Result<void> JobWarranty::linkReturn(qint64 jobNumber, const WarrantyMatch& earlier,
                                     const QDate& registered) {
    if (!db_.exec(QStringLiteral("INSERT INTO \"维修保修\" (\"业务编号\", \"保修截止\", "
                                 "\"返修原单\", \"返修日期\") VALUES (?, ?, ?, ?)"),
                  {jobNumber, toDbDate(earlier.ends), earlier.job, toDbDate(registered)}))
        return db_.lastFailure();
    return {};
}

Result<QDate> JobWarranty::giveAtPickup(qint64 jobNumber, const QDate& ends) {
    const Result<std::optional<JobWarrantyInfo>> stored = find(jobNumber);
    if (!stored) return stored.failure();
    // For a warranty return the inherited end is handed back and nothing is written, whatever end
    // the caller passed.
    if (*stored && (*stored)->returnOf) return (*stored)->ends;
    // A pickup without warranty still gets its row, with NULL as the end; the >= test in match is
    // not true for NULL, so such a row covers nothing.
    const QVariant end = ends.isValid() ? QVariant(toDbDate(ends)) : QVariant();
    const bool done =
        *stored ? db_.exec(QStringLiteral("UPDATE \"维修保修\" SET \"保修截止\" = ? "
                                          "WHERE \"业务编号\" = ?"),
                           {end, jobNumber})
                : db_.exec(QStringLiteral("INSERT INTO \"维修保修\" (\"业务编号\", \"保修截止\") "
                                          "VALUES (?, ?)"),
                           {jobNumber, end});
    if (!done) return db_.lastFailure();
    return ends.isValid() ? ends : QDate();
}

Result<qint64> JobWarranty::returnsBetween(const QDate& from, const QDate& to) {
    const auto n = db_.scalar(QStringLiteral("SELECT count(*) FROM \"维修保修\" WHERE "
                                             "\"返修日期\" >= ? AND \"返修日期\" <= ?"),
                              {toDbDate(from), toDbDate(to)});
    if (!n) return db_.lastFailure();
    return n->toLongLong();
}

}  // namespace rs
