/*
 * Messages go into the newest block and leave from the oldest one, as age or the memory limit
 * demands. Each message that leaves is first folded into the starting channel states, so those
 * states plus the kept messages still describe what every channel plays with. A snapshot shares
 * the finished blocks, copies the growing one, and is then read without the lock. One mutex guards
 * the storage; the private helpers do not take it and rely on their caller holding it.
 */
#include "sound/MidiCapture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

namespace tamble {

namespace {

// An entry stores its offset in 32 bits, so one block spans at most 4294967295 microseconds, about
// 71 minutes.
constexpr int64_t kLongestOffset = std::numeric_limits<uint32_t>::max();

// By MIDI convention a note on with velocity 0 ends a note, so 0x403C90 counts here and 0x003C90
// does not.
bool IsNoteOn(uint32_t packed) { return (packed & 0xF0) == 0x90 && ((packed >> 16) & 0x7F) != 0; }

int64_t TimeOf(const CaptureBlock& block, size_t index) {
  return block.base_us + block.entries[index].offset_us;
}

}  // namespace

int64_t SteadyCaptureClock::NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ApplyToChannels(uint32_t packed, ChannelStates& channels) {
  ChannelState& channel = channels[packed & 0x0F];
  const int data1 = static_cast<int>((packed >> 8) & 0x7F);
  const int data2 = static_cast<int>((packed >> 16) & 0x7F);
  switch (packed & 0xF0) {
    case 0xC0: channel.program = data1; break;
    case 0xB0:
      if (data1 == 7) channel.volume = data2;
      break;
    // The first data byte holds the low 7 bits: 0 and 64 give 64 << 7 = 8192, the centre.
    case 0xE0: channel.bend = data1 | data2 << 7; break;
    default: break;
  }
}

// --- Snapshot ------------------------------------------------------------------------------------

size_t CaptureSnapshot::size() const {
  size_t n = 0;
  for (const auto& block : blocks_) n += block->used;
  // Entries before head_ are gone but still counted in used: blocks of 8192 and 100 with head_ at
  // 8000 hold 292 messages.
  return blocks_.empty() ? 0 : n - head_;
}

bool CaptureSnapshot::HasNotes() const {
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const CaptureBlock& block = *blocks_[b];
    for (size_t i = b == 0 ? head_ : 0; i < block.used; ++i) {
      if (IsNoteOn(block.entries[i].packed)) return true;
    }
  }
  return false;
}

std::vector<TimedMessage> CaptureSnapshot::Messages() const {
  std::vector<TimedMessage> messages;
  messages.reserve(size());
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const CaptureBlock& block = *blocks_[b];
    for (size_t i = b == 0 ? head_ : 0; i < block.used; ++i) {
      messages.push_back({TimeOf(block, i), block.entries[i].packed});
    }
  }
  return messages;
}

// --- Capture -------------------------------------------------------------------------------------

MidiCapture::MidiCapture(CaptureClock* clock, int64_t kept_us, size_t memory_limit_bytes)
    : clock_(clock ? clock : &steady_clock_),
      kept_us_(kept_us),
      max_blocks_(MaxBlocks(memory_limit_bytes)) {}

void MidiCapture::SetClock(CaptureClock* clock) {
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = clock ? clock : &steady_clock_;
}

// Holding time at last_us_ keeps offsets from going negative after a change of clock: with 500
// kept, a reading of 200 counts as 500.
int64_t MidiCapture::Now() { return std::max(clock_->NowMicroseconds(), last_us_); }

void MidiCapture::OnSend(uint32_t packed) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t now = Now();
  // Expired messages leave first, so that they are not counted as dropped for memory below.
  DropOlderThan(now - kept_us_);

  CaptureBlock* block = blocks_.empty() ? nullptr : blocks_.back().get();
  if (!block || block->used == CaptureBlock::kEntries || now - block->base_us > kLongestOffset) {
    if (blocks_.size() >= max_blocks_) DropOldestBlock();
    blocks_.push_back(NewBlock(now));
    block = blocks_.back().get();
  }
  block->entries[block->used++] = {static_cast<uint32_t>(now - block->base_us), packed};
  ++count_;
  last_us_ = now;
}

