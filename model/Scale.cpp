#include "model/Scale.h"

#include <algorithm>
#include <initializer_list>

namespace tamble {

namespace {

constexpr int kOctave = 12;
constexpr int kLowestNote = 0;
constexpr int kHighestNote = 127;

struct ScaleInfo {
  const char* name;
  // Bit p set: the pitch p semitones above the key belongs to the scale.
  unsigned pitches;
};

constexpr unsigned Pitches(std::initializer_list<int> steps) {
  unsigned bits = 0;
  for (int step : steps) bits |= 1u << step;
  return bits;
}

// In the order of Scale.
constexpr ScaleInfo kScales[kScaleCount] = {
    {"none", Pitches({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
    {"major", Pitches({0, 2, 4, 5, 7, 9, 11})},
    {"natural_minor", Pitches({0, 2, 3, 5, 7, 8, 10})},
    {"major_pentatonic", Pitches({0, 2, 4, 7, 9})},
    {"minor_pentatonic", Pitches({0, 3, 5, 7, 10})},
    {"blues", Pitches({0, 3, 5, 6, 7, 10})},
    {"dorian", Pitches({0, 2, 3, 5, 7, 9, 10})},
    {"whole_tone", Pitches({0, 2, 4, 6, 8, 10})},
};

constexpr const char* kKeyNames[kKeyCount] = {"C",  "C#", "D",  "D#", "E",  "F",
                                              "F#", "G",  "G#", "A",  "A#", "B"};

int PitchClass(int value) { return ((value % kOctave) + kOctave) % kOctave; }

const ScaleInfo& InfoOf(Scale scale) {
  const int index = static_cast<int>(scale);
  return kScales[index >= 0 && index < kScaleCount ? index : 0];
}

bool InScale(int note, unsigned pitches, int key) {
  return (pitches >> PitchClass(note - key)) & 1u;
}

}  // namespace

const char* ScaleName(Scale scale) { return InfoOf(scale).name; }

std::optional<Scale> ScaleNamed(const std::string& name) {
  for (int i = 0; i < kScaleCount; ++i) {
    if (name == kScales[i].name) return static_cast<Scale>(i);
  }
  return std::nullopt;
}

const char* KeyName(int key) { return kKeyNames[PitchClass(key)]; }

int FitToScale(int note, Scale scale, int key) {
  if (scale == Scale::kNone) return note;
  const unsigned pitches = InfoOf(scale).pitches;
  key = PitchClass(key);
  // Beyond the range, the nearest note in range is the one nearest the range's end.
  note = std::clamp(note, kLowestNote, kHighestNote);
  // Every scale has a note in each octave, so one lies within an octave, in range on one side at
  // least; the lower candidate is looked at first, so that a tie goes down.
  for (int distance = 0; distance <= kOctave; ++distance) {
    const int below = note - distance;
    if (below >= kLowestNote && InScale(below, pitches, key)) return below;
    const int above = note + distance;
    if (above <= kHighestNote && InScale(above, pitches, key)) return above;
  }
  return note;  // not reached
}

}  // namespace tamble
