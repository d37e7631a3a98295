/*
 * Hands note and control-change messages from the input's thread to the windows' thread. Push
 * stamps a message with its time, stores it in the ring, then writes a byte to the pipe. The
 * notifier answers with Woken, which emits Arrived so that the receiver can Pop; without a pipe, a
 * timer calls Woken instead.
 */
#include "ui/midi_learn/MidiControlInbox.h"

#include <QSocketNotifier>
#include <QTimer>
#include <chrono>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tamble {

namespace {
// Without a pipe, how often the windows look for messages: well within a tick.
constexpr int kPollMs = 5;
}  // namespace

MidiControlInbox::MidiControlInbox(QObject* parent) : QObject(parent) {
#if defined(Q_OS_UNIX)
  if (::pipe(pipe_) == 0) {
    // Both ends must be non-blocking: Push may not wait, and the read loop in Woken ends when an
    // empty pipe fails the read.
    for (int fd : pipe_) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Woken(); });
    return;
  }
  pipe_[0] = pipe_[1] = -1;
#endif
  poll_ = new QTimer(this);
  poll_->setInterval(kPollMs);
  connect(poll_, &QTimer::timeout, this, [this] { Woken(); });
  poll_->start();
}

MidiControlInbox::~MidiControlInbox() {
#if defined(Q_OS_UNIX)
  // Deleted before the descriptor it watches is closed; as a child it would otherwise go later.
  delete notifier_;
  for (int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
#endif
}

void MidiControlInbox::Push(const uint8_t* bytes, size_t size) {
  if (!listening_.load(std::memory_order_acquire) || size < 3) return;
  // Masks off the channel: 0x93 becomes 0x90.
  const uint8_t type = bytes[0] & 0xF0;
  if (type != 0x80 && type != 0x90 && type != 0xB0) return;
  IncomingMessage message;
  message.at = std::chrono::steady_clock::now();
  message.size = 3;
  for (size_t i = 0; i < 3; ++i) message.bytes[i] = bytes[i];
  if (ring_.Push(message)) Wake();
}

void MidiControlInbox::Wake() {
#if defined(Q_OS_UNIX)
  if (pipe_[1] < 0) return;
  // A full pipe already holds a wake-up: the byte that does not fit is not needed.
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1);
#endif
}

void MidiControlInbox::Woken() {
#if defined(Q_OS_UNIX)
  if (pipe_[0] >= 0) {
    char bytes[256];
    // Drained before the signal, so that a byte written during Arrived wakes the loop again.
    while (::read(pipe_[0], bytes, sizeof(bytes)) > 0) {
    }
  }
#endif
  emit Arrived();
}

}  // namespace tamble
