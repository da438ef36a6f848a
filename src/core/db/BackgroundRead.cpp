#include "core/db/BackgroundRead.h"

#include <sqlite3.h>

#include <chrono>

namespace rs {

BackgroundRead::~BackgroundRead() { cancel(); }

bool BackgroundRead::start(Database& like, Read read, Done done) {
    cancel();
    if (!like.isOpen()) return false;
    Database::Target target = like.target();
    if (target.path.isEmpty() && !target.server) return false;
    like_ = &like;
    stop_ = false;
    finished_ = false;
    running_ = true;
    const quint64 generation = ++generation_;
    worker_ = std::thread([this, target = std::move(target), read = std::move(read),
                           done = std::move(done), generation] {
        std::optional<QVector<qint64>> keys;
        {
            Database db;
            if (!stop_ && db.openTarget(target)) {
                const qint64 pid = target.server
                                       ? db.scalar(QStringLiteral("SELECT pg_backend_pid()"))
                                             .value_or(QVariant())
                                             .toLongLong()
                                       : 0;
                {
                    const std::lock_guard<std::mutex> lock(handleLock_);
                    reading_ = &db;
                    handle_ = db.sqliteHandle();
                    serverPid_ = pid;
                }
                if (!stop_) keys = read(db);
                const std::lock_guard<std::mutex> lock(handleLock_);
                reading_ = nullptr;
                handle_ = nullptr;
                serverPid_ = 0;
            }
        }
        if (!stop_)
            QMetaObject::invokeMethod(
                this,
                [this, generation, done, keys = std::move(keys)]() mutable {
                    // Cancelled or replaced after this was sent.
                    if (generation != generation_) return;
                    if (worker_.joinable()) worker_.join();
                    running_ = false;
                    done(std::move(keys));
                },
                Qt::QueuedConnection);
        {
            const std::lock_guard<std::mutex> lock(doneLock_);
            finished_ = true;
        }
        doneChanged_.notify_all();
    });
    return true;
}

void BackgroundRead::cancel() {
    ++generation_;  // what the read sent already is dropped
    running_ = false;
    if (!worker_.joinable()) return;
    stop_ = true;
    std::unique_lock<std::mutex> done(doneLock_);
    // An interruption only reaches a statement already running: asked again
    // while the read has not ended (it may have been just about to start).
    while (!finished_) {
        done.unlock();
        {
            // Held while the server is asked, so that the connection (and
            // with it the process id) is still the read's.
            const std::lock_guard<std::mutex> lock(handleLock_);
            if (reading_) reading_->markCancelled();
            if (handle_) sqlite3_interrupt(handle_);
            if (serverPid_ && like_ && like_->isOpen())
                like_->scalar(QStringLiteral("SELECT pg_cancel_backend(?)"), {serverPid_});
        }
        done.lock();
        doneChanged_.wait_for(done, std::chrono::milliseconds(100), [this] { return finished_; });
    }
    done.unlock();
    worker_.join();
}

}  // namespace rs
