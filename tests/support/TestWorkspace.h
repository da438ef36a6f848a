#pragma once

#include <QTemporaryDir>
#include <memory>

#include "core/Session.h"

namespace rs::test {

// A program directory in a temporary folder with a fresh data folder
// (business database, admin / 731, scheme 管理员), the database and both
// stores open, and a logged-in session of admin.
class TestWorkspace {
  public:
    TestWorkspace();
    QTemporaryDir dir;
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<Session> session;
    Database& db() { return ws->db; }
    // Runs a statement and fails the test (QVERIFY-like, returns false) when it fails.
    bool exec(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
};

}  // namespace rs::test
