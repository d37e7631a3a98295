// What an edit can change in the model, copied out of it: every ball's place, motion and liveness
// and every string, dead records included, so that putting it back gives every ball and string its
// old index. The undo history keeps two of these per step.
#pragma once

#include <cstddef>
#include <vector>

namespace tamble {

struct ModelSnapshot {
  struct Ball {
    double x, y, z;
    double vx, vy, vz;
    bool alive;
  };
  struct String {
    int ball1, ball2;
    double length;  // as the last step measured it: dragging tears by it
    int channel, note, velocity;
    bool alive;
  };
  std::vector<Ball> balls;      // in list order
  std::vector<String> strings;  // in list order

  // The memory the snapshot holds, in bytes.
  size_t Bytes() const {
    return sizeof(*this) + balls.capacity() * sizeof(Ball) + strings.capacity() * sizeof(String);
  }
  // Whether the strings join the same balls and are alive alike, record for record: an edit that
  // leaves them so has joined and torn nothing.
  bool SameStrings(const ModelSnapshot& other) const;
  // Bit for bit the same: an edit that leaves the snapshot so has changed nothing.
  bool operator==(const ModelSnapshot& other) const;
  bool operator!=(const ModelSnapshot& other) const { return !(*this == other); }
};

}  // namespace tamble
