// The actions of the main window's menu, rolling menu and dashboard. Each
// subsystem's windows are opened here; a window that does not exist yet
// leaves its item inert.
#include <QCloseEvent>
#include <QFileInfo>

#include "core/ExternalTools.h"
#include "core/ui/AboutWindow.h"
#include "core/ui/BackupActions.h"
#include "app/ExitDialog.h"
#include "app/MainWindow.h"
#include "core/ui/SchemeAdminWindow.h"
#include "core/ui/SettingsWindow.h"
#include "core/ui/UserAdminWindow.h"
#include "jobs/ui/FollowUpWindow.h"
#include "app/Pickers.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/RegistrationWindow.h"
#include "people/ui/CustomerWindow.h"
#include "people/ui/LedgerWindow.h"
#include "people/ui/StaffWindow.h"
#include "stock/ui/CatalogueWindow.h"
#include "stock/ui/PartsInventoryWindow.h"
#include "stock/ui/PresetsWindow.h"
#include "stock/ui/ResistorWindow.h"
#include "stock/ui/SalesWindow.h"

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

void MainWindow::openFollowUp() {
    if (session_.forbidden(Permission::FollowUp)) return;
    FollowUpWindow window(ctx_, session_, this);
    ctx_.execModal(&window);
}

void MainWindow::openSales() {
    if (session_.forbidden(Permission::Sales)) return;
    SalesWindow window(ctx_, session_, std::nullopt, this);
    // Customers are picked in the same customer window as for a job.
    window.setCustomerPicker(defaultJobPickers(ctx_, session_).customer);
    ctx_.execModal(&window);
}

void MainWindow::openCustomers() {
    if (session_.forbidden(Permission::Customers)) return;
    CustomerWindow window(ctx_, session_, CustomerWindow::Use::Manage, this);
    ctx_.execModal(&window);
}

void MainWindow::openStaff() {
    if (session_.forbidden(Permission::Staff)) return;
    // A double click lists the employee's rows in the ledger (the staff
    // window checks the ledger right first).
    StaffWindow window(
        ctx_, session_,
        [this](const QString& name) {
            LedgerWindow ledger(ctx_, session_, LedgerListRequest::employeeRows(name),
                                programLedgerOpeners(ctx_, session_), this);
            ctx_.execModal(&ledger);
        },
        this);
    ctx_.execModal(&window);
}

void MainWindow::openParts() {
    if (session_.forbidden(Permission::Parts)) return;
    PartsInventoryWindow window(ctx_, session_, std::nullopt, PartsInventoryWindow::Use::Manage,
                                this);
    ctx_.execModal(&window);
}

void MainWindow::openPartList(const PartListRequest& request) {
    if (session_.forbidden(Permission::Parts)) return;
    PartsInventoryWindow window(ctx_, session_, request, PartsInventoryWindow::Use::Manage, this);
    ctx_.execModal(&window);
}

void MainWindow::openLedger() {
    if (session_.forbidden(Permission::Ledger)) return;
    LedgerWindow window(ctx_, session_, std::nullopt, programLedgerOpeners(ctx_, session_), this);
    ctx_.execModal(&window);
}

void MainWindow::openPresets() {
    if (session_.forbidden(Permission::Presets)) return;
    PresetsWindow window(ctx_, session_, PresetsWindow::Opener::Menu, this);
    ctx_.execModal(&window);
}

void MainWindow::openPartsCatalogue() {
    if (session_.forbidden(Permission::PartsCatalogue)) return;
    CatalogueWindow window(ctx_, session_, CatalogueKind::Parts, this);
    ctx_.execModal(&window);
}

void MainWindow::openApplianceCatalogue() {
    if (session_.forbidden(Permission::ApplianceCatalogue)) return;
    CatalogueWindow window(ctx_, session_, CatalogueKind::Appliances, this);
    ctx_.execModal(&window);
}

// The resistor tool stores nothing; no permission governs it.
void MainWindow::openResistorTool() {
    ResistorWindow window(ctx_, session_, this);
    ctx_.execModal(&window);
}

void MainWindow::backupData() {
    if (session_.forbidden(Permission::Backup)) return;
    if (!runMenuBackup(ctx_, session_, this)) quitNow();
}

void MainWindow::restoreData() {
    if (session_.forbidden(Permission::Restore)) return;
    if (!runMenuRestore(ctx_, session_, this)) quitNow();
}

void MainWindow::showBackupLog() {
    const QString log = session_.paths().backupLogFile();
    if (QFileInfo::exists(log)) ctx_.openFile(log);
}

void MainWindow::startMaterials() {
    const QString program = session_.paths().materialsProgram();
    if (QFileInfo(program).isFile()) ctx_.startProgram(program, {});
}

void MainWindow::startCalculator() { startFirstAvailable(ctx_, calculatorPrograms()); }

void MainWindow::startTextEditor() { startFirstAvailable(ctx_, textEditorPrograms()); }

void MainWindow::openAbout() {
    AboutWindow window(ctx_, session_, this);
    ctx_.execModal(&window);
}

void MainWindow::openUserAdmin() {
    if (session_.forbidden(Permission::UserAdmin)) return;
    UserAdminWindow window(ctx_, session_, this);
    ctx_.execModal(&window);
}

void MainWindow::openSchemeAdmin() {
    if (session_.forbidden(Permission::SchemeAdmin)) return;
    SchemeAdminWindow window(ctx_, session_, this);
    ctx_.execModal(&window);
}

void MainWindow::openSoftwareSettings() {
    // The pay settings follow the user administration right.
    if (session_.forbidden(Permission::UserAdmin)) return;
    SettingsWindow window(ctx_, session_, this);
    ctx_.execModal(&window);
    showShopInStatusBar();
}

bool MainWindow::confirmClose() {
    ExitDialog dialog(session_.paths(), this);
    ctx_.execModal(&dialog);
    switch (dialog.choice()) {
        case ExitDialog::Choice::Stay:
            return false;
        case ExitDialog::Choice::ExitWithBackup:
            runExitBackup(ctx_, session_, dialog.archivePath(), this);
            break;
        case ExitDialog::Choice::ExitWithoutBackup:
            break;
    }
    return true;
}

}  // namespace rs
