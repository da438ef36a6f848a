#include "app/AppController.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/PreloadWindow.h"
#include "core/DataFolder.h"
#include "core/OperationLog.h"
#include "core/ui/BackupActions.h"
#include "core/ui/LoginWindow.h"
#include "widgets/WindowMemory.h"

namespace rs {

AppController::AppController(AppContext& ctx, Workspace& ws, QObject* parent)
    : QObject(parent), ctx_(ctx), ws_(ws), lock_(ws.paths.lockFile()) {
    // The database stamps a job's last change with the program's clock.
    ws_.db.setClock([this] { return ctx_.now(); });
    // A restore at another counter ended this counter's connection, which
    // the database made again: the clerk is told once the statement is
    // through, never in the middle of it.
    ws_.db.setReconnectNotice([this](bool replaced) {
        if (!replaced) return;
        QTimer::singleShot(0, this, [this] {
            ctx_.message(kRestoredElsewhereText, QStringLiteral("数据已恢复"), MsgIcon::Warning);
        });
    });
}

AppController::~AppController() {
    if (login_) disconnect(login_, nullptr, this, nullptr);
    delete login_.data();
    delete preload_.data();
    delete main_.data();
}

LoginWindow* AppController::loginWindow() const { return login_; }
PreloadWindow* AppController::preloadWindow() const { return preload_; }
MainWindow* AppController::mainWindow() const { return main_; }

void AppController::start() {
    const auto stop = [this](const QString& text) {
        ctx_.message(text, QStringLiteral("错误"), MsgIcon::Error);
        emit finished();
    };
    const bool server = ws_.install.backend() == Backend::Postgres;
    // Before the lock, which a read-only folder would refuse as if another
    // copy were running.
    const QString readOnly = dataFolderAccessProblem(ws_.paths, !server);
    if (!readOnly.isEmpty()) return stop(readOnly);
    // Two programs on one data folder would write over each other's work
    // and tear each other's backups.
    if (!lock_.tryLock()) {
        ctx_.message(QStringLiteral("程序已经在运行！"));
        emit finished();
        return;
    }
    // Only now, with the folder to itself: finish or undo a swap that a
    // crash cut short and clear what killed backups and restores left.
    recoverDataFolder(ws_.paths);
    // A server install keeps no data folder of its own: one made here would
    // be opened, empty, if install.ini were ever lost.
    if (server) return showLogin();
    // A folder moved into a server is an archive now: a file installation
    // (install.ini emptied, deleted or set back) must not take it for the
    // shop's data.
    if (dataFolderMovedToServer(ws_.paths.dataDir()))
        return stop(
            QStringLiteral("数据文件夹 %1 已迁移到数据库服务器，不能再作为店铺数据打开！\r\n"
                           "请恢复安装设置 %2 中的 [database] 一节（服务器地址、数据库和用户），"
                           "或联系技术支持。")
                .arg(ws_.paths.dataDir(), ws_.paths.installSettingsFile()));
    // install.ini there but without its database section, and no data
    // folder: the data is somewhere the settings no longer say, and an empty
    // shop must not be started in its place.
    if (ws_.install.databaseSectionMissing && !QFileInfo::exists(ws_.paths.dataDir()))
        return stop(
            QStringLiteral("安装设置 %1 中没有 [database] 一节，程序不知道店铺的数据在哪里！\r\n"
                           "请恢复这一节（单机使用时写 driver = sqlite），或联系技术支持。")
                .arg(ws_.paths.installSettingsFile()));
    // A folder that exists is never touched here; a missing one is created
    // with an empty database and the initial account.
    if (!prepareDataFolder(ws_.paths) && !QFileInfo::exists(ws_.paths.dataDir()))
        return stop(QStringLiteral("数据文件创建失败！请检查程序目录是否可写、磁盘空间是否足够。"));
    showLogin();
}

void AppController::showLogin() {
    if (!openAccountStores(ws_)) {
        // On a server the database is not lost but out of reach (the
        // server, the network or the settings in install.ini).
        ctx_.message(ws_.install.backend() == Backend::Postgres
                         ? QStringLiteral("无法连接数据库服务器！请检查网络和安装设置。")
                         : QStringLiteral("数据库文件丢失！"),
                     QStringLiteral("错误信息"), MsgIcon::Error);
        emit finished();
        return;
    }
    loginSucceeded_ = false;
    login_ = new LoginWindow(ctx_, ws_.accounts);
    connect(login_, &LoginWindow::loggedIn, this, &AppController::onLoggedIn);
    // The business database opens with the main window: a refused sign-in
    // is recorded then, at its own time.
    connect(login_, &LoginWindow::loginRefused, this, [this](const QString& name) {
        refusedLogins_.push_back(
            {{QStringLiteral("登录"), QStringLiteral("登录失败"), name, {}}, ctx_.now()});
    });
    // A login window closed by its close box, without a login, leaves no
    // window: the program ends instead of running on unseen.
    connect(login_, &QObject::destroyed, this, [this] {
        if (loginSucceeded_ || exitRequested_) return;
        ws_.accounts.close();
        ws_.schemes.close();
        emit finished();
    });
    connect(login_, &LoginWindow::exitRequested, this, [this] {
        exitRequested_ = true;
        ws_.accounts.close();
        ws_.schemes.close();
        login_->close();
        emit finished();
    });
    login_->show();
}

void AppController::onLoggedIn(const LoginResult& result) {
    previousSession_ = std::move(session_);
    session_ = std::make_unique<Session>(ws_);
    session_->user = result.user;
    session_->scheme = result.scheme;
    ws_.db.setAccount(result.user);
    if (!ws_.windowSettingsFile.isEmpty()) {
        windowMemory_ = std::make_unique<WindowMemory>(ws_.windowSettingsFile, result.user);
        qApp->installEventFilter(windowMemory_.get());
    }

    loginSucceeded_ = true;
    preload_ = new PreloadWindow(ctx_, *session_);
    preload_->show();
    login_->close();
    if (!preload_->prepare()) {
        preload_->close();
        emit finished();
        return;
    }
    main_ = preload_->mainWindow();
    recordSignIn(result.user);
    // The whole-file check and the day's dated backup once the main window
    // shows; queued, so that it is painted first. Both run while the clerk
    // works.
    connect(
        preload_, &PreloadWindow::done, this,
        [this] {
            if (main_) main_->startBackgroundWork();
        },
        Qt::QueuedConnection);
    connect(main_, &MainWindow::logOffConfirmed, this, &AppController::onLogOff);
    connect(main_, &QObject::destroyed, this, &AppController::onMainGone);
}

void AppController::recordSignIn(const QString& user) {
    // Refused ones without an account: nobody was signed in.
    ws_.db.setAccount(QString());
    for (const auto& [refused, at] : std::as_const(refusedLogins_))
        recordOperation(ws_.db, refused, at);
    refusedLogins_.clear();
    ws_.db.setAccount(user);
    recordOperation(ws_.db, {QStringLiteral("登录"), QStringLiteral("登录"), user, {}});
}

void AppController::onLogOff() {
    loggingOff_ = true;
    ws_.db.setAccount(QString());
    // The user's main window is remembered now; the login window that
    // follows belongs to nobody yet.
    if (windowMemory_ && main_) windowMemory_->remember(main_);
    windowMemory_.reset();
    // The new login window opens before the main window goes, so that the
    // program never runs out of windows.
    showLogin();
    if (main_) main_->close();
}

void AppController::onMainGone() {
    previousSession_.reset();
    if (loggingOff_) {
        loggingOff_ = false;
        return;
    }
    emit finished();
}

}  // namespace rs
