// The main window's openers beyond the feature table: the dashboard's lists
// and the question at closing.
#include "app/ExitDialog.h"
#include "app/MainWindow.h"
#include "core/ui/BackupActions.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "stock/ui/PartsInventoryWindow.h"

namespace rs {

void MainWindow::openJobList(const JobListRequest& request) {
    if (session_.forbidden(Permission::Processing)) return;
    {
        // The inner block destroys the window before the counters are read, so the dashboard is
        // refreshed only once the window is gone.
        JobProcessingWindow window(ctx_, session_, request);
        ctx_.execModal(&window);
    }
    refreshDashboardQuietly();
}

void MainWindow::openPartList(const PartListRequest& request) {
    if (session_.forbidden(Permission::Parts)) return;
    {
        PartsInventoryWindow window(ctx_, session_, request, PartsInventoryWindow::Use::Manage,
                                    this);
        ctx_.execModal(&window);
    }
    // Runs however the inventory was closed, since execModal's result is not looked at; a failed
    // read stays without a message.
    refreshDashboardQuietly();
}

bool MainWindow::confirmClose() {
    ExitDialog dialog(session_.paths(), this);
    ctx_.execModal(&dialog);
    switch (dialog.choice()) {
        case ExitDialog::Choice::Stay:
            return false;
        case ExitDialog::Choice::ExitWithBackup:
            // The daily backup is waited for first, so that the exit backup starts after it and
            // the two do not pack at once.
            waitForDailyBackup();
            runExitBackup(ctx_, session_, dialog.archivePath(), this);
            break;
        case ExitDialog::Choice::ExitWithoutBackup:
            break;
    }
    return true;
}

}  // namespace rs
