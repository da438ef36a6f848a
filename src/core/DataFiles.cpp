#include "core/DataFiles.h"

#include <QTemporaryDir>

#include "core/AccountStore.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCheck.h"
#include "core/db/Schema.h"

namespace rs {

namespace {

// The layout each file must hold, read from files made by this program's
// own creation code, so that it can never drift from the schema. Each is
// made once, when first needed (the stores' needs a password hash).
std::optional<TableLayout> makeRequiredLayout(DataFile f) {
    if (f == DataFile::Business) {
        Database fresh;
        if (!fresh.open(QStringLiteral(":memory:"), true) || !ensureSchema(fresh))
            return std::nullopt;
        return tableLayout(fresh);
    }
    QTemporaryDir dir;
    if (!dir.isValid()) return std::nullopt;
    const QString path = dir.filePath(dataFileName(f));
    const bool made = f == DataFile::Accounts
                          ? AccountStore::create(path, QStringLiteral("x"), QStringLiteral("x"),
                                                 QStringLiteral("x"))
                          : SchemeStore::create(path, QStringLiteral("x"));
    Database db;
    if (!made || !db.open(path)) return std::nullopt;
    return tableLayout(db);
}

const std::optional<TableLayout>& requiredLayout(DataFile f) {
    static const std::optional<TableLayout> business = makeRequiredLayout(DataFile::Business);
    if (f == DataFile::Business) return business;
    if (f == DataFile::Accounts) {
        static const std::optional<TableLayout> accounts = makeRequiredLayout(DataFile::Accounts);
        return accounts;
    }
    static const std::optional<TableLayout> schemes = makeRequiredLayout(DataFile::Schemes);
    return schemes;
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
    const std::optional<TableLayout>& layout = requiredLayout(f);
    if (!layout || !db.isOpen()) return false;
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
    const auto actual = tableLayout(db);
    if (!actual) return false;
    if (!server) return holdsLayout(*actual, *layout);
    // The server names its types its own way (BIGINT, DOUBLE PRECISION):
    // every table and column must be there, but for the file's full-text
    // index and its shadow tables (the server's trigram indexes lie on the
    // jobs table itself).
    for (auto t = layout->cbegin(); t != layout->cend(); ++t) {
        if (t.key().startsWith(QStringLiteral("维修业务检索"))) continue;
        const auto have = actual->constFind(t.key());
        if (have == actual->cend()) return false;
        for (auto c = t->cbegin(); c != t->cend(); ++c)
            if (!have->contains(c.key())) return false;
    }
    return true;
}

}  // namespace rs
