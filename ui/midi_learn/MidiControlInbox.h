// What a MIDI input's thread hands the windows' thread for the controls played from it: the
// channel messages, each with the time it came, through a ring that neither thread ever waits on
// (clock/ClockInbox.h), and a wake-up through a pipe that the windows' event loop watches. The
// input's callback may run inside JACK's process cycle: pushing and waking never block, take no
// lock and allocate nothing. Nothing is handed over while nobody listens (no control is bound or
// learning), so that an input used for its clock alone wakes the windows never.
#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "clock/ClockInbox.h"

class QSocketNotifier;
class QTimer;

namespace tamble {

class MidiControlInbox : public QObject {
  Q_OBJECT

 public:
  explicit MidiControlInbox(QObject* parent = nullptr);
  ~MidiControlInbox() override;

  // For the input's thread: a note on or off, or a control change, while listening; anything
  // else is left to others. A message that finds the ring full is dropped.
  void Push(const uint8_t* bytes, size_t size);
  // For the windows' thread: whether messages are to be handed over at all.
  void SetListening(bool listening) { listening_.store(listening, std::memory_order_release); }
  // For the windows' thread: the oldest message waiting, or false.
  bool Pop(IncomingMessage* message) { return ring_.Pop(message); }

 signals:
  // On the windows' thread: messages wait (emptied with Pop).
  void Arrived();

 private:
  void Wake();
  void Woken();

  ClockInbox ring_;
  std::atomic<bool> listening_{false};
  int pipe_[2] = {-1, -1};  // written by the input's thread, read by the windows'
  QSocketNotifier* notifier_ = nullptr;
  QTimer* poll_ = nullptr;  // where no pipe could be made: the windows look every few ms instead
};

}  // namespace tamble
