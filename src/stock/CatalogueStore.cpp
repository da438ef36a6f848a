#include "stock/CatalogueStore.h"

#include <QSqlQuery>

#include "core/db/Database.h"

namespace rs {

QString CatalogueStore::namesTable() const {
    return kind_ == CatalogueKind::Parts ? QStringLiteral("\"配件\"") : QStringLiteral("\"家电\"");
}

QString CatalogueStore::modelsTable() const {
    return kind_ == CatalogueKind::Parts ? QStringLiteral("\"型号\"")
                                         : QStringLiteral("\"家电型号\"");
}

std::optional<QStringList> CatalogueStore::column(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = db_.query(sql, binds);
    if (!q.isActive()) return std::nullopt;
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

std::optional<QStringList> CatalogueStore::names() {
    return column(QStringLiteral("SELECT \"名称\" FROM %1 ORDER BY rowid").arg(namesTable()));
}

std::optional<QStringList> CatalogueStore::models(const QString& name) {
    return column(QStringLiteral("SELECT \"型号\" FROM %1 WHERE \"名称\" = ? ORDER BY rowid")
                      .arg(modelsTable()),
                  {name});
}

bool CatalogueStore::addName(const QString& name) {
    return db_.exec(QStringLiteral("INSERT INTO %1 (\"名称\") VALUES (?)").arg(namesTable()),
                    {name});
}

bool CatalogueStore::removeName(const QString& name) {
    Transaction tx(db_, "catalogue name removal");
    if (!tx.active()) return false;
    int removed = 0;
    if (!db_.exec(QStringLiteral("DELETE FROM %1 WHERE \"名称\" = ?").arg(namesTable()), {name},
                  &removed) ||
        removed == 0)
        return false;
    if (!db_.exec(QStringLiteral("DELETE FROM %1 WHERE \"名称\" = ?").arg(modelsTable()), {name}))
        return false;
    return tx.commit();
}

bool CatalogueStore::addModel(const QString& name, const QString& model) {
    return db_.exec(
        QStringLiteral("INSERT INTO %1 (\"名称\", \"型号\") VALUES (?, ?)").arg(modelsTable()),
        {name, model});
}

bool CatalogueStore::removeModel(const QString& name, const QString& model) {
    int removed = 0;
    return db_.exec(QStringLiteral("DELETE FROM %1 WHERE \"名称\" = ? AND \"型号\" = ?")
                        .arg(modelsTable()),
                    {name, model}, &removed) &&
           removed > 0;
}

}  // namespace rs
