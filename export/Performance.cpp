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
// A whole channel message: a status byte of a channel's (0x80 to 0xEF) and data bytes below 0x80.
// The port sends nothing else to the capture; anything else, written into a file, would be read
// there as other events.
bool IsChannelMessage(uint32_t packed) {
  const uint32_t status = packed & 0xFF;
  if (status < 0x80 || status > 0xEF) return false;
  const bool two_data_bytes = Status(packed) != 0xC0 && Status(packed) != 0xD0;
  return (packed >> 8 & 0x80) == 0 && (!two_data_bytes || (packed >> 16 & 0x80) == 0);
}
// Program change, volume and pitch bend: kept in the channel states.
bool SetsChannelState(uint32_t packed) {
  return Status(packed) == 0xC0 || Status(packed) == 0xE0 ||
         (Status(packed) == 0xB0 && Data1(packed) == 7);
}

uint32_t NoteOff(int channel, int note) {
  return static_cast<uint32_t>(0x90 | channel) | static_cast<uint32_t>(note) << 8;
}

// How many times each key of each channel sounds: two strings may play the same note on one
// channel, and each note off is kept so that a reader pairs every note on with one.
class SoundingNotes {
 public:
  void Start(int channel, int note) { ++count_[channel][note]; }
  // Ends one sounding of the key; false when none sounds (its note on was before the capture).
  bool End(int channel, int note) {
    int& count = count_[channel][note];
    if (count == 0) return false;
    --count;
    return true;
  }
  // Ends every note of the channel; false when none sounds.
  bool EndAll(int channel) {
    if (!AnyOn(channel)) return false;
    count_[channel].fill(0);
    return true;
  }
  bool AnyOn(int channel) const {
    for (int count : count_[channel]) {
      if (count > 0) return true;
    }
    return false;
  }
  bool AnyOn() const {
    for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
      if (AnyOn(channel)) return true;
    }
    return false;
  }
  // A note off at `at` for every note still sounding, channel by channel, key by key.
  void EndEveryNote(int64_t at, std::vector<TimedMessage>& events) const {
    for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
      for (int note = 0; note < kNotes; ++note) {
        for (int n = 0; n < count_[channel][note]; ++n)
          events.push_back({at, NoteOff(channel, note)});
      }
    }
  }

 private:
  std::array<std::array<int, kNotes>, MidiPort::kChannels> count_{};
};

using Messages = std::vector<TimedMessage>;

// When each channel plays its first note at or after `from`; INT64_MAX for a channel that never
// does.
std::array<int64_t, MidiPort::kChannels> FirstNotes(Messages::const_iterator from,
                                                    Messages::const_iterator end) {
  std::array<int64_t, MidiPort::kChannels> first_note_at;
  first_note_at.fill(INT64_MAX);
  for (auto m = from; m != end; ++m) {
    int64_t& first = first_note_at[Channel(m->packed)];
    if (IsNoteOn(m->packed) && first == INT64_MAX) first = m->time_us;
  }
  return first_note_at;
}

// The messages from `from` on into the performance `p`, which starts at `start` on the capture's
// clock. Until a channel's first note, what changes its instrument, volume or bend is part of how
// it starts: the file's tracks then begin with (and are named after) what they play.
void KeepMessages(Messages::const_iterator from, Messages::const_iterator end, int64_t start,
                  Performance& p, SoundingNotes& sounding) {
  const std::array<int64_t, MidiPort::kChannels> first_note_at = FirstNotes(from, end);
  ChannelStates now = p.start;
  for (auto m = from; m != end; ++m) {
    const uint32_t packed = m->packed;
    const int64_t at = m->time_us - start;
    const int channel = Channel(packed);
    if (SetsChannelState(packed) && m->time_us < first_note_at[channel]) {
      ApplyToChannels(packed, p.start);
      ApplyToChannels(packed, now);
      continue;
    }
    if (IsNoteOn(packed)) {
      sounding.Start(channel, Data1(packed));
      p.plays[channel] = true;
      ++p.notes;
      p.length_us = std::max(p.length_us, at);
    } else if (IsNoteOff(packed)) {
      if (!sounding.End(channel, Data1(packed))) continue;
      p.length_us = at;
    } else if (EndsAllNotes(packed)) {
      if (!sounding.EndAll(channel)) continue;
      p.length_us = at;
    } else if (SetsChannelState(packed)) {
      const ChannelState before = now[channel];
      ApplyToChannels(packed, now);
      // The program sends a bend every tick; only a change matters.
      if (now[channel] == before) continue;
    }
    p.events.push_back({at, packed});
  }
}

