#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace rs {

// One program at a time per program directory: a lock file holding the
// owner's process id. The lock goes with the process, however it ends; a
// lock left by a process that is gone is taken over.
class InstanceLock {
  public:
    explicit InstanceLock(const QString& lockFile);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another running program holds the lock.
    bool tryLock();
    bool isLocked() const;
    void unlock();

  private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace rs
