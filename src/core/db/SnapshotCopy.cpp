#include "core/db/SnapshotCopy.h"

#include <sqlite3.h>

#include <QFile>

#include "core/db/Database.h"
#include "core/db/Log.h"

namespace rs {

SnapshotCopy::SnapshotCopy(Database& source, QString target)
    : source_(source), target_(std::move(target)) {}

SnapshotCopy::~SnapshotCopy() {
    if (!finished_) giveUp();
}

void SnapshotCopy::giveUp() {
    if (backup_) sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    if (dest_) sqlite3_close(dest_);
    dest_ = nullptr;
    if (closeCall_) source_.removeOnClose(closeCall_);
    closeCall_ = 0;
    if (started_) QFile::remove(target_);
    finished_ = true;
}

SnapshotCopy::Step SnapshotCopy::step(int pages) {
    if (finished_) return Step::Failed;
    if (!started_) {
        sqlite3* source = source_.sqliteHandle();
        if (!source || QFile::exists(target_)) {
            sourceClosed_ = !source_.isOpen();
            finished_ = true;
            return Step::Failed;
        }
        started_ = true;
        const QByteArray path = QFile::encodeName(target_);
        if (sqlite3_open_v2(path.constData(), &dest_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            qCWarning(lcData).noquote() << "snapshot: cannot create" << target_;
            giveUp();
            return Step::Failed;
        }
        backup_ = sqlite3_backup_init(dest_, "main", source, "main");
        if (!backup_) {
            qCWarning(lcData).noquote() << "snapshot: cannot start:" << sqlite3_errmsg(dest_);
            giveUp();
            return Step::Failed;
        }
        // The source must not close under the copy.
        closeCall_ = source_.onClose([this] {
            qCWarning(lcData).noquote() << "snapshot given up: the database was closed";
            sourceClosed_ = true;
            giveUp();
        });
    }
    const int rc = sqlite3_backup_step(backup_, pages);
    // The copy reads every page of the file through the source's page
    // cache: each slice's pages are let go again, so that the copy of a long
    // history does not fill the cache the clerk's lists use (tens of MB for
    // the whole copy); a page the clerk needs is read again from the file.
    sqlite3_db_release_memory(source_.sqliteHandle());
    remaining_ = sqlite3_backup_remaining(backup_);
    total_ = sqlite3_backup_pagecount(backup_);
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return Step::More;
    if (rc != SQLITE_DONE) {
        qCWarning(lcData).noquote() << "snapshot failed:" << sqlite3_errstr(rc);
        giveUp();
        return Step::Failed;
    }
    const int finishRc = sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    const int closeRc = sqlite3_close(dest_);
    dest_ = nullptr;
    if (finishRc != SQLITE_OK || closeRc != SQLITE_OK) {
        qCWarning(lcData).noquote() << "snapshot failed at its end:" << sqlite3_errstr(finishRc);
        giveUp();
        return Step::Failed;
    }
    source_.removeOnClose(closeCall_);
    closeCall_ = 0;
    finished_ = true;
    return Step::Done;
}

}  // namespace rs