// The capture's messages, oldest first, without any that is not a whole channel message.
Messages ChannelMessagesOf(const CaptureSnapshot& snapshot) {
  Messages messages = snapshot.Messages();
  messages.erase(std::remove_if(messages.begin(), messages.end(),
                                [](const TimedMessage& m) { return !IsChannelMessage(m.packed); }),
                 messages.end());
  return messages;
}

// Only what plays, and nothing after the last note has ended.
void DropWhatDoesNotPlay(Performance& p) {
  const int64_t end = p.length_us;
  p.events.erase(std::remove_if(p.events.begin(), p.events.end(),
                                [&p, end](const TimedMessage& e) {
                                  return !p.plays[Channel(e.packed)] || e.time_us > end;
                                }),
                 p.events.end());
}

// The grid's marks that concern the performance `p`, which starts at `start` on the capture's
// clock: the one in effect at its start and those up to its end.
void KeepGrid(const std::vector<GridMark>& marks, int64_t start, Performance& p) {
  for (size_t i = 0; i < marks.size(); ++i) {
    const GridMark& mark = marks[i];
    const bool later_one_in_effect = i + 1 < marks.size() && marks[i + 1].time_us <= start;
    if (later_one_in_effect || mark.time_us - start > p.length_us) continue;
    p.grid.push_back({mark.time_us - start, mark.tick, mark.tempo_centi});
  }
}

}  // namespace

namespace {

// The performance of `messages` (the capture's, in order) from `start` on the capture's clock up
// to `end`, with the channels as `snapshot` and the messages before `start` leave them.
Performance Collect(const CaptureSnapshot& snapshot, const Messages& messages, int64_t start,
                    Messages::const_iterator end, SoundingNotes& sounding) {
  Performance p;
  p.start_on_capture_clock_us = start;
  p.start = snapshot.start;
  // What was set before the start is where the file begins.
  auto m = messages.cbegin();
  for (; m != end && m->time_us < start; ++m) ApplyToChannels(m->packed, p.start);
  KeepMessages(m, end, start, p, sounding);
  return p;
}

}  // namespace

std::optional<Performance> PerformanceFrom(const CaptureSnapshot& snapshot) {
  const Messages messages = ChannelMessagesOf(snapshot);
  const auto first_note = std::find_if(messages.begin(), messages.end(),
                                       [](const TimedMessage& m) { return IsNoteOn(m.packed); });
  if (first_note == messages.end()) return std::nullopt;

  SoundingNotes sounding;
  Performance p =
      Collect(snapshot, messages, first_note->time_us - Performance::kLeadInMicroseconds,
              messages.cend(), sounding);
  // Notes still sounding end when the snapshot was taken.
  if (sounding.AnyOn()) {
    p.length_us = std::max(p.length_us, snapshot.taken_at_us - p.start_on_capture_clock_us);
    sounding.EndEveryNote(p.length_us, p.events);
  }
  DropWhatDoesNotPlay(p);
  KeepGrid(snapshot.grid, p.start_on_capture_clock_us, p);
  return p;
}

std::optional<Performance> PerformanceFrom(const CaptureSnapshot& snapshot,
                                           const PerformanceSpan& span) {
  const Messages messages = ChannelMessagesOf(snapshot);
  const int64_t end_us = span.start_us + span.length_us;
  // A note that would start at the very end would not sound at all.
  const auto end = std::find_if(messages.cbegin(), messages.cend(),
                                [end_us](const TimedMessage& m) { return m.time_us >= end_us; });
  SoundingNotes sounding;
  Performance p = Collect(snapshot, messages, span.start_us, end, sounding);
  if (p.notes == 0) return std::nullopt;
  p.length_us = span.length_us;
  p.tail_us = 0;
  // Notes still sounding end with the span.
  sounding.EndEveryNote(p.length_us, p.events);
  DropWhatDoesNotPlay(p);
  KeepGrid(snapshot.grid, p.start_on_capture_clock_us, p);
  return p;
}

}  // namespace tamble
