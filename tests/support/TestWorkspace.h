#pragma once

#include <QMap>
#include <QTemporaryDir>
#include <memory>

#include "ServerDatabase.h"
#include "core/Session.h"

namespace rs::test {

// True when the tests run their business database on the PostgreSQL test
// cluster: RS_TEST_BACKEND=postgresql (the CTest variants "<test>_pg").
bool onServerBackend();

// A program directory in a temporary folder with a fresh data folder
// (business database, admin / 731, scheme 管理员), the database and both
// stores open, and a logged-in session of admin. On the server backend the
// business database is a fresh database on the test cluster with the same
// empty schema, dropped again at destruction.
class TestWorkspace {
  public:
    TestWorkspace();
    ~TestWorkspace();
    QTemporaryDir dir;
    std::unique_ptr<ServerDatabase> server;
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<Session> session;
    Database& db() { return ws->db; }
    // Runs a statement and fails the test (QVERIFY-like, returns false) when it fails.
    bool exec(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // Makes a change fail, as a locked or damaged table would: a trigger
    // named name that aborts every row of event ("BEFORE INSERT ON
    // \"日常收支\""), or only the rows meeting condition (on NEW or OLD).
    bool refuse(const QString& name, const QString& event, const QString& condition = {});
    // Takes such a trigger away again.
    bool allow(const QString& name);
    // Takes away what versions 8 and 9 of an SQLite file added (the day
    // sums, the sale lines' purchase price, the reports' indexes, the
    // operations record), as a test of an older file's upgrade starts from.
    bool dropVersionsFrom8();
    // Takes away the job search's two-character index of version 15.
    bool dropVersion15();

  private:
    QMap<QString, QString> refusedTables_;
};

}  // namespace rs::test

// Skips the rest of a test on the server backend: for what only an SQLite
// file does (a value of any type in any column, its upgrade path, its
// catalogue), with the reason.
#define RS_SQLITE_ONLY(reason)                                          \
    do {                                                                \
        if (rs::test::onServerBackend()) QSKIP("SQLite only: " reason); \
    } while (false)
