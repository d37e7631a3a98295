// The scale the strings play in: none (the note-choosing rule's notes as they are), or one of seven
// scales in a key, to whose nearest note every note is moved.
#pragma once

#include <optional>
#include <string>

namespace tamble {

enum class Scale {
  kNone,
  kMajor,
  kNaturalMinor,
  kMajorPentatonic,
  kMinorPentatonic,
  kBlues,
  kDorian,
  kWholeTone,
};
constexpr int kScaleCount = 8;

// Keys are pitch classes: 0 is C, 1 C#, ..., 11 B.
constexpr int kKeyCount = 12;

// A scale's name in the settings file: "none", "major", "natural_minor", "major_pentatonic",
// "minor_pentatonic", "blues", "dorian", "whole_tone".
const char* ScaleName(Scale scale);
// The scale of a settings name (exact spelling), or nothing for a name no scale has.
std::optional<Scale> ScaleNamed(const std::string& name);
// A key's name: "C", "C#", "D", ..., "B"; any int is taken modulo 12.
const char* KeyName(int key);

// The note of `scale` in `key` nearest to `note`, the lower of two equally near, among the MIDI notes
// 0..127. With no scale, `note` itself. Any key is taken modulo 12.
int FitToScale(int note, Scale scale, int key);

}  // namespace tamble
