// The sound stage: when strings start notes, which notes, how long they last, and the pitch bend.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "model/Random.h"
#include "model/Structure.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Scene;

// A model on the recorder device, with strings whose lengths the test sets by hand (the sound stage
// reads only the lengths, so no balls are needed).
struct SoundScene {
  // The port is opened before the model gets it, and the recorder logs that opening as an event of
  // its own. Sent() does not show it, which is why tests here can expect an empty list from a
  // scene whose port is open.
  SoundScene() {
    port.Open();
    model.midi_port = &port;
  }
  // Adds a string straight to the list, bypassing JoinBalls. A remain of 0 means silent, so the
  // sound stage may start a note on it; a positive remain means a note is already sounding. The
  // returned reference survives later AddString calls, because the list holds pointers and the
  // String itself does not move when the vector grows.
  String& AddString(double length, int remain = 0) {
    model.strings.push_back(std::make_unique<String>());
    String& b = *model.strings.back();
    b.length = length;
    b.remain = remain;
    return b;
  }
  std::vector<Bytes> Sent() const { return recorder.Messages(); }

  // Declaration order matters: the port refers to the recorder and the model points at the port,
  // so destruction in reverse order takes the model first and the recorder last.
  MidiRecorder recorder;
  MidiPort port{recorder};
  Structure model{nullptr};  // best_len 60
};

// The three bytes of a MIDI note-on: status 0x90 plus the channel, then note and velocity.
// Velocity 0 is the MIDI way to end a note, so the tests use NoteOn(channel, note, 0) as the note
// off.
Bytes NoteOn(int channel, int note, int velocity) {
  return {static_cast<uint8_t>(0x90 + channel), static_cast<uint8_t>(note),
          static_cast<uint8_t>(velocity)};
}
// A MIDI pitch bend carries a low and a high 7-bit byte. The low one is 0 here and value is the
// high one, so 64 is the centre.
Bytes Bend(int channel, int value) {
  return {static_cast<uint8_t>(0xE0 + channel), 0, static_cast<uint8_t>(value)};
}

// Advances the shared source until its next draw picks interval `k` (0..4).
void LineUpDraw(uint32_t k) {
  for (;;) {
    // The prediction runs on a copy, so looking ahead does not use up the draw. The function
    // returns before that draw is taken from the shared source, which leaves it for the code under
    // test.
    RandomSource predict = SharedRandom();
    if (predict.Next() % 5 == k) return;
    SharedRandom().Next();
  }
}

// --- Triggers ------------------------------------------------------------------------------------

struct TriggerCase {
  const char* name;
  double ratio;  // length / best_len
  bool starts;
  // Ignored when starts is false. remain is the full length of the note, before the countdown of
  // the starting tick.
  int channel, note, velocity, remain;  // the note started (first note of the run: no ChooseNote)
};

TEST(SoundStage, TriggersAtTheThresholdsAndTheFirstNote) {
  const TriggerCase cases[] = {
      {"exactly 3 starts nothing", 3.0, false, 0, 0, 0, 0},
      {"exactly 0.5 starts nothing", 0.5, false, 0, 0, 0, 0},
      {"between the thresholds", 1.0, false, 0, 0, 0, 0},
      {"just above 3", 3.0001, true, 0, 63, 60, 21},
      {"3.2", 3.2, true, 0, 64, 64, 22},
      {"0.25, short", 0.25, true, 1, 69, 95, 15},
      {"20, brought down two octaves", 20, true, 0, 124, 120, 140},
      {"zero length", 0, true, 1, 84, 120, 20},
  };
  for (const TriggerCase& c : cases) {
    SoundScene s;
    String& b = s.AddString(c.ratio * s.model.best_len);
    const RandomSource before = SharedRandom();
    s.model.SoundStage();
    // last_note is still -1 in a new model, so the computed note is used as it is and the shared
    // source must stay untouched.
    EXPECT_TRUE(before == SharedRandom()) << c.name << ": the first note draws nothing";
    if (!c.starts) {
      EXPECT_EQ(b.remain, 0) << c.name;
      EXPECT_EQ(s.model.last_note, -1) << c.name;
      EXPECT_TRUE(s.Sent().empty()) << c.name;
      continue;
    }
    EXPECT_EQ(b.channel, c.channel) << c.name;
    EXPECT_EQ(b.note, c.note) << c.name;
    EXPECT_EQ(b.velocity, c.velocity) << c.name;
    EXPECT_EQ(b.remain, c.remain - 1) << c.name << ": counted down in the same tick";
    EXPECT_EQ(s.model.last_note, c.note) << c.name;
    EXPECT_EQ(s.Sent(), std::vector<Bytes>{NoteOn(c.channel, c.note, c.velocity)}) << c.name;
  }
}

