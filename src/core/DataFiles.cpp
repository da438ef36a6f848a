#include "core/DataFiles.h"

#include "core/AccountStore.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCheck.h"
#include "core/db/Log.h"
#include "core/db/Schema.h"

namespace rs {

namespace {

// What a file must hold: its tables' columns and the objects of its schema.
struct RequiredSchema {
    TableLayout layout;
    SchemaObjects objects;
};

std::optional<RequiredSchema> requiredSchemaOf(Database& db) {
    const auto layout = tableLayout(db);
    const auto objects = schemaObjects(db);
    if (!layout || !objects) return std::nullopt;
    return RequiredSchema{*layout, *objects};
}

// The schema each file must hold, read from files made by this program's
// own creation code, so that it can never drift from what the program
// makes. Each is made once, when first needed.
std::optional<RequiredSchema> makeRequiredSchema(DataFile f) {
    // In memory: nothing is left on disk by a process killed meanwhile.
    Database fresh;
    if (!fresh.open(QStringLiteral(":memory:"), true)) return std::nullopt;
    const bool made = f == DataFile::Business   ? ensureSchema(fresh)
                      : f == DataFile::Accounts ? AccountStore::createTable(fresh)
                                                : SchemeStore::createTable(fresh);
    if (!made) return std::nullopt;
    return requiredSchemaOf(fresh);
}

const std::optional<RequiredSchema>& requiredSchema(DataFile f) {
    static const std::optional<RequiredSchema> business = makeRequiredSchema(DataFile::Business);
    if (f == DataFile::Business) return business;
    if (f == DataFile::Accounts) {
        static const std::optional<RequiredSchema> accounts =
            makeRequiredSchema(DataFile::Accounts);
        return accounts;
    }
    static const std::optional<RequiredSchema> schemes = makeRequiredSchema(DataFile::Schemes);
    return schemes;
}

// A file's schema is the program's own: its tables hold the columns, and no
// index, trigger or view is missing, extra or changed (a planted trigger
// would act on every later write, and survive every backup; a missing index
// fails the statements that name it). What differs goes to the log.
bool holdsSchemaOf(Database& db, const RequiredSchema& required) {
    const auto layout = tableLayout(db);
    const auto objects = schemaObjects(db);
    if (!layout || !objects) return false;
    if (!holdsLayout(*layout, required.layout)) {
        qCWarning(lcData).noquote()
            << "tables or columns missing or of another type in" << db.path();
        return false;
    }
    const QStringList differences = schemaDifferences(*objects, required.objects);
    if (differences.isEmpty()) return true;
    qCWarning(lcData).noquote() << "schema not the program's own in" << db.path() << ":"
                                << differences.join(QStringLiteral("; "));
    return false;
}

}  // namespace

QString dataFileName(DataFile f) {
    switch (f) {
        case DataFile::Business:
            return kBusinessFileName;
        case DataFile::Accounts:
            return kAccountsFileName;
        case DataFile::Schemes:
            return kSchemesFileName;
    }
    return {};
}

QStringList dataFileNames() { return {kBusinessFileName, kAccountsFileName, kSchemesFileName}; }

bool dataFileOf(const QString& name, DataFile* kind) {
    for (DataFile f : {DataFile::Business, DataFile::Accounts, DataFile::Schemes})
        if (name == dataFileName(f)) {
            if (kind) *kind = f;
            return true;
        }
    return false;
}

bool checkDataFile(Database& db, DataFile f, bool upgrade, PageCheck pages) {
    const std::optional<RequiredSchema>& required = requiredSchema(f);
    if (!required || !db.isOpen()) return false;
    const TableLayout* layout = &required->layout;
    const bool server = db.backend() == Backend::Postgres;
    // The server keeps its pages whole itself; its checks are its own.
    if (!server && pages == PageCheck::Full && !passesIntegrityCheck(db)) return false;
    if (!server && pages == PageCheck::Quick && !passesQuickCheck(db)) return false;
    if (f == DataFile::Business) {
        // Version 0 is a file no version of this program made (an empty or
        // foreign file): it is never given the schema after the first start.
        const int version = schemaVersion(db);
        if (version < 1 || version > kSchemaVersion) return false;
        if (version < kSchemaVersion && (!upgrade || !ensureSchema(db))) return false;
    }
    if (!server) return holdsSchemaOf(db, *required);
    const auto actual = tableLayout(db);
    if (!actual) return false;
    // The server names its types its own way (BIGINT, DOUBLE PRECISION):
    // every table and column must be there, but for the file's full-text
    // index and its shadow tables (the server's trigram indexes lie on the
    // jobs table itself).
    for (auto t = layout->cbegin(); t != layout->cend(); ++t) {
        if (isFileSearchTable(t.key())) continue;
        const auto have = actual->constFind(t.key());
        if (have == actual->cend()) return false;
        for (auto c = t->cbegin(); c != t->cend(); ++c)
            if (!have->contains(c.key())) return false;
    }
    return true;
}

}  // namespace rs
