#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_backup;

namespace rs {

class Database;

// Copies an open SQLite database into a new file page by page through
// SQLite's online backup, a slice at a time, on the thread that owns the
// connection. Between slices the clerk goes on writing through the same
// connection, and SQLite carries those writes into the copy, so the copy is
// the database as it stands when the last slice ends; nothing waits for the
// copy. The connection closing meanwhile ends the copy as failed.
class SnapshotCopy {
  public:
    SnapshotCopy(Database& source, QString target);
    // A copy not done is given up and its file removed.
    ~SnapshotCopy();
    SnapshotCopy(const SnapshotCopy&) = delete;
    SnapshotCopy& operator=(const SnapshotCopy&) = delete;

    enum class Step { More, Done, Failed };
    // Copies up to `pages` more pages (-1: all that are left).
    Step step(int pages);
    // Pages copied and pages in all, as SQLite last reported them.
    qint64 pagesDone() const { return total_ - remaining_; }
    qint64 pagesTotal() const { return total_; }
    // The copy failed because its source was closed under it.
    bool sourceClosed() const { return sourceClosed_; }

  private:
    void giveUp();

    Database& source_;
    QString target_;
    sqlite3* dest_ = nullptr;
    sqlite3_backup* backup_ = nullptr;
    int closeCall_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool sourceClosed_ = false;
    qint64 remaining_ = 0;
    qint64 total_ = 0;
};

}  // namespace rs
