/*
 * Keeps eight pick lists behind one set of operations. A table with one row per category says
 * which database table and column hold the entries, and the statements are put together from it.
 * Faults and fault causes share a table and are told apart by 类型. Job titles go their own way:
 * they carry a wage, and staff refer to them by position, so renaming one is recorded and removing
 * one also updates the staff rows. Removals of every kind are recorded before the rows are
 * deleted, in the same transaction.
 */
#include "stock/PresetStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "people/StaffStore.h"

namespace rs {

namespace {

// Where each category keeps its entries.
struct CategoryTable {
    const char16_t* text;    // the category's caption
    const char16_t* table;   // its table
    const char16_t* column;  // the entry text
    const char16_t* kind;    // 故障.类型 for faults and causes, else null
};

// The rows must follow the numbering of PresetCategory, since tableOf finds them by position. A
// new category needs its row here at the matching place as well as a higher kPresetCategoryCount.
const CategoryTable kCategories[kPresetCategoryCount] = {
    {u"机器品牌", u"品牌", u"品牌", nullptr},   {u"机器外观", u"外观", u"外观", nullptr},
    {u"随机附件", u"附件", u"附件", nullptr},   {u"职务预置", u"职务", u"职务", nullptr},
    {u"机器故障", u"故障", u"名称", u"故障"},   {u"故障原因", u"故障", u"名称", u"原因"},
    {u"供货商", u"进货商", u"进货商", nullptr}, {u"外观检查", u"外观检查项", u"项目", nullptr},
};

// Categories count from 1 and the array from 0: Fault is 5 and uses index 4. The value is not
// range checked, so only the named categories may be passed.
const CategoryTable& tableOf(PresetCategory category) { return kCategories[int(category) - 1]; }

// Reads up to the terminating zero. The callers test kind for null before passing it.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// " AND "类型" = ?" for faults and causes, with its bound value.
QString kindCondition(const CategoryTable& t, QVariantList& binds) {
    // The value is added at the end of binds, so the returned text must come after the other
    // placeholders in the statement.
    if (!t.kind) return {};
    binds << s(t.kind);
    return QStringLiteral(" AND \"类型\" = ?");
}

}  // namespace

Result<QStringList> PresetStore::texts(PresetCategory category) {
    // Goes through entries() so that the pick lists have the same order as the presets window.
    const auto all = entries(category);
    if (!all) return fail(all.error());
    QStringList out;
    for (const PresetEntry& e : *all) out << e.text;
    return out;
}

QString PresetStore::categoryText(PresetCategory category) { return s(tableOf(category).text); }

Result<QVector<PresetEntry>> PresetStore::entries(PresetCategory category) {
    const CategoryTable& t = tableOf(category);
    const bool jobTitles = category == PresetCategory::JobTitle;
    // The second column exists for job titles only. For the other categories %2 becomes empty and
    // one column is selected, so value(1) must not be read for them.
    QString sql = QStringLiteral("SELECT %1%2 FROM %3")
                      .arg(ident(s(t.column)), jobTitles ? QStringLiteral(", \"工资\"") : QString(),
                           ident(s(t.table)));
    QVariantList binds;
    // Written out here because kindCondition begins with AND, and this statement has no earlier
    // condition to join to.
    if (t.kind) {
        sql += QStringLiteral(" WHERE \"类型\" = ?");
        binds << s(t.kind);
    }
    // Table order: a job title's position in it is what staff rows store.
    sql += QStringLiteral(" ORDER BY rowid");
    QSqlQuery q = db_.query(sql, binds);
    if (!q.isActive()) return db_.lastFailure();
    QVector<PresetEntry> out;
    while (q.next()) out.push_back({q.value(0).toString(), jobTitles ? q.value(1) : QVariant()});
    // The loop also stops when reading fails, so a list cut short is returned as a failure and not
    // as a complete one.
    if (q.lastError().isValid()) return fail(q.lastError().text());
    return out;
}

Result<void> PresetStore::add(PresetCategory category, const QString& text, double salary) {
    const CategoryTable& t = tableOf(category);
    bool stored = false;
    // Three shapes of insert: a title with its wage, a fault or cause with its 类型, and a plain
    // one-column entry. The salary argument is ignored in the last two.
    if (category == PresetCategory::JobTitle)
        stored = db_.exec(QStringLiteral("INSERT INTO \"职务\" (\"职务\", \"工资\") VALUES (?, ?)"),
                          {text, salary});
    else if (t.kind)
        stored = db_.exec(QStringLiteral("INSERT INTO \"故障\" (\"类型\", \"名称\") VALUES (?, ?)"),
                          {s(t.kind), text});
    else
        stored = db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                              .arg(ident(s(t.table)), ident(s(t.column))),
                          {text});
    if (!stored) return db_.lastFailure();
    return {};
}

Result<void> PresetStore::changeOne(const QString& sql, const QVariantList& binds,
                                    const QString& text) {
    int changed = 0;
    if (!db_.exec(sql, binds, &changed)) return db_.lastFailure();
    // A statement that matches no row succeeds in SQL, so the count is what reveals a missing
    // entry. The text serves the message only.
    if (changed == 0) return fail(QStringLiteral("no entry ") + text);
    return {};
}

