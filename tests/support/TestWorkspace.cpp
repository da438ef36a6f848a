#include "TestWorkspace.h"

#include <QDebug>

#include "core/DataFolder.h"

namespace rs::test {

TestWorkspace::TestWorkspace() {
    ws = std::make_unique<Workspace>(AppPaths(dir.path()));
    if (!prepareDataFolder(ws->paths)) qFatal("cannot create the test data folder");
    if (!openBusinessDatabase(ws->db, ws->paths)) qFatal("cannot open the test database");
    ws->accounts.open(ws->paths.accountStoreFile());
    ws->schemes.open(ws->paths.schemeStoreFile());
    session = std::make_unique<Session>(*ws);
    session->user = kInitialUser;
    session->scheme = kInitialScheme;
    session->loadPermissions();
}

bool TestWorkspace::exec(const QString& sql, const QVariantList& binds) {
    const bool ok = ws->db.exec(sql, binds);
    if (!ok) qWarning() << "statement failed:" << sql << ws->db.lastError();
    return ok;
}

QVariant TestWorkspace::scalar(const QString& sql, const QVariantList& binds) {
    const auto v = ws->db.scalar(sql, binds);
    return v ? *v : QVariant();
}

}  // namespace rs::test