TEST(SoundStage, ASoundingStringStartsNothingNew) {
  SoundScene s;
  // Ratio 4 would start a note on a silent string. With remain 5 the string is only counted down
  // to 4, and as that is not yet 0 no note off is sent either.
  String& b = s.AddString(4 * 60, 5);
  b.channel = 0;
  b.note = 70;
  s.model.SoundStage();
  EXPECT_EQ(b.remain, 4);
  EXPECT_EQ(b.note, 70);
  EXPECT_TRUE(s.Sent().empty());
}

TEST(SoundStage, DeadStringsAreSkippedEntirely) {
  SoundScene s;
  // Alive, this string would reach 0 in this tick and send its note off. The second dead string is
  // silent at ratio 4 and would start a note. Neither counts toward the mean stretch, so the bend
  // goes out as 0 on both channels.
  String& b = s.AddString(4 * 60, 1);
  b.alive = false;
  s.AddString(4 * 60).alive = false;
  s.model.pitch_bend = 1;
  s.model.SoundStage();
  EXPECT_EQ(b.remain, 1) << "no countdown, no note off";
  EXPECT_EQ(s.Sent(), (std::vector<Bytes>{Bend(0, 0), Bend(1, 0)}));
}

// --- ChooseNote ----------------------------------------------------------------------------------

struct ChooseCase {
  int previous, computed;
  int want[5];  // by draw mod 5: octave, major third, fourth, fifth, major seventh
};

// The result is the pitch class of the previous note, plus the octave of the computed note, plus
// the drawn interval. For 60 and 64 that is 0 + 60 + 4 = 64 for a major third. For 71 and 0 it is
// 11 + 0 + 12 = 23 for an octave. Sums above 127 come down by 12.
TEST(SoundStage, ChooseNotePicksAConsonantIntervalByTheDraw) {
  const ChooseCase cases[] = {
      {60, 64, {72, 64, 65, 67, 71}},
      // 5 + 120 + 12 = 137 is lowered an octave to 125; the others likewise.
      {65, 125, {125, 117, 118, 120, 124}},
      {71, 0, {23, 15, 16, 18, 22}},
  };
  for (const ChooseCase& c : cases) {
    std::set<uint32_t> seen;
    // The draws are not forced, so the loop goes on until the five intervals have turned up, with
    // 100 tries as the limit. The size check after it fails if one is still missing.
    for (int i = 0; i < 100 && seen.size() < 5; ++i) {
      RandomSource predict = SharedRandom();
      const uint32_t k = predict.Next() % 5;
      SoundScene s;
      EXPECT_EQ(s.model.ChooseNote(c.previous, c.computed), c.want[k])
          << c.previous << ", " << c.computed << ", k mod 5 = " << k;
      EXPECT_TRUE(predict == SharedRandom()) << "exactly one draw";
      seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 5u) << "every interval came up";
  }
}

TEST(SoundStage, ChooseNoteStaysAMidiNoteForAHugeComputedNote) {
  SoundScene s;
  for (int k = 0; k < 5; ++k) {
    // The octave of 2147483647 starts at 2147483640, and adding pitch class 7 and even the
    // smallest interval, 4, passes the largest 32-bit int. Lowering by octaves until the note fits
    // must land in the top twelve notes, 116 to 127, whichever interval is drawn.
    const int note = s.model.ChooseNote(127, 2147483647);
    EXPECT_GE(note, 116) << k;
    EXPECT_LE(note, 127) << k;
  }
}

TEST(SoundStage, LaterNotesGoThroughChooseNoteInListOrder) {
  SoundScene s;
  // With a last note set, even the first string of this tick goes through ChooseNote instead of
  // taking its computed 64.
  s.model.last_note = 60;
  String& first = s.AddString(3.2 * 60);    // computed 64
  String& second = s.AddString(0.25 * 60);  // computed 69
  LineUpDraw(0);
  // The first draw, fixed to interval 0, belongs to the first string. Skipping it on the copy
  // shows which interval the second string will get.
  RandomSource predict = SharedRandom();
  predict.Next();
  const int kIntervals[5] = {12, 4, 5, 7, 11};
  const int second_interval = kIntervals[predict.Next() % 5];
  s.model.SoundStage();
  EXPECT_EQ(first.note, 72);  // octave above pitch class 0, in the octave of 64
  // The second takes the first's note as previous: pitch class 0, octave of 69.
  EXPECT_EQ(second.note, 60 + second_interval);
  EXPECT_EQ(s.model.last_note, second.note);
  // ChooseNote changes only the pitch: the velocities 64 and 95 still come from the stretch ratios
  // 3.2 and 0.25.
  EXPECT_EQ(s.Sent(), (std::vector<Bytes>{NoteOn(0, 72, 64), NoteOn(1, second.note, 95)}));
}

