// What a MIDI input's thread hands the clock's thread: a fixed ring of messages, each with the time it
// came, which the input's thread fills and the clock's thread empties without either ever waiting
// for the other (one input at a time writes; the clock's thread alone reads), and the wake-up that
// tells the clock's thread to look. An input's callback may run inside JACK's process cycle, where
// nothing may block: pushing and posting never do.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tamble {

struct IncomingMessage {
  std::chrono::steady_clock::time_point at;  // when the input's thread received it
  uint8_t bytes[3] = {0, 0, 0};
  uint8_t size = 0;  // 1 to 3
};

class ClockInbox {
 public:
  static constexpr size_t kSlots = 1024;

  // For the writing thread: false when the ring is full (the message is dropped).
  bool Push(const IncomingMessage& message);
  // For the reading thread: the oldest message, or false when none waits.
  bool Pop(IncomingMessage* message);
  // For the reading thread: drops whatever waits.
  void Clear();

 private:
  std::array<IncomingMessage, kSlots> ring_{};
  std::atomic<size_t> written_{0};  // messages ever pushed; written by the writer only
  std::atomic<size_t> read_{0};     // messages ever popped; written by the reader only
};

// A wake-up for one sleeping thread. Post never blocks and may be called from any thread, a JACK
// process callback included; a post that comes while nobody sleeps wakes the next wait at once.
class ClockWake {
 public:
  ClockWake();
  ~ClockWake();
  ClockWake(const ClockWake&) = delete;
  ClockWake& operator=(const ClockWake&) = delete;

  void Post();
  // Sleeps until posted (true) or until `deadline` (false).
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tamble
