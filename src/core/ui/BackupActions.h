#pragma once

#include <QString>

#include "core/Backup.h"
#include "core/DailyBackup.h"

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

// What the clerk is told of a restore that was refused: which check failed.
QString restoreFailureText(RestoreStatus status);

// 备份后退出 of the exit dialog: packs data/ into archive and logs it. A
// failure is shown before the program ends, so that nobody believes a backup
// was made.
void runExitBackup(AppContext& ctx, Session& session, const QString& archive, QWidget* parent);

// What the clerk is told when the day's dated archive (made in the
// background, DailyBackupRun) failed or was damaged; nothing when it was
// made, not due or interrupted by a restore, a backup or signing off.
void reportDailyBackup(AppContext& ctx, const DailyBackupResult& result);

}  // namespace rs
