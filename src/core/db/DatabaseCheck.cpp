/*
 * Reads the schema of an SQLite file or a PostgreSQL server into sorted maps, compares such maps,
 * and has SQLite verify and copy its own file. Tables with their column types go from tableLayout
 * to holdsLayout; the two statement readers, one per backend, feed schemaDifferences with text
 * that normalisedStatement has already evened out. The comparing functions touch no database, so
 * both of their arguments must come in the same form. snapshotDatabase writes the copy first, then
 * opens it and puts it through passesQuickCheck.
 */
#include "core/db/DatabaseCheck.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "core/db/Database.h"

namespace rs {

namespace {
bool answersOk(Database& db, const QString& pragma) {
    QSqlQuery q = db.query(pragma);
    if (!q.isActive()) return false;
    QStringList answers;
    while (q.next()) answers << q.value(0).toString();
    // A damaged file may also fail half-way through the answer rows.
    if (q.lastError().isValid()) return false;
    // The whole list is compared, so no rows at all, or one row naming a problem, fails just as
    // several rows do.
    return answers == QStringList{QStringLiteral("ok")};
}

// The server's own catalogue: the tables of the connection's schema with
// their columns' types as the server names them (BIGINT, DOUBLE PRECISION,
// TEXT).
std::optional<TableLayout> serverTableLayout(Database& db) {
    // The join leaves out views, whose columns information_schema.columns lists as well.
    QSqlQuery cols = db.query(QStringLiteral(
        "SELECT c.table_name, c.column_name, c.data_type FROM information_schema.columns c "
        "JOIN information_schema.tables t ON t.table_schema = c.table_schema "
        "AND t.table_name = c.table_name "
        "WHERE c.table_schema = current_schema() AND t.table_type = 'BASE TABLE'"));
    if (!cols.isActive()) return std::nullopt;
    TableLayout layout;
    while (cols.next())
        layout[cols.value(0).toString()].insert(cols.value(1).toString(),
                                                cols.value(2).toString().toUpper());
    // next() returns false at the end and on an error alike; without this test a broken read would
    // pass for a schema with fewer tables or columns.
    if (cols.lastError().isValid()) return std::nullopt;
    return layout;
}
}  // namespace

std::optional<TableLayout> tableLayout(Database& db) {
    if (db.backend() == Backend::Postgres) return serverTableLayout(db);
    QSqlQuery tables = db.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    if (!tables.isActive()) return std::nullopt;
    QStringList names;
    while (tables.next()) names << tables.value(0).toString();
    if (tables.lastError().isValid()) return std::nullopt;
    TableLayout layout;
    for (const QString& t : names) {
        QSqlQuery cols =
            db.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {t});
        if (!cols.isActive()) return std::nullopt;
        QMap<QString, QString>& columns = layout[t];
        while (cols.next())
            columns.insert(cols.value(0).toString(), cols.value(1).toString().toUpper());
    }
    return layout;
}

// Walks required only, so an empty required gives true. Types are compared as exact text: INT
// against INTEGER is false, and required must spell its types in upper case, as tableLayout does.
bool holdsLayout(const TableLayout& actual, const TableLayout& required) {
    for (auto t = required.cbegin(); t != required.cend(); ++t) {
        const auto have = actual.constFind(t.key());
        if (have == actual.cend()) return false;
        for (auto c = t->cbegin(); c != t->cend(); ++c) {
            const auto col = have->constFind(c.key());
            if (col == have->cend() || *col != *c) return false;
        }
    }
    return true;
}

namespace {
// The statement with runs of white space made one space, and none left
// beside brackets, commas, semicolons and dots; quoted names and texts are
// kept as they are.
QString normalisedStatement(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    // The mark that will end the quoted stretch being copied; null outside quotes.
    QChar quote;
    bool space = false;
    const auto tight = [](QChar c) {
        return c == '(' || c == ')' || c == ',' || c == ';' || c == '.' || c == '=';
    };
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            out += c;
            // A doubled mark inside a text, as in 'it''s', closes the stretch here and opens a new
            // one at the next character; both marks are copied with nothing between them, so the
            // text stays whole.
            if (c == quote) quote = QChar();
            continue;
        }
        if (c.isSpace()) {
            space = true;
            continue;
        }
        // A run of white space is only remembered until the next character shows whether it
        // matters, which also drops it at both ends. "CREATE TABLE t (a  TEXT )" becomes "CREATE
        // TABLE t(a TEXT)", and "x = 1" becomes "x=1".
        if (space && !out.isEmpty() && !tight(c) && !tight(out.back())) out += ' ';
        space = false;
        if (c == '"' || c == '\'' || c == '`' || c == '[') quote = c == '[' ? QChar(']') : c;
        out += c;
    }
    return out;
}
}  // namespace

