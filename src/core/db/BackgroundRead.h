#pragma once

#include <QObject>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/db/Database.h"

namespace rs {

// A long read of row keys (the whole answer of a search every job matches)
// on a connection and a thread of its own, so that the window stays with the
// clerk while it runs. The connection goes to what the window's connection
// is open on (the same file, or the same server database) and is closed
// again when the read ends. The keys arrive on this object's thread; a read
// that was cancelled or replaced delivers nothing.
class BackgroundRead : public QObject {
    Q_OBJECT
  public:
    using Read = std::function<std::optional<QVector<qint64>>(Database&)>;
    // The keys, or nothing when the connection could not be made or the
    // read failed: the caller then reads on its own connection, which
    // reports the failure as every other read does.
    using Done = std::function<void(std::optional<QVector<qint64>>)>;

    explicit BackgroundRead(QObject* parent = nullptr) : QObject(parent) {}
    // Cancels a read under way and waits for its thread.
    ~BackgroundRead() override;

    // Starts read on a second connection like `like`'s (cancelling one
    // under way); false when there is nothing to connect to again (closed).
    // `like` must stay open until the read ended or was cancelled: a
    // statement on the server is cancelled through it.
    bool start(Database& like, Read read, Done done);
    // The statement under way is interrupted; its result is dropped.
    void cancel();
    bool isRunning() const { return running_; }

  private:
    std::thread worker_;
    std::atomic<bool> stop_{false};
    // Whether the read's thread has ended its work (it may still be
    // joined), told through doneChanged_.
    std::mutex doneLock_;
    std::condition_variable doneChanged_;
    bool finished_ = true;
    // The read's own connection while it is open, to interrupt it: the
    // SQLite handle, or the server's process id of the connection.
    std::mutex handleLock_;
    Database* reading_ = nullptr;
    sqlite3* handle_ = nullptr;
    qint64 serverPid_ = 0;
    Database* like_ = nullptr;
    quint64 generation_ = 0;
    bool running_ = false;
};

}  // namespace rs
