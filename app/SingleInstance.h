// Only one copy of the program runs per user: a lock file named "Tamble_is_running" in the user's
// runtime folder. The system drops the lock when the process ends, also after a crash. A copy
// started while another runs asks that one, through a local socket beside the lock, to come to the
// front (and to open the model file it was started with, if any), and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tamble {

class SingleInstanceLock {
 public:
  static constexpr const char* kName = "Tamble_is_running";

  // False only when another running copy holds the lock. A lock that cannot be made at all (no
  // writable runtime folder) lets the program run unguarded rather than not at all.
  bool TryAcquire();

 private:
  std::unique_ptr<QLockFile> lock_;
};

// The name of the local socket the running copy listens on: beside the lock in the user's runtime
// folder (on Windows, a pipe name of the user's).
QString RunningCopySocketName();

// How long a copy that did not get the lock waits for the running copy, at most: long enough for a
// busy one, short enough that a hung one cannot hold the new copy up.
constexpr int kAskRunningCopyTimeoutMs = 1000;

// For a copy that did not get the lock: asks the running copy to come to the front and, when
// `model_file` (an absolute path) is given, to open it. Needs an application object. True when the
// request was delivered; false, quietly, when no copy listens.
bool AskRunningCopyToShow(const QString& model_file = QString(),
                          int timeout_ms = kAskRunningCopyTimeoutMs);

// The running copy's side: while it lives, each request of a later copy runs `show` on the GUI
// thread, or `open` with the file it names when it names one. Made after the lock was taken and
// the application object exists.
class RunningCopyListener : public QObject {
 public:
  explicit RunningCopyListener(std::function<void()> show,
                               std::function<void(const QString&)> open = nullptr);
  ~RunningCopyListener() override;
  // Whether requests can reach this copy (the socket could be made).
  bool Listening() const;

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  std::function<void()> show_;
  std::function<void(const QString&)> open_;
  QLocalServer* server_ = nullptr;
};

}  // namespace tamble
