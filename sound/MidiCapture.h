// The always-on capture: every channel message the port sends, with the time it went out, for the
// last 15 minutes, together with each channel's program, volume and bend at the start of what is
// kept, so that what was played can be written to a file afterwards without anyone having pressed
// "record". Plain C++. One thread may send while another takes a snapshot.
#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "sound/MidiPort.h"

namespace tamble {

// Where the capture's times come from: microseconds on a clock that never goes back.
class CaptureClock {
 public:
  virtual ~CaptureClock() = default;
  virtual int64_t NowMicroseconds() = 0;
};

// The system's monotonic clock.
class SteadyCaptureClock : public CaptureClock {
 public:
  int64_t NowMicroseconds() override;
};

// A clock that moves only when told: for tests, and for rendering without a window, where time is
// the number of ticks played.
class ManualCaptureClock : public CaptureClock {
 public:
  int64_t NowMicroseconds() override { return now_us; }
  int64_t now_us = 0;
};

// The capture's clock in a program whose clock thread ticks: while a tick's messages go out, the time
// the tick was due; otherwise the system's. A tick's notes keep their place on the beat grid,
// whatever the machine's delay in sending them. The tick's thread sets it, any thread reads it.
class TickCaptureClock : public CaptureClock {
 public:
  int64_t NowMicroseconds() override {
    const int64_t tick = tick_us_.load(std::memory_order_relaxed);
    return tick != kNoTick ? tick : steady_.NowMicroseconds();
  }
  // From now until LeaveTick, the time is `due_us` (the steady clock's microseconds).
  void EnterTick(int64_t due_us) { tick_us_.store(due_us, std::memory_order_relaxed); }
  void LeaveTick() { tick_us_.store(kNoTick, std::memory_order_relaxed); }

 private:
  static constexpr int64_t kNoTick = INT64_MIN;
  SteadyCaptureClock steady_;
  std::atomic<int64_t> tick_us_{kNoTick};
};

// Where the beat grid of the ticks begins anew: the tick counted `tick` from the clock's Start ran
// at `time_us` on the capture's clock, at `tempo_centi` hundredths of a beat per minute; until the
// next mark every tick lies one period (a thirty-second note) after the one before.
struct GridMark {
  int64_t time_us = 0;
  int64_t tick = 0;
  int tempo_centi = 0;
};

// What a channel plays with: the state a file sets up before its first note.
struct ChannelState {
  int program = 0;   // 0..127
  int volume = 100;  // control change 7, 0..127; 100 is General MIDI's value after a reset
  int bend = 8192;   // 14-bit pitch bend; 8192 is the centre
  bool operator==(const ChannelState& o) const {
    return program == o.program && volume == o.volume && bend == o.bend;
  }
  bool operator!=(const ChannelState& o) const { return !(*this == o); }
};
using ChannelStates = std::array<ChannelState, MidiPort::kChannels>;

// Brings the channel states up to date with one message (program change, volume, pitch bend; the
// others change nothing kept here).
void ApplyToChannels(uint32_t packed, ChannelStates& channels);

// One message as sent: when (microseconds on the capture's clock) and what (packed as the port
// packs it: status | data1 << 8 | data2 << 16).
struct TimedMessage {
  int64_t time_us;
  uint32_t packed;
};

// A stretch of the capture's storage: messages with their times as offsets from the block's base.
struct CaptureBlock {
  static constexpr size_t kEntries = 8192;
  struct Entry {
    uint32_t offset_us;  // from base_us; a block is closed before an offset would overflow
    uint32_t packed;
  };
  int64_t base_us = 0;
  size_t used = 0;
  Entry entries[kEntries];
};

// What the capture held at one moment. Taking it costs the sender next to nothing; reading it may
// happen on any thread.
class CaptureSnapshot {
 public:
  ChannelStates start;      // each channel's state before the first message kept
  int64_t taken_at_us = 0;  // when the snapshot was taken, on the capture's clock
  // The grid's marks, oldest first: the last one before the first message kept, and every one
  // after it. Empty when nobody marked the grid.
  std::vector<GridMark> grid;

