#pragma once

#include <QString>
#include <optional>

#include "core/db/Backend.h"
#include "core/db/Database.h"

namespace rs::test {

// The test PostgreSQL cluster that scripts/test.sh starts
// (scripts/pg-cluster.sh), from RS_TEST_PG_HOST, _PORT, _USER, _PASSWORD and
// _DATABASE; nothing when RS_TEST_PG_HOST is not set.
std::optional<ServerSettings> testServer();

// A fresh database on the test cluster under a random name, open through
// Database, dropped again (with every connection to it) at destruction. Made
// as a copy of templateName when given (a database nobody is connected to).
class ServerDatabase {
  public:
    explicit ServerDatabase(const QString& templateName = {});
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // False when the cluster is missing or the database could not be made;
    // error() says why.
    bool ok() const { return db.isOpen(); }
    QString error() const { return error_; }
    // The settings of the new database (the cluster's user and password).
    ServerSettings settings() const { return settings_; }
    Database db;

  private:
    bool administer(const QString& sql);
    ServerSettings settings_;
    QString error_;
    bool created_ = false;
};

}  // namespace rs::test

// Skips the rest of a test without a test cluster, naming the variable.
#define RS_REQUIRE_TEST_SERVER()                                                           \
    do {                                                                                   \
        if (!rs::test::testServer())                                                       \
            QSKIP(                                                                         \
                "RS_TEST_PG_HOST is not set: no PostgreSQL test cluster (scripts/test.sh " \
                "starts one)");                                                            \
    } while (false)
