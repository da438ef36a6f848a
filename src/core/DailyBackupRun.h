#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "core/DailyBackup.h"

class QTemporaryDir;

namespace rs {

class SnapshotCopy;
struct Workspace;

// The day's dated backup made while the clerk works. On a data folder the
// three databases are copied page by page on this thread, a slice at each
// turn of the event loop (the clerk's writes go on between slices and are
// carried into the copies); the copies are then checked, packed, checked as
// a restore would check them, logged and pruned on a thread of their own.
// On a server the dump runs on that thread from the start. Progress and the
// outcome arrive as signals on this object's thread.
class DailyBackupRun : public QObject {
    Q_OBJECT
  public:
    explicit DailyBackupRun(Workspace& ws, QObject* parent = nullptr);
    // Waits for the packing thread; a copy still in slices is given up.
    ~DailyBackupRun() override;

    // Starts today's archive when it is due (kept > 0 and no archive of
    // the day yet); false when nothing was started.
    bool start(const QDateTime& now, int kept);
    bool isRunning() const { return running_; }
    // Runs the event loop until the run has ended (for the exit and tests).
    void waitUntilDone();

    // Pages copied per slice: about a megabyte, a few milliseconds.
    void setPagesPerSlice(int pages) { pagesPerSlice_ = pages; }

  signals:
    // 0-100 over the copy, the packing and the check.
    void progressed(int percent);
    void finished(const rs::DailyBackupResult& result);

  private:
    void copySlice();
    void startFinishing();
    void end(const DailyBackupResult& result);
    // From the worker thread: a new percentage (not `last` again) goes to
    // this object's thread as progressed().
    void reportFromWorker(int percent, int& last);

    Workspace& ws_;
    QDateTime now_;
    int kept_ = 0;
    QString headNote_;  // the operations record's head when the copy began
    bool running_ = false;
    QTimer slices_;
    std::unique_ptr<QTemporaryDir> work_;
    std::unique_ptr<SnapshotCopy> copy_;
    int copying_ = 0;  // which of the data files
    int pagesPerSlice_ = 256;
    std::thread worker_;
};

}  // namespace rs

Q_DECLARE_METATYPE(rs::DailyBackupResult)
