/*
 * Builds a ready-to-use workspace for each test out of templates that are expensive to make and
 * cheap to copy. The data folder is made once per process and copied as files; on the server
 * backend the business database is copied from a template database shared by all test processes.
 * The constructor then opens the database and both stores and sets up the session, and the
 * destructor takes these down in the order the server needs. The remaining methods run SQL against
 * that database, make chosen writes fail, or strip later schema versions, with a branch per
 * backend where the SQL differs. Setup failures end the process through qFatal, as no test could
 * run without a workspace.
 */
#include "TestWorkspace.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include "ServerDatabase.h"
#include "TestFiles.h"
#include "core/DataFolder.h"
#include "core/db/Schema.h"

namespace rs::test {

namespace {

// The first workspace of a test process builds a data folder the way a first
// start does (hashing the initial password with Argon2id takes most of a
// second); every later one copies that folder's files, modes included.
const QString& templateDataDir() {
    // Static, so the folder outlives the first workspace and is removed at process exit. It must
    // be declared before data, whose initializer uses its path.
    static QTemporaryDir templateDir;
    static const QString data = [] {
        const AppPaths paths(templateDir.path());
        if (!templateDir.isValid() || !prepareDataFolder(paths))
            qFatal("cannot create the test data folder");
        return paths.dataDir();
    }();
    return data;
}

// The tests read stored rows as text the way SQLite writes them: a number
// column's 2 as "2.0" (15 significant digits), and columns joined by
// group_concat.
bool addTestFunctions(Database& db) {
    // The order matters, since each function must exist before the SQL that uses it, and the &&
    // chain stops at the first failure with its error still in db. trim_scale turns 2.50 into 2.5
    // and 2 into 2, which then gets its ".0". The group_concat aggregates have no initial value,
    // so the state starts as NULL: the first non-NULL value is taken without a separator and NULLs
    // are skipped. The float8 values 1, NULL, 2.5 give "1.0,2.5".
    return db.exec(QStringLiteral(
               "CREATE FUNCTION rs_test_real_text(v float8) RETURNS text LANGUAGE sql "
               "IMMUTABLE AS $$SELECT CASE WHEN t ~ '[.e]' THEN t ELSE t || '.0' END FROM "
               "(SELECT trim_scale(v::numeric)::text AS t) AS s$$")) &&
           db.exec(
               QStringLiteral("CREATE FUNCTION rs_test_cat(a text, b float8) RETURNS text "
                              "LANGUAGE sql IMMUTABLE AS $$SELECT a || rs_test_real_text(b)$$")) &&
           db.exec(
               QStringLiteral("CREATE FUNCTION rs_test_cat(a float8, b text) RETURNS text "
                              "LANGUAGE sql IMMUTABLE AS $$SELECT rs_test_real_text(a) || b$$")) &&
           db.exec(QStringLiteral("CREATE OPERATOR || (LEFTARG = text, RIGHTARG = float8, "
                                  "FUNCTION = rs_test_cat)")) &&
           db.exec(QStringLiteral("CREATE OPERATOR || (LEFTARG = float8, RIGHTARG = text, "
                                  "FUNCTION = rs_test_cat)")) &&
           // Whole numbers stay as they are (without these, the operators
           // above would take them as float8).
           db.exec(QStringLiteral("CREATE FUNCTION rs_test_cat(a text, b bigint) RETURNS text "
                                  "LANGUAGE sql IMMUTABLE AS $$SELECT a || b::text$$")) &&
           db.exec(QStringLiteral("CREATE FUNCTION rs_test_cat(a bigint, b text) RETURNS text "
                                  "LANGUAGE sql IMMUTABLE AS $$SELECT a::text || b$$")) &&
           db.exec(QStringLiteral("CREATE OPERATOR || (LEFTARG = text, RIGHTARG = bigint, "
                                  "FUNCTION = rs_test_cat)")) &&
           db.exec(QStringLiteral("CREATE OPERATOR || (LEFTARG = bigint, RIGHTARG = text, "
                                  "FUNCTION = rs_test_cat)")) &&
           db.exec(QStringLiteral(
               "CREATE FUNCTION rs_test_concat(acc text, v anyelement, sep text) RETURNS text "
               "LANGUAGE sql IMMUTABLE AS $$SELECT CASE WHEN v IS NULL THEN acc WHEN acc IS "
               "NULL THEN t ELSE acc || sep || t END FROM (SELECT CASE WHEN pg_typeof(v) = "
               "'double precision'::regtype THEN rs_test_real_text(v::text::float8) ELSE "
               "v::text END AS t) AS s$$")) &&
           db.exec(QStringLiteral(
               "CREATE FUNCTION rs_test_concat(acc text, v anyelement) RETURNS text LANGUAGE "
               "sql IMMUTABLE AS $$SELECT rs_test_concat(acc, v, ',')$$")) &&
           db.exec(QStringLiteral("CREATE AGGREGATE group_concat(anyelement, text) "
                                  "(SFUNC = rs_test_concat, STYPE = text)")) &&
           db.exec(QStringLiteral("CREATE AGGREGATE group_concat(anyelement) "
                                  "(SFUNC = rs_test_concat, STYPE = text)"));
}

// The database every server workspace is copied from: the schema and the
// test functions, made once per cluster (and again when the schema's source
// changes, which names it anew). Several test processes start at once: an
// advisory lock lets one make it while the others wait, and it takes its
// name only when complete.
QString serverTemplate() {
    // Runs once per process; later calls return the stored name without touching the cluster.
    static const QString name = [] {
        // The schema hash is part of the name, so a changed schema looks for a template that does
        // not exist yet and builds it, rather than copying an outdated one.
        const QString wanted =
            QStringLiteral("rs_test_template_") + QString::fromLatin1(RS_TEST_SCHEMA_HASH);
        Database admin;
        // The lock belongs to this connection's session, so admin must stay open until the work is
        // done. If the process dies on a qFatal below, the server frees the lock when the
        // connection ends, and the next process can go on.
        if (!admin.openServer(*testServer()) ||
            !admin.scalar(QStringLiteral("SELECT pg_advisory_lock(72110925)")))
            qFatal("cannot reach the test cluster: %s", qPrintable(admin.lastError()));
        // Asked after the lock is held, so a process that had to wait sees the template the other
        // one finished. count(*) yields a row even for 0, so no value here means that the query
        // failed.
        const auto exists = admin.scalar(
            QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {wanted});
        if (!exists) qFatal("cannot read the test cluster: %s", qPrintable(admin.lastError()));
        if (exists->toLongLong() == 0) {
            // Built under a working name: a run that dies halfway leaves a "_making" database,
            // which the check above does not take for a finished template.
            ServerSettings settings = *testServer();
            settings.database = wanted + QStringLiteral("_making");
            // Clears the remains of an interrupted run. The result is not checked, because a
            // database that is still there makes the CREATE below fail.
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                           .arg(ident(settings.database)));
            if (!admin.exec(QStringLiteral("CREATE DATABASE %1").arg(ident(settings.database))))
                qFatal("cannot make the template: %s", qPrintable(admin.lastError()));
            {
                // The inner scope ends this connection before the rename, as PostgreSQL refuses to
                // rename a database that has sessions connected to it.
                Database made;
                if (!made.openServer(settings) || !ensureSchema(made) || !addTestFunctions(made))
                    qFatal("cannot fill the template: %s", qPrintable(made.lastError()));
            }
            // The last step, since from here on other processes find the template by its name and
            // copy it.
            if (!admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                .arg(ident(settings.database), ident(wanted))))
                qFatal("cannot name the template: %s", qPrintable(admin.lastError()));
        }
        admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(72110925)"));
        return wanted;
    }();
    return name;
}

}  // namespace

