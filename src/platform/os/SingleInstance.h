#pragma once

#include <QString>

namespace os
{

// A lock that only one process of the user can hold at a time: flock on a lock file named
// after the given name in $XDG_RUNTIME_DIR (the user's own /tmp file when it is not set).
// The lock lasts as long as the object; the process keeps it until it ends.
class SingleInstanceLock
{
  public:
    // folder: where the lock file lives; empty for the default above.
    explicit SingleInstanceLock(const QString &name, const QString &folder = QString());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // True when this object now holds the lock (also when it already did); false when another
    // holder has it. A lock file that cannot be opened at all counts as free, so a broken
    // runtime folder never keeps the program from starting.
    bool TryAcquire();
    bool IsHeld() const { return held_; }
    const QString &LockFilePath() const { return path_; }

  private:
    QString path_;
    int fd_ = -1;
    bool held_ = false;
};

} // namespace os
