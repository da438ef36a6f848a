#pragma once

#include <QString>

class QWidget;

namespace rs {

class AppContext;
struct Session;

// 数据备份 of the main menu: asks for the archive, packs data/ with the data
// files closed, logs the attempt, remembers the place and tells the user.
// False when the business database could not be opened again afterwards (the
// user has been told; the program must end).
bool runMenuBackup(AppContext& ctx, Session& session, QWidget* parent);

// 数据恢复 of the main menu: asks, lets the user choose an archive and
// restores it all or nothing. False as for runMenuBackup.
bool runMenuRestore(AppContext& ctx, Session& session, QWidget* parent);

// 备份后退出 of the exit dialog: packs data/ into archive and logs it. A
// failure is shown before the program ends, so that nobody believes a backup
// was made.
void runExitBackup(AppContext& ctx, Session& session, const QString& archive, QWidget* parent);

// The day's dated archive, once the main window shows on the first start of
// a day: packed with the data files closed (a progress dialog appears when
// it takes more than a moment), checked as a restore would check it, logged,
// older dated archives pruned. A failure or a damaged archive is shown.
// False as for runMenuBackup.
bool runDailyBackup(AppContext& ctx, Session& session, QWidget* parent);

}  // namespace rs