bool onServerBackend() {
    return qEnvironmentVariable("RS_TEST_BACKEND") == QLatin1String("postgresql");
}

TestWorkspace::TestWorkspace() {
    // The workspace's paths lie inside dir, which is declared first and so exists before and
    // outlasts it.
    ws = std::make_unique<Workspace>(AppPaths(dir.path()));
    // Nothing may have created the data folder before this, as copyFolderFiles wants a target that
    // does not exist yet. The server backend needs the copy too, for the account and scheme
    // stores.
    if (!copyFolderFiles(templateDataDir(), ws->paths.dataDir()))
        qFatal("cannot create the test data folder");
    if (onServerBackend()) {
        // Checked before serverTemplate(), which dereferences testServer() without asking.
        if (!testServer())
            qFatal(
                "RS_TEST_BACKEND=postgresql needs the test cluster (RS_TEST_PG_HOST; "
                "scripts/test.sh starts one)");
        // The ServerDatabase creates the database and owns its removal; the workspace then opens a
        // second connection of its own to it. Either step can fail, hence the two error texts
        // joined in the message.
        server = std::make_unique<ServerDatabase>(serverTemplate());
        if (!server->ok() || !ws->db.openServer(server->settings()))
            qFatal("cannot make the test database on the server: %s",
                   qPrintable(server->error() + ws->db.lastError()));
        // Records the backend in the install settings as well, so that they agree with the
        // connection opened above.
        ws->install.databaseDriver = backendName(Backend::Postgres);
        ws->install.server = server->settings();
    } else if (!openBusinessDatabase(ws->db, ws->paths)) {
        qFatal("cannot open the test database");
    }
    ws->accounts.open(ws->paths.accountStoreFile());
    ws->schemes.open(ws->paths.schemeStoreFile());
    // User and scheme are set before loadPermissions, which takes no arguments and so has to work
    // from what the session already holds.
    session = std::make_unique<Session>(*ws);
    session->user = kInitialUser;
    session->scheme = kInitialScheme;
    session->loadPermissions();
}

