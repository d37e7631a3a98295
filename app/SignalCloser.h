// Termination signals (SIGTERM, SIGINT, SIGHUP) close the main window the normal way, so that the
// settings are written before the program ends. The signal handler only writes a byte to a pipe;
// the event loop reads it and closes the window on the GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

namespace tamble {

class SignalCloser : public QObject {
 public:
  // Installs the handlers; `window` (borrowed) is closed on a signal.
  explicit SignalCloser(QWidget* window);
  // Restores the default handlers.
  ~SignalCloser() override;

 private:
  void OnSignal();

  QPointer<QWidget> window_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tamble