// --- Timing --------------------------------------------------------------------------------------

TEST(SoundStage, AStringHeldStretchedRepeatsEveryRemainTicks) {
  Scene scene;
  MidiRecorder recorder;
  MidiPort port(recorder);
  port.Open();
  scene.model.midi_port = &port;
  // Both balls held: the springs pull but nothing moves, so the ratio stays 3.2 (remain 22).
  testing::TwoBallsOneString(scene, 3.2 * 60);
  for (auto& n : scene.model.balls) n->held = true;

  std::vector<std::vector<Bytes>> per_tick;
  for (int tick = 0; tick < 46; ++tick) {
    // The recorder keeps its whole history, so the count before the tick marks where this tick's
    // messages begin.
    const size_t before = recorder.Messages().size();
    scene.model.Step(true);
    scene.model.Draw();
    const auto all = recorder.Messages();
    per_tick.emplace_back(all.begin() + static_cast<long>(before), all.end());
  }
  const int first_note = 64;
  // The starting tick already counts 22 down to 21, so 0 is reached 21 ticks later, in tick 21.
  // The silent string then triggers again in tick 22, and the cycle repeats with the note off in
  // tick 43 and a new note in tick 44.
  EXPECT_EQ(per_tick[0], std::vector<Bytes>{NoteOn(0, first_note, 64)});
  for (int tick = 1; tick < 21; ++tick) EXPECT_TRUE(per_tick[tick].empty()) << tick;
  EXPECT_EQ(per_tick[21], std::vector<Bytes>{NoteOn(0, first_note, 0)})
      << "note off N - 1 ticks on";
  ASSERT_EQ(per_tick[22].size(), 1u) << "a new note the tick after";
  const Bytes& again = per_tick[22][0];
  // Status and velocity follow from the unchanged ratio, but the pitch now comes from a random
  // interval. It is therefore read from the message and compared with the later note off.
  EXPECT_EQ(again[0], 0x90);
  EXPECT_EQ(again[2], 64);
  for (int tick = 23; tick < 43; ++tick) EXPECT_TRUE(per_tick[tick].empty()) << tick;
  EXPECT_EQ(per_tick[43], std::vector<Bytes>{NoteOn(0, again[1], 0)});
  ASSERT_EQ(per_tick[44].size(), 1u);
  EXPECT_TRUE(per_tick[45].empty());
}

TEST(SoundStage, CountsDownAndChoosesNotesWithoutAPort) {
  SoundScene s;
  s.model.midi_port = nullptr;
  // Bending is switched on so that this path, too, runs without a port.
  s.model.pitch_bend = 1;
  String& b = s.AddString(3.2 * 60);
  s.model.SoundStage();
  EXPECT_EQ(s.model.last_note, 64);
  EXPECT_EQ(b.remain, 21);
  for (int i = 0; i < 21; ++i) s.model.SoundStage();
  EXPECT_EQ(b.remain, 0);
  s.model.SoundStage();  // starts the next note, through ChooseNote
  EXPECT_EQ(b.remain, 21);
  EXPECT_NE(s.model.last_note, -1);
  EXPECT_DOUBLE_EQ(s.model.mean_stretch, 3.2);
  // The scene's own port was opened in its constructor, so that one event is there although the
  // model never used the port.
  EXPECT_TRUE(s.recorder.events.size() == 1u) << "only the open";
}

// --- Mean stretch and pitch bend -----------------------------------------------------------------

TEST(SoundStage, ANewNoteCountsTowardItsTicksMeanStretch) {
  SoundScene s;
  s.AddString(60, 5);     // sounding, at rest length
  s.AddString(3.5 * 60);  // starts now
  s.model.SoundStage();
  // The mean is taken over ratios after new notes have started: (1 + 3.5) / 2 = 2.25. Were the new
  // note left out, it would be 1.
  EXPECT_DOUBLE_EQ(s.model.mean_stretch, 2.25);
}

