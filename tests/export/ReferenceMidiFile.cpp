/*
 * Builds a performance as a MIDI file with libsmf and returns its bytes. Each channel that plays
 * gets a track of its own, opened with its starting program, volume and bend at pulse 0; the
 * performance's events then go to the track of their channel, and end marks close the tracks.
 * libsmf saves to a named file, so the bytes pass through a temporary one that is removed before
 * returning.
 */
#include "tests/export/ReferenceMidiFile.h"

#include <smf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "export/MidiFileExport.h"
#include "sound/InstrumentNames.h"
#include "sound/MidiOutDevice.h"

namespace tamble::testing {

namespace {

// Deleting the smf also frees its attached tracks and events, so raw track pointers elsewhere own
// nothing.
struct SmfDeleter {
  void operator()(smf_t* smf) const { smf_delete(smf); }
};

bool AddEvent(smf_track_t* track, smf_event_t* event, int64_t pulse) {
  if (!event) return false;
  smf_track_add_event_pulses(track, event, static_cast<int>(pulse));
  return true;
}

bool AddMeta(smf_track_t* track, std::vector<unsigned char> bytes) {
  return AddEvent(track, smf_event_new_from_pointer(bytes.data(), static_cast<int>(bytes.size())),
                  0);
}

bool AddChannelMessage(smf_track_t* track, uint32_t packed, int64_t pulse) {
  uint8_t bytes[3];
  const int length = PackedMessageBytes(packed, bytes);
  // libsmf takes -1 for a byte the message does not have, as with a program change, which has only
  // two.
  return AddEvent(
      track,
      smf_event_new_from_bytes(bytes[0], length > 1 ? bytes[1] : -1, length > 2 ? bytes[2] : -1),
      pulse);
}

}  // namespace

std::string ReferenceMidiFileBytes(const Performance& performance) {
  std::unique_ptr<smf_t, SmfDeleter> smf(smf_new());
  if (!smf || smf_set_ppqn(smf.get(), kMidiPulsesPerQuarter) != 0) return {};
  smf_track_t* tracks[MidiPort::kChannels] = {};
  for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
    if (!performance.plays[channel]) continue;
    const ChannelState& state = performance.start[channel];
    smf_track_t* track = smf_track_new();
    smf_add_track(smf.get(), track);
    // The count is 1 only just after the first track is added, so tempo and time signature are
    // written once, whichever channel plays first.
    if (smf->number_of_tracks == 1) {
      constexpr unsigned char q2 = kMidiMicrosecondsPerQuarter >> 16 & 0xFF;
      constexpr unsigned char q1 = kMidiMicrosecondsPerQuarter >> 8 & 0xFF;
      constexpr unsigned char q0 = kMidiMicrosecondsPerQuarter & 0xFF;
      AddMeta(track, {0xFF, 0x51, 0x03, q2, q1, q0});
      // The denominator is a power of two: 4 and 2 mean 4/4.
      AddMeta(track, {0xFF, 0x58, 0x04, 4, 2, 24, 8});
    }
    AddEvent(track, smf_event_new_textual(0x03, InstrumentNames[state.program & 0x7F]), 0);
    const uint32_t c = static_cast<uint32_t>(channel);
    AddChannelMessage(track, 0xC0 | c | static_cast<uint32_t>(state.program) << 8, 0);
    AddChannelMessage(track, 0xB0 | c | 7u << 8 | static_cast<uint32_t>(state.volume) << 16, 0);
    // The 14-bit bend is sent low seven bits first: 8192 gives 0, then 64.
    AddChannelMessage(track,
                      0xE0 | c | static_cast<uint32_t>(state.bend & 0x7F) << 8 |
                          static_cast<uint32_t>(state.bend >> 7 & 0x7F) << 16,
                      0);
    tracks[channel] = track;
  }
  for (const TimedMessage& event : performance.events) {
    // Relies on plays being set for the event's channel; otherwise its track slot is null.
    AddChannelMessage(tracks[event.packed & 0x0F], event.packed, MidiPulseAt(event.time_us));
  }
  // All tracks end at the performance's length, even those whose last event comes earlier.
  const int end = static_cast<int>(MidiPulseAt(performance.length_us));
  for (smf_track_t* track : tracks) {
    if (track && smf_track_add_eot_pulses(track, end) != 0) return {};
  }
  char name[] = "/tmp/tamble-reference-XXXXXX.mid";
  // The 4 is the length of ".mid", which mkstemps must leave in place after the X's.
  const int fd = mkstemps(name, 4);
  if (fd < 0) return {};
  close(fd);
  std::string bytes;
  if (smf_save(smf.get(), name) == 0) {
    std::ifstream in(name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(name);
  return bytes;
}

}  // namespace tamble::testing
