/*
 * Runs the server setup from the command line. Options are parsed and checked first, then the
 * instance lock and the present settings are examined, and only then are passwords collected and
 * setUpServer called. Afterwards the table counts are printed, and a moved data folder is marked.
 * The exit code is 2 for wrong usage, 1 for a refused or failed setup and 0 for success or help.
 */
#include "core/SetupCommand.h"

#include <termios.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

#include "core/DataFolder.h"
#include "core/InstallSettings.h"
#include "core/InstanceLock.h"
#include "core/ServerSetup.h"
#include "core/db/Log.h"

namespace rs {

namespace {

// One line from the terminal with its echo off; empty without a terminal.
QString promptWithoutEcho(const QString& prompt) {
    if (!::isatty(STDIN_FILENO)) return {};
    // The prompt goes to stderr, so a redirected stdout holds only the command's results.
    QTextStream tty(stderr);
    tty << prompt << Qt::flush;
    termios old{};
    const bool canHide = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (canHide) {
        // Changes a copy, since the untouched original is needed to restore the terminal after
        // reading.
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    // Without this the shell would stay without echo after the program ends.
    if (canHide) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // The user's Enter was not echoed, so the line break has to be written here.
    tty << Qt::endl;
    return line;
}

}  // namespace

// The first argument must be the program name, because parse() skips it. Streams and the password
// prompt are passed in, so the command itself does not depend on a terminal; an empty askPassword
// means no prompting.
int runSetupCommand(const QStringList& arguments, const AppPaths& paths, QTextStream& out,
                    QTextStream& err, const std::function<QString(const QString&)>& askPassword) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("为本安装建立PostgreSQL数据库并迁移数据文件夹。\n"
                       "管理员密码取自环境变量 RS_PG_ADMIN_PASSWORD 或提示输入；\n"
                       "程序角色的密码取自 RS_PG_PASSWORD，未设置时自动生成。"));
    p.addHelpOption();
    // QCommandLineOption takes names without leading dashes, hence the first two characters are
    // dropped.
    const QCommandLineOption setup(kSetupServerOption.mid(2), QStringLiteral("建立服务器数据库"));
    const QCommandLineOption adminHost(
        QStringLiteral("admin-host"),
        QStringLiteral("管理员连接的主机或套接字目录（默认 /var/run/postgresql）"),
        QStringLiteral("host"), QStringLiteral("/var/run/postgresql"));
    const QCommandLineOption adminPort(QStringLiteral("admin-port"),
                                       QStringLiteral("管理员连接的端口（默认 5432）"),
                                       QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption adminUser(QStringLiteral("admin-user"),
                                       QStringLiteral("管理员角色（默认 postgres）"),
                                       QStringLiteral("role"), QStringLiteral("postgres"));
    const QCommandLineOption adminDb(QStringLiteral("admin-database"),
                                     QStringLiteral("管理员连接的数据库（默认 postgres）"),
                                     QStringLiteral("name"), QStringLiteral("postgres"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("各台电脑连接服务器的主机（默认同管理员连接）"),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("各台电脑连接服务器的端口（默认同管理员连接）"),
                                  QStringLiteral("port"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("程序的数据库（默认 repairshop）"),
                                  QStringLiteral("name"), QStringLiteral("repairshop"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("程序的角色（默认 repairshop）"),
                                  QStringLiteral("role"), QStringLiteral("repairshop"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("要迁移的数据文件夹（默认本程序的 data）"),
                                  QStringLiteral("folder"));
    const QCommandLineOption noData(QStringLiteral("no-data"),
                                    QStringLiteral("不迁移数据，建立空数据库（admin / 731）"));
    p.addOptions(
        {setup, adminHost, adminPort, adminUser, adminDb, host, port, name, user, data, noData});
    // parse() only reports problems, where process() would end the program itself; help and errors
    // are therefore handled here and become return codes.
    if (!p.parse(arguments)) {
        err << p.errorText() << Qt::endl;
        return 2;
    }
    if (p.isSet(QStringLiteral("help"))) {
        out << p.helpText() << Qt::flush;
        return 0;
    }
    if (!p.positionalArguments().isEmpty()) {
        err << QStringLiteral("多余的参数：") << p.positionalArguments().join(' ') << Qt::endl;
        return 2;
    }
    const auto portOf = [&](const QCommandLineOption& o, int fallback, bool* ok) {
        if (!p.isSet(o) && fallback >= 0) return fallback;
        // toInt clears ok for text such as "abc"; "70000" converts but then fails the range test.
        // When the option is absent, value() gives its declared default, 5432 for the
        // administrator's port.
        const int v = p.value(o).toInt(ok);
        *ok = *ok && v >= 1 && v <= 65535;
        return v;
    };

    ServerSetupOptions o;
    bool ok = true;
    o.admin.host = p.value(adminHost);
    o.admin.port = portOf(adminPort, -1, &ok);
    // toInt overwrites ok, so the second port is read only while the first is good; otherwise a
    // valid --port would hide a bad --admin-port. Left out, o.port stays 0 and setUpServer takes
    // the administrator's port.
    if (ok && p.isSet(port)) o.port = portOf(port, -1, &ok);
    if (!ok) {
        err << QStringLiteral("端口必须是1到65535的数字") << Qt::endl;
        return 2;
    }
    o.admin.user = p.value(adminUser);
    o.admin.database = p.value(adminDb);
    o.host = p.value(host);
    o.database = p.value(name);
    o.user = p.value(user);
    if (p.isSet(noData) && p.isSet(data)) {
        err << QStringLiteral("--data 与 --no-data 不能同时使用") << Qt::endl;
        return 2;
    }
    // With --no-data the folder stays empty, which tells setUpServer to create a fresh database.
    if (!p.isSet(noData)) {
        o.dataDir = p.isSet(data) ? p.value(data) : paths.dataDir();
        if (!QFileInfo(o.dataDir + QStringLiteral("/db.cdb")).isFile()) {
            err << QStringLiteral("数据文件夹中没有 db.cdb：") << o.dataDir << Qt::endl;
            return 1;
        }
    }

    // Taken before the settings are examined and kept in a local until the function returns, so
    // the move, the settings change and the folder's mark all happen under it.
    InstanceLock lock(paths.lockFile());
    if (!lock.tryLock()) {
        err << QStringLiteral("程序正在运行，请先退出程序。") << Qt::endl;
        return 1;
    }
    // A missing settings file passes. An unknown driver gives an empty optional, which also
    // differs from Sqlite, so it is refused like an installation already on the server.
    if (QFileInfo::exists(paths.installSettingsFile()) &&
        loadInstallSettings(paths).backend() != Backend::Sqlite) {
        err << QStringLiteral("本安装已不使用SQLite数据文件夹（见 ") << paths.installSettingsFile()
            << QStringLiteral("）。") << Qt::endl;
        return 1;
    }

    o.admin.password = qEnvironmentVariable("RS_PG_ADMIN_PASSWORD");
    // Tests whether the variable is set, not whether it has text: one set to empty is used as it
    // is and suppresses the prompt.
    if (!qEnvironmentVariableIsSet("RS_PG_ADMIN_PASSWORD") && askPassword)
        o.admin.password = askPassword(QStringLiteral("%1 的密码：").arg(o.admin.user));
    o.password = qEnvironmentVariable("RS_PG_PASSWORD");

    const ServerSetupResult r = setUpServer(o, paths);
    // Printed before the result is checked, so that a move that failed on differing row counts
    // still shows which table is affected.
    if (!r.move.tables.isEmpty()) {
        out << QStringLiteral("文件\t表\t源行数\t复制行数") << Qt::endl;
        for (const TableCount& t : r.move.tables)
            out << t.file << '\t' << t.table << '\t' << t.source << '\t' << t.copied
                << (t.source == t.copied ? QString() : QStringLiteral("\t不一致！")) << Qt::endl;
    }
    if (!r.ok) {
        err << QStringLiteral("失败：") << r.error << Qt::endl
            << QStringLiteral("服务器上没有留下新建的数据库和角色，安装设置未改变。") << Qt::endl;
        return 1;
    }
    out << QStringLiteral("完成：数据库 %1（角色 %2，%3:%4）已建立；")
               .arg(r.server.database, r.server.user, r.server.host)
               .arg(r.server.port)
        << QStringLiteral("已写入 %1 的 [database] 一节。").arg(paths.installSettingsFile())
        << Qt::endl;
    // Reached only after success; a folder whose move failed is not marked and stays in use.
    if (!o.dataDir.isEmpty()) {
        // The folder stays as an archive, marked so that no start takes it
        // for the shop's data again.
        const QString where =
            QStringLiteral("%1:%2/%3").arg(r.server.host).arg(r.server.port).arg(r.server.database);
        // A failed mark is only a warning and the exit code stays 0, because the data is already
        // on the server and the settings point there.
        if (!markDataFolderMoved(o.dataDir, where, QDateTime::currentDateTime()))
            err << QStringLiteral("注意：无法在原数据文件夹中写入迁移标记：") << o.dataDir
                << Qt::endl;
        out << QStringLiteral("原数据文件夹 %1 未改变，可作为存档保留（已标记为已迁移）。")
                   .arg(o.dataDir)
            << Qt::endl;
    }
    return 0;
}

// Wraps the command with the real terminal streams and a file log that is in place before any work
// starts and removed once the exit code is known.
int runSetupCommandLine(const QStringList& arguments) {
    const AppPaths paths = AppPaths::forRunningProgram();
    installFileLog(paths.logDir());
    QTextStream out(stdout), err(stderr);
    const int code = runSetupCommand(arguments, paths, out, err, promptWithoutEcho);
    removeFileLog();
    return code;
}

}  // namespace rs
