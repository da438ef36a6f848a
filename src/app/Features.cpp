/*
 * Holds the fixed table of what the main window offers, and the lookup into it by caption. The
 * main window walks the table to build its menus, its rolling buttons and the state of its
 * counters, and a click comes back through the caption to the entry's opener. Most openers build a
 * window on the stack, run it modally and drop it when it closes. The table is made on first use
 * and then stays in place, because the main window's click handlers keep references to its
 * entries.
 */
#include "app/Features.h"

#include <QFileInfo>

#include "app/MainWindow.h"
#include "app/Pickers.h"
#include "core/ExternalTools.h"
#include "core/OperationLog.h"
#include "core/ui/AboutWindow.h"
#include "core/ui/BackupActions.h"
#include "core/ui/OperationRecordWindow.h"
#include "core/ui/SchemeAdminWindow.h"
#include "core/ui/SettingsWindow.h"
#include "core/ui/UserAdminWindow.h"
#include "jobs/ui/FollowUpWindow.h"
#include "jobs/ui/JobProcessingWindow.h"
#include "jobs/ui/RegistrationWindow.h"
#include "people/ui/CustomerWindow.h"
#include "people/ui/LedgerWindow.h"
#include "people/ui/StaffWindow.h"
#include "reports/ui/ReportsWindow.h"
#include "stock/ui/CatalogueWindow.h"
#include "stock/ui/PartsInventoryWindow.h"
#include "stock/ui/PresetsWindow.h"
#include "stock/ui/ResistorWindow.h"
#include "stock/ui/SalesWindow.h"

