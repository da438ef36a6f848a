#pragma once

#include <QString>
#include <QStringList>

#include "core/db/Result.h"

namespace rs {

class Database;

// The two-level catalogues: names (categories) and the models of each name.
enum class CatalogueKind {
    Parts,       // 配件 and 型号: the parts inventory's name and model lists
    Appliances,  // 家电 and 家电型号: the registration's machine and model lists
};

// The statements of a catalogue window. Names and models are found by their
// text; a model belongs to the name stored with it.
class CatalogueStore {
  public:
    CatalogueStore(Database& db, CatalogueKind kind) : db_(db), kind_(kind) {}

    // The names in table order.
    Result<QStringList> names();
    // The models of one name in table order.
    Result<QStringList> models(const QString& name);

    // The text is stored as given. A failure when the database refused it.
    Result<void> addName(const QString& name);
    // Deletes the name and all its models in one transaction; a failure,
    // with nothing deleted, when it failed or there is no such name.
    Result<void> removeName(const QString& name);
    Result<void> addModel(const QString& name, const QString& model);
    // Deletes the model under this name only (the same model text under
    // another name stays); a failure when it failed or there was no such
    // model.
    Result<void> removeModel(const QString& name, const QString& model);

  private:
    QString namesTable() const;
    QString modelsTable() const;
    // The window the deletions are recorded under.
    QString windowName() const;
    Result<void> run(const QString& sql, const QVariantList& binds, int* changed = nullptr);

    Database& db_;
    CatalogueKind kind_;
};

}  // namespace rs
