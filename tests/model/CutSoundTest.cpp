// A string that dies while it sounds ends its note at once, exactly once, whichever way it dies.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/NodeBond.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Scene;

struct Gesture {
  const char* name;
  std::function<void(NodeBond&)> kill;  // kills string 0, between balls 0 and 1
};

std::vector<Gesture> Gestures() {
  return {
      {"cut with the cut command",
       [](NodeBond& m) {
         ASSERT_EQ(m.HitBond(150, 106), 0);
         m.DelBond();
       }},
      {"torn by a drag",
       [](NodeBond& m) {
         m.NodeMouseDown(0, MouseButton::Left, false, 0, 0);
         m.NodeMouseMove(0, false, -1, 0);
       }},
      {"its ball deleted",
       [](NodeBond& m) {
         m.nodes[1]->marked = true;
         m.DelNode();
       }},
  };
}

TEST(CutSound, ASoundingStringThatDiesSendsExactlyOneNoteOff) {
  for (const Gesture& g : Gestures()) {
    MidiRecorder recorder;
    TMidiPort port(recorder);
    port.Open();
    Scene s;
    s.model.midi_port = &port;
    testing::TwoBallsOneString(s, 300);  // (100, 100) to (400, 100)
    Bond& b = *s.model.bonds[0];
    b.length = 300;  // over four rest lengths, as the last step measured
    b.channel = 1;
    b.note = 70;
    b.velocity = 100;
    b.remain = 5;

    g.kill(s.model);
    ASSERT_FALSE(b.alive) << g.name;
    EXPECT_EQ(b.remain, 0) << g.name;
    EXPECT_EQ(recorder.Messages(), std::vector<Bytes>{Bytes({0x91, 70, 0})}) << g.name;

    // Nothing visits the dead string again, and nothing sends its note off twice.
    s.model.DelBond();
    s.model.NodeMouseDown(0, MouseButton::Left, false, 0, 0);
    s.model.NodeMouseMove(0, false, -1, 0);
    s.model.nodes[1]->marked = true;
    s.model.DelNode();
    s.model.Step(true);
    EXPECT_EQ(recorder.Messages().size(), 1u) << g.name;
  }
}

TEST(CutSound, ASilentStringDiesQuietlyAndNoPortIsHarmless) {
  for (const Gesture& g : Gestures()) {
    MidiRecorder recorder;
    TMidiPort port(recorder);
    port.Open();
    Scene s;
    s.model.midi_port = &port;
    testing::TwoBallsOneString(s, 300);
    s.model.bonds[0]->length = 300;
    g.kill(s.model);
    EXPECT_FALSE(s.model.bonds[0]->alive) << g.name;
    EXPECT_TRUE(recorder.Messages().empty()) << g.name;

    Scene quiet;  // no port: the note simply stops counting
    testing::TwoBallsOneString(quiet, 300);
    quiet.model.bonds[0]->length = 300;
    quiet.model.bonds[0]->remain = 5;
    g.kill(quiet.model);
    EXPECT_EQ(quiet.model.bonds[0]->remain, 0) << g.name;
  }
}

TEST(CutSound, DeletingABallEndsTheNotesOfAllItsStrings) {
  MidiRecorder recorder;
  TMidiPort port(recorder);
  port.Open();
  Scene s;
  s.model.midi_port = &port;
  s.Ball(100, 100);
  s.Ball(200, 100);
  s.Ball(300, 100);
  s.Ball(400, 100);
  s.model.JoinNodes(1, 0);
  s.model.JoinNodes(1, 2);
  s.model.JoinNodes(2, 3);  // sounds on, not touching ball 1
  const int notes[] = {60, 64, 67};
  for (int i = 0; i < 3; ++i) {
    s.model.bonds[i]->channel = i == 1 ? 1 : 0;
    s.model.bonds[i]->note = notes[i];
    s.model.bonds[i]->remain = 3;
  }
  s.model.nodes[1]->marked = true;
  s.model.DelNode();
  EXPECT_EQ(recorder.Messages(), (std::vector<Bytes>{{0x90, 60, 0}, {0x91, 64, 0}}));
  EXPECT_EQ(s.model.bonds[2]->remain, 3);
}

}  // namespace
}  // namespace tamble
