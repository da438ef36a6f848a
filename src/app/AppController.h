#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "core/AppContext.h"
#include "core/InstanceLock.h"
#include "core/Login.h"
#include "core/OperationLog.h"
#include "core/Session.h"

namespace rs {

class LoginWindow;
class MainWindow;
class PreloadWindow;
class WindowMemory;

// Runs the windows in their order: login, preload, main window; log-off
// returns to a new login window. Emits finished() when the program should end.
class AppController : public QObject {
    Q_OBJECT
  public:
    AppController(AppContext& ctx, Workspace& ws, QObject* parent = nullptr);
    ~AppController() override;

    // Takes the program directory's lock (a second program says so and
    // ends), repairs what a crash left, creates the data folder on the first
    // start and opens the login window.
    void start();

    LoginWindow* loginWindow() const;
    PreloadWindow* preloadWindow() const;
    MainWindow* mainWindow() const;
    Session* session() const { return session_.get(); }

  signals:
    void finished();

  private:
    void showLogin();
    void onLoggedIn(const LoginResult& result);
    void onLogOff();
    // The refused sign-ins since the last one, then this one, in the
    // operations record (the database is open now).
    void recordSignIn(const QString& user);
    void onMainGone();

    AppContext& ctx_;
    Workspace& ws_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Session> previousSession_;  // kept until its main window is gone
    QPointer<LoginWindow> login_;
    QPointer<PreloadWindow> preload_;
    QPointer<MainWindow> main_;
    bool loggingOff_ = false;
    QVector<std::pair<Operation, QDateTime>> refusedLogins_;
    bool loginSucceeded_ = false;                 // the current login window ended in a login
    bool exitRequested_ = false;                  // ... or in its 退 出 button
    InstanceLock lock_;                           // held until the controller goes
    std::unique_ptr<WindowMemory> windowMemory_;  // the logged-in user's windows
};

}  // namespace rs
