#include "core/ServerBackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "core/AccountAdmin.h"
#include "core/AccountStore.h"
#include "core/DataFiles.h"
#include "core/DataFolder.h"
#include "core/FileModes.h"
#include "core/db/Database.h"
#include "core/db/DatabaseCheck.h"
#include "core/db/Log.h"
#include "core/db/PictureBounds.h"
#include "core/db/Schema.h"

namespace rs {

namespace {

// Replaced databases kept beside the one in use, like the kept data folders.
constexpr int kKeptDatabases = 3;

// The tools of the newest server version installed (Debian keeps them per
// version), else those on PATH.
QString toolPath(const QString& tool) {
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList dirs = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(dirs.begin(), dirs.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : dirs) {
        const QString path = versions.filePath(v + QStringLiteral("/bin/") + tool);
        if (QFileInfo(path).isExecutable()) return path;
    }
    const QString found = QStandardPaths::findExecutable(tool);
    return found.isEmpty() ? tool : found;
}

// A passfile field: ':' and '\' are escaped.
QString passField(const QString& s) {
    QString out = s;
    out.replace('\\', QStringLiteral("\\\\"));
    out.replace(':', QStringLiteral("\\:"));
    return out;
}

// An owner-only passfile in dir for the server's user.
QString writePassFile(const QString& dir, const ServerSettings& server) {
    const QString path = dir + QStringLiteral("/pgpass");
    const QString line =
        QStringLiteral("*:*:*:%1:%2\n").arg(passField(server.user), passField(server.password));
    return writeOwnerOnlyFile(path, line.toUtf8()) ? path : QString();
}

// Runs a tool to its end, calling progress now and then so that the
// progress window stays drawn. False (logged with its exit code and the
// first line of its errors) when it does not finish with 0.
bool runTool(const ServerToolCall& call, const ArchiveProgress& progress) {
    QProcess p;
    p.setProcessEnvironment(call.environment);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(call.program, call.arguments);
    if (!p.waitForStarted()) {
        qCWarning(lcData).noquote() << "cannot start" << call.program;
        return false;
    }
    while (!p.waitForFinished(200))
        if (progress) progress(0, 1);
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    const QString first = QString::fromUtf8(p.readAllStandardError()).section('\n', 0, 0);
    qCWarning(lcData).noquote() << QFileInfo(call.program).fileName() << "failed, exit"
                                << p.exitCode() << ":" << first.left(200);
    return false;
}

ServerSettings onDatabase(ServerSettings s, const QString& database) {
    s.database = database;
    return s;
}

// A connection for renaming, creating and dropping the program's
// databases: to the maintenance database, as the program's role.
bool openMaintenance(Database& db, const ServerSettings& server) {
    return db.openServer(onDatabase(server, QStringLiteral("postgres"))) ||
           db.openServer(onDatabase(server, QStringLiteral("template1")));
}

bool dropDatabase(Database& maintenance, const QString& name) {
    return maintenance.exec(
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(name)));
}

// Unpacks the archive's dump into dir. A data file of a SQLite install
// marks the archive as one of the other kind.
RestoreStatus unpackDump(const QString& archive, const QString& dir,
                         const ArchiveProgress& progress) {
    bool fileArchive = false;
    const EntryFilter filter = [&](const QString& rel) {
        if (rel == kServerDumpFileName) return EntryUse::Extract;
        if (dataFileOf(rel, nullptr)) fileArchive = true;
        return EntryUse::Refuse;
    };
    QStringList files;
    const ExtractStatus s =
        extractArchive(archive, dir, &files, nullptr, progress, ArchiveLimits{}, filter);
    if (s == ExtractStatus::UnknownEntry && fileArchive) return RestoreStatus::OtherBackend;
    if (s != ExtractStatus::Ok) return restoreStatusOf(s);
    return files.contains(kServerDumpFileName) ? RestoreStatus::Ok : RestoreStatus::NoDatabase;
}

// pg_restore reads the dump's table of contents: the file is a whole dump
// of the custom format.
bool dumpReadable(const QString& dump, const ArchiveProgress& progress) {
    ServerToolCall call;
    call.program = toolPath(QStringLiteral("pg_restore"));
    call.arguments = {QStringLiteral("--list"), QStringLiteral("--file=/dev/null"), dump};
    call.environment = QProcessEnvironment::systemEnvironment();
    return runTool(call, progress);
}

// The restored database is one this program can use: a schema version it
// reads (an older one upgraded), and both store tables with an account.
RestoreStatus checkRestored(const ServerSettings& restored, const SchemaObjects& reference) {
    Database db;
    if (!db.openServer(restored)) return RestoreStatus::CannotReplace;
    const int version = schemaVersion(db);
    if (version < 1 || version > kSchemaVersion || !ensureSchema(db))
        return RestoreStatus::NotDatabase;
    // Nothing planted (a trigger, a view, a rule, a function) and nothing
    // the program relies on missing (an index, a trigger).
    const auto objects = serverSchemaObjects(db);
    if (!objects) return RestoreStatus::NotDatabase;
    if (const QStringList differences = schemaDifferences(*objects, reference);
        !differences.isEmpty()) {
        qCWarning(lcData).noquote() << "restored database refused, schema not the program's own:"
                                    << differences.join(QStringLiteral("; "));
        return RestoreStatus::NotDatabase;
    }
    if (!storedPicturesWithinBounds(db)) return RestoreStatus::PicturesTooLarge;
    db.close();
    AccountStore accounts;
    SchemeStore schemes;
    if (!accounts.openServer(restored) || !schemes.openServer(restored))
        return RestoreStatus::NotStore;
    const auto list = accounts.accounts();
    const auto rights = schemes.schemes();
    if (!list || !rights) return RestoreStatus::NotStore;
    if (!canBeAdministered(*list, *rights)) {
        qCWarning(lcData).noquote() << "archive refused: no account could administer the shop";
        return RestoreStatus::NoAdministrator;
    }
    return RestoreStatus::Ok;
}

// The objects the program itself makes on this server, read from a
// database made for the purpose and dropped again.
std::optional<SchemaObjects> referenceSchema(Database& maintenance, const ServerSettings& server,
                                             const QString& name) {
    dropDatabase(maintenance, name);  // one a killed restore left
    if (!maintenance.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                              .arg(ident(name))))
        return std::nullopt;
    std::optional<SchemaObjects> objects;
    {
        Database ref;
        // The business schema and, in the same database, the two stores.
        if (ref.openServer(onDatabase(server, name)) && ensureSchema(ref) &&
            createServerStoreTables(ref))
            objects = serverSchemaObjects(ref);
    }
    dropDatabase(maintenance, name);
    return objects;
}