void MidiCapture::MarkGrid(int64_t tick, int tempo_centi) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t now = Now();
  DropOlderThan(now - kept_us_);
  marks_.push_back({now, tick, tempo_centi});
  last_us_ = now;
}

// The last mark at or before the cutoff stays, since it governs the ticks after it: marks at 10,
// 20 and 30 with cutoff 25 leave 20 and 30.
void MidiCapture::DropMarksBefore(int64_t cutoff_us) {
  while (marks_.size() >= 2 && marks_[1].time_us <= cutoff_us) marks_.pop_front();
}

CaptureSnapshot MidiCapture::Snapshot() {
  // Allocated before the lock, so that a sender waits only for copying.
  CaptureSnapshot snapshot;
  snapshot.blocks_.reserve(max_blocks_ + 1);
  auto copy = std::make_shared<CaptureBlock>();

  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t now = Now();
  DropOlderThan(now - kept_us_);
  snapshot.start = start_;
  snapshot.taken_at_us = now;
  snapshot.head_ = head_;
  snapshot.grid.assign(marks_.begin(), marks_.end());
  // Full blocks never change again and are shared; the growing one is copied.
  for (const auto& block : blocks_) {
    // A block behind the last may be closed before it is full, when its offsets ran out; it is
    // finished too.
    if (block->used == CaptureBlock::kEntries || block != blocks_.back()) {
      snapshot.blocks_.push_back(block);
    } else {
      copy->base_us = block->base_us;
      copy->used = block->used;
      std::memcpy(copy->entries, block->entries, block->used * sizeof(CaptureBlock::Entry));
      snapshot.blocks_.push_back(copy);
    }
  }
  return snapshot;
}

size_t MidiCapture::MessageCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

size_t MidiCapture::DroppedForMemory() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_for_memory_;
}

size_t MidiCapture::MemoryBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return (blocks_.size() + (spare_ ? 1 : 0)) * kBlockBytes + sizeof(*this) +
         blocks_.size() * sizeof(blocks_.front()) * 2;
}

void MidiCapture::DropOlderThan(int64_t cutoff_us) {
  DropMarksBefore(cutoff_us);
  while (!blocks_.empty()) {
    CaptureBlock& oldest = *blocks_.front();
    // Times never decrease along the list, so the first message young enough ends the search; one
    // exactly at the cutoff stays.
    while (head_ < oldest.used && TimeOf(oldest, head_) < cutoff_us) {
      ApplyToChannels(oldest.entries[head_].packed, start_);
      ++head_;
      --count_;
    }
    // An emptied block goes, unless it is the one still growing.
    if (head_ < oldest.used || blocks_.size() == 1) return;
    Recycle();
  }
}

// Needs at least one block, which OnSend ensures because max_blocks_ is never below 1.
void MidiCapture::DropOldestBlock() {
  CaptureBlock& oldest = *blocks_.front();
  // Counted before the loop, which moves head_ up to used and would leave a difference of 0.
  dropped_for_memory_ += oldest.used - head_;
  for (; head_ < oldest.used; ++head_, --count_)
    ApplyToChannels(oldest.entries[head_].packed, start_);
  Recycle();
}

void MidiCapture::Recycle() {
  // A snapshot that still reads the block keeps it alive; the capture lets go of it.
  if (blocks_.front().use_count() == 1) spare_ = std::move(blocks_.front());
  blocks_.pop_front();
  head_ = 0;
}

std::shared_ptr<CaptureBlock> MidiCapture::NewBlock(int64_t base_us) {
  std::shared_ptr<CaptureBlock> block = std::move(spare_);
  if (!block) block = std::make_shared<CaptureBlock>();
  // A reused block still carries its old base and count; its old entries may stay, as reads stop
  // at used.
  block->base_us = base_us;
  block->used = 0;
  return block;
}

}  // namespace tamble
