#include "export/Performance.h"

#include <algorithm>
#include <cstdint>

namespace tamble {

namespace {

constexpr int kNotes = 128;

int Status(uint32_t packed) { return static_cast<int>(packed & 0xF0); }
int Channel(uint32_t packed) { return static_cast<int>(packed & 0x0F); }
int Data1(uint32_t packed) { return static_cast<int>((packed >> 8) & 0x7F); }
int Data2(uint32_t packed) { return static_cast<int>((packed >> 16) & 0x7F); }

bool IsNoteOn(uint32_t packed) { return Status(packed) == 0x90 && Data2(packed) != 0; }
bool IsNoteOff(uint32_t packed) {
  return Status(packed) == 0x80 || (Status(packed) == 0x90 && Data2(packed) == 0);
}
// All notes off and all sound off end every note of the channel.
bool EndsAllNotes(uint32_t packed) {
  return Status(packed) == 0xB0 && (Data1(packed) == 123 || Data1(packed) == 120);
}
// Program change, volume and pitch bend: kept in the channel states.
bool SetsChannelState(uint32_t packed) {
  return Status(packed) == 0xC0 || Status(packed) == 0xE0 ||
         (Status(packed) == 0xB0 && Data1(packed) == 7);
}

uint32_t NoteOff(int channel, int note) {
  return static_cast<uint32_t>(0x90 | channel) | static_cast<uint32_t>(note) << 8;
}

}  // namespace

std::optional<Performance> PerformanceFrom(const CaptureSnapshot& snapshot) {
  const std::vector<TimedMessage> messages = snapshot.Messages();
  const auto first_note = std::find_if(messages.begin(), messages.end(),
                                       [](const TimedMessage& m) { return IsNoteOn(m.packed); });
  if (first_note == messages.end()) return std::nullopt;

  Performance p;
  const int64_t start = first_note->time_us - Performance::kLeadInMicroseconds;
  p.start_on_capture_clock_us = start;
  p.start = snapshot.start;

  // What was set before the start is where the file begins.
  auto m = messages.begin();
  for (; m != messages.end() && m->time_us < start; ++m) ApplyToChannels(m->packed, p.start);

  // Until a channel's first note, what changes its instrument, volume or bend is part of how it
  // starts: the file's tracks then begin with (and are named after) what they play.
  std::array<int64_t, TMidiPort::kChannels> first_note_at;
  first_note_at.fill(INT64_MAX);
  for (auto n = m; n != messages.end(); ++n) {
    int64_t& first = first_note_at[Channel(n->packed)];
    if (IsNoteOn(n->packed) && first == INT64_MAX) first = n->time_us;
  }

  ChannelStates now = p.start;
  // How many times each key sounds: two strings may play the same note on one channel, and each
  // note off is kept so that a reader pairs every note on with one.
  std::array<std::array<int, kNotes>, TMidiPort::kChannels> sounding{};
  auto any_sounding = [&sounding](int channel) {
    for (int count : sounding[channel]) {
      if (count > 0) return true;
    }
    return false;
  };
  for (; m != messages.end(); ++m) {
    const uint32_t packed = m->packed;
    const int64_t at = m->time_us - start;
    const int channel = Channel(packed);
    if (SetsChannelState(packed) && m->time_us < first_note_at[channel]) {
      ApplyToChannels(packed, p.start);
      ApplyToChannels(packed, now);
      continue;
    }
    if (IsNoteOn(packed)) {
      ++sounding[channel][Data1(packed)];
      p.plays[channel] = true;
      ++p.notes;
      p.length_us = std::max(p.length_us, at);
    } else if (IsNoteOff(packed)) {
      int& count = sounding[channel][Data1(packed)];
      if (count == 0) continue;  // its note on was before the capture
      --count;
      p.length_us = at;
    } else if (EndsAllNotes(packed)) {
      if (!any_sounding(channel)) continue;
      sounding[channel].fill(0);
      p.length_us = at;
    } else if (SetsChannelState(packed)) {
      const ChannelState before = now[channel];
      ApplyToChannels(packed, now);
      // The program sends a bend every tick; only a change matters.
      if (now[channel] == before) continue;
    }
    p.events.push_back({at, packed});
  }

  // Notes still sounding end when the snapshot was taken.
  bool open_notes = false;
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) {
    open_notes = open_notes || any_sounding(channel);
  }
  if (open_notes) {
    p.length_us = std::max(p.length_us, snapshot.taken_at_us - start);
    for (int channel = 0; channel < TMidiPort::kChannels; ++channel) {
      for (int note = 0; note < kNotes; ++note) {
        for (int n = 0; n < sounding[channel][note]; ++n) {
          p.events.push_back({p.length_us, NoteOff(channel, note)});
        }
      }
    }
  }

  // Only what plays, and nothing after the last note has ended.
  const int64_t end = p.length_us;
  p.events.erase(std::remove_if(p.events.begin(), p.events.end(),
                                [&p, end](const TimedMessage& e) {
                                  return !p.plays[Channel(e.packed)] || e.time_us > end;
                                }),
                 p.events.end());
  return p;
}

}  // namespace tamble
