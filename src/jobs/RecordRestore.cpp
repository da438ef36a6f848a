/*
 * Brings back what an operation record kept of a deleted or cancelled entry: its rows are inserted
 * again under their old numbers, and the stock and ledger effects of the removal are undone.
 * restoreRecord opens one transaction, checks the record under a lock and lets restoreKind choose
 * the routine for it. The routines answer with a Step: a failure of the database, a refusal's
 * reason, or nothing when done. They may refuse after they have already changed rows, and count on
 * the transaction then being left uncommitted.
 */
#include "jobs/RecordRestore.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "jobs/JobReminders.h"
#include "people/LedgerKinds.h"
#include "stock/PartStore.h"

namespace rs {

namespace {

// A refusal is an ordinary result with a text for the clerk, kept apart from a failure of the
// database.
RestoreOutcome refused(const QString& reason) { return {false, reason}; }

// Whether a row of `table` has `value` in `column`.
Result<bool> taken(Database& db, const QString& table, const QString& column,
                   const QVariant& value) {
    // Names of tables and columns cannot be bound as values, so they are put into the text through
    // ident; only the value is bound.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(ident(table), ident(column)), {value});
    if (!q.isActive()) return db.lastFailure();
    return q.next();
}

QVariant column(const QVariant& row, const char* name) {
    return row.toMap().value(QString::fromUtf8(name));
}

// Takes the quantities from the parts again, each checked first: a part
// that is gone or holds less than it gave back refuses the restore.
Result<std::optional<QString>> takeAgain(Database& db,
                                         const QVector<std::pair<qint64, double>>& moves) {
    PartStore parts(db);
    // A part may occur in several moves, so its stock is read anew for each. With 5 in stock and
    // two moves of 3, the first leaves 2 and the second refuses the restore.
    for (const auto& [part, quantity] : moves) {
        // The lock is requested before the stock is read; otherwise another counter could change
        // the quantity between the check and the taking.
        if (!lockRows(db, QStringLiteral("配件管理"), QStringLiteral("\"配件编号\" = ?"), {part}))
            return db.lastFailure();
        const Result<std::optional<double>> stock = parts.stockOf(part);
        if (!stock) return stock.failure();
        const QString shown = shownNumber(NumberSeries::Part, part);
        // Existence is asked separately so that a deleted part gets its own message instead of
        // being reported as one with a stock of 0.
        const Result<bool> exists =
            taken(db, QStringLiteral("配件管理"), QStringLiteral("配件编号"), part);
        if (!exists) return exists.failure();
        if (!*exists)
            return std::optional<QString>(
                QStringLiteral("配件%1已被删除，不能扣回库存！").arg(shown));
        // The part is known to exist here, so a missing stock figure counts as 0. A stock equal to
        // the quantity is enough: 3 held and 3 wanted goes through.
        const double have = stock->value_or(0);
        if (have < quantity)
            return std::optional<QString>(
                QStringLiteral("配件%1的库存只有%2，恢复要扣回%3！")
                    .arg(shown, QString::number(have), QString::number(quantity)));
        const Result<bool> done = parts.take(part, quantity);
        if (!done) return done.failure();
        if (!*done)
            return std::optional<QString>(
                QStringLiteral("配件%1已被删除，不能扣回库存！").arg(shown));
    }
    return std::optional<QString>();
}

using Step = Result<std::optional<QString>>;  // a refusal's reason, or nothing when done

Step restoreJob(Database& db, const OperationRecord& r) {
    const QVariantList job = recordedRows(r, QStringLiteral("维修业务"));
    // Exactly one job row must have been recorded, because its number is the one checked below and
    // marked as changed at the end.
    if (job.size() != 1) return std::optional<QString>(QStringLiteral("这条记录不能恢复！"));
    const QVariant number = column(job.first(), "业务编号");
    const Result<bool> used =
        taken(db, QStringLiteral("维修业务"), QStringLiteral("业务编号"), number);
    if (!used) return used.failure();
    if (*used)
        return std::optional<QString>(
            QStringLiteral("业务编号%1已被占用，不能恢复！").arg(r.object));
    // A deposit the cancellation refunded is taken back with the job.
    if (const QVariant refund = recordedAfter(r, kDepositRefundRemark); refund.isValid()) {
        int removed = 0;
        // The kind is part of the condition, so a ledger row that has this number but is not a
        // deposit row is left alone and the restore is refused.
        if (!deleteRows(db, QStringLiteral("日常收支"),
                        QStringLiteral("\"编号\" = ? AND \"收入类型\" = ?"), {refund, kDepositKind},
                        &removed))
            return db.lastFailure();
        if (removed != 1)
            return std::optional<QString>(
                QStringLiteral("退还定金的收支#%1已被删除，不能恢复！").arg(refund.toLongLong()));
    }
    const QVariantList parts = recordedRows(r, QStringLiteral("检修配件"));
    QVector<std::pair<qint64, double>> moves;
    // Only lines that had taken stock are taken again: deducted quantities of 2, 0 and 1 give two
    // moves. All the lines are still inserted below.
    for (const QVariant& line : parts)
        if (const double d = column(line, "已扣数量").toDouble(); d > 0)
            moves.push_back({column(line, "配件编号").toLongLong(), d});
    // The job's row goes in before the rows that belong to it. The chain stops at the first insert
    // that fails, so the failure returned is that one's.
    if (!insertRecordedRows(db, QStringLiteral("维修业务"), job) ||
        !insertRecordedRows(db, QStringLiteral("费用"), recordedRows(r, QStringLiteral("费用"))) ||
        !insertRecordedRows(db, QStringLiteral("检修配件"), parts) ||
        !insertRecordedRows(db, QStringLiteral("维修保修"),
                            recordedRows(r, QStringLiteral("维修保修"))))
        return db.lastFailure();
    Step stock = takeAgain(db, moves);
    // Passes on both a database failure and a refusal; only a Step that holds no reason lets the
    // restore go on.
    if (!stock || *stock) return stock;
    if (!markJobChanged(db, number.toLongLong())) return db.lastFailure();
    return std::optional<QString>();
}

Step restoreSale(Database& db, const OperationRecord& r) {
    const QVariantList head = recordedRows(r, QStringLiteral("销售管理"));
    // Without the recorded 退回库存 it is unknown what the deletion gave back to stock, so the sale
    // cannot be restored even when its row was kept.
    if (head.size() != 1 || !recordedAfter(r, QStringLiteral("退回库存")).isValid())
        return std::optional<QString>(QStringLiteral("这条记录不能恢复！"));
    const Result<bool> used = taken(db, QStringLiteral("销售管理"), QStringLiteral("单据编号"),
                                    column(head.first(), "单据编号"));
    if (!used) return used.failure();
    if (*used)
        return std::optional<QString>(
            QStringLiteral("单据编号%1已被占用，不能恢复！").arg(r.object));
    // The reversals the deletion booked go again; one a pay settlement has
    // since taken into account stays, and so does the document.
    const QVariantList reversals = recordedAfter(r, QStringLiteral("冲回收支")).toList();
    // Each reversal must still exist and be unsettled before it is deleted. A refusal at the
    // second one comes after the first is gone, which the uncommitted transaction has to undo.
    for (const QVariant& id : reversals) {
        QSqlQuery q = db.query(
            QStringLiteral("SELECT \"是否结算\" FROM \"日常收支\" WHERE \"编号\" = ?"), {id});
        if (!q.isActive()) return db.lastFailure();
        if (!q.next())
            return std::optional<QString>(
                QStringLiteral("冲回的收支#%1已被删除，不能恢复！").arg(id.toLongLong()));
        if (q.value(0).toInt() != 0)
            return std::optional<QString>(
                QStringLiteral("冲回的收支#%1已经结算过工资，不能恢复！").arg(id.toLongLong()));
        // Ends the SELECT on this ledger row before the row is deleted over the same connection.
        q.finish();
        int removed = 0;
        if (!deleteRows(db, QStringLiteral("日常收支"), QStringLiteral("\"编号\" = ?"), {id},
                        &removed) ||
            removed != 1)
            return db.lastFailure();
    }
    // The quantities come from what the deletion recorded as returned, not from the sale's own
    // lines, so exactly that amount is taken out again.
    QVector<std::pair<qint64, double>> moves;
    for (const QVariant& m : recordedAfter(r, QStringLiteral("退回库存")).toList())
        moves.push_back({column(m, "配件编号").toLongLong(), column(m, "数量").toDouble()});
    if (!insertRecordedRows(db, QStringLiteral("销售管理"), head) ||
        !insertRecordedRows(db, QStringLiteral("销售配件"),
                            recordedRows(r, QStringLiteral("销售配件"))) ||
        !insertRecordedRows(db, QStringLiteral("日常收支"),
                            recordedRows(r, QStringLiteral("日常收支"))))
        return db.lastFailure();
    // The stock comes last, and its refusal or failure is the answer for the whole sale, with the
    // rows already inserted in the open transaction.
    return takeAgain(db, moves);
}

// A row of one table, kept by its number: a ledger row, a part, a customer
// or an employee.
Step restoreRow(Database& db, const OperationRecord& r, const QString& table, const QString& key) {
    const QVariantList rows = recordedRows(r, table);
    if (rows.size() != 1) return std::optional<QString>(QStringLiteral("这条记录不能恢复！"));
    // The number may have been given to a new row since the deletion; the restored row needs its
    // old one, so it is refused rather than renumbered.
    const Result<bool> used = taken(db, table, key, rows.first().toMap().value(key));
    if (!used) return used.failure();
    if (*used)
        return std::optional<QString>(QStringLiteral("%1已被占用，不能恢复！").arg(r.object));
    // For a part a free number is not enough: the same name and model may have been entered again
    // under another number, and the restore would make a second part of that pair.
    if (table == QStringLiteral("配件管理")) {
        const QVariantMap part = rows.first().toMap();
        const Result<bool> pair =
            PartStore(db).pairTaken(part.value(QStringLiteral("名称")).toString(),
                                    part.value(QStringLiteral("型号")).toString(), std::nullopt);
        if (!pair) return pair.failure();
        if (*pair)
            return std::optional<QString>(QStringLiteral("已有同名同型号的配件，不能恢复！"));
    }
    if (!insertRecordedRows(db, table, rows)) return db.lastFailure();
    return std::optional<QString>();
}

// The action is tested before the window, so a 作废 record goes to restoreJob whatever its window. A
// window not named here ends up with the employees, so restoreRecord must have let only restorable
// records through.
Step restoreKind(Database& db, const OperationRecord& r) {
    if (r.action == QStringLiteral("作废")) return restoreJob(db, r);
    if (r.window == QStringLiteral("销售管理")) return restoreSale(db, r);
    if (r.window == QStringLiteral("收支管理"))
        return restoreRow(db, r, QStringLiteral("日常收支"), QStringLiteral("编号"));
    if (r.window == QStringLiteral("配件管理"))
        return restoreRow(db, r, QStringLiteral("配件管理"), QStringLiteral("配件编号"));
    if (r.window == QStringLiteral("客户管理"))
        return restoreRow(db, r, QStringLiteral("客户管理"), QStringLiteral("客户编号"));
    return restoreRow(db, r, QStringLiteral("员工管理"), QStringLiteral("员工编号"));
}

}  // namespace

Result<RestoreOutcome> restoreRecord(Database& db, qint64 recordNumber) {
    Transaction tx(db, "restore from the operations record");
    if (!tx.active()) return db.lastFailure();
    const Result<std::optional<OperationRecord>> record = readOperation(db, recordNumber);
    if (!record) return record.failure();
    // The record is tested for existence first, as isRestorable needs one to look at.
    if (!*record || !isRestorable(**record)) return refused(QStringLiteral("这条记录不能恢复！"));
    const OperationRecord& r = **record;
    // Two counters restoring the same record: the second waits for the
    // first and then finds it restored.
    if (!holdOperationLock(db, QStringLiteral("restore ") + r.object)) return db.lastFailure();
    // Must be asked after the lock is held: asked before, two counters could both find the record
    // not yet restored.
    const Result<std::optional<qint64>> already = restoredBy(db, r);
    if (!already) return already.failure();
    if (*already)
        return refused(QStringLiteral("这条记录已在操作记录第%1条恢复过！").arg(**already));
    const Step step = restoreKind(db, r);
    if (!step) {
        // The routines check only some of the columns beforehand. A clash on another unique key,
        // or with a row added since the check, shows up at the insert and is told to the clerk as
        // a refusal.
        if (db.lastFailedOnUniqueKey())
            return refused(QStringLiteral("%1与现有的记录重复，不能恢复！").arg(r.object));
        return step.failure();
    }
    if (*step) return refused(**step);
    // The restore is entered in the operations record within the same transaction, naming the
    // record it restored, so neither is stored without the other. The commit is tried only when
    // that entry was written.
    if (!recordOperation(db, {QStringLiteral("操作记录"),
                              QStringLiteral("恢复"),
                              r.object,
                              {{QStringLiteral("恢复记录"), {}, r.number}}}) ||
        !tx.commit())
        return db.lastFailure();
    return RestoreOutcome{true, QStringLiteral("%1已恢复。").arg(r.object)};
}

}  // namespace rs
