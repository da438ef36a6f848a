#pragma once

#include <QLoggingCategory>
#include <QString>

namespace rs {

// What the program writes to its log, by area. Statements and outcomes are
// logged, never bound values, passwords or hashes.
Q_DECLARE_LOGGING_CATEGORY(lcApp)   // start, login, windows
Q_DECLARE_LOGGING_CATEGORY(lcDb)    // failed statements and opens
Q_DECLARE_LOGGING_CATEGORY(lcData)  // backup, restore, data folder

// The log grows to this size, then moves to repairshop.log.1 (the older
// ones to .2 … .kLogFilesKept); owner-only like every file the program writes.
constexpr qint64 kLogFileBytes = 1024 * 1024;
constexpr int kLogFilesKept = 4;

// Sends every message from now on to <dir>/repairshop.log as well as to the
// handler that was installed before. False when the folder cannot be made;
// the program then runs without a log file.
bool installFileLog(const QString& dir);
// Restores the previous handler and closes the file.
void removeFileLog();

}  // namespace rs