Result<void> PresetStore::rename(PresetCategory category, const QString& oldText,
                                 const QString& newText, double salary) {
    const CategoryTable& t = tableOf(category);
    QString sql = QStringLiteral("UPDATE %1 SET %2 = ?").arg(ident(s(t.table)), ident(s(t.column)));
    // The values are gathered in the order of the placeholders: new text, wage for a job title,
    // old text, then 类型 for a fault or cause. Moving a piece of the statement means moving its
    // value too.
    QVariantList binds{newText};
    if (category == PresetCategory::JobTitle) {
        sql += QStringLiteral(", \"工资\" = ?");
        binds << salary;
    }
    sql += QStringLiteral(" WHERE %1 = ?").arg(ident(s(t.column)));
    binds << oldText;
    sql += kindCondition(t, binds);
    // The other lists change in a single statement and are not recorded here, so they need no
    // transaction of their own.
    if (category != PresetCategory::JobTitle) return changeOne(sql, binds, oldText);
    // A job title's wage is what the pay settlement pays: its change is in
    // the operations record.
    Transaction tx(db_, "job title change");
    if (!tx.active()) return db_.lastFailure();
    const QString where = QStringLiteral("\"职务\" = ?");
    // An empty result is not refused here; a title that does not exist is caught by changeOne just
    // below, which then changes no row.
    const Result<QVariantList> before = rowsOf(db_, QStringLiteral("职务"), where, {oldText});
    if (!before) return before.failure();
    if (const Result<void> changed = changeOne(sql, binds, oldText); !changed) return changed;
    // The text is the key and has just changed, so the row is now found under the new one.
    const Result<QVariantList> after = rowsOf(db_, QStringLiteral("职务"), where, {newText});
    if (!after) return after.failure();
    // The || chain commits only when the change was recorded; if recording fails, commit() is not
    // reached.
    if (!recordChanges(db_, {QStringLiteral("基本信息"), QStringLiteral("修改"),
                             s(t.text) + QStringLiteral("：") + oldText,
                             rowChanges(before->value(0).toMap(), after->value(0).toMap())}) ||
        !tx.commit())
        return db_.lastFailure();
    return {};
}

Result<void> PresetStore::remove(PresetCategory category, const QString& text) {
    // A title cannot simply be deleted, because staff rows hold positions that shift when it goes.
    if (category == PresetCategory::JobTitle) return removeJobTitle(text);
    const CategoryTable& t = tableOf(category);
    QVariantList binds{text};
    // The same condition and values serve the recording and the deletion, so what is recorded is
    // what is deleted.
    const QString where =
        QStringLiteral("%1 = ?").arg(ident(s(t.column))) + kindCondition(t, binds);
    Transaction tx(db_, "preset removal");
    if (!tx.active()) return db_.lastFailure();
    // Must come before the deletion, as it reads the rows from the table.
    if (const Result<void> recorded = recordRemoval(category, where, binds, text); !recorded)
        return recorded;
    const Result<void> removed = changeOne(
        QStringLiteral("DELETE FROM %1 WHERE ").arg(ident(s(t.table))) + where, binds, text);
    if (!removed) return removed;
    if (!tx.commit()) return db_.lastFailure();
    return {};
}

Result<void> PresetStore::recordRemoval(PresetCategory category, const QString& where,
                                        const QVariantList& binds, const QString& text) {
    const CategoryTable& t = tableOf(category);
    const Result<QVariantList> rows = rowsOf(db_, s(t.table), where, binds);
    if (!rows) return rows.failure();
    // Stops the removal before the delete when nothing matches.
    if (rows->isEmpty()) return fail(QStringLiteral("no entry ") + text);
    // The rows go in whole as the old value, with the new value left empty.
    if (!recordOperation(db_, {QStringLiteral("基本信息"),
                               QStringLiteral("删除"),
                               s(t.text) + QStringLiteral("：") + text,
                               {{s(t.table), *rows, {}}}}))
        return db_.lastFailure();
    return {};
}

Result<void> PresetStore::removeJobTitle(const QString& title) {
    Transaction tx(db_, "job title removal");
    if (!tx.active()) return db_.lastFailure();
    // The position is the number of titles before this one, counted from 0: with rowids 1, 4 and
    // 7, the title at 7 has position 2. Gaps in the rowids do not matter. It has to be worked out
    // before the delete.
    const auto position =
        db_.scalar(QStringLiteral("SELECT count(*) FROM \"职务\" WHERE rowid < "
                                  "(SELECT min(rowid) FROM \"职务\" WHERE \"职务\" = ?)"),
                   {title});
    const auto held =
        db_.scalar(QStringLiteral("SELECT count(*) FROM \"职务\" WHERE \"职务\" = ?"), {title});
    if (!position || !held) return db_.lastFailure();
    // For an unknown title the inner select gives null and the position comes out as 0, which
    // would point at the first title. Requiring exactly one match keeps the staff rows from being
    // changed for the wrong one.
    if (held->toLongLong() != 1) return fail(QStringLiteral("not one job title ") + title);
    const qint64 p = position->toLongLong();
    if (const Result<void> recorded =
            recordRemoval(PresetCategory::JobTitle, QStringLiteral("\"职务\" = ?"), {title}, title);
        !recorded)
        return recorded;
    const Result<void> removed =
        changeOne(QStringLiteral("DELETE FROM \"职务\" WHERE \"职务\" = ?"), {title}, title);
    if (!removed) return removed;
    // Runs after the delete but before the commit, so the list and the positions held by staff
    // change together or not at all.
    if (const Result<void> released = StaffStore(db_).releaseTitle(p); !released) return released;
    if (!tx.commit()) return db_.lastFailure();
    return {};
}

}  // namespace rs