// Renames, ending the connections that hold the database first; a counter
// that connects again in between is ended on the next try.
bool renameDatabase(Database& m, const QString& from, const QString& to) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        m.scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                "WHERE datname = ? AND pid <> pg_backend_pid()"),
                 {from});
        if (m.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(ident(from), ident(to))))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void pruneKept(Database& m, const QString& database) {
    QSqlQuery q = m.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? "
                                         "ORDER BY datname DESC"),
                          {database + QStringLiteral("\\_kept\\_%")});
    QStringList kept;
    while (q.next()) kept << q.value(0).toString();
    for (int i = kKeptDatabases; i < kept.size(); ++i) dropDatabase(m, kept[i]);
}

}  // namespace

ServerToolCall serverToolCall(const QString& tool, const ServerSettings& server,
                              const QStringList& arguments, const QString& passFile) {
    ServerToolCall call;
    call.program = toolPath(tool);
    call.arguments = {QStringLiteral("--host=") + server.host,
                      QStringLiteral("--port=") + QString::number(server.port),
                      QStringLiteral("--username=") + server.user, QStringLiteral("--no-password")};
    call.arguments += arguments;
    call.environment = QProcessEnvironment::systemEnvironment();
    call.environment.remove(QStringLiteral("PGPASSWORD"));
    call.environment.insert(QStringLiteral("PGPASSFILE"), passFile);
    call.environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    return call;
}

bool writeServerBackupArchive(const ServerSettings& server, const AppPaths& paths,
                              const QString& target, const ArchiveProgress& progress) {
    bool ok = false;
    if (notePendingArchive(paths, target)) {
        QTemporaryDir work(paths.programDir() + '/' + kBackupWorkPrefix + QStringLiteral("XXXXXX"));
        // The password file lies in the work folder, which the next start
        // removes should this process be killed.
        const QString pass = work.isValid() ? writePassFile(work.path(), server) : QString();
        const QString packed = work.filePath(QStringLiteral("pack"));
        const QString dump = packed + '/' + kServerDumpFileName;
        ok = work.isValid() && !pass.isEmpty() && makeOwnerOnlyDir(packed) &&
             runTool(serverToolCall(
                         QStringLiteral("pg_dump"), server,
                         {QStringLiteral("--format=custom"), QStringLiteral("--file=") + dump,
                          QStringLiteral("--dbname=") + server.database},
                         pass),
                     progress) &&
             packFolder(packed, target, progress);
        settlePendingArchive(paths, target);
    }
    return ok;
}