struct BendCase {
  const char* name;
  double ratio;  // of the one sounding string; < 0 means none sounds
  int want;
};

// Below the rest length the rows fit 64 x ratio, truncated: 0.3 gives 19. Above it they fit 64 +
// 32 x (ratio - 1): 2.5 gives 112, while 4 would give 160 and is cut to 127, the largest MIDI data
// byte.
TEST(SoundStage, PitchBendFollowsTheMeanStretch) {
  const BendCase cases[] = {
      {"nothing sounding sends 0, not the centre", -1, 0},
      {"at rest length", 1.0, 64},
      {"2.5", 2.5, 112},
      {"4 is capped at 127", 4, 127},
      {"0.3", 0.3, 19},
  };
  for (const BendCase& c : cases) {
    SoundScene s;
    s.model.pitch_bend = 1;
    // A remain of 10 makes the string sound already, so no note message mixes with the two bends.
    if (c.ratio >= 0) s.AddString(c.ratio * 60, 10);
    s.model.SoundStage();
    EXPECT_EQ(s.Sent(), (std::vector<Bytes>{Bend(0, c.want), Bend(1, c.want)})) << c.name;
  }
}

// The setting is compared with exactly 1; other nonzero values do not switch bending on. At ratio
// 2.5 a bend would be well off the centre.
TEST(SoundStage, NoBendUnlessPitchBendIsOne) {
  for (int pitch_bend : {0, 2, -1}) {
    SoundScene s;
    s.model.pitch_bend = pitch_bend;
    s.AddString(2.5 * 60, 10);
    s.model.SoundStage();
    EXPECT_TRUE(s.Sent().empty()) << pitch_bend;
  }
}

TEST(SoundStage, ZeroLengthStringFromCoincidentBalls) {
  Scene scene;
  MidiRecorder recorder;
  MidiPort port(recorder);
  port.Open();
  scene.model.midi_port = &port;
  testing::TwoBallsOneString(scene, 0);
  // Holding both balls stops the step from pushing the coincident pair apart, so the length
  // measured stays 0 and the result matches the zero-length row of the trigger table.
  for (auto& n : scene.model.balls) n->held = true;
  scene.model.Step(true);
  scene.model.Draw();
  const String& b = *scene.model.strings[0];
  EXPECT_EQ(b.length, 0);
  EXPECT_EQ(b.channel, 1);
  EXPECT_EQ(b.note, 84);
  EXPECT_EQ(b.velocity, 120);
  EXPECT_EQ(b.remain, 19);
  EXPECT_EQ(recorder.Messages(), std::vector<Bytes>{NoteOn(1, 84, 120)});
}

// --- A rest length of 0 or less ------------------------------------------------------------------

TEST(SoundStage, NoRestLengthStartsNothingButEndsSoundingNotes) {
  for (int best_len : {0, -60}) {
    SoundScene s;
    s.model.best_len = best_len;
    s.model.pitch_bend = 1;
    String& sounding = s.AddString(100, 2);
    sounding.channel = 1;
    sounding.note = 70;
    // Dividing by a rest length of 0 would give NaN for this string and infinity for the one of
    // length 500. Neither may start a note or reach the mean.
    String& silent = s.AddString(0);
    s.AddString(500);

    s.model.SoundStage();
    EXPECT_EQ(silent.remain, 0) << best_len;
    EXPECT_EQ(s.model.last_note, -1) << best_len;
    EXPECT_TRUE(std::isfinite(s.model.mean_stretch)) << best_len;
    // The sounding note counts as at rest: the centre, no bend.
    EXPECT_EQ(s.Sent(), (std::vector<Bytes>{Bend(0, 64), Bend(1, 64)})) << best_len;

    s.model.SoundStage();
    EXPECT_EQ(sounding.remain, 0) << best_len;
    // The list holds both ticks. In the second one the note off goes out before the bends, and the
    // note that has just ended still counts for that tick's mean, so the bend stays at 64.
    EXPECT_EQ(s.Sent(), (std::vector<Bytes>{Bend(0, 64), Bend(1, 64), NoteOn(1, 70, 0), Bend(0, 64),
                                            Bend(1, 64)}))
        << best_len;

    s.model.SoundStage();  // nothing sounds any more
    EXPECT_EQ(s.model.mean_stretch, 0) << best_len;
    EXPECT_EQ(s.Sent().back(), Bend(1, 0)) << best_len;
  }
}

}  // namespace
}  // namespace tamble
