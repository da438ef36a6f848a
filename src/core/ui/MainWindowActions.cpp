// The actions of the main window's menu, rolling menu and dashboard. Each
// subsystem's windows are opened here; a window that does not exist yet
// leaves its item inert.
#include <QCloseEvent>
#include <QFileInfo>

#include "core/ui/MainWindow.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/RegistrationWindow.h"

namespace rs {

void MainWindow::openRegistration() {
    if (session_.forbidden(Permission::Registration)) return;
    RegistrationWindow window(ctx_, session_);
    ctx_.execModal(&window);
}

void MainWindow::openProcessing() {
    if (session_.forbidden(Permission::Processing)) return;
    JobProcessingWindow window(ctx_, session_);
    ctx_.execModal(&window);
}

void MainWindow::openJobList(const JobListRequest& request) {
    if (session_.forbidden(Permission::Processing)) return;
    JobProcessingWindow window(ctx_, session_, request);
    ctx_.execModal(&window);
}

void MainWindow::openFollowUp() {}

void MainWindow::openSales() {}

void MainWindow::openCustomers() {}

void MainWindow::openStaff() {}

void MainWindow::openParts() {}

void MainWindow::openPartList(const PartListRequest& request) { Q_UNUSED(request); }

void MainWindow::openLedger() {}

void MainWindow::openPresets() {}

void MainWindow::openPartsCatalogue() {}

void MainWindow::openApplianceCatalogue() {}

void MainWindow::openResistorTool() {}

void MainWindow::backupData() {}

void MainWindow::restoreData() {}

void MainWindow::showBackupLog() {}

void MainWindow::startMaterials() {}

void MainWindow::startCalculator() {}

void MainWindow::startTextEditor() {}

void MainWindow::openAbout() {}

void MainWindow::openUserAdmin() {}

void MainWindow::openSchemeAdmin() {}

void MainWindow::openSoftwareSettings() {}

bool MainWindow::confirmClose() {
    // Until the exit dialog exists, closing ends the program.
    return true;
}

}  // namespace rs
