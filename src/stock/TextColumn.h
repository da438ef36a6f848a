#pragma once

#include <QStringList>
#include <QVariantList>

#include "core/db/Result.h"

namespace rs {

class Database;

// The first column of a query's rows as texts, in the query's order: the
// choice lists and catalogues. A query that fails, also midway, is a failure.
Result<QStringList> readTexts(Database& db, const QString& sql, const QVariantList& binds = {});

}  // namespace rs
