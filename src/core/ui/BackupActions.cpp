/*
 * Carries out backup and restore as the user meets them: asks for a file, shows progress while the
 * archive work runs, then reports the outcome. The menu actions finish by checking that the data
 * files are open again, and their result says whether the program can go on, not whether the
 * backup or restore succeeded. The exit backup gets its archive path from the caller and speaks up
 * only on failure. The daily backup is not run here; its finished result is only turned into a
 * warning where one is due.
 */
#include "core/ui/BackupActions.h"

#include <QFileInfo>

#include "core/AppContext.h"
#include "core/Backup.h"
#include "core/ClerkSettings.h"
#include "core/DailyBackup.h"
#include "core/ServerBackup.h"
#include "core/Session.h"
#include "core/ui/BackupProgress.h"

namespace rs {

namespace {
// The text depends on where the backup was to go and on whether the data is kept on a server, so
// both are worked out before the message is chosen.
void reportBackupFailure(AppContext& ctx, Session& session, const QString& target) {
    const bool server = session.ws.install.backend() == Backend::Postgres;
    const BackupPlaces places = backupPlaces(session.paths(), target, server);
    ctx.message(backupFailureText(places, target), QStringLiteral("备份失败"));
}

// After the archive work the data files are open again; when any of them is
// not, the program cannot go on with closed stores.
bool dataFilesBack(AppContext& ctx, Session& session) {
    if (dataFilesOpen(session.ws)) return true;
    ctx.message(QStringLiteral("数据文件打开失败！请重新启动程序。"), QStringLiteral("错误"),
                MsgIcon::Error);
    return false;
}
}  // namespace

bool runMenuBackup(AppContext& ctx, Session& session, QWidget* parent) {
    const AppPaths& paths = session.paths();
    // Comes before the dialog, whose starting place is derived from the same paths.
    ensureBackupFolder(paths);
    const QString target = ctx.saveFileName(
        backupDialogStart(paths), QStringLiteral("备份文件(*.bfd)"), QStringLiteral("bfd"));
    // A cancelled dialog counts as true: the data files have not been touched, so the program can
    // go on.
    if (target.isEmpty()) return true;
    bool ok = false;
    // Starts as true so that the warning below appears only when the backup reports that the
    // location was not stored.
    bool locationStored = true;
    {
        // The inner block ends the progress display before any message is shown; the same is done
        // for the restore and the exit backup.
        BackupProgress progress(QStringLiteral("正在备份数据……"), parent);
        ok = backupDataFolder(session.ws, target, ctx.now(), BackupKind::Menu, progress.callback(),
                              &locationStored);
    }
    if (ok)
        ctx.message(QStringLiteral("备份成功!"), QStringLiteral("备份成功"));
    else
        reportBackupFailure(ctx, session, target);
    // The archive is good, but the exit backup would not know where it is.
    if (!locationStored)
        ctx.message(QStringLiteral("备份位置无法写入beifen.ini！退出时的备份仍将写到原来的位置。"),
                    QStringLiteral("警告"), MsgIcon::Warning);
    // Checked after a failed backup as well, because the files may have failed to reopen whatever
    // became of the archive.
    return dataFilesBack(ctx, session);
}

// Gives the reason for a failed restore as text for the user. The switch has no default, so a
// compiler that warns about unhandled enum values points out a newly added status.
QString restoreFailureText(RestoreStatus status) {
    switch (status) {
        case RestoreStatus::CannotOpen:
            return QStringLiteral("恢复失败！备份文件无法打开，不是有效的备份文件。");
        case RestoreStatus::Corrupt:
            return QStringLiteral("恢复失败！备份文件已损坏。");
        case RestoreStatus::UnsafeEntry:
            return QStringLiteral("恢复失败！备份文件含有不安全的路径。");
        case RestoreStatus::NoDatabase:
            return QStringLiteral("恢复失败！备份文件中没有业务数据库。");
        case RestoreStatus::NotDatabase:
            return QStringLiteral("恢复失败！备份中的业务数据库已损坏，或不是本程序的数据库。");
        case RestoreStatus::NotStore:
            return QStringLiteral("恢复失败！备份中的用户或权限数据已损坏。");
        case RestoreStatus::BadArchive:
            return QStringLiteral("恢复失败！备份文件含有多余或重复的文件，或者太大。");
        case RestoreStatus::CannotReplace:
            return QStringLiteral("恢复失败！数据文件夹无法替换，原数据没有改动。");
        case RestoreStatus::NoAdministrator:
            return QStringLiteral(
                "恢复失败！备份中没有能登录并管理用户、权限和数据恢复的账户，"
                "恢复后将无人能管理本软件。");
        case RestoreStatus::PicturesTooLarge:
            return QStringLiteral(
                "恢复失败！备份中的照片或签名超出大小限制（每张照片最多4MB，每台机器最多20张）。");
        // Neither gets a text of its own here: Ok is no failure, and runMenuRestore words
        // OtherBackend itself because that text depends on the backend in use. Both would fall
        // through to the general sentence.
        case RestoreStatus::Ok:
        case RestoreStatus::OtherBackend:
            break;
    }
    return QStringLiteral("恢复失败！");
}

bool runMenuRestore(AppContext& ctx, Session& session, QWidget* parent) {
    QString question = QStringLiteral("确定要恢复数据吗？这样做原数据将被覆盖！");
    // On a server the other counters lose their connections and what they
    // did since the backup: the one restoring is told before.
    if (session.ws.install.backend() == Backend::Postgres) {
        // Three outcomes are told apart: no value means the number could not be found out and the
        // user is told so, 0 adds nothing, and a positive number is named. With 2 others, the
        // warning about 2 computers is put before the question, which stays last.
        const std::optional<int> others = otherProgramsConnected(session.db());
        if (!others)
            question.prepend(QStringLiteral("无法查明其他电脑是否正在使用这些数据。\r\n"));
        else if (*others > 0)
            question.prepend(
                QStringLiteral("另有 %1 台电脑正在使用这些数据：恢复时它们的连接将被断开，"
                               "它们在这次备份之后所做的登记和修改不在恢复后的数据中"
                               "（被替换的数据库会保留）。\r\n")
                    .arg(*others));
    }
    // Any answer but OK leaves before a file is chosen. Like the cancelled file dialog below, it
    // returns true because nothing has been changed.
    if (ctx.message(question, kDefaultCaption, MsgIcon::None, MsgButtons::OkCancel) !=
        MsgResult::Ok)
        return true;
    // The exit backup's BACK.bak can be chosen as well.
    const QString archive = ctx.openFileName(
        backupDialogStart(session.paths()), QStringLiteral("恢复文件(*.bfd);;退出备份文件(*.bak)"));
    if (archive.isEmpty()) return true;
    RestoreStatus status;
    {
        BackupProgress progress(QStringLiteral("正在恢复数据……"), parent);
        status = restoreDataFolder(session.ws, archive, ctx.now(), progress.callback());
    }
    // For OtherBackend the archive's kind is the opposite of the backend in use: on a server the
    // message says it is a single-machine SQLite backup, otherwise that it comes from PostgreSQL.
    if (status == RestoreStatus::Ok)
        ctx.message(QStringLiteral("恢复成功！"), QStringLiteral("恢复成功"));
    else if (status == RestoreStatus::OtherBackend)
        ctx.message(session.ws.install.backend() == Backend::Postgres
                        ? QStringLiteral("恢复失败！这是单机数据文件(SQLite)的备份，不能恢复到"
                                         "PostgreSQL数据库。")
                        : QStringLiteral("恢复失败！这是PostgreSQL数据库的备份，不能恢复到"
                                         "单机数据文件(SQLite)。"),
                    QStringLiteral("恢复失败"), MsgIcon::Warning);
    else
        ctx.message(restoreFailureText(status), QStringLiteral("恢复失败"));
    // Needed after every outcome, since even a refused restore must not leave the program running
    // on closed stores.
    return dataFilesBack(ctx, session);
}

// Success is silent and the data files are not checked afterwards, unlike in the menu backup. A
// caller that wants to go on working after this must make that check itself.
void runExitBackup(AppContext& ctx, Session& session, const QString& archive, QWidget* parent) {
    ensureBackupFolder(session.paths());
    bool ok = false;
    {
        BackupProgress progress(QStringLiteral("正在备份数据……"), parent);
        ok =
            backupDataFolder(session.ws, archive, ctx.now(), BackupKind::Exit, progress.callback());
    }
    if (!ok) reportBackupFailure(ctx, session, archive);
}

}  // namespace rs

namespace rs {

// A status other than these three shows nothing. As a result holds one status, at most one message
// appears.
void reportDailyBackup(AppContext& ctx, const DailyBackupResult& r) {
    using Status = DailyBackupResult::Status;
    if (r.status == Status::Failed)
        ctx.message(QStringLiteral("每日备份失败！请检查磁盘空间和程序目录是否可写。"),
                    QStringLiteral("备份失败"), MsgIcon::Warning);
    if (r.status == Status::Damaged)
        ctx.message(QStringLiteral("每日备份文件校验未通过，已删除！请检查磁盘和数据文件。"),
                    QStringLiteral("备份失败"), MsgIcon::Warning);
    // Here the backup was written but could not be checked, so its path is added on a line of its
    // own to show the user which file is meant.
    if (r.status == Status::Unchecked)
        ctx.message(QStringLiteral(
                        "每日备份已写入，但磁盘空间不足，无法校验备份文件！请清理磁盘空间。\r\n") +
                        r.archive,
                    QStringLiteral("备份警告"), MsgIcon::Warning);
}

}  // namespace rs
