#pragma once

#include <QString>

#include "core/AppPaths.h"
#include "core/ServerMove.h"
#include "core/db/Backend.h"

namespace rs {

struct ServerSetupOptions {
    // An administrating role (one that may create roles and databases) and
    // the database it connects to (postgres).
    ServerSettings admin;
    // How the program's counters reach the server; an empty host or a port
    // of 0 takes the administrator's.
    QString host;
    int port = 0;
    // The program's database and role; a password is generated when empty.
    QString database = QStringLiteral("repairshop");
    QString user = QStringLiteral("repairshop");
    QString password;
    // The data folder to move; empty: a fresh database with the first
    // start's account and scheme.
    QString dataDir;
};

struct ServerSetupResult {
    bool ok = false;
    QString error;
    MoveResult move;
    // Where the program's counters connect now (as written to install.ini).
    ServerSettings server;
};

// A role or database name this setup accepts: lower-case ASCII letters,
// digits and '_', starting with a letter or '_', at most 40 characters
// (room for the dated names a restore gives the replaced database).
bool isPlainServerName(const QString& name);

// Sets a PostgreSQL server up for the program and points the installation
// at it: as the administrator, creates the program's role (LOGIN, CREATEDB
// so that a restore can make a new database) and its database owned by it;
// as that role, creates the schema and the account tables and moves the
// data folder in (or adds the first start's account); then writes the
// [database] section of the installation settings in paths (owner-only).
// An existing role or database is refused, never reused. On any failure
// the database and the role it created are dropped again and the settings
// are left as they were. Passwords go to the server only, never to the log.
ServerSetupResult setUpServer(const ServerSetupOptions& options, const AppPaths& paths);

}  // namespace rs
