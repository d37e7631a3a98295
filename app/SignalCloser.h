// Termination signals (SIGTERM, SIGINT, SIGHUP) close the main window the normal way, so that the
// settings are written before the program ends, but without asking anything: nobody may be there
// to answer. The signal handler only writes a byte to a pipe; the event loop reads it and closes
// the window on the GUI thread.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tamble {

class SignalCloser : public QObject {
 public:
  // Installs the handlers; `close` closes the window on a signal.
  explicit SignalCloser(std::function<void()> close);
  // Restores the default handlers.
  ~SignalCloser() override;

 private:
  void OnSignal();

  std::function<void()> close_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tamble