  size_t size() const;
  bool empty() const { return size() == 0; }
  // Whether a note on (velocity above 0) is among the messages.
  bool HasNotes() const;
  // The messages, oldest first.
  std::vector<TimedMessage> Messages() const;

 private:
  friend class MidiCapture;
  std::vector<std::shared_ptr<const CaptureBlock>> blocks_;
  size_t head_ = 0;  // the first kept entry of the first block
};

class MidiCapture : public MidiSendListener {
 public:
  // How far back the capture keeps messages.
  static constexpr int64_t kKeptMicroseconds = 15LL * 60 * 1000 * 1000;
  // The most memory it holds (32 MB). When a storm of messages would need more, the oldest go
  // first and the span kept shrinks below kKeptMicroseconds.
  static constexpr size_t kMemoryLimitBytes = 32'000'000;
  // What one block takes from the heap, its bookkeeping included.
  static constexpr size_t kBlockBytes = sizeof(CaptureBlock) + 64;
  // The capture object, its list of blocks and one spare block, allowed for besides the blocks.
  static constexpr size_t kBookkeepingBytes = 64 * 1024;
  // The most blocks kept within a memory limit (at least one).
  static constexpr size_t MaxBlocks(size_t memory_limit_bytes) {
    return memory_limit_bytes > kBookkeepingBytes + 2 * kBlockBytes
               ? (memory_limit_bytes - kBookkeepingBytes) / kBlockBytes - 1
               : 1;
  }

  // `clock` (borrowed) gives the times; null: the system's monotonic clock. The program's capture
  // keeps the usual span and memory; a render that must keep all it plays may ask for more.
  explicit MidiCapture(CaptureClock* clock = nullptr, int64_t kept_us = kKeptMicroseconds,
                       size_t memory_limit_bytes = kMemoryLimitBytes);
  MidiCapture(const MidiCapture&) = delete;
  MidiCapture& operator=(const MidiCapture&) = delete;

  // Changes the clock (borrowed; null: the system's). A time earlier than one already kept counts
  // as that time, so the messages stay in the order they were sent.
  void SetClock(CaptureClock* clock);

  // Keeps one message, at the clock's present time.
  void OnSend(uint32_t packed) override;
  // Marks a new beat grid at the clock's present time (see GridMark).
  void MarkGrid(int64_t tick, int tempo_centi);

  // Everything kept now: the messages of the last kKeptMicroseconds and the channels' states at
  // their start.
  CaptureSnapshot Snapshot();

  // How many messages are kept, and the memory that holds them (blocks and bookkeeping).
  size_t MessageCount() const;
  size_t MemoryBytes() const;
  // How many messages younger than the span had to go for want of memory.
  size_t DroppedForMemory() const;

 private:
  int64_t Now();
  // Drops the messages sent before `cutoff_us`, taking them into the start state.
  void DropOlderThan(int64_t cutoff_us);
  // Drops the marks older than the last one before `cutoff_us`.
  void DropMarksBefore(int64_t cutoff_us);
  // Drops the oldest block whole, taking its messages into the start state.
  void DropOldestBlock();
  // Moves the emptied oldest block to the spare place when no snapshot shares it.
  void Recycle();
  std::shared_ptr<CaptureBlock> NewBlock(int64_t base_us);

  SteadyCaptureClock steady_clock_;
  CaptureClock* clock_;
  const int64_t kept_us_;
  const size_t max_blocks_;

  mutable std::mutex mutex_;                          // guards everything below
  std::deque<std::shared_ptr<CaptureBlock>> blocks_;  // oldest first; only the last one grows
  size_t head_ = 0;                                   // the first kept entry of blocks_.front()
  size_t count_ = 0;                                  // messages kept
  size_t dropped_for_memory_ = 0;
  ChannelStates start_{};                // the channels' states before the first kept message
  int64_t last_us_ = INT64_MIN;          // the latest time kept
  std::shared_ptr<CaptureBlock> spare_;  // an emptied block, reused before allocating
  std::deque<GridMark> marks_;           // oldest first
};

}  // namespace tamble
