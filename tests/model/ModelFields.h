// The model's balls and strings as plain values, read straight off the records, for tests that
// compare the model before and after an edit, an undo and a redo.
#pragma once

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/Structure.h"

namespace tamble::testing {

struct ModelFields {
  // x, y, z, vx, vy, vz, alive
  std::vector<std::tuple<double, double, double, double, double, double, bool>> balls;
  // ball1, ball2, alive
  std::vector<std::tuple<int, int, bool>> strings;

  bool operator==(const ModelFields& o) const { return balls == o.balls && strings == o.strings; }
  bool operator!=(const ModelFields& o) const { return !(*this == o); }

  // Where this differs first from `o`, for a failure message; empty when it does not.
  std::string FirstDifference(const ModelFields& o) const {
    std::ostringstream text;
    if (balls.size() != o.balls.size()) {
      text << balls.size() << " balls instead of " << o.balls.size();
      return text.str();
    }
    for (size_t i = 0; i < balls.size(); ++i) {
      if (balls[i] == o.balls[i]) continue;
      const auto& [x, y, z, vx, vy, vz, alive] = balls[i];
      const auto& [ox, oy, oz, ovx, ovy, ovz, oalive] = o.balls[i];
      text << "ball " << i << ": (" << x << ", " << y << ", " << z << ", v " << vx << ", " << vy
           << ", " << vz << (alive ? "" : ", dead") << ") instead of (" << ox << ", " << oy << ", "
           << oz << ", v " << ovx << ", " << ovy << ", " << ovz << (oalive ? "" : ", dead") << ")";
      return text.str();
    }
    if (strings.size() != o.strings.size()) {
      text << strings.size() << " strings instead of " << o.strings.size();
      return text.str();
    }
    for (size_t i = 0; i < strings.size(); ++i) {
      if (strings[i] == o.strings[i]) continue;
      const auto& [a, b, alive] = strings[i];
      const auto& [oa, ob, oalive] = o.strings[i];
      text << "string " << i << ": " << a << "-" << b << (alive ? "" : " dead") << " instead of "
           << oa << "-" << ob << (oalive ? "" : " dead");
      return text.str();
    }
    return std::string();
  }
};

inline ModelFields FieldsOf(const Structure& m) {
  ModelFields f;
  for (const auto& n : m.balls) {
    f.balls.emplace_back(n->x, n->y, n->z, n->vx, n->vy, n->vz, n->alive);
  }
  for (const auto& b : m.strings) f.strings.emplace_back(b->ball1, b->ball2, b->alive);
  return f;
}

}  // namespace tamble::testing
