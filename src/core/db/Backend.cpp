/*
 * Maps the storage backend to its settings name and back; both functions spell the names out
 * separately, so they must change together.
 */
#include "core/db/Backend.h"

namespace rs {

QString backendName(Backend backend) {
    return backend == Backend::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

std::optional<Backend> backendFromName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("sqlite")) return Backend::Sqlite;
    if (n == QLatin1String("postgresql")) return Backend::Postgres;
    return std::nullopt;
}

}  // namespace rs
