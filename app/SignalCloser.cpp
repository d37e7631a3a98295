/*
 * Turns a termination signal into an ordinary call from the event loop: the handler writes a byte
 * to one end of a socket pair, and a notifier on the other end wakes OnSignal, which runs the
 * close callback.
 */
#include "app/SignalCloser.h"

#include <QSocketNotifier>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tamble {

#ifdef Q_OS_UNIX

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnTerminationSignal(int) {
  // Only async-signal-safe calls here.
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

SignalCloser::SignalCloser(std::function<void()> close) : close_(std::move(close)) {
  // Without the pair no handler is installed, and the signals keep the handling they had.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
  // Non-blocking on both ends: a full buffer cannot hang the handler, and the draining loop in
  // OnSignal ends when nothing is left.
  for (int fd : g_pipe) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SignalCloser::OnSignal);

  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : kSignals) ::sigaction(signal_number, &action, nullptr);
}

SignalCloser::~SignalCloser() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The handlers go before the descriptors close, so none writes to a closed one.
  for (int signal_number : kSignals) ::sigaction(signal_number, &action, nullptr);
  delete notifier_;
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void SignalCloser::OnSignal() {
  char buffer[16];
  // Drains the waiting bytes, so signals that pile up lead to one close.
  while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
  }
  if (close_) close_();
}

#else  // No POSIX signals: the platform closes windows with its own messages.

SignalCloser::SignalCloser(std::function<void()> close) : close_(std::move(close)) {}
SignalCloser::~SignalCloser() = default;
void SignalCloser::OnSignal() {}

#endif

}  // namespace tamble
