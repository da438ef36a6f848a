#pragma once

#include <QString>

namespace rs {

// Where the program keeps its files. The program directory is the
// executable's directory when it is writable (a portable install), otherwise
// the per-user application data folder.
class AppPaths {
  public:
    explicit AppPaths(QString programDir);
    // The executable's folder for a portable copy; the per-user data folder
    // for an installed program.
    static AppPaths forRunningProgram();
    // True when the executable in exeDir was installed by the package (or
    // its folder cannot be written).
    static bool isInstalledLayout(const QString& exeDir);

    QString programDir() const { return dir_; }
    QString dataDir() const { return dir_ + QStringLiteral("/data"); }
    QString databaseFile() const { return dataDir() + QStringLiteral("/db.cdb"); }
    QString accountStoreFile() const { return dataDir() + QStringLiteral("/user.cdb"); }
    QString schemeStoreFile() const { return dataDir() + QStringLiteral("/QX.cdb"); }
    QString settingsFile() const { return dir_ + QStringLiteral("/soft.ini"); }
    QString backupLocationFile() const { return dir_ + QStringLiteral("/beifen.ini"); }
    QString backupDir() const { return dir_ + QStringLiteral("/beifen"); }
    QString backupLogFile() const { return dir_ + QStringLiteral("/备份日志.txt"); }
    // The program's own log (repairshop.log and its rotated files), for support.
    QString logDir() const { return dir_ + QStringLiteral("/log"); }
    QString materialsProgram() const { return dir_ + QStringLiteral("/资料中心"); }
    // Held while the program runs, so that one program at a time uses data/.
    QString lockFile() const { return dir_ + QStringLiteral("/data.lock"); }
    // Written before data/ is swapped for a restored folder and removed
    // after; a start that finds it finishes or undoes the swap.
    QString swapJournalFile() const { return dir_ + QStringLiteral("/data.swap"); }
    // Names the archive a backup is writing, so that a start after a crash
    // can remove the partial file beside it.
    QString pendingArchiveFile() const { return dir_ + QStringLiteral("/backup.pending"); }
    // Installation settings (secrets and addresses), owner-only.
    QString installSettingsFile() const { return dir_ + QStringLiteral("/install.ini"); }

  private:
    QString dir_;
};

}  // namespace rs
