// The sound stage of a full step: the rules that turn string lengths into notes and pitch bend.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/Numeric.h"
#include "model/Random.h"
#include "model/Structure.h"

namespace tamble {

namespace {

constexpr double kLongRatio = 3.0;   // a string longer than this many rest lengths plays on ch_long
constexpr double kShortRatio = 0.5;  // one shorter than this many rest lengths plays on ch_short
constexpr int kHighestNote = 127;
constexpr int kOctave = 12;
constexpr int kBendCentre = 64;

// The intervals above the previous note's pitch class, in semitones, picked by a draw mod 5:
// octave, major third, perfect fourth, perfect fifth, major seventh.
constexpr int kIntervals[5] = {12, 4, 5, 7, 11};

// Lowers a note by whole octaves until it is a MIDI note number (at most 127). Done in one step,
// not a loop, because a string stretched absurdly far (a hand-edited model file) can compute a note
// near the top of the int range.
int BringDownByOctaves(int64_t note) {
  if (note > kHighestNote) note -= kOctave * ((note - kHighestNote - 1) / kOctave + 1);
  return static_cast<int>(note);
}

// floor(v) + offset, saturating: the sum is formed in double, where it is exact for every ratio a
// window can show, so that a huge ratio saturates instead of overflowing the addition.
int FloorPlus(double v, int offset) { return FloorToInt(std::floor(v) + offset); }

}  // namespace

void Structure::SoundStage() {
  mean_stretch = 0.0;
  int sounding = 0;
  // A rest length of 0 or less (only a hand-edited settings file gives one) has no length ratio:
  // no string starts a note then, but the notes already sounding still run to their note off.
  const bool has_ratio = best_len > 0;

  for (auto& record : strings) {
    String& b = *record;
    if (!b.alive) continue;

    // Triggers
    if (has_ratio && b.remain == 0) {
      const double r = b.length / best_len;
      bool starts = true;
      int note = 0;
      if (r > kLongRatio) {
        b.channel = ch_long;
        note = FloorPlus(r * 5, 48);
        b.velocity = FloorToInt(std::min(r * 20, 120.0));
        b.remain = TruncToInt(r * 7);
      } else if (r < kShortRatio) {
        const double s = 1 - r;
        b.channel = ch_short;
        note = FloorPlus(s * 60, 24);
        b.velocity = FloorPlus(s * 100, 20);
        b.remain = FloorToInt(s * 20);
      } else {
        starts = false;
      }
      if (starts) {
        // The first note of the run keeps its own pitch; later ones lean on the one before. A
        // scale moves the note chosen, after the draw, so that the rhythm stays the same.
        b.note = last_note == -1 ? BringDownByOctaves(note) : ChooseNote(last_note, note);
        b.note = FitToScale(b.note, scale, scale_key);
        last_note = b.note;
        if (midi_port) midi_port->NoteOn(b.channel, b.note, b.velocity);
      }
    }

    // Countdown, including a note started just now
    if (b.remain > 0) {
      mean_stretch += b.length;
      ++sounding;
      --b.remain;
      if (b.remain == 0 && midi_port) midi_port->NoteOn(b.channel, b.note, 0);
    }
  }

  // Mean stretch of the sounding strings. Without a rest length there is no ratio; the sounding
  // strings then count as at rest, which bends nothing (the centre value).
  if (sounding > 0) mean_stretch = has_ratio ? mean_stretch / sounding / best_len : 1.0;

  // Pitch bend
  if (midi_port && pitch_bend == 1) {
    const double d = mean_stretch - 1;
    const int value =
        d > 0 ? std::min(TruncToInt(32 * d + kBendCentre), 127) : TruncToInt(64 * d + kBendCentre);
    midi_port->PitchBend(ch_long, value);
    midi_port->PitchBend(ch_short, value);
  }
}

int Structure::ChooseNote(int previous, int computed) {
  const int interval = kIntervals[SharedRandom().Next() % 5];
  // In 64 bits: a computed note near the top of the int range must not overflow the sum.
  const int64_t note =
      int64_t{interval} + previous % kOctave + int64_t{kOctave} * (computed / kOctave);
  return BringDownByOctaves(note);
}

void Structure::SilenceString(String& string) {
  if (string.remain <= 0) return;
  if (midi_port) midi_port->NoteOn(string.channel, string.note, 0);
  string.remain = 0;
}

}  // namespace tamble
