#pragma once

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/AppPaths.h"
#include "core/Backup.h"
#include "core/db/Backend.h"

namespace rs {

class Database;

// The one entry of a server install's archive: the business database
// (accounts and schemes included) as pg_dump's custom format.
inline const QString kServerDumpFileName = QStringLiteral("db.pgdump");

// How a server tool (pg_dump, pg_restore) is started: the password is in a
// passfile named by PGPASSFILE, never on the command line.
struct ServerToolCall {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};
// The call of tool (its arguments after the connection's) for server,
// with passFile as the password file.
ServerToolCall serverToolCall(const QString& tool, const ServerSettings& server,
                              const QStringList& arguments, const QString& passFile);

// Backs the server's database up into target: a pg_dump of it, packed into
// the program's archive type (written under a temporary name and renamed).
bool writeServerBackupArchive(const ServerSettings& server, const AppPaths& paths,
                              const QString& target, const ArchiveProgress& progress = {});

// The archive checks of a server restore, without restoring: the archive's
// directory and entries, and a dump that pg_restore can read.
RestoreStatus checkServerArchive(const QString& archive, const AppPaths& paths,
                                 const ArchiveProgress& progress = {});

// Restores a server archive: after the archive's checks, the dump goes
// into a NEW database (<name>_restore_<time>) that must then hold a schema
// this program reads and both store tables; only then are the other
// counters' connections to the database ended, the database renamed to
// <name>_kept_<time> (the newest three kept) and the new one renamed into
// its place. Any failure drops the new database and leaves the old one in
// use. The caller's own connections must be closed. keptAs receives the
// kept database's name.
RestoreStatus restoreServerArchive(const ServerSettings& server, const QString& archive,
                                   const AppPaths& paths, const QDateTime& now,
                                   const ArchiveProgress& progress = {}, QString* keptAs = nullptr);

// How many other copies of the program (each counter once, whatever its
// connections) are connected to db's database: a restore ends their
// sessions. Nothing when the server does not say.
std::optional<int> otherProgramsConnected(Database& db);

}  // namespace rs