RestoreStatus checkServerArchive(const QString& archive, const AppPaths& paths,
                                 const ArchiveProgress& progress) {
    QTemporaryDir work(paths.programDir() + '/' + kRestoreWorkPrefix + QStringLiteral("XXXXXX"));
    if (!work.isValid()) return RestoreStatus::CannotReplace;
    if (const RestoreStatus s = unpackDump(archive, work.path(), progress); s != RestoreStatus::Ok)
        return s;
    return dumpReadable(work.filePath(kServerDumpFileName), progress) ? RestoreStatus::Ok
                                                                      : RestoreStatus::NotDatabase;
}

RestoreStatus restoreServerArchive(const ServerSettings& server, const QString& archive,
                                   const AppPaths& paths, const QDateTime& now,
                                   const ArchiveProgress& progress, QString* keptAs) {
    QTemporaryDir work(paths.programDir() + '/' + kRestoreWorkPrefix + QStringLiteral("XXXXXX"));
    if (!work.isValid()) return RestoreStatus::CannotReplace;
    if (const RestoreStatus s = unpackDump(archive, work.path(), progress); s != RestoreStatus::Ok)
        return s;
    const QString dump = work.filePath(kServerDumpFileName);
    if (!dumpReadable(dump, progress)) return RestoreStatus::NotDatabase;

    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString fresh = server.database + QStringLiteral("_restore_") + stamp;
    const QString kept = server.database + QStringLiteral("_kept_") + stamp;
    const QString reference = server.database + QStringLiteral("_check_") + stamp;
    // The server cuts longer names, which would then name another database.
    if (fresh.toUtf8().size() > 63 || kept.toUtf8().size() > 63 || reference.toUtf8().size() > 63)
        return RestoreStatus::CannotReplace;

    Database m;
    if (!openMaintenance(m, server)) return RestoreStatus::CannotReplace;
    const auto taken = m.scalar(
        QStringLiteral("SELECT count(*) FROM pg_database WHERE datname IN (?, ?)"), {fresh, kept});
    if (!taken || taken->toLongLong() != 0) return RestoreStatus::CannotReplace;
    if (!m.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                    .arg(ident(fresh))))
        return RestoreStatus::CannotReplace;
    m.exec(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(ident(fresh)));

    const QString pass = writePassFile(work.path(), server);
    RestoreStatus status = RestoreStatus::NotDatabase;
    if (!pass.isEmpty() &&
        runTool(
            serverToolCall(QStringLiteral("pg_restore"), server,
                           {QStringLiteral("--dbname=") + fresh, QStringLiteral("--no-owner"),
                            QStringLiteral("--no-privileges"), QStringLiteral("--exit-on-error"),
                            QStringLiteral("--single-transaction"), dump},
                           pass),
            progress)) {
        const auto objects = referenceSchema(m, server, reference);
        status = objects ? checkRestored(onDatabase(server, fresh), *objects)
                         : RestoreStatus::CannotReplace;
    }
    if (status == RestoreStatus::Ok) {
        if (!renameDatabase(m, server.database, kept)) {
            status = RestoreStatus::CannotReplace;
        } else if (!renameDatabase(m, fresh, server.database)) {
            // The old database goes back into its place.
            renameDatabase(m, kept, server.database);
            status = RestoreStatus::CannotReplace;
        }
    }
    if (status != RestoreStatus::Ok) {
        dropDatabase(m, fresh);
        return status;
    }
    if (keptAs) *keptAs = kept;
    pruneKept(m, server.database);
    qCInfo(lcData).noquote() << "server database restored; the replaced one is kept as" << kept;
    return RestoreStatus::Ok;
}

std::optional<int> otherProgramsConnected(Database& db) {
    if (db.backend() != Backend::Postgres) return 0;
    const auto n =
        db.scalar(QStringLiteral("SELECT count(DISTINCT application_name) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND application_name LIKE ? "
                                 "AND application_name <> ?"),
                  {QStringLiteral("repairshop %"), Database::instanceName()});
    if (!n) return std::nullopt;
    return int(n->toLongLong());
}

}  // namespace rs
