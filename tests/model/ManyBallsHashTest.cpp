// Three thousand balls played for two seconds, with the repulsion on one thread and on two: every
// position and velocity, bit for bit, and every MIDI message hash to what the program computed when
// its repulsion ran on one thread alone, before there were two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchRing.h"
#include "clock/StepHelper.h"
#include "model/Random.h"
#include "model/Repulsion.h"
#include "model/Structure.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

class Fnv1a {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t k = 0; k < size; ++k) hash_ = (hash_ ^ bytes[k]) * 1099511628211ull;
  }
  void Add(double v) { Add(&v, sizeof v); }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

struct Played {
  uint64_t state = 0;  // every ball's place and motion after the last tick, bit for bit
  uint64_t music = 0;  // every message sent
  size_t messages = 0;
};

Played Play(bool three_d, int ticks, HelperThread* helper) {
  MidiRecorder recorder;
  MidiPort port(recorder);
  port.Open();
  testing::FakeHost host(1920, 1080);
  Structure model(&host);
  model.is3D = three_d;
  model.pitch_bend = 1;
  model.midi_port = &port;
  model.LendHelper(helper);
  BuildRing(model, 3000);
  SharedRandom().Seed(RandomSource::kDefaultSeed);
  for (int tick = 0; tick < ticks; ++tick) {
    model.Step(true);
    host.log.clear();
    host.segments.clear();
  }
  Played run;
  Fnv1a state;
  for (const auto& ball : model.balls) {
    for (double v : {ball->x, ball->y, ball->z, ball->vx, ball->vy, ball->vz}) state.Add(v);
  }
  run.state = state.Value();
  Fnv1a music;
  const auto messages = recorder.Messages();
  for (const auto& m : messages) {
    music.Add(m.data(), m.size());
    music.Add("|", 1);
  }
  run.music = music.Value();
  run.messages = messages.size();
  return run;
}

// Whether this build's repulsion loop fuses multiplications into additions. Where it does (the
// AVX-512 version of the loop picks fused multiply-adds; the others have none), its sums round
// differently, and so do the places and the notes that follow from them: each has its own record.
bool LoopFusesMultiplyAdd() {
  // Pairs whose squared distance rounds differently when the squares are fused into the sum.
  RandomSource random(5);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const double x[] = {0, 1 + random.Below(1000000) / 999983.0};
    const double y[] = {0, 1 + random.Below(1000000) / 999979.0};
    const double z[] = {0, 1 + random.Below(1000000) / 999961.0};
    // Ball 1's push from ball 0 alone, as either arithmetic forms it.
    auto push = [&](double r2) { return -(x[1] * (1.0 / (r2 * 0.0001 * std::sqrt(r2)))); };
    const double plain = push(x[1] * x[1] + y[1] * y[1] + z[1] * z[1]);
    const double fused = push(std::fma(z[1], z[1], std::fma(x[1], x[1], y[1] * y[1])));
    if (plain == fused) continue;
    double sx[2], sy[2], sz[2];
    SumRepulsion(2, x, y, z, true, sx, sy, sz);
    if (sx[1] != plain && sx[1] != fused) break;
    return sx[1] == fused;
  }
  ADD_FAILURE() << "the loop rounds neither as the plain nor as the fused arithmetic";
  return false;
}

struct Record {
  uint64_t state;
  uint64_t music;
  size_t messages;
};

// What the one-thread loop played, 40 ticks of 3,000 balls: the states recorded before the loop
// could run on two threads, the music since the port counts the strings holding each key (the
// plain arithmetic's recorded under valgrind, whose processor has no AVX-512).
constexpr Record kFused3D = {9704891075487491073ull, 17666828392785507645ull, 12633};
constexpr Record kFused2D = {16316412738499316230ull, 7097652427939139181ull, 13408};
constexpr Record kPlain3D = {8167269622924172802ull, 17666828392785507645ull, 12633};
constexpr Record kPlain2D = {17038212194793014985ull, 8288773680653031336ull, 13430};

// A sanitizer's instrumented build compiles the rest of the step differently (the compiler may fuse
// other multiply-adds there), so its music is its own: there two threads are held to one thread's
// results only, not to the records of the optimised build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kRecordsApply = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kRecordsApply = false;
#else
constexpr bool kRecordsApply = true;
#endif
#else
constexpr bool kRecordsApply = true;
#endif

TEST(ManyBalls, ThreeThousandBallsPlayTheSameOnOneThreadAndOnTwo) {
  static_assert(3000 >= kRepulsionTwoThreadsFrom, "the test must reach the two-thread loop");
  const bool fused = LoopFusesMultiplyAdd();
  StepHelper helper;
  for (bool three_d : {true, false}) {
    const Record& want = three_d ? (fused ? kFused3D : kPlain3D) : (fused ? kFused2D : kPlain2D);
    const std::string where = three_d ? "3D" : "2D";
    const Played one = Play(three_d, 40, nullptr);
    const Played two = Play(three_d, 40, &helper);
    EXPECT_EQ(two.state, one.state) << where;
    EXPECT_EQ(two.music, one.music) << where;
    EXPECT_EQ(two.messages, one.messages) << where;
    if (!kRecordsApply) continue;
    EXPECT_EQ(one.state, want.state) << where;
    EXPECT_EQ(one.music, want.music) << where;
    EXPECT_EQ(one.messages, want.messages) << where;
  }
}

}  // namespace
}  // namespace tamble
