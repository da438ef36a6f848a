/*
 * Reads and edits a two-level catalogue of names and their models, with the kind fixed at
 * construction choosing which pair of tables every statement goes to. Reads return texts in rowid
 * order, and writes pass through one helper that turns a database error into a failed Result.
 * Additions are single statements, while removals open a transaction, delete, write an operations
 * record and commit last, so the record and the deletion stand or fall together.
 */
#include "stock/CatalogueStore.h"

#include "core/OperationLog.h"
#include "core/db/Database.h"
#include "core/db/TextColumn.h"

namespace rs {

// Table names are put into the SQL text with arg() because an identifier cannot be a bound
// parameter; they come only from these literals, while user text is bound with ?.
QString CatalogueStore::namesTable() const {
    return kind_ == CatalogueKind::Parts ? QStringLiteral("\"配件\"") : QStringLiteral("\"家电\"");
}

QString CatalogueStore::modelsTable() const {
    return kind_ == CatalogueKind::Parts ? QStringLiteral("\"型号\"")
                                         : QStringLiteral("\"家电型号\"");
}

// Passing `changed` also makes zero affected rows a failure; without it, a statement that matches
// nothing succeeds.
Result<void> CatalogueStore::run(const QString& sql, const QVariantList& binds, int* changed) {
    if (!db_.exec(sql, binds, changed)) return db_.lastFailure();
    if (changed && *changed == 0) return fail(QStringLiteral("no such catalogue entry"));
    return {};
}

Result<QStringList> CatalogueStore::names() {
    return readTexts(db_,
                     QStringLiteral("SELECT \"名称\" FROM %1 ORDER BY rowid").arg(namesTable()));
}

Result<QStringList> CatalogueStore::models(const QString& name) {
    return readTexts(db_,
                     QStringLiteral("SELECT \"型号\" FROM %1 WHERE \"名称\" = ? ORDER BY rowid")
                         .arg(modelsTable()),
                     {name});
}

Result<void> CatalogueStore::addName(const QString& name) {
    return run(QStringLiteral("INSERT INTO %1 (\"名称\") VALUES (?)").arg(namesTable()), {name});
}

Result<void> CatalogueStore::removeName(const QString& name) {
    Transaction tx(db_, "catalogue name removal");
    if (!tx.active()) return db_.lastFailure();
    // The name and its models as they were, in the operations record.
    const Result<QStringList> models = this->models(name);
    // The models must be read before the deletes below, or the record would list none.
    if (!models) return models.failure();
    if (!recordOperation(db_, {windowName(),
                               QStringLiteral("删除"),
                               name,
                               {{QStringLiteral("名称"), name, {}},
                                {QStringLiteral("型号"),
                                 QVariant(QVariantList(models->begin(), models->end())),
                                 {}}}}))
        return db_.lastFailure();
    int removed = 0;
    const Result<void> removedName = run(
        QStringLiteral("DELETE FROM %1 WHERE \"名称\" = ?").arg(namesTable()), {name}, &removed);
    if (!removedName) return removedName;
    // No count is passed here: a name without models is valid, and a zero count would abort its
    // removal.
    const Result<void> removedModels =
        run(QStringLiteral("DELETE FROM %1 WHERE \"名称\" = ?").arg(modelsTable()), {name});
    if (!removedModels) return removedModels;
    if (!tx.commit()) return db_.lastFailure();
    return {};
}

Result<void> CatalogueStore::addModel(const QString& name, const QString& model) {
    return run(
        QStringLiteral("INSERT INTO %1 (\"名称\", \"型号\") VALUES (?, ?)").arg(modelsTable()),
        {name, model});
}

Result<void> CatalogueStore::removeModel(const QString& name, const QString& model) {
    Transaction tx(db_, "catalogue model removal");
    if (!tx.active()) return db_.lastFailure();
    int removed = 0;
    const Result<void> done =
        run(QStringLiteral("DELETE FROM %1 WHERE \"名称\" = ? AND \"型号\" = ?").arg(modelsTable()),
            {name, model}, &removed);
    if (!done) return done;
    // The record is written only after the delete has matched a row, and || skips the commit when
    // recording fails.
    if (!recordOperation(
            db_,
            {windowName(), QStringLiteral("删除"), name, {{QStringLiteral("型号"), model, {}}}}) ||
        !tx.commit())
        return db_.lastFailure();
    return {};
}

QString CatalogueStore::windowName() const {
    return kind_ == CatalogueKind::Parts ? QStringLiteral("配件信息") : QStringLiteral("家电信息");
}

}  // namespace rs
