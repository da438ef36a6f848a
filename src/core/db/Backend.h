#pragma once

#include <QString>
#include <optional>

namespace rs {

// Where the business data lives: an SQLite file in the data folder (the
// default, no server needed) or a PostgreSQL database shared by several
// counters.
enum class Backend { Sqlite, Postgres };

// The names used in the installation settings: "sqlite", "postgresql".
QString backendName(Backend backend);
// Nothing for a name that is neither (case and blanks around it ignored).
std::optional<Backend> backendFromName(const QString& name);

// How to reach a PostgreSQL database. The password comes from the
// owner-only installation settings and goes nowhere else: never into the
// log, a message or another file.
struct ServerSettings {
    QString host;  // a name, an address or a unix socket folder
    int port = 5432;
    QString database;
    QString user;
    QString password;
};

}  // namespace rs
