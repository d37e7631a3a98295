// The controls played from a MIDI input: the bindings' text, the position a data byte gives each
// kind of bar, and what a run of messages does to bound controls.
#include <gtest/gtest.h>

#include <vector>

#include "sound/MidiBindings.h"

namespace tamble {
namespace {

using Kind = MidiAction::Kind;

TEST(MidiBindingsTest, TextReadsAndWritesAsUsersCountChannels) {
  struct Case {
    const char* text;
    bool reads;
    const char* written;  // as written back
  };
  const Case cases[] = {
      {"cc 1 74", true, "cc 1 74"},
      {"note 10 36", true, "note 10 36"},
      {"CC  16   0", true, "cc 16 0"},
      {" Note 1 127 ", true, "note 1 127"},
      {"cc 0 74", false, ""},
      {"cc 17 74", false, ""},
      {"cc 1 128", false, ""},
      {"cc -1 74", false, ""},
      {"cc 1", false, ""},
      {"cc 1 74 5", false, ""},
      {"pc 1 5", false, ""},
      {"", false, ""},
      {"cc 1 0x10", false, ""},
      {"cc 0001 74", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<MidiTrigger> trigger = ParseMidiTrigger(c.text);
    ASSERT_EQ(trigger.has_value(), c.reads);
    if (trigger) {
      EXPECT_EQ(MidiTriggerText(*trigger), c.written);
    }
  }
  const MidiTrigger drums = *ParseMidiTrigger("note 10 36");
  EXPECT_EQ(drums.kind, MidiTrigger::Kind::kNote);
  EXPECT_EQ(drums.channel, 9);
  EXPECT_EQ(drums.number, 36);
}

TEST(MidiBindingsTest, DataByteSpansEachBarsWholeRange) {
  struct Case {
    const char* bar;
    int lowest, highest;
    int at0, at64, at127;
  };
  // The parameter window's seven bars, the volume, an instrument, the scale, the key, the tempo.
  const Case cases[] = {
      {"decay", 0, 100, 0, 50, 100},       {"max_speed", 1, 50, 1, 26, 50},
      {"best_len", 10, 200, 10, 106, 200}, {"hardness", 10, 500, 10, 257, 500},
      {"repel", 0, 200, 0, 101, 200},      {"ball_d", 8, 100, 8, 54, 100},
      {"gravity", 0, 200, 0, 101, 200},    {"Volume", 0, 127, 0, 64, 127},
      {"prg_00", 0, 127, 0, 64, 127},      {"scale", 0, 7, 0, 4, 7},
      {"scale_key", 0, 11, 0, 6, 11},      {"tempo", 20, 300, 20, 161, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    EXPECT_EQ(MidiRangePosition(0, c.lowest, c.highest), c.at0);
    EXPECT_EQ(MidiRangePosition(64, c.lowest, c.highest), c.at64);
    EXPECT_EQ(MidiRangePosition(127, c.lowest, c.highest), c.at127);
  }
  EXPECT_EQ(MidiRangePosition(-5, 1, 50), 1);
  EXPECT_EQ(MidiRangePosition(300, 1, 50), 50);
}

TEST(MidiBindingsTest, EveryControlHasOneKey) {
  for (const MidiControl& control : MidiControls()) {
    EXPECT_EQ(FindMidiControl(control.key), &control) << control.key;
  }
  EXPECT_EQ(FindMidiControl("VOLUME")->key, std::string("Volume"));
  EXPECT_EQ(FindMidiControl("nothing"), nullptr);
}

struct Message {
  uint8_t status, data1, data2;
};

// A run of messages and what each does, with the bindings as each step leaves them.
struct Step {
  Message message;
  MidiAction expected;
};

void Play(MidiBindings& bindings, const std::vector<Step>& steps) {
  int i = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(i++);
    const uint8_t bytes[3] = {step.message.status, step.message.data1, step.message.data2};
    const MidiAction action = bindings.Receive(bytes, 3);
    EXPECT_EQ(static_cast<int>(action.kind), static_cast<int>(step.expected.kind));
    EXPECT_EQ(action.key, step.expected.key);
    if (step.expected.kind == Kind::kSet) {
      EXPECT_EQ(action.value, step.expected.value);
    }
  }
}

TEST(MidiBindingsTest, MessagesDriveTheirControls) {
  MidiBindings bindings;
  bindings.Bind("decay", *ParseMidiTrigger("cc 1 74"));
  bindings.Bind("Volume", *ParseMidiTrigger("cc 2 74"));  // the same controller on another channel
  bindings.Bind("shake_high", *ParseMidiTrigger("note 10 36"));
  bindings.Bind("stop", *ParseMidiTrigger("cc 1 20"));
  bindings.Bind("pitch_bend", *ParseMidiTrigger("cc 1 21"));
  bindings.Bind("pause", *ParseMidiTrigger("note 10 38"));
  bindings.Bind("best_len", *ParseMidiTrigger("note 1 60"));
  Play(bindings, {
                     // Bars: every value, across the whole range.
                     {{0xB0, 74, 0}, {Kind::kSet, "decay", 0}},
                     {{0xB0, 74, 64}, {Kind::kSet, "decay", 64}},
                     {{0xB0, 74, 127}, {Kind::kSet, "decay", 127}},
                     {{0xB1, 74, 99}, {Kind::kSet, "Volume", 99}},
                     {{0xB2, 74, 99}, {Kind::kNone, "", 0}},
                     // A pad sets a bar by its velocity; its release does nothing.
                     {{0x90, 60, 100}, {Kind::kSet, "best_len", 100}},
                     {{0x80, 60, 0}, {Kind::kNone, "", 0}},
                     // Notes press buttons, every note on once; note offs and velocity 0 do not.
                     {{0x99, 36, 100}, {Kind::kPress, "shake_high", 0}},
                     {{0x99, 36, 0}, {Kind::kNone, "", 0}},
                     {{0x89, 36, 64}, {Kind::kNone, "", 0}},
                     {{0x99, 36, 1}, {Kind::kPress, "shake_high", 0}},
                     {{0x99, 38, 90}, {Kind::kPress, "pause", 0}},
                     {{0x98, 36, 100}, {Kind::kNone, "", 0}},  // another channel
                     // A controller presses as it rises past 63, once, however long it stays up.
                     {{0xB0, 20, 127}, {Kind::kPress, "stop", 0}},
                     {{0xB0, 20, 100}, {Kind::kNone, "", 0}},
                     {{0xB0, 20, 63}, {Kind::kNone, "", 0}},
                     {{0xB0, 20, 64}, {Kind::kPress, "stop", 0}},
                     {{0xB0, 20, 0}, {Kind::kNone, "", 0}},
                     {{0xB0, 20, 63}, {Kind::kNone, "", 0}},
                     {{0xB0, 20, 127}, {Kind::kPress, "stop", 0}},
                     // A switch takes a controller's value (the window reads 64 and up as on).
                     {{0xB0, 21, 10}, {Kind::kSet, "pitch_bend", 10}},
                     {{0xB0, 21, 64}, {Kind::kSet, "pitch_bend", 64}},
                     // System messages and short ones do nothing.
                     {{0xF8, 0, 0}, {Kind::kNone, "", 0}},
                     {{0xE0, 0, 64}, {Kind::kNone, "", 0}},
                 });
}

TEST(MidiBindingsTest, LearningBindsTheNextMessageAndMovesABindingBoundTwice) {
  MidiBindings bindings;
  EXPECT_FALSE(bindings.Listening());
  bindings.Bind("decay", *ParseMidiTrigger("cc 1 74"));
  EXPECT_TRUE(bindings.Listening());
  bindings.StartLearning("gravity");
  EXPECT_EQ(bindings.Learning(), "gravity");
  Play(bindings, {
                     // A note off, a clock pulse, a short message: still learning.
                     {{0x80, 60, 0}, {Kind::kNone, "", 0}},
                     {{0xF8, 0, 0}, {Kind::kNone, "", 0}},
                     // The knob that drove decay now drives gravity, and decay nothing.
                     {{0xB0, 74, 30}, {Kind::kLearned, "gravity", 0}},
                     {{0xB0, 74, 31}, {Kind::kSet, "gravity", 31}},
                 });
  EXPECT_FALSE(bindings.TriggerOf("decay"));
  EXPECT_EQ(MidiTriggerText(*bindings.TriggerOf("gravity")), "cc 1 74");

  // A button learned from a controller held high presses only once it has gone low and risen.
  bindings.StartLearning("shrink");
  Play(bindings, {
                     {{0xB3, 5, 127}, {Kind::kLearned, "shrink", 0}},
                     {{0xB3, 5, 120}, {Kind::kNone, "", 0}},
                     {{0xB3, 5, 0}, {Kind::kNone, "", 0}},
                     {{0xB3, 5, 127}, {Kind::kPress, "shrink", 0}},
                 });

  // Binding a control again replaces its message; forgetting it frees the message.
  bindings.Bind("shrink", *ParseMidiTrigger("note 10 40"));
  Play(bindings, {{{0xB3, 5, 0}, {Kind::kNone, "", 0}}, {{0xB3, 5, 127}, {Kind::kNone, "", 0}}});
  bindings.Forget("SHRINK");
  EXPECT_FALSE(bindings.TriggerOf("shrink"));
  Play(bindings, {{{0x99, 40, 100}, {Kind::kNone, "", 0}}});

  // Cancelled, learning binds nothing.
  bindings.StartLearning("Volume");
  bindings.CancelLearning();
  Play(bindings, {{{0xB0, 7, 100}, {Kind::kNone, "", 0}}});
  EXPECT_FALSE(bindings.TriggerOf("Volume"));
  // A key of no control is neither bound nor learned.
  bindings.Bind("nothing", *ParseMidiTrigger("cc 1 1"));
  bindings.StartLearning("nothing");
  EXPECT_EQ(bindings.Learning(), "");
  EXPECT_FALSE(bindings.TriggerOf("nothing"));
}

}  // namespace
}  // namespace tamble
