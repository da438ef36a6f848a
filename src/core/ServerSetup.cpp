/*
 * Provisions a PostgreSQL server in one pass. Names and password are checked first, then an
 * administrator connection creates the role and database, and a second connection as the new role
 * fills them. The administrator connection stays open throughout because undo needs it to drop
 * what was made. The installation settings are written last, so an earlier failure never touches
 * them.
 */
#include "core/ServerSetup.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include "core/AccountStore.h"
#include "core/DataFolder.h"
#include "core/InstallSettings.h"
#include "core/db/Database.h"
#include "core/db/Log.h"
#include "core/db/Schema.h"

namespace rs {

namespace {

// Draws 24 characters from a 56-character alphabet that omits the easily confused I, O, l, o, 0
// and 1, about 139 bits from the system generator.
QString generatedPassword() {
    static const QString chars =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString out;
    for (int i = 0; i < 24; ++i)
        out += chars.at(int(QRandomGenerator::system()->bounded(quint32(chars.size()))));
    return out;
}

bool exists(Database& admin, const QString& sql, const QString& name) {
    const auto v = admin.scalar(sql, {name});
    return !v || v->toLongLong() > 0;  // a failed look-up counts as there
}

// DDL takes no bound values; the password reaches ALTER ROLE through a
// session setting, so that no statement text (which the log and the
// server's statement log may keep) ever holds it.
bool setRolePassword(Database& admin, const QString& role, const QString& password) {
    // The role name is pasted into a quoted literal, so it must have passed isPlainServerName. The
    // false argument makes the setting last for the session; a transaction-local one would be gone
    // before the separate DO statement reads it.
    const bool ok =
        admin.scalar(QStringLiteral("SELECT set_config('rs.setup_password', ?, false)"), {password})
            .has_value() &&
        admin.exec(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER ROLE %I PASSWORD %L', "
                                  "'%1', current_setting('rs.setup_password')); END $$")
                       .arg(role));
    // Runs whether or not ALTER ROLE succeeded, so the password does not linger in the session
    // setting.
    admin.scalar(QStringLiteral("SELECT set_config('rs.setup_password', '', false)"));
    return ok;
}

}  // namespace

bool isPlainServerName(const QString& name) {
    // One leading character plus up to 39 more gives the limit of 40: "shop_2" passes, "2shop" and
    // "Shop" do not.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,39}$"));
    return plain.match(name).hasMatch();
}

ServerSetupResult setUpServer(const ServerSetupOptions& o, const AppPaths& paths) {
    ServerSetupResult r;
    if (!isPlainServerName(o.database) || !isPlainServerName(o.user)) {
        r.error = QStringLiteral("数据库名和用户名只能用小写字母、数字和下划线（最多40个字符）");
        return r;
    }
    const QString password = o.password.isEmpty() ? generatedPassword() : o.password;
    if (password != password.trimmed()) {
        r.error = QStringLiteral("密码首尾不能有空格");
        return r;
    }
    Database admin;
    if (!admin.openServer(o.admin)) {
        r.error = QStringLiteral("无法以管理员身份连接服务器（%1）").arg(admin.lastError());
        return r;
    }
    // Both look-ups come before anything is created, so these refusals can return directly without
    // undo.
    if (exists(admin, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), o.user)) {
        r.error = QStringLiteral("角色 %1 已存在").arg(o.user);
        return r;
    }
    if (exists(admin, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"),
               o.database)) {
        r.error = QStringLiteral("数据库 %1 已存在").arg(o.database);
        return r;
    }

    // These record what this run itself created; undo drops nothing else.
    bool roleMade = false, databaseMade = false;
    Database target;
    auto undo = [&](const QString& why) {
        r.error = why;
        // The order matters: the program's own connection ends first, then the database goes, and
        // the role last, because PostgreSQL refuses to drop a role that still owns a database.
        target.close();
        if (databaseMade)
            admin.exec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(o.database)));
        if (roleMade) admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(ident(o.user)));
        qCWarning(lcData).noquote() << "server setup failed:" << why;
        return r;
    };

    roleMade = admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB").arg(ident(o.user)));
    if (!roleMade) return undo(QStringLiteral("无法创建角色（%1）").arg(admin.lastError()));
    if (!setRolePassword(admin, o.user, password))
        return undo(QStringLiteral("无法设置角色密码（%1）").arg(admin.lastError()));
    // template0 accepts UTF8 even where the server's default template uses another encoding.
    databaseMade =
        admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0")
                       .arg(ident(o.database), ident(o.user)));
    if (!databaseMade) return undo(QStringLiteral("无法创建数据库（%1）").arg(admin.lastError()));
    // The shop's data is for the program's role alone.
    if (!admin.exec(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(ident(o.database))))
        return undo(QStringLiteral("无法设置数据库权限（%1）").arg(admin.lastError()));

    // Host and port fall back separately: an empty host with port 6432 keeps the administrator's
    // host but uses 6432.
    r.server.host = o.host.isEmpty() ? o.admin.host : o.host;
    r.server.port = o.port > 0 ? o.port : o.admin.port;
    r.server.database = o.database;
    r.server.user = o.user;
    r.server.password = password;
    // As the program's role, the way the counters will connect: the tables
    // are its own.
    if (!target.openServer(r.server))
        return undo(QStringLiteral("程序的角色无法连接服务器（%1）").arg(target.lastError()));
    if (o.dataDir.isEmpty()) {
        if (!ensureSchema(target) ||
            !createServerStores(target, kInitialUser, kInitialPassword, kInitialScheme))
            return undo(QStringLiteral("无法创建数据表（%1）").arg(target.lastError()));
    } else {
        // Stored in the result before the check, so the caller can show the table counts of a
        // failed move too.
        r.move = moveDataFolder(o.dataDir, target);
        if (!r.move.ok) return undo(QStringLiteral("数据迁移失败：%1").arg(r.move.error));
    }
    target.close();

    // Loaded first so that only the driver and server fields change in the settings handed to the
    // save.
    InstallSettings settings = loadInstallSettings(paths);
    settings.databaseDriver = backendName(Backend::Postgres);
    settings.server = r.server;
    if (!saveDatabaseSettings(paths, settings))
        return undo(QStringLiteral("无法写入 %1").arg(paths.installSettingsFile()));
    qCInfo(lcData).noquote() << "server set up:"
                             << r.server.user + '@' + r.server.host + ':' +
                                    QString::number(r.server.port) + '/' + r.server.database;
    r.ok = true;
    return r;
}

}  // namespace rs