// After this body the members go in reverse order of declaration: ws, then server, which drops the
// database, and dir last, once nothing in the folder is in use. ws is public and may have been
// reset by a test, hence the check.
TestWorkspace::~TestWorkspace() {
    // The session and the connection go before the server database is dropped.
    session.reset();
    if (ws) ws->db.close();
}

// The warning shows the statement with its placeholders, not the bound values.
bool TestWorkspace::exec(const QString& sql, const QVariantList& binds) {
    const bool ok = ws->db.exec(sql, binds);
    if (!ok) qWarning() << "statement failed:" << sql << ws->db.lastError();
    return ok;
}

// The table is cut out of event after " ON ", which must be written in capitals with its spaces:
// "BEFORE INSERT ON \"日常收支\"" gives "\"日常收支\"", quotes included. It is kept for allow, which needs
// it on PostgreSQL.
bool TestWorkspace::refuse(const QString& name, const QString& event, const QString& condition) {
    const QString table = event.section(QStringLiteral(" ON "), 1).trimmed();
    refusedTables_[name] = table;
    // SQLite takes the body inside the trigger and the condition without parentheses. ABORT undoes
    // the failing statement but leaves an open transaction usable, whereas on PostgreSQL the
    // exception below fails the whole transaction until it is rolled back.
    if (ws->db.backend() == Backend::Sqlite)
        return exec(
            QStringLiteral("CREATE TRIGGER %1 %2 %3 BEGIN SELECT RAISE(ABORT, 'refused'); "
                           "END")
                .arg(ident(name), event,
                     condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition));
    // PostgreSQL triggers call a function, so one is made first under a name derived from the
    // trigger's. FOR EACH ROW matches SQLite, where a statement that touches no row passes.
    const QString function = ident(name + QStringLiteral("_refuse"));
    return exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$BEGIN RAISE EXCEPTION 'refused'; END$$")
                    .arg(function)) &&
           exec(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW %3 EXECUTE FUNCTION %4()")
                    .arg(ident(name), event,
                         condition.isEmpty() ? QString()
                                             : QStringLiteral("WHEN (%1)").arg(condition),
                         function));
}

// SQLite finds a trigger by its name alone; PostgreSQL names triggers per table, so name must be
// one that refuse was given on this same workspace.
bool TestWorkspace::allow(const QString& name) {
    if (ws->db.backend() == Backend::Sqlite)
        return exec(QStringLiteral("DROP TRIGGER ") + ident(name));
    return exec(
        QStringLiteral("DROP TRIGGER %1 ON %2").arg(ident(name), refusedTables_.value(name)));
}

