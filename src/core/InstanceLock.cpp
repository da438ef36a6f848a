#include "core/InstanceLock.h"

#include <QFile>
#include <QLockFile>

namespace rs {

InstanceLock::InstanceLock(const QString& lockFile) : lock_(std::make_unique<QLockFile>(lockFile)) {
    // A program may run for days: the lock is stale only when its process
    // is gone, never because it is old.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() { unlock(); }

bool InstanceLock::tryLock() {
    if (lock_->isLocked()) return true;
    if (!lock_->tryLock(0)) return false;
    QFile::setPermissions(lock_->fileName(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool InstanceLock::isLocked() const { return lock_->isLocked(); }

void InstanceLock::unlock() {
    if (lock_->isLocked()) lock_->unlock();
}

}  // namespace rs
