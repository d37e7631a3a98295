// The simulation under any parameters (NaN, infinities, zero, negative and huge values included),
// any model and any sequence of edits, drags, shakes, stretches, rotations, steps, scales, and
// snapshots taken and put back (undo and redo), whole or altered: no crash, no undefined behaviour,
// no hang.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "model/HeadlessHost.h"
#include "model/Structure.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"

namespace {

// Half the draws come from the table and half from ConsumeFloatingPoint, which gives finite values
// only, so NaN and the infinities reach the model through the table alone.
double PickReal(FuzzedDataProvider& in) {
  static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    0.0,
                                    -0.0,
                                    -1.0,
                                    1e308,
                                    -1e308,
                                    1e-310,
                                    0.5,
                                    1.0,
                                    2.0};
  // 11 is the last index of the twelve entries; the bound has to follow when the table grows or
  // shrinks.
  if (in.ConsumeBool()) return kSpecial[in.ConsumeIntegralInRange<size_t>(0, 11)];
  return in.ConsumeFloatingPoint<double>();
}

int PickInt(FuzzedDataProvider& in) {
  static const int kSpecial[] = {0, 1, -1, 12, 60, 400, INT32_MAX, INT32_MIN, 100000};
  // 8 is the last index of the nine entries above.
  if (in.ConsumeBool()) return kSpecial[in.ConsumeIntegralInRange<size_t>(0, 8)];
  return in.ConsumeIntegral<int>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes have no layout but the order of the draws below: one more draw in between shifts the
  // meaning of all that follow, and stored inputs then play differently.
  FuzzedDataProvider in(data, size);
  tamble::HeadlessHost host;
  host.width = in.ConsumeIntegralInRange(0, 4000);
  host.height = in.ConsumeIntegralInRange(0, 3000);
  // Host, recorder and port are declared before the model, which keeps pointers to them; locals
  // are destroyed in reverse order, so they outlive it.
  tamble::MidiRecorder recorder;
  tamble::MidiPort port(recorder);
  port.Open();
  tamble::Structure m(&host);
  m.midi_port = in.ConsumeBool() ? &port : nullptr;
  m.surface = &host;
  // The parameters are set directly on the model, with no settings reader in between to limit
  // them.
  m.decay = PickReal(in);
  m.hardness = PickReal(in);
  m.repel = PickReal(in);
  m.gravity = PickReal(in);
  m.max_speed = PickInt(in);
  m.best_len = PickInt(in);
  m.ball_d = PickInt(in);
  m.pitch_bend = in.ConsumeIntegralInRange(-1, 2);
  m.is3D = in.ConsumeBool();
  m.allow_join = in.ConsumeBool();
  m.allow_cut = in.ConsumeBool();

  const int balls = in.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < balls; ++i) {
    m.AddBall(in.ConsumeIntegralInRange(-100, 5000), in.ConsumeIntegralInRange(-100, 5000),
              in.ConsumeIntegralInRange(-100, 1100));
  }
  const int strings = in.ConsumeIntegralInRange(0, 80);
  for (int i = 0; i < strings; ++i) {
    // Both ends run one past the indices: for 40 balls, -1 and 40 lie outside 0 to 39. The two
    // ends may also be equal, or repeat an earlier pair.
    m.JoinBalls(in.ConsumeIntegralInRange(-1, balls), in.ConsumeIntegralInRange(-1, balls));
  }

  // Memory and time stay bounded: at most 64 actions, of which at most 4 stretches (26 steps each).
  int stretches = 0;
  std::optional<tamble::ModelSnapshot> snapshots[2];
  // When the bytes run out in the middle of an action, its remaining draws give the lowest value
  // of their range, and the loop ends after it.
  for (int action = 0; action < 64 && in.remaining_bytes() > 0; ++action) {
    // The size is read anew for each action, since earlier ones may have changed the list.
    const int index = in.ConsumeIntegralInRange(-1, static_cast<int>(m.balls.size()));
    const int x = in.ConsumeIntegralInRange(-200, 5000);
    const int y = in.ConsumeIntegralInRange(-200, 5000);
    switch (in.ConsumeIntegralInRange(0, 19)) {
      case 0:
        m.Step(true);
        m.Draw();
        break;
      case 1:
        m.Step(false);
        m.Draw();
        break;
      case 2: m.AddBall(x, y, in.ConsumeIntegralInRange(-100, 1100)); break;
      case 3:
        m.JoinBalls(index, in.ConsumeIntegralInRange(-1, static_cast<int>(m.balls.size())));
        break;
      case 4: m.SelectStringAt(x, y); break;
      case 5: m.CutSelectedString(); break;
      case 6:
        // The index may be -1 or the list's size, so this direct access needs the check; the calls
        // on the model get it unchecked.
        if (index >= 0 && index < static_cast<int>(m.balls.size())) m.balls[index]->marked = true;
        m.DeleteMarkedBall();
        break;
      case 7:
        // Press, move and release are separate actions, so a release can come without a press, or
        // for another ball.
        m.BallMouseDown(index, static_cast<tamble::MouseButton>(in.ConsumeIntegralInRange(0, 2)),
                        in.ConsumeBool(), x, y);
        break;
      case 8: m.BallMouseMove(index, in.ConsumeBool(), x, y); break;
      case 9:
        m.BallMouseUp(index, static_cast<tamble::MouseButton>(in.ConsumeIntegralInRange(0, 2)),
                      in.ConsumeBool(), x, y);
        break;
      case 10: m.Shake(PickInt(in)); break;
      case 11:
        // Requests past the fourth do nothing and draw no factor.
        if (stretches++ < 4) m.Stretch(PickReal(in));
        break;
      case 12: m.RotateX(PickReal(in)); break;
      case 13: m.RotateY(PickReal(in)); break;
      case 14: m.RotateZ(PickReal(in)); break;
      case 15:
        if (in.ConsumeBool()) {
          m.HoverAt(x, y);
        } else {
          m.HoverOff();
        }
        break;
      case 16: m.is3D = !m.is3D; break;
      case 17: snapshots[in.ConsumeBool()] = m.TakeSnapshot(); break;
      case 18: {
        // A reference, so the changes below stay in the slot: restoring it again starts from the
        // altered snapshot and may drop another ball.
        auto& snapshot = snapshots[in.ConsumeBool()];
        if (!snapshot) break;
        // Now and then a snapshot made elsewhere: a string end that names no ball, a ball gone.
        if (in.ConsumeBool() && !snapshot->strings.empty()) {
          snapshot->strings[0].ball1 = in.ConsumeIntegral<int>();
        }
        if (in.ConsumeBool() && !snapshot->balls.empty()) snapshot->balls.pop_back();
        m.Restore(*snapshot);
        break;
      }
      case 19:
        // The range goes one beyond 0 to kScaleCount - 1 on each side.
        m.scale = static_cast<tamble::Scale>(in.ConsumeIntegralInRange(-1, tamble::kScaleCount));
        m.scale_key = PickInt(in);
        break;
    }
  }
  return 0;
}
