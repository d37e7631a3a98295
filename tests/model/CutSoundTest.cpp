// A string that dies while it sounds ends its note at once, exactly once, whichever way it dies.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/Structure.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Scene;

// Kills strings in several ways and compares the raw MIDI bytes that come out. The first two tests
// run every gesture on a fresh scene of two balls and one string, once with the string sounding
// and once silent; the last deletes a ball that holds two strings. The model sends through a
// MidiPort into a MidiRecorder, whose list of messages is what the tests read.
struct Gesture {
  const char* name;
  std::function<void(Structure&)> kill;  // kills string 0, between balls 0 and 1
};

std::vector<Gesture> Gestures() {
  return {
      {"cut with the cut command",
       [](Structure& m) {
         // Strings are drawn 6 to the right of and below the balls' positions, so a string between
         // balls at y = 100 lies at y = 106. A failed ASSERT leaves only this lambda, not the test
         // that called it.
         ASSERT_EQ(m.SelectStringAt(150, 106), 0);
         m.CutSelectedString();
       }},
      {"torn by a drag",
       [](Structure& m) {
         m.BallMouseDown(0, MouseButton::Left, false, 0, 0);
         // A move of one pixel is enough, because the tests have already set the string's length
         // past its limit.
         m.BallMouseMove(0, false, -1, 0);
       }},
      {"its ball deleted",
       [](Structure& m) {
         m.balls[1]->marked = true;
         m.DeleteMarkedBall();
       }},
  };
}

TEST(CutSound, ASoundingStringThatDiesSendsExactlyOneNoteOff) {
  for (const Gesture& g : Gestures()) {
    // Declared before the scene, so the scene is destroyed first and its model never holds a
    // pointer to a port that is gone.
    MidiRecorder recorder;
    MidiPort port(recorder);
    port.Open();
    Scene s;
    s.model.midi_port = &port;
    testing::TwoBallsOneString(s, 300);  // (100, 100) to (400, 100)
    // The reference stays good after the kill: a dead string remains in the list with alive set to
    // false.
    String& b = *s.model.strings[0];
    b.length = 300;  // over four rest lengths, as the last step measured
    b.channel = 1;
    b.note = 70;
    b.velocity = 100;
    b.remain = 5;

    g.kill(s.model);
    ASSERT_FALSE(b.alive) << g.name;
    EXPECT_EQ(b.remain, 0) << g.name;
    // 0x91 is note-on (0x90) for channel 1, and MIDI reads a note-on with velocity 0 as a
    // note-off. The string's own velocity of 100 must not appear.
    EXPECT_EQ(recorder.Messages(), std::vector<Bytes>{Bytes({0x91, 70, 0})}) << g.name;

    // Nothing visits the dead string again, and nothing sends its note off twice.
    s.model.CutSelectedString();
    s.model.BallMouseDown(0, MouseButton::Left, false, 0, 0);
    s.model.BallMouseMove(0, false, -1, 0);
    s.model.balls[1]->marked = true;
    s.model.DeleteMarkedBall();
    s.model.Step(true);
    s.model.Draw();
    EXPECT_EQ(recorder.Messages().size(), 1u) << g.name;
  }
}

TEST(CutSound, ASilentStringDiesQuietlyAndNoPortIsHarmless) {
  for (const Gesture& g : Gestures()) {
    MidiRecorder recorder;
    MidiPort port(recorder);
    port.Open();
    Scene s;
    s.model.midi_port = &port;
    testing::TwoBallsOneString(s, 300);
    s.model.strings[0]->length = 300;
    g.kill(s.model);
    EXPECT_FALSE(s.model.strings[0]->alive) << g.name;
    EXPECT_TRUE(recorder.Messages().empty()) << g.name;

    Scene quiet;  // no port: the note simply stops counting
    testing::TwoBallsOneString(quiet, 300);
    quiet.model.strings[0]->length = 300;
    quiet.model.strings[0]->remain = 5;
    g.kill(quiet.model);
    EXPECT_EQ(quiet.model.strings[0]->remain, 0) << g.name;
  }
}

TEST(CutSound, DeletingABallEndsTheNotesOfAllItsStrings) {
  MidiRecorder recorder;
  MidiPort port(recorder);
  port.Open();
  Scene s;
  s.model.midi_port = &port;
  s.PlaceBall(100, 100);
  s.PlaceBall(200, 100);
  s.PlaceBall(300, 100);
  s.PlaceBall(400, 100);
  s.model.JoinBalls(1, 0);
  s.model.JoinBalls(1, 2);
  s.model.JoinBalls(2, 3);  // sounds on, not touching ball 1
  const int notes[] = {60, 64, 67};
  for (int i = 0; i < 3; ++i) {
    // Strings 0 and 2 play on channel 0 and string 1 on channel 1, so the status bytes tell which
    // string each note-off came from.
    s.model.strings[i]->channel = i == 1 ? 1 : 0;
    s.model.strings[i]->note = notes[i];
    s.model.strings[i]->remain = 3;
  }
  s.model.balls[1]->marked = true;
  s.model.DeleteMarkedBall();
  // The note-offs come in list order, 60 and then 64. Note 67 is missing because its string joins
  // balls 2 and 3 and lives on.
  EXPECT_EQ(recorder.Messages(), (std::vector<Bytes>{{0x90, 60, 0}, {0x91, 64, 0}}));
  EXPECT_EQ(s.model.strings[2]->remain, 3);
}

}  // namespace
}  // namespace tamble
