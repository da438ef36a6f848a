#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace rs {

// The whole-file check of the business database, run on a thread of its own
// after the main window shows: the login opens the data after checking only
// its schema and version, so that a long history does not hold up the day's
// start. The file is read table by table (quick_check of each table with
// its indexes), so that a save at the counter waits at most for one table,
// never for the whole file. The outcome arrives as a signal on this object's
// thread; nothing of the check stays in memory after it.
class DataCheckRun : public QObject {
    Q_OBJECT
  public:
    explicit DataCheckRun(QObject* parent = nullptr) : QObject(parent) {}
    // Stops the check between tables (or within one) and waits for it.
    ~DataCheckRun() override;

    // Checks the SQLite file at path; false when a check is running already.
    bool start(const QString& path);
    bool isRunning() const { return running_; }
    // Runs the event loop until the check has ended (for tests).
    void waitUntilDone();

  signals:
    // passed: every table and index came out whole; problem names the first
    // table that did not (or that the file could not be read).
    void finished(bool passed, const QString& problem);

  private:
    std::thread worker_;
    std::atomic<bool> stop_{false};
    // The check's own connection while it is open, to interrupt it.
    std::mutex handleLock_;
    void* handle_ = nullptr;
    bool running_ = false;
};

}  // namespace rs
