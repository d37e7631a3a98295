#include "export/MidiFileExport.h"

#include <glib.h>
#include <smf.h>

#include <memory>
#include <mutex>

#include "model/file/ReplacingFile.h"
#include "sound/InstrumentNames.h"
#include "sound/devices/QuietAudio.h"

namespace tamble {

namespace {

// libsmf reports its troubles through GLib's log, not through results. The last message of this
// thread is kept as the reason for a failure; nothing reaches the terminal.
thread_local std::string g_last_smf_message;

void KeepSmfMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  g_last_smf_message = message ? message : "";
  SoundDebugLog("libsmf", g_last_smf_message.c_str());
}

void QuietSmf() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_log_set_handler(
        "libsmf",
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
        KeepSmfMessage, nullptr);
  });
}

// The part of a libsmf message after its "what failed: ", which is the system's reason.
std::string SmfReason() {
  const std::string& message = g_last_smf_message;
  const size_t colon = message.rfind(": ");
  if (message.empty()) return "Input/output error";
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

struct SmfDeleter {
  void operator()(smf_t* smf) const { smf_delete(smf); }
};

void AddEvent(smf_track_t* track, smf_event_t* event, int64_t pulse, const std::string& path) {
  if (!event) throw ExportError(ExportError::Kind::kEncoder, path, SmfReason());
  smf_track_add_event_pulses(track, event, static_cast<int>(pulse));
}

void AddMeta(smf_track_t* track, std::initializer_list<unsigned char> bytes,
             const std::string& path, int64_t pulse = 0) {
  std::vector<unsigned char> buffer(bytes);
  AddEvent(track, smf_event_new_from_pointer(buffer.data(), static_cast<int>(buffer.size())), pulse,
           path);
}

// A tempo event: microseconds per quarter note, in three bytes.
void AddTempo(smf_track_t* track, int microseconds_per_quarter, int64_t pulse,
              const std::string& path) {
  const int q = microseconds_per_quarter;
  AddMeta(track,
          {0xFF, 0x51, 0x03, static_cast<unsigned char>(q >> 16 & 0xFF),
           static_cast<unsigned char>(q >> 8 & 0xFF), static_cast<unsigned char>(q & 0xFF)},
          path, pulse);
}

void AddChannelMessage(smf_track_t* track, uint32_t packed, int64_t pulse,
                       const std::string& path) {
  uint8_t bytes[3];
  const int length = PackedMessageBytes(packed, bytes);
  AddEvent(
      track,
      smf_event_new_from_bytes(bytes[0], length > 1 ? bytes[1] : -1, length > 2 ? bytes[2] : -1),
      pulse, path);
}

// A new track for a channel: its name, then what the channel plays with.
smf_track_t* ChannelTrack(smf_t* smf, int channel, const ChannelState& state,
                          const MidiTimeline* first, const std::string& path) {
  smf_track_t* track = smf_track_new();
  if (!track) throw ExportError(ExportError::Kind::kEncoder, path, SmfReason());
  smf_add_track(smf, track);
  if (first) {
    // The tempo at the start and a plain 4/4.
    AddTempo(track, first->Tempos().front().microseconds_per_quarter, 0, path);
    AddMeta(track, {0xFF, 0x58, 0x04, 4, 2, 24, 8}, path);
  }
  AddEvent(track, smf_event_new_textual(0x03, InstrumentNames[state.program & 0x7F]), 0, path);
  const uint32_t c = static_cast<uint32_t>(channel);
  AddChannelMessage(track, 0xC0 | c | static_cast<uint32_t>(state.program) << 8, 0, path);
  AddChannelMessage(track, 0xB0 | c | 7u << 8 | static_cast<uint32_t>(state.volume) << 16, 0, path);
  AddChannelMessage(track,
                    0xE0 | c | static_cast<uint32_t>(state.bend & 0x7F) << 8 |
                        static_cast<uint32_t>(state.bend >> 7 & 0x7F) << 16,
                    0, path);
  return track;
}

}  // namespace

void WriteMidiFile(const Performance& performance, const std::string& path,
                   ExportProgress* progress) {
  QuietSmf();
  std::unique_ptr<smf_t, SmfDeleter> smf(smf_new());
  if (!smf || smf_set_ppqn(smf.get(), kMidiPulsesPerQuarter) != 0) {
    throw ExportError(ExportError::Kind::kEncoder, path, SmfReason());
  }

  const MidiTimeline timeline(performance);
  smf_track_t* tracks[MidiPort::kChannels] = {};
  smf_track_t* first_track = nullptr;
  for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
    if (!performance.plays[channel]) continue;
    const bool first = smf->number_of_tracks == 0;
    tracks[channel] = ChannelTrack(smf.get(), channel, performance.start[channel],
                                   first ? &timeline : nullptr, path);
    if (first) first_track = tracks[channel];
  }

  const size_t count = performance.events.size();
  for (size_t i = 0; i < count; ++i) {
    if (progress && i % 4096 == 0) {
      if (progress->cancel) throw ExportCancelled();
      progress->done = 0.9 * static_cast<double>(i) / static_cast<double>(count);
    }
    const TimedMessage& event = performance.events[i];
    AddChannelMessage(tracks[event.packed & 0x0F], event.packed, timeline.PulseAt(event.time_us),
                      path);
  }
  // The tempo changes go in among the first track's events, which are few enough to insert.
  const std::vector<MidiTimeline::TempoEvent>& tempos = timeline.Tempos();
  for (size_t i = 1; i < tempos.size() && first_track; ++i) {
    AddTempo(first_track, tempos[i].microseconds_per_quarter, tempos[i].pulse, path);
  }
  const int end = static_cast<int>(timeline.PulseAt(performance.length_us));
  for (smf_track_t* track : tracks) {
    if (track && smf_track_add_eot_pulses(track, end) != 0) {
      throw ExportError(ExportError::Kind::kEncoder, path, SmfReason());
    }
  }
  if (progress && progress->cancel) throw ExportCancelled();

  try {
    ReplacingFile file(path);
    // libsmf writes a file by name: the new file beside the target, which Commit then renames.
    g_last_smf_message.clear();
    if (smf_save(smf.get(), file.TempPath().c_str()) != 0) file.Fail(SmfReason());
    file.Commit();
  } catch (const FileError& error) {
    throw ExportError(ExportError::Kind::kFile, path, error.reason());
  }
  if (progress) progress->done = 1.0;
}

}  // namespace tamble
