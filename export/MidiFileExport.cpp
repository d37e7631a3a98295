#include "export/MidiFileExport.h"

#include <cstdint>
#include <string>
#include <vector>

#include "export/MidiTimeline.h"
#include "model/file/ReplacingFile.h"
#include "sound/InstrumentNames.h"
#include "sound/MidiOutDevice.h"

namespace tamble {

namespace {

using Bytes = std::vector<unsigned char>;

// How many events go by between two looks at the progress.
constexpr size_t kProgressEvery = 4096;

void PutBigEndian(Bytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A variable-length quantity: seven bits a byte, most significant first, every byte but the last
// with its top bit set.
void PutVariableLength(Bytes& out, uint32_t value) {
  unsigned char groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<unsigned char>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<unsigned char>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

// One track as it is written: its events in time order, each after the pulses since the one
// before. Appending is all it does, so a track of any length costs time in step with its events.
class Track {
 public:
  // Appends an event at `pulse` (not before the last one's).
  void Add(int64_t pulse, const unsigned char* bytes, size_t length) {
    PutVariableLength(body_, static_cast<uint32_t>(pulse - last_pulse_));
    last_pulse_ = pulse;
    body_.insert(body_.end(), bytes, bytes + length);
  }
  void AddChannelMessage(int64_t pulse, uint32_t packed) {
    uint8_t bytes[3];
    Add(pulse, bytes, static_cast<size_t>(PackedMessageBytes(packed, bytes)));
  }
  // A meta event of `type` holding `data`.
  void AddMeta(int64_t pulse, unsigned char type, const Bytes& data) {
    Bytes event = {0xFF, type};
    PutVariableLength(event, static_cast<uint32_t>(data.size()));
    event.insert(event.end(), data.begin(), data.end());
    Add(pulse, event.data(), event.size());
  }
  // The end of the track at `pulse`, then the chunk with its header appended to `file`.
  void EndInto(int64_t pulse, Bytes& file) {
    AddMeta(pulse, 0x2F, {});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(file, static_cast<uint32_t>(body_.size()), 4);
    file.insert(file.end(), body_.begin(), body_.end());
  }

 private:
  Bytes body_;
  int64_t last_pulse_ = 0;
};

// A tempo event: microseconds per quarter note, in three bytes.
void AddTempo(Track& track, int64_t pulse, int microseconds_per_quarter) {
  const auto q = static_cast<uint32_t>(microseconds_per_quarter);
  track.AddMeta(pulse, 0x51,
                {static_cast<unsigned char>(q >> 16 & 0xFF),
                 static_cast<unsigned char>(q >> 8 & 0xFF), static_cast<unsigned char>(q & 0xFF)});
}

// The tempo changes after the first, put into the first track as the events go by in time order,
// so that the track is still written by appending alone.
class TempoChanges {
 public:
  TempoChanges(const MidiTimeline& timeline, Track* track)
      : tempos_(timeline.Tempos()), track_(track) {}
  // Every change at or before `pulse` not yet added.
  void AddUpTo(int64_t pulse) {
    for (; next_ < tempos_.size() && tempos_[next_].pulse <= pulse; ++next_) {
      if (track_) AddTempo(*track_, tempos_[next_].pulse, tempos_[next_].microseconds_per_quarter);
    }
  }

 private:
  const std::vector<MidiTimeline::TempoEvent>& tempos_;
  Track* track_;
  size_t next_ = 1;  // the first is at the start of the track already
};

// A new track for a channel: its name, then what the channel plays with. The first track also
// holds the tempo at the start and the time signature.
void StartChannelTrack(Track& track, int channel, const ChannelState& state,
                       const MidiTimeline* first) {
  if (first) {
    AddTempo(track, 0, first->Tempos().front().microseconds_per_quarter);
    track.AddMeta(0, 0x58, {4, 2, 24, 8});  // a plain 4/4
  }
  const std::string name = InstrumentNames[state.program & 0x7F];
  track.AddMeta(0, 0x03, Bytes(name.begin(), name.end()));
  const uint32_t c = static_cast<uint32_t>(channel);
  track.AddChannelMessage(0, 0xC0 | c | static_cast<uint32_t>(state.program) << 8);
  track.AddChannelMessage(0, 0xB0 | c | 7u << 8 | static_cast<uint32_t>(state.volume) << 16);
  track.AddChannelMessage(0, 0xE0 | c | static_cast<uint32_t>(state.bend & 0x7F) << 8 |
                                 static_cast<uint32_t>(state.bend >> 7 & 0x7F) << 16);
}

}  // namespace

std::string MidiFileBytes(const Performance& performance, ExportProgress* progress) {
  const MidiTimeline timeline(performance);
  std::vector<Track> tracks(MidiPort::kChannels);
  Track* first_track = nullptr;
  int track_count = 0;
  for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
    if (!performance.plays[channel]) continue;
    Track& track = tracks[static_cast<size_t>(channel)];
    StartChannelTrack(track, channel, performance.start[channel],
                      track_count == 0 ? &timeline : nullptr);
    if (track_count == 0) first_track = &track;
    ++track_count;
  }

  TempoChanges tempo_changes(timeline, first_track);
  const size_t count = performance.events.size();
  for (size_t i = 0; i < count; ++i) {
    if (progress && i % kProgressEvery == 0) {
      if (progress->cancel) throw ExportCancelled();
      progress->done = 0.9 * static_cast<double>(i) / static_cast<double>(count);
    }
    const TimedMessage& event = performance.events[i];
    const int64_t pulse = timeline.PulseAt(event.time_us);
    tempo_changes.AddUpTo(pulse);
    tracks[event.packed & 0x0F].AddChannelMessage(pulse, event.packed);
  }

  // The header: format 0 for a single track, 1 for several; then the tracks in channel order.
  Bytes file = {'M', 'T', 'h', 'd'};
  PutBigEndian(file, 6, 4);
  PutBigEndian(file, track_count > 1 ? 1 : 0, 2);
  PutBigEndian(file, static_cast<uint32_t>(track_count), 2);
  PutBigEndian(file, kMidiPulsesPerQuarter, 2);
  const int64_t end = timeline.PulseAt(performance.length_us);
  tempo_changes.AddUpTo(end);
  for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
    if (performance.plays[channel]) tracks[static_cast<size_t>(channel)].EndInto(end, file);
  }
  return std::string(file.begin(), file.end());
}

void WriteMidiFile(const Performance& performance, const std::string& path,
                   ExportProgress* progress) {
  const std::string bytes = MidiFileBytes(performance, progress);
  if (progress && progress->cancel) throw ExportCancelled();
  try {
    ReplacingFile file(path);
    file.Write(bytes);
    // Asked to stop while the file was written: the unfinished file goes.
    if (progress && progress->cancel) throw ExportCancelled();
    file.Commit();
  } catch (const FileError& error) {
    throw ExportError(ExportError::Kind::kFile, path, error.reason());
  }
  if (progress) progress->done = 1.0;
}

}  // namespace tamble
