#pragma once

#include <QHash>
#include <QMainWindow>

#include "app/Dashboard.h"
#include "core/AppContext.h"
#include "core/Session.h"
#include "jobs/JobList.h"
#include "stock/PartList.h"

class QAction;
class QLabel;
class QPushButton;
class QToolBox;
class QFrame;

namespace rs {

class DailyBackupRun;
class DataCheckRun;

class ClickableLabel;

// The hub of the program: menus, rolling menu, today's reminders, status bar.
// It opens the business database when it is created.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // false when the business database could not be opened (the user has
    // been told; the window must not be filled or shown).
    bool databaseOpened() const { return dbOpened_; }

    // Reads the counters afresh; a failed read shows "?" and says so.
    void refreshDashboard();
    // The same without a message on failure: after a window closed and
    // every minute.
    void refreshDashboardQuietly();
    void setDateLine(const QString& text);
    // Applies the session's permission flags to menus, rolling menu and labels.
    void applyPermissions();
    void showSessionInStatusBar();
    // 使用者, 电话 and 地址: the shop's details from the settings.
    void showShopInStatusBar();

    // Controls by their names, for the permission table and for tests.
    QAction* menuAction(const QString& caption) const { return actions_.value(caption); }
    QPushButton* rollingItem(const QString& group, const QString& item) const;
    const DashboardCounts& counts() const { return counts_; }

    AppContext& context() { return ctx_; }
    Session& session() { return session_; }

    // Closes the business database and both stores (log-off, exit), the
    // sign-out (注销 or 退出) recorded first.
    void closeData(const QString& action);

    // Menu 退出 and a confirmed close end the program without asking again.
    void quitNow();

    // Once the window shows: the whole-file check of the business database
    // and, on the first start of a day, the dated backup, both while the
    // clerk works; their progress in the status bar, a problem in a message.
    void startBackgroundWork();
    DailyBackupRun* dailyBackup() const { return dailyBackup_; }
    DataCheckRun* dataCheck() const { return dataCheck_; }

  signals:
    void logOffConfirmed();
    // The dashboard asks for a list; the processing or inventory window shows it.
    void jobListRequested(const JobListRequest& request);
    void partListRequested(const PartListRequest& request);

  public slots:
    // Opens the feature with this menu caption (业务登记, 配件管理, …) when
    // the user's scheme allows it; false when there is no such feature or
    // it is forbidden.
    bool openFeature(const QString& caption);
    void logOff();
    // The dashboard's lists, in the processing or inventory window.
    void openJobList(const JobListRequest& request);
    void openPartList(const PartListRequest& request);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // A daily backup still packing is waited for (its progress showing)
    // before the data closes.
    void waitForDailyBackup();
    // Asked when the user closes the window; true lets it close.
    bool confirmClose();
    void buildMenus();
    QWidget* buildDashboard();
    QWidget* buildRollingMenu();
    void buildStatusBar();
    // false when the counters could not be read.
    bool readDashboard();

    AppContext& ctx_;
    Session& session_;
    bool dbOpened_ = false;
    bool quitting_ = false;
    bool loggedOff_ = false;
    DashboardCounts counts_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QPushButton*> rollingItems_;  // "group/item"
    QHash<QString, ClickableLabel*> valueLabels_;
    QHash<QString, QLabel*> ageCaptions_;  // the two counters whose days are set
    QLabel* profitCaption_ = nullptr;
    QLabel* backupStatus_ = nullptr;
    DailyBackupRun* dailyBackup_ = nullptr;
    DataCheckRun* dataCheck_ = nullptr;
    ReminderDays reminderDays_;
    QLabel* dateLine_ = nullptr;
    QList<QLabel*> statusParts_;
    QToolBox* rolling_ = nullptr;
};

}  // namespace rs