namespace rs {

using namespace Qt::StringLiterals;

namespace {

// A feature that runs a window made from the context, the session and the
// main window as parent.
template <class Window, class... Args>
std::function<void(MainWindow&)> modal(Args... args) {
    // The extra arguments are copied into the closure because the table lives on after
    // makeFeatures returns. A fresh window is made at each call:
    // modal<CatalogueWindow>(CatalogueKind::Parts) builds CatalogueWindow(context, session,
    // CatalogueKind::Parts, &w).
    return [args...](MainWindow& w) {
        Window window(w.context(), w.session(), args..., &w);
        w.context().execModal(&window);
    };
}

// Entries are filled by position, in the order of Feature's fields: menu, caption, separator,
// right, key, rolling page, rolling caption, counters, opener. Neighbouring strings can be swapped
// without a compile error, so count the places when adding one. An empty {} in the fourth place
// means no right is needed; in the last place it leaves an item that shows but opens nothing, as
// in the first entry.
QVector<Feature> makeFeatures() {
    using P = Permission;
    // This text serves both as a menu name and as a rolling page, while the next two are only
    // rolling pages; their entries sit in the menus 数据 and 预置.
    const QString kJobs = QStringLiteral("维修业务");
    const QString kData = QStringLiteral("数据管理");
    const QString kBasics = QStringLiteral("基本信息");
    auto key = [](QKeyCombination k) { return QKeySequence(k); };
    return {
        {u"系统"_s, u"系统初始化"_s, false, P::SystemInit, {}, {}, {}, {}, {}},
        {u"系统"_s,
         u"数据备份"_s,
         true,
         P::Backup,
         key(Qt::CTRL | Qt::Key_B),
         {},
         {},
         {},
         [](MainWindow& w) {
             // A false answer closes the main window without the question asked on a normal close.
             // The data is then closed as well, so the counter refresh that openFeature makes
             // afterwards finds no open database and does nothing.
             if (!runMenuBackup(w.context(), w.session(), &w)) w.quitNow();
         }},
        {u"系统"_s,
         u"数据恢复"_s,
         false,
         P::Restore,
         {},
         {},
         {},
         {},
         [](MainWindow& w) {
             // As with the backup, a false answer ends the main window without asking.
             if (!runMenuRestore(w.context(), w.session(), &w)) w.quitNow();
         }},
        {u"系统"_s,
         u"权限管理"_s,
         true,
         P::SchemeAdmin,
         {},
         {},
         {},
         {},
         modal<SchemeAdminWindow>()},
        {u"系统"_s, u"用户管理"_s, false, P::UserAdmin, {}, {}, {}, {}, modal<UserAdminWindow>()},
        {u"系统"_s,
         u"操作记录"_s,
         false,
         P::UserAdmin,
         {},
         {},
         {},
         {},
         modal<OperationRecordWindow>()},
        // Whether anyone changed the operations record past the program.
        {u"系统"_s,
         u"操作记录校验"_s,
         false,
         P::UserAdmin,
         {},
         {},
         {},
         {},
         [](MainWindow& w) {
             // The check gets both the open database and the backup log file, and its answer is
             // shown as it comes.
             w.context().message(
                 checkOperationRecord(w.session().db(), w.session().paths().backupLogFile()),
                 QStringLiteral("操作记录校验"));
         }},
        {u"系统"_s,
         u"注销"_s,
         true,
         {},
         key(Qt::CTRL | Qt::Key_L),
         {},
         {},
         {},
         [](MainWindow& w) { w.logOff(); }},
        {u"系统"_s,
         u"退出"_s,
         false,
         {},
         key(Qt::CTRL | Qt::Key_Q),
         {},
         {},
         {},
         [](MainWindow& w) { w.quitNow(); }},

        {kJobs,
         u"业务登记"_s,
         false,
         P::Registration,
         key(QKeyCombination(Qt::Key_F2)),
         kJobs,
         u"业务登记"_s,
         {},
         [](MainWindow& w) {
             // Built from the context and the session alone. modal() would add the main window as
             // a last argument, so this entry has its own opener.
             RegistrationWindow window(w.context(), w.session());
             w.context().execModal(&window);
         }},
        {kJobs,
         u"维修检修"_s,
         false,
         P::Processing,
         key(QKeyCombination(Qt::Key_F3)),
         kJobs,
         u"维修检测"_s,
         {u"标_未完成"_s, u"标_超出"_s, u"标_到达"_s, u"标_等待"_s, u"标_未动"_s, u"标_未取"_s},
         [](MainWindow& w) {
             // The rolling button for this entry reads 维修检测 while the menu item reads 维修检修. The
             // button is stored under the first and opens the feature by the second, so the two
             // captions may differ.
             JobProcessingWindow window(w.context(), w.session());
             w.context().execModal(&window);
         }},
        {kJobs,
         u"客户回访"_s,
         false,
         P::FollowUp,
         key(QKeyCombination(Qt::Key_F9)),
         kJobs,
         u"客户回访"_s,
         {},
         modal<FollowUpWindow>()},
        {kJobs,
         u"销售管理"_s,
         true,
         P::Sales,
         key(QKeyCombination(Qt::Key_F5)),
         kJobs,
         u"销售业务"_s,
         {},
         [](MainWindow& w) {
             // The third argument is given as std::nullopt so that the main window can follow as
             // parent. The picker has to be set before execModal, which holds this function until
             // the window closes.
             SalesWindow window(w.context(), w.session(), std::nullopt, &w);
             // Customers are picked in the same customer window as for a job.
             window.setCustomerPicker(defaultJobPickers(w.context(), w.session()).customer);
             w.context().execModal(&window);
         }},

        {u"数据"_s,
         u"客户管理"_s,
         false,
         P::Customers,
         key(QKeyCombination(Qt::Key_F6)),
         kData,
         u"客户管理"_s,
         {},
         modal<CustomerWindow>(CustomerWindow::Use::Manage)},
        {u"数据"_s,
         u"员工管理"_s,
         false,
         P::Staff,
         key(QKeyCombination(Qt::Key_F8)),
         kData,
         u"员工管理"_s,
         {},
         [](MainWindow& w) {
             // A double click lists the employee's rows in the ledger (the
             // staff window checks the ledger right first).
             StaffWindow window(
                 w.context(), w.session(),
                 [&w](const QString& name) {
                     // Runs while the staff window is still open, as a second modal window above
                     // it. Its parent is the main window, and capturing w by reference holds
                     // because the staff window, which owns this callback, ends before the opener
                     // returns.
                     LedgerWindow ledger(w.context(), w.session(),
                                         LedgerListRequest::employeeRows(name), std::nullopt, &w);
                     w.context().execModal(&ledger);
                 },
                 &w);
             w.context().execModal(&window);
         }},
        {u"数据"_s,
         u"配件管理"_s,
         false,
         P::Parts,
         key(QKeyCombination(Qt::Key_F4)),
         kData,
         u"配件管理"_s,
         {u"标_警戒线"_s},
         modal<PartsInventoryWindow>(std::optional<PartListRequest>(),
                                     PartsInventoryWindow::Use::Manage)},
        {u"数据"_s,
         u"收支管理"_s,
         false,
         P::Ledger,
         key(QKeyCombination(Qt::Key_F7)),
         kData,
         u"收支管理"_s,
         {u"标_收入"_s},
         modal<LedgerWindow>(std::optional<LedgerListRequest>(), std::optional<LedgerOpeners>())},
        // The owner's reports read the ledger, so they follow its right.
        {u"数据"_s,
         u"经营报表"_s,
         false,
         P::Ledger,
         key(Qt::CTRL | Qt::Key_R),
         {},
         {},
         {},
         modal<ReportsWindow>()},

        {u"预置"_s,
         u"基础信息"_s,
         false,
         P::Presets,
         key(Qt::CTRL | Qt::Key_I),
         kBasics,
         u"基础信息"_s,
         {},
         modal<PresetsWindow>(PresetsWindow::Opener::Menu)},
        {u"预置"_s,
         u"配件资料"_s,
         true,
         P::PartsCatalogue,
         key(Qt::CTRL | Qt::Key_J),
         kBasics,
         u"配件资料"_s,
         {},
         modal<CatalogueWindow>(CatalogueKind::Parts)},
        {u"预置"_s,
         u"家电资料"_s,
         false,
         P::ApplianceCatalogue,
         key(Qt::CTRL | Qt::Key_E),
         kBasics,
         u"家电资料"_s,
         {},
         modal<CatalogueWindow>(CatalogueKind::Appliances)},

        {u"资料"_s,
         u"资料管理"_s,
         false,
         {},
         {},
         {},
         {},
         {},
         [](MainWindow& w) {
             // Without a regular file at this path the click does nothing and shows no message; a
             // folder of that name does not count either.
             const QString program = w.session().paths().materialsProgram();
             if (QFileInfo(program).isFile()) w.context().startProgram(program, {});
         }},

        {u"工具"_s,
         u"查看备份日志"_s,
         false,
         {},
         {},
         {},
         {},
         {},
         [](MainWindow& w) {
             // While no log exists the click is silently ignored.
             const QString log = w.session().paths().backupLogFile();
             if (QFileInfo::exists(log)) w.context().openFile(log);
         }},
        {u"工具"_s,
         u"计算器"_s,
         true,
         {},
         {},
         {},
         {},
         {},
         [](MainWindow& w) { startFirstAvailable(w.context(), calculatorPrograms()); }},
        {u"工具"_s,
         u"记事本"_s,
         false,
         {},
         {},
         {},
         {},
         {},
         [](MainWindow& w) { startFirstAvailable(w.context(), textEditorPrograms()); }},
        // The resistor tool stores nothing; no right governs it.
        {u"工具"_s, u"色环电阻辨识"_s, false, {}, {}, {}, {}, {}, modal<ResistorWindow>()},

        // The settings window edits the pay settings; it follows the user
        // administration right.
        {u"软件信息"_s,
         u"软件设置"_s,
         false,
         P::UserAdmin,
         {},
         {},
         {},
         {},
         [](MainWindow& w) {
             SettingsWindow window(w.context(), w.session(), &w);
             w.context().execModal(&window);
             // The settings window may have changed the shop's details, and the status bar holds
             // only copies of them, so they are read again once it has closed. The reminder days
             // need no such call: openFeature refreshes the counters next, and that reads them
             // afresh.
             w.showShopInStatusBar();
         }},
        {u"软件信息"_s, u"关于"_s, true, {}, {}, {}, {}, {}, modal<AboutWindow>()},
        {u"软件信息"_s, u"帮助"_s, false, {}, {}, {}, {}, {}, {}},
    };
}

}  // namespace

// The order here is the order in the menu bar. Each name is the key that Feature::menu refers to,
// so renaming one means renaming it in the entries too. The letter after & is the Alt key, Alt+S
// for 系统, and should stay different for each menu.
const QVector<FeatureMenu>& featureMenus() {
    static const QVector<FeatureMenu> menus{
        {u"系统"_s, u"&S.系统"_s},         {u"维修业务"_s, u"&W.维修业务"_s},
        {u"数据"_s, u"&D.数据"_s},         {u"预置"_s, u"&Y.预置"_s},
        {u"资料"_s, u"&Z.资料"_s},         {u"工具"_s, u"&G.工具"_s},
        {u"软件信息"_s, u"&R.软件信息"_s},
    };
    return menus;
}

// Built at the first call and the same object afterwards. Callers may keep pointers and references
// to entries, which is why it is handed out const and is not rebuilt.
const QVector<Feature>& programFeatures() {
    static const QVector<Feature> features = makeFeatures();
    return features;
}

// The caption must match exactly, and the first match wins. Captions therefore have to be unique
// across all menus, since a second entry with the same one could not be reached from here. The
// pointer refers into the table and must not be deleted.
const Feature* findFeature(const QString& caption) {
    for (const Feature& f : programFeatures())
        if (f.caption == caption) return &f;
    return nullptr;
}

}  // namespace rs
