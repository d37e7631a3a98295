#include "app/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace tamble {

bool SingleInstanceLock::TryAcquire() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  lock_ = std::make_unique<QLockFile>(folder + QLatin1Char('/') + QLatin1String(kName));
  // A lock is stale only when its process is gone, however long a copy has been running.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  const bool held_by_another = lock_->error() == QLockFile::LockFailedError;
  lock_.reset();
  return !held_by_another;
}

}  // namespace tamble
