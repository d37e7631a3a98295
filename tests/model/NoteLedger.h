// A ledger of the notes sounding on each device, read from a MIDI recorder's messages in order: a
// note on with a velocity above 0 starts (channel, note); a note on with velocity 0 (or a note off)
// ends it; all notes off (control 123) ends every note of its channel. Tests check with it that no
// note is left hanging: every note it hears sounding belongs to a live string that sounds that note
// on the open device; and that none is cut short: a note off never ends a key that a live string
// still sounds (two strings may sound one key of a channel at once).
#pragma once

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "model/Structure.h"
#include "sound/MidiOutDevice.h"
#include "sound/devices/MidiRecorder.h"

namespace tamble::testing {

class NoteLedger {
 public:
  struct Note {
    int device, channel, note;
    bool operator<(const Note& o) const {
      return std::tie(device, channel, note) < std::tie(o.device, o.channel, o.note);
    }
  };

  // Reads the events recorded since the last call. Returns an empty text, or what was wrong.
  std::string Read(const MidiRecorder& midi) {
    std::string wrong;
    ended_.clear();
    for (; next_ < midi.events.size(); ++next_) {
      const MidiRecorder::Event& e = midi.events[next_];
      if (e.kind == MidiRecorder::Event::kOpen) open_device_ = e.device;
      if (e.kind == MidiRecorder::Event::kClose) open_device_.reset();
      if (e.kind != MidiRecorder::Event::kMessage) continue;
      ++messages_;
      uint8_t bytes[3] = {};
      const int n = PackedMessageBytes(e.packed, bytes);
      bool well_formed = n >= 1 && bytes[0] >= 0x80;
      for (int i = 1; i < n; ++i) well_formed &= bytes[i] < 0x80;
      const int kind = bytes[0] & 0xF0;
      const int channel = bytes[0] & 0x0F;
      if (kind == 0x90 || kind == 0x80) well_formed &= n == 3;
      if (kind == 0xB0 && n == 3 && bytes[1] == 0x7B) well_formed &= bytes[2] == 0;
      if (!well_formed) {
        char text[40];
        std::snprintf(text, sizeof text, "malformed message %06x; ", e.packed);
        wrong += text;
        continue;
      }
      if (kind == 0x90 && bytes[2] > 0) {
        sounding_.insert({e.device, channel, bytes[1]});
        ++notes_started_;
      } else if (kind == 0x90 || kind == 0x80) {
        if (sounding_.erase({e.device, channel, bytes[1]}) > 0) {
          ended_.insert({e.device, channel, bytes[1]});
        }
      } else if (kind == 0xB0 && bytes[1] == 0x7B) {
        for (auto it = sounding_.begin(); it != sounding_.end();) {
          it = it->device == e.device && it->channel == channel ? sounding_.erase(it)
                                                                : std::next(it);
        }
      }
    }
    return wrong;
  }

  // The notes heard sounding that no live string of `m` sounds on the open device: a note of a
  // string that was cut, deleted or replaced, or of a device left behind, would hang. Empty when
  // every one is accounted for.
  std::string Unaccounted(const Structure& m) const {
    std::string text;
    for (const Note& n : sounding_) {
      bool owned = open_device_ == n.device;
      if (owned) {
        owned = false;
        for (const auto& b : m.strings) {
          owned |= b->alive && b->remain > 0 && b->channel == n.channel && b->note == n.note;
        }
      }
      if (!owned) {
        text += "device " + std::to_string(n.device) + " channel " + std::to_string(n.channel) +
                " note " + std::to_string(n.note) + "; ";
      }
    }
    return text;
  }

  // The notes a note off read by the last Read ended on the open device that a live string of `m`
  // still sounds there: a string whose note was cut short by another's note off. Empty when none.
  std::string CutShort(const Structure& m) const {
    std::string text;
    for (const Note& n : ended_) {
      if (open_device_ != n.device || sounding_.count(n) > 0) continue;
      for (const auto& b : m.strings) {
        if (b->alive && b->remain > 0 && b->channel == n.channel && b->note == n.note) {
          text += "channel " + std::to_string(n.channel) + " note " + std::to_string(n.note) + "; ";
          break;
        }
      }
    }
    return text;
  }

  const std::set<Note>& Sounding() const { return sounding_; }
  std::optional<int> OpenDevice() const { return open_device_; }
  int NotesStarted() const { return notes_started_; }
  size_t Messages() const { return messages_; }

 private:
  size_t next_ = 0;
  size_t messages_ = 0;
  int notes_started_ = 0;
  std::optional<int> open_device_;
  std::set<Note> sounding_;
  std::set<Note> ended_;  // ended by a note off during the last Read
};

}  // namespace tamble::testing
