/*
 * Reads the test cluster's settings from the environment and makes one throwaway database per
 * object. Statements that create or drop a database run through administer(), on a short
 * connection of their own to the configured database, while db connects to the new one. The first
 * failure ends construction with its reason in error_, and created_ tells the destructor whether
 * there is a database to drop.
 */
#include "ServerDatabase.h"

#include <QRandomGenerator>

namespace rs::test {

std::optional<ServerSettings> testServer() {
    const QString host = qEnvironmentVariable("RS_TEST_PG_HOST");
    if (host.isEmpty()) return std::nullopt;
    ServerSettings s;
    s.host = host;
    s.port = qEnvironmentVariableIntValue("RS_TEST_PG_PORT");
    // An unset or non-numeric port reads as 0 and becomes 5432.
    if (s.port == 0) s.port = 5432;
    s.user = qEnvironmentVariable("RS_TEST_PG_USER");
    s.password = qEnvironmentVariable("RS_TEST_PG_PASSWORD");
    s.database = qEnvironmentVariable("RS_TEST_PG_DATABASE", QStringLiteral("postgres"));
    return s;
}

bool ServerDatabase::administer(const QString& sql) {
    Database admin;
    if (!admin.openServer(*testServer()) || !admin.exec(sql)) {
        error_ = admin.lastError();
        return false;
    }
    return true;
}

ServerDatabase::ServerDatabase(const QString& templateName) {
    const auto server = testServer();
    if (!server) {
        error_ = QStringLiteral("RS_TEST_PG_HOST is not set");
        return;
    }
    settings_ = *server;
    // 64 random bits as 16 hex digits, zero-padded (255 gives 00000000000000ff), keep parallel
    // test processes apart.
    settings_.database = QStringLiteral("rs_test_%1")
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar('0'));
    QString create = QStringLiteral("CREATE DATABASE %1").arg(ident(settings_.database));
    // A small template is copied fastest file by file (the default writes
    // every block through the write-ahead log).
    if (!templateName.isEmpty())
        create += QStringLiteral(" TEMPLATE %1 STRATEGY = FILE_COPY").arg(ident(templateName));
    if (!administer(create)) return;
    created_ = true;
    if (!db.openServer(settings_)) error_ = db.lastError();
}

ServerDatabase::~ServerDatabase() {
    db.close();
    if (created_)
        administer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                       .arg(ident(settings_.database)));
}

}  // namespace rs::test
