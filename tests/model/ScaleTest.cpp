// The optional scale: every note moved to the nearest note of the scale in its key, and a long run
// that plays, with no scale, exactly the notes it played before there were scales.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "model/Random.h"
#include "model/Scale.h"
#include "model/Structure.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"

namespace tamble {
namespace {

using Bytes = std::vector<uint8_t>;

const Scale kEveryScale[] = {Scale::kMajor,           Scale::kNaturalMinor, Scale::kMajorPentatonic,
                             Scale::kMinorPentatonic, Scale::kBlues,        Scale::kDorian,
                             Scale::kWholeTone};

// The pitch classes of each scale above its key, written out as a musician lists them.
std::set<int> StepsOf(Scale scale) {
  switch (scale) {
    case Scale::kNone: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    case Scale::kMajor: return {0, 2, 4, 5, 7, 9, 11};
    case Scale::kNaturalMinor: return {0, 2, 3, 5, 7, 8, 10};
    case Scale::kMajorPentatonic: return {0, 2, 4, 7, 9};
    case Scale::kMinorPentatonic: return {0, 3, 5, 7, 10};
    case Scale::kBlues: return {0, 3, 5, 6, 7, 10};
    case Scale::kDorian: return {0, 2, 3, 5, 7, 9, 10};
    case Scale::kWholeTone: return {0, 2, 4, 6, 8, 10};
  }
  return {};
}

bool InScale(int note, Scale scale, int key) {
  return StepsOf(scale).count(((note - key) % 12 + 12) % 12) > 0;
}

// The answer by brute force: of all notes 0..127 in the scale, the nearest, the lowest of equals.
int NearestByHand(int note, Scale scale, int key) {
  int best = -1;
  for (int candidate = 0; candidate <= 127; ++candidate) {
    if (!InScale(candidate, scale, key)) continue;
    if (best < 0 || std::abs(candidate - note) < std::abs(best - note)) best = candidate;
  }
  return best;
}

TEST(Scale, EveryNoteGoesToTheNearestNoteOfTheScaleTiesDownWithinRange) {
  for (Scale scale : kEveryScale) {
    for (int key : {0, 2, 6, 11}) {
      for (int note = -3; note <= 130; ++note) {
        const int fitted = FitToScale(note, scale, key);
        const std::string where = std::string(ScaleName(scale)) + " in " + KeyName(key) +
                                  ", note " + std::to_string(note);
        ASSERT_GE(fitted, 0) << where;
        ASSERT_LE(fitted, 127) << where;
        ASSERT_TRUE(InScale(fitted, scale, key)) << where;
        ASSERT_EQ(fitted, NearestByHand(note, scale, key)) << where;
      }
    }
  }
}

struct FitCase {
  const char* name;
  Scale scale;
  int key;
  int note;
  int fitted;
};

TEST(Scale, NotesAMusicianWouldExpect) {
  const FitCase cases[] = {
      {"none leaves every note", Scale::kNone, 0, 61, 61},
      {"none leaves a note beyond the range too", Scale::kNone, 5, 140, 140},
      {"C major keeps E", Scale::kMajor, 0, 64, 64},
      {"C major: C# between C and D goes down", Scale::kMajor, 0, 61, 60},
      {"C major: F# between F and G goes down", Scale::kMajor, 0, 66, 65},
      {"G major keeps F#", Scale::kMajor, 7, 66, 66},
      {"C major pentatonic: F goes to E", Scale::kMajorPentatonic, 0, 65, 64},
      {"C major pentatonic: F# goes to G", Scale::kMajorPentatonic, 0, 66, 67},
      {"C major pentatonic: B goes up to C", Scale::kMajorPentatonic, 0, 71, 72},
      {"A minor pentatonic: G# between G and A goes down", Scale::kMinorPentatonic, 9, 68, 67},
      {"C blues keeps F#", Scale::kBlues, 0, 66, 66},
      {"D dorian keeps B", Scale::kDorian, 2, 71, 71},
      {"C whole tone: every odd note goes down", Scale::kWholeTone, 0, 63, 62},
      {"B major at the top: 127 (G) goes to F#, as G# is out of range", Scale::kMajor, 11, 127,
       126},
      {"D major at the bottom: 0 (C) goes to C#, as B is out of range", Scale::kMajor, 2, 0, 1},
      {"a key beyond B counts round: 14 is D", Scale::kMajor, 14, 60, 59},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(FitToScale(c.note, c.scale, c.key), c.fitted) << c.name;
  }
}

TEST(Scale, NamesReadBackAndUnknownNamesAreNoScale) {
  for (int i = 0; i < kScaleCount; ++i) {
    const Scale scale = static_cast<Scale>(i);
    EXPECT_EQ(ScaleNamed(ScaleName(scale)), scale) << ScaleName(scale);
  }
  EXPECT_EQ(ScaleNamed("lydian"), std::nullopt);
  EXPECT_EQ(ScaleNamed(""), std::nullopt);
  EXPECT_STREQ(KeyName(0), "C");
  EXPECT_STREQ(KeyName(1), "C#");
  EXPECT_STREQ(KeyName(11), "B");
  EXPECT_STREQ(KeyName(-1), "B");
}

// --- A long run of the sound stage ---------------------------------------------------------------
// The sound stage reads nothing but the strings' lengths, so the run sets them itself: twenty
// strings whose lengths jump about, from squeezed to far beyond three rest lengths, by a small
// generator of its own. Only whole-pixel lengths and no pitch bend, so that the notes do not hang on
// how a platform rounds its floating point.

struct LongRun {
  std::vector<Bytes> messages;    // every message sent, in order
  std::vector<size_t> tick_ends;  // for each tick, how many messages were sent by its end
  RandomSource random_after;      // the shared source once the run is over
};

// Counts what the port sends, so that each tick's share of the messages is known.
struct SendCounter : MidiSendListener {
  void OnSend(uint32_t) override { ++sent; }
  size_t sent = 0;
};

LongRun PlayLongRun(Scale scale, int key) {
  MidiRecorder recorder;
  SendCounter counter;  // before the port: it hears the port until the port's very end
  MidiPort port(recorder);
  port.SetListener(&counter);
  port.Open();
  Structure model(nullptr);  // best_len 60, pitch bend off
  model.midi_port = &port;
  model.scale = scale;
  model.scale_key = key;
  for (int i = 0; i < 20; ++i) model.strings.push_back(std::make_unique<String>());

  SharedRandom().Seed(RandomSource::kDefaultSeed);
  std::vector<size_t> tick_ends;
  uint32_t lengths = 12345;
  for (int tick = 0; tick < 20000; ++tick) {
    for (auto& string : model.strings) {
      lengths = lengths * 1103515245u + 12345u;
      const uint32_t pick = (lengths >> 16) % 100;
      // Mostly at rest, now and then squeezed or stretched (up to 20 rest lengths).
      if (pick < 70) {
        string->length = 60;
      } else if (pick < 85) {
        string->length = (lengths >> 8) % 30;
      } else {
        string->length = 181 + (lengths >> 4) % 1020;
      }
    }
    model.SoundStage();
    tick_ends.push_back(counter.sent);
  }
  return {recorder.Messages(), tick_ends, SharedRandom()};
}

uint64_t Fnv1a(const std::vector<Bytes>& messages) {
  uint64_t hash = 14695981039346656037ull;
  for (const Bytes& m : messages) {
    for (uint8_t byte : m) hash = (hash ^ byte) * 1099511628211ull;
    hash = (hash ^ 0xFF) * 1099511628211ull;  // message boundary
  }
  return hash;
}

// Recorded from this run before scales existed, and again once the port counted the strings that
// hold a key (a key played again while another string holds it is ended right before, and only the
// last holder's note off goes out): the notes of today's rule.
constexpr size_t kTodaysMessages = 15953;
constexpr uint64_t kTodaysHash = 14039267665101139278ull;

TEST(Scale, WithoutAScaleALongRunPlaysTodaysNotes) {
  for (int key : {0, 7}) {  // the key means nothing without a scale
    const LongRun run = PlayLongRun(Scale::kNone, key);
    EXPECT_EQ(run.messages.size(), kTodaysMessages) << "key " << key;
    EXPECT_EQ(Fnv1a(run.messages), kTodaysHash) << "key " << key;
  }
}

// The notes started in each tick of a run: the status byte and velocity of every note on, in order.
std::vector<std::vector<std::pair<int, int>>> StartsByTick(const LongRun& run) {
  std::vector<std::vector<std::pair<int, int>>> starts(run.tick_ends.size());
  size_t i = 0;
  for (size_t tick = 0; tick < run.tick_ends.size(); ++tick) {
    for (; i < run.tick_ends[tick]; ++i) {
      const Bytes& m = run.messages[i];
      if (m.size() == 3 && m[2] > 0) starts[tick].emplace_back(m[0], m[2]);
    }
  }
  return starts;
}

// The same lengths in every scale and key: the same notes start at the same moments, with the same
// velocities, drawing the same random numbers; only the pitches differ, each in the scale. (The note
// offs may differ: where a scale makes two strings land on one key, the port ends the key before it
// plays it again and leaves it sounding until the last of them lets go.)
TEST(Scale, AScaleKeepsTheRhythmAndPlaysOnlyItsNotes) {
  const LongRun plain = PlayLongRun(Scale::kNone, 0);
  const auto plain_starts = StartsByTick(plain);
  for (Scale scale : kEveryScale) {
    for (int key : {0, 9}) {
      const std::string where = std::string(ScaleName(scale)) + " in " + KeyName(key);
      const LongRun run = PlayLongRun(scale, key);
      ASSERT_TRUE(StartsByTick(run) == plain_starts) << where;
      EXPECT_TRUE(run.random_after == plain.random_after) << where << ": one draw per note";
      std::multiset<std::pair<int, int>> sounding;  // (channel, note), once per note on
      for (size_t i = 0; i < run.messages.size(); ++i) {
        const Bytes& got = run.messages[i];
        ASSERT_EQ(got.size(), 3u) << where;
        ASSERT_EQ(got[0] & 0xF0, 0x90) << where << ", message " << i;
        ASSERT_TRUE(InScale(got[1], scale, key)) << where << ", message " << i;
        const std::pair<int, int> note(got[0] & 0x0F, got[1]);
        // Each note off ends a note this run started, and a key sounds at most once at a time.
        if (got[2] > 0) {
          ASSERT_EQ(sounding.count(note), 0u) << where << ", message " << i;
          sounding.insert(note);
          continue;
        }
        const auto started = sounding.find(note);
        ASSERT_TRUE(started != sounding.end()) << where << ", message " << i;
        sounding.erase(started);
      }
    }
  }
}

}  // namespace
}  // namespace tamble