// A failed query and a missing value both come back as an invalid QVariant, and nothing is logged.
QVariant TestWorkspace::scalar(const QString& sql, const QVariantList& binds) {
    const auto v = ws->db.scalar(sql, binds);
    return v ? *v : QVariant();
}

bool TestWorkspace::dropVersion15() {
    // The indexes go before the function, since PostgreSQL refuses to drop a function that an
    // index still depends on. IF EXISTS lets the call succeed when these are already gone.
    if (db().backend() == Backend::Postgres)
        return exec(QStringLiteral("DROP INDEX IF EXISTS \"维修业务检索二字_客户名称\"")) &&
               exec(QStringLiteral("DROP INDEX IF EXISTS \"维修业务检索二字_地址\"")) &&
               exec(QStringLiteral("DROP FUNCTION IF EXISTS rs_bigrams(text)"));
    for (const char* t : {"维修业务检索二字_增", "维修业务检索二字_删", "维修业务检索二字_改"})
        if (!exec(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(QString::fromUtf8(t))))
            return false;
    return exec(QStringLiteral("DROP TABLE IF EXISTS \"维修业务检索二字\""));
}

// For an SQLite file, as DROP TRIGGER without a table shows. Statements without IF EXISTS need
// their object to be there, so a second call on the same database fails.
bool TestWorkspace::dropVersionsFrom8() {
    for (const char* t :
         {"收支日汇总_增", "收支日汇总_删", "收支日汇总_改", "取机日汇总_业务_增",
          "取机日汇总_业务_删", "取机日汇总_业务_改", "取机日汇总_报价_增", "取机日汇总_报价_删",
          "取机日汇总_报价_改", "取机日汇总_配件_增", "取机日汇总_配件_删", "取机日汇总_配件_改",
          "操作记录_不改", "操作记录_不删"})
        if (!exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString::fromUtf8(t)))) return false;
    // 维修业务_接修 is not just dropped but made again on 接修日期 alone. The column goes last, because
    // SQLite refuses to drop one that an index or trigger still names.
    return exec(QStringLiteral("DROP TABLE \"收支日汇总\"")) &&
           exec(QStringLiteral("DROP TABLE IF EXISTS \"操作记录检索\"")) &&
           exec(QStringLiteral("DROP TABLE IF EXISTS \"维修照片\"")) &&
           exec(QStringLiteral("DROP TABLE IF EXISTS \"外观检查项\"")) &&
           exec(QStringLiteral("DROP TABLE IF EXISTS \"外观检查\"")) &&
           exec(QStringLiteral("DROP TABLE IF EXISTS \"维修签名\"")) &&
           exec(QStringLiteral("DROP TABLE IF EXISTS \"销售退货\"")) &&
           exec(QStringLiteral("DROP TABLE IF EXISTS \"维修保修\"")) &&
           exec(QStringLiteral("DROP INDEX IF EXISTS \"维修业务_手机\"")) &&
           exec(QStringLiteral("DROP INDEX IF EXISTS \"销售管理_电话\"")) &&
           exec(QStringLiteral("DROP INDEX IF EXISTS \"客户管理_性别\"")) &&
           exec(QStringLiteral("DROP INDEX IF EXISTS \"销售管理_结账\"")) && dropVersion15() &&
           exec(QStringLiteral("DROP TABLE \"操作记录\"")) &&
           exec(QStringLiteral("DROP TABLE \"操作记录链\"")) &&
           exec(QStringLiteral("DROP TABLE \"取机日汇总\"")) &&
           exec(QStringLiteral("DROP INDEX \"维修业务_完工\"")) &&
           exec(QStringLiteral("DROP INDEX \"日常收支_种类日期\"")) &&
           exec(QStringLiteral("DROP INDEX \"维修业务_接修\"")) &&
           exec(QStringLiteral("CREATE INDEX \"维修业务_接修\" ON \"维修业务\" (\"接修日期\")")) &&
           exec(QStringLiteral("ALTER TABLE \"销售配件\" DROP COLUMN \"进货价\""));
}

}  // namespace rs::test
