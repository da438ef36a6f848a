/*
 * Reads and replaces the checklist items ticked for a job, held as one row for each item under the
 * job number.
 */
#include "jobs/JobCondition.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/db/Numbers.h"
#include "core/db/TextForms.h"

namespace rs {

Result<QVector<ConditionMark>> JobCondition::marks(qint64 jobNumber) {
    // The IS NULL test yields 0 for items still in the checklist and 1 for the others, which puts
    // those last.
    QSqlQuery q = db_.query(
        QStringLiteral(
            "SELECT c.\"项目\", c.\"备注\" FROM \"外观检查\" c LEFT JOIN \"外观检查项\" i "
            "ON i.\"项目\" = c.\"项目\" WHERE c.\"业务编号\" = ? "
            "ORDER BY i.rowid IS NULL, i.rowid, c.\"项目\""),
        {jobNumber});
    if (!q.isActive()) return db_.lastFailure();
    QVector<ConditionMark> out;
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString()});
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

// The old rows go first and the new ones follow, so an empty list simply clears the job.
Result<void> JobCondition::setMarks(qint64 jobNumber, const QVector<ConditionMark>& marks) {
    Transaction tx(db_, "condition checklist");
    if (!tx.active()) return db_.lastFailure();
    if (!deleteRows(db_, QStringLiteral("外观检查"), QStringLiteral("\"业务编号\" = ?"),
                    {jobNumber}))
        return db_.lastFailure();
    QSet<QString> seen;
    for (const ConditionMark& m : marks) {
        const QString item = trimBlanks(m.item);
        // Compared after trimming; of two marks for one item the first wins, together with its
        // note.
        if (item.isEmpty() || seen.contains(item)) continue;
        seen.insert(item);
        // A null QString would be bound as SQL NULL, so a blank note is stored as an empty text.
        if (!db_.exec(QStringLiteral("INSERT INTO \"外观检查\" (\"业务编号\", \"项目\", \"备注\") "
                                     "VALUES (?, ?, ?)"),
                      {jobNumber, item,
                       trimBlanks(m.note).isNull() ? QStringLiteral("") : trimBlanks(m.note)}))
            return db_.lastFailure();
    }
    if (!tx.commit()) return db_.lastFailure();
    return {};
}

}  // namespace rs
