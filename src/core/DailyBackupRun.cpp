/*
 * Runs a daily backup in stages, without holding up the event loop during the copy or the packing.
 * For a data folder, start() arms a zero-interval timer, copySlice() copies one database after
 * another into a work folder, and startFinishing() hands that folder to a worker thread; for
 * PostgreSQL the worker starts at once. The worker takes its own copies of the settings and posts
 * its results back to this object's thread, so the members need no lock. A run that is not cut
 * short by destruction ends in end(), which joins the worker, drops the copies and emits
 * finished().
 */
#include "core/DailyBackupRun.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/DataFiles.h"
#include "core/DataFolder.h"
#include "core/OperationLog.h"
#include "core/Session.h"
#include "core/db/Log.h"
#include "core/db/SnapshotCopy.h"

namespace rs {

namespace {

// The share of the whole each part takes, in per cent.
constexpr int kCopied = 30;
constexpr int kPacked = 80;

// Multiplying before dividing keeps the small steps: share(30, 80, 1, 4) is 30 + 50 / 4 = 42. A
// total of 0 stays at from.
int share(int from, int to, qint64 done, qint64 total) {
    return total > 0 ? from + int((to - from) * done / total) : from;
}

}  // namespace

DailyBackupRun::DailyBackupRun(Workspace& ws, QObject* parent) : QObject(parent), ws_(ws) {
    qRegisterMetaType<DailyBackupResult>();
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &DailyBackupRun::copySlice);
}

// A std::thread destroyed while joinable ends the program, and the worker's lambda uses this,
// hence the join. work_ is destroyed after this body, so the folder outlives the packing. Calls
// still queued are dropped with the object, so finished() is not emitted for them.
DailyBackupRun::~DailyBackupRun() {
    slices_.stop();
    copy_.reset();
    if (worker_.joinable()) worker_.join();
}

bool DailyBackupRun::start(const QDateTime& now, int kept) {
    if (running_ || kept <= 0) return false;
    if (QFileInfo::exists(dailyArchivePath(ws_.paths, now.date()))) return false;
    now_ = now;
    kept_ = kept;
    // The record's head now: the copy holds at least this much of it.
    const Result<ChainHead> head = chainHead(ws_.db);
    headNote_ = head && head->records > 0 ? chainHeadNote(*head) : QString();
    running_ = true;
    emit progressed(0);
    if (ws_.install.backend() == Backend::Postgres) {
        // The dump is a consistent snapshot while the counters work.
        const AppPaths paths = ws_.paths;
        const QString note = headNote_;
        worker_ = std::thread([this, paths, now, kept, note] {
            int last = -1;
            const DailyBackupResult r = makeDailyBackup(
                paths, now, kept,
                [this, &last](qint64 done, qint64 total) {
                    reportFromWorker(share(0, 100, done, total), last);
                },
                note);
            QMetaObject::invokeMethod(
                this, [this, r] { end(r); }, Qt::QueuedConnection);
        });
        return true;
    }
    work_ = std::make_unique<QTemporaryDir>(ws_.paths.programDir() + '/' + kBackupWorkPrefix +
                                            QStringLiteral("XXXXXX"));
    // Here end() runs inside start(), so finished() is emitted before start() returns true.
    if (!work_->isValid()) {
        DailyBackupResult r;
        r.status = DailyBackupResult::Status::Failed;
        r.archive = dailyArchivePath(ws_.paths, now.date());
        end(r);
        return true;
    }
    copying_ = 0;
    slices_.start();
    return true;
}

void DailyBackupRun::copySlice() {
    const QStringList names = dataFileNames();
    // Must stay in the order of dataFileNames(): copying_ indexes both, and a mismatch would store
    // one database under another's name.
    Database* sources[] = {&ws_.db, &ws_.accounts.database(), &ws_.schemes.database()};
    if (!copy_) {
        if (copying_ >= names.size()) {
            slices_.stop();
            startFinishing();
            return;
        }
        copy_ =
            std::make_unique<SnapshotCopy>(*sources[copying_], work_->filePath(names[copying_]));
    }
    switch (copy_->step(pagesPerSlice_)) {
        case SnapshotCopy::Step::More:
            // The business database is nearly all of it.
            if (copying_ == 0)
                emit progressed(share(0, kCopied, copy_->pagesDone(), copy_->pagesTotal()));
            return;
        // The next database is opened at the next timer turn; after the third, copying_ is 3 and
        // that turn starts the finishing.
        case SnapshotCopy::Step::Done:
            copy_.reset();
            ++copying_;
            return;
        case SnapshotCopy::Step::Failed: {
            slices_.stop();
            DailyBackupResult r;
            r.archive = dailyArchivePath(ws_.paths, now_.date());
            r.status = copy_->sourceClosed() ? DailyBackupResult::Status::Interrupted
                                             : DailyBackupResult::Status::Failed;
            copy_.reset();
            if (r.status == DailyBackupResult::Status::Interrupted)
                qCInfo(lcData).noquote() << "daily backup interrupted: the data was closed";
            end(r);
            return;
        }
    }
}

void DailyBackupRun::startFinishing() {
    // The copy read the whole file through the page cache.
    ws_.db.releaseMemory();
    emit progressed(kCopied);
    const AppPaths paths = ws_.paths;
    const QString folder = work_->path();
    const QDateTime now = now_;
    const int kept = kept_;
    const QString note = headNote_;
    worker_ = std::thread([this, paths, folder, now, kept, note] {
        // Both callbacks share it, so an 80 that ends the packing is not sent again when the check
        // begins at 80. The initial -1 lets a first value of any percentage through.
        int last = -1;
        const DailyBackupResult r = finishDailyBackup(
            paths, folder, now, kept,
            [&](qint64 done, qint64 total) {
                reportFromWorker(share(kCopied, kPacked, done, total), last);
            },
            [&](qint64 done, qint64 total) {
                reportFromWorker(share(kPacked, 100, done, total), last);
            },
            note);
        QMetaObject::invokeMethod(
            this, [this, r] { end(r); }, Qt::QueuedConnection);
    });
}

void DailyBackupRun::reportFromWorker(int percent, int& last) {
    if (percent == last) return;
    last = percent;
    QMetaObject::invokeMethod(
        this, [this, percent] { emit progressed(percent); }, Qt::QueuedConnection);
}

void DailyBackupRun::end(const DailyBackupResult& result) {
    // The worker posts end() as its last step, so this wait is short. It must precede the removal
    // of the folder the worker reads, and it frees worker_ for the next start(), since assigning
    // to a joinable std::thread ends the program.
    if (worker_.joinable()) worker_.join();
    work_.reset();  // the copies go
    // Cleared before finished() is emitted, so that a slot may start another run.
    running_ = false;
    using Status = DailyBackupResult::Status;
    // An interrupted one was given up because the data was closed.
    if (result.status != Status::NotDue && result.status != Status::Interrupted &&
        result.status != Status::Off)
        recordOperation(ws_.db,
                        {QStringLiteral("每日备份"),
                         QStringLiteral("备份"),
                         QFileInfo(result.archive).fileName(),
                         {{QStringLiteral("结果"),
                           {},
                           result.status == Status::Made || result.status == Status::Unchecked
                               ? QStringLiteral("成功")
                               : QStringLiteral("失败")}}});
    ws_.db.releaseMemory();
    emit progressed(100);
    emit finished(result);
}

// While running_ is true, finished() can come only from a timer turn or a queued call on this
// thread, so it cannot slip in between the test and the loop.
void DailyBackupRun::waitUntilDone() {
    if (!running_) return;
    QEventLoop loop;
    connect(this, &DailyBackupRun::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace rs
