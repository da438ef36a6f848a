#include "TestWorkspace.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include "core/DataFolder.h"

namespace rs::test {

namespace {

// The first workspace of a test process builds a data folder the way a first
// start does (hashing the initial password with Argon2id takes most of a
// second); every later one copies that folder's files, modes included.
const QString& templateDataDir() {
    static QTemporaryDir templateDir;
    static const QString data = [] {
        const AppPaths paths(templateDir.path());
        if (!templateDir.isValid() || !prepareDataFolder(paths))
            qFatal("cannot create the test data folder");
        return paths.dataDir();
    }();
    return data;
}

bool copyDataFolder(const QString& from, const QString& to) {
    if (!QDir().mkdir(to)) return false;
    QFile::setPermissions(to, QFile::permissions(from));
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(source.filePath(name), to + '/' + name)) return false;
    return true;
}

}  // namespace

TestWorkspace::TestWorkspace() {
    ws = std::make_unique<Workspace>(AppPaths(dir.path()));
    if (!copyDataFolder(templateDataDir(), ws->paths.dataDir()))
        qFatal("cannot create the test data folder");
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