std::optional<SchemaObjects> schemaObjects(Database& db) {
    if (db.backend() != Backend::Sqlite) return std::nullopt;
    // An underscore in LIKE matches any one character; escaped, it leaves out only names that
    // really begin with "sqlite_".
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    if (!q.isActive()) return std::nullopt;
    SchemaObjects objects;
    while (q.next())
        objects.insert(q.value(0).toString() + ' ' + q.value(1).toString(),
                       normalisedStatement(q.value(2).toString()));
    if (q.lastError().isValid()) return std::nullopt;
    return objects;
}

// Tables carry an empty definition, so two servers' tables can differ here by name only. Triggers
// the server makes for itself, such as those behind foreign keys, are passed over.
std::optional<SchemaObjects> serverSchemaObjects(Database& db) {
    if (db.backend() != Backend::Postgres) return std::nullopt;
    const auto schema = db.scalar(QStringLiteral("SELECT current_schema()"));
    if (!schema) return std::nullopt;
    const QString qualifier = schema->toString() + '.';
    // kind, name, definition of every object of the schema that can act.
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT 'table', table_name, '' FROM information_schema.tables "
        "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
        "UNION ALL SELECT 'view', viewname, definition FROM pg_views "
        "WHERE schemaname = current_schema() "
        "UNION ALL SELECT 'index', indexname, indexdef FROM pg_indexes "
        "WHERE schemaname = current_schema() "
        "UNION ALL SELECT 'rule', rulename, definition FROM pg_rules "
        "WHERE schemaname = current_schema() "
        "UNION ALL SELECT 'trigger', t.tgname, pg_get_triggerdef(t.oid) FROM pg_trigger t "
        "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND NOT t.tgisinternal "
        "UNION ALL SELECT 'function', p.proname, p.prosrc FROM pg_proc p "
        "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = current_schema() "
        "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass "
        "AND d.objid = p.oid AND d.deptype = 'e')"));
    if (!q.isActive()) return std::nullopt;
    SchemaObjects objects;
    while (q.next()) {
        QString definition = q.value(2).toString();
        // With the schema public, "public.jobs" becomes "jobs", so the same objects kept under two
        // schema names compare equal.
        definition.remove(qualifier);
        objects.insert(q.value(0).toString() + ' ' + q.value(1).toString(),
                       normalisedStatement(definition));
    }
    if (q.lastError().isValid()) return std::nullopt;
    return objects;
}

QStringList schemaDifferences(const SchemaObjects& actual, const SchemaObjects& required) {
    const auto named = [](const QString& key) {
        // The kind holds no space but a name may, so the key is cut at the first one: "index my
        // idx" is shown as index "my idx".
        const qsizetype cut = key.indexOf(' ');
        return key.left(cut) + QStringLiteral(" \"") + key.mid(cut + 1) + '"';
    };
    QStringList differences;
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        // A table's differing statement is reported only when required makes it a virtual table;
        // for other kinds any difference counts.
        const auto want = required.constFind(it.key());
        if (want == required.cend())
            differences << QStringLiteral("extra ") + named(it.key());
        else if (*want != *it && !(it.key().startsWith(QLatin1String("table ")) &&
                                   !want->startsWith(QLatin1String("CREATE VIRTUAL"))))
            differences << QStringLiteral("changed ") + named(it.key());
    }
    for (auto it = required.cbegin(); it != required.cend(); ++it)
        if (!actual.contains(it.key())) differences << QStringLiteral("missing ") + named(it.key());
    return differences;
}

bool passesIntegrityCheck(Database& db) {
    if (db.backend() != Backend::Sqlite) return false;
    return answersOk(db, QStringLiteral("PRAGMA integrity_check"));
}

bool passesQuickCheck(Database& db) {
    if (db.backend() != Backend::Sqlite) return false;
    return answersOk(db, QStringLiteral("PRAGMA quick_check"));
}

// Must be called outside a transaction, since SQLite refuses VACUUM within one. A false result can
// leave a file at target, and a later call with the same path then stops at the exists test.
bool snapshotDatabase(Database& db, const QString& target) {
    if (db.backend() != Backend::Sqlite || QFile::exists(target)) return false;
    // The path is a bound value, never pasted into the statement.
    if (!db.exec(QStringLiteral("VACUUM INTO ?"), {target})) return false;
    Database copy;
    // VACUUM INTO writes every index afresh from the table rows, so the
    // copy's indexes agree with its tables by construction; what is left to
    // prove is that the pages came out whole. integrity_check would also
    // cross-check every index (a minute on a 1.4 GB history, against 4 s).
    return copy.openForOneRead(target) && passesQuickCheck(copy);
}

}  // namespace rs
