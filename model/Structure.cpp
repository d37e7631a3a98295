// Construction, destruction and clearing of the model, and the two small geometric helpers that the
// step, the speed limit and the stacking order share.
#include "model/Structure.h"

#include <algorithm>
#include <cmath>

#include "model/Numeric.h"
#include "model/Random.h"

namespace tamble {

Structure::Structure(ModelHost* owner)
    : host(owner), center_x(ClientWidth() / 2), center_y(ClientHeight() / 2) {}

Structure::~Structure() { Clear(); }

void Structure::Clear() {
  // The selection points into the string list; drop it before the strings go.
  selected_string = nullptr;
  balls.clear();  // each record frees its shape with it
  strings.clear();
}

void Structure::UnitVector(double& x, double& y, double& z) {
  double third = is3D ? z : 0.0;
  double length = std::sqrt(x * x + y * y + third * third);
  if (std::isinf(length)) {
    // Too long for its squares to fit in a double (a runaway velocity): scale it down first so
    // that it keeps its direction; dividing by the infinite length would give 0 or NaN. An
    // infinite component counts as one unit and the finite ones as none.
    const double largest = std::max({std::fabs(x), std::fabs(y), std::fabs(third)});
    auto scaled = [largest](double v) {
      if (!std::isinf(largest)) return v / largest;
      return std::isinf(v) ? std::copysign(1.0, v) : 0.0;
    };
    x = scaled(x);
    y = scaled(y);
    third = scaled(third);
    length = std::sqrt(x * x + y * y + third * third);
  }
  if (length > 0) {
    x /= length;
    y /= length;
    z = third / length;
    return;
  }
  // Two balls on one spot (or a zero velocity) get a random axis so that they can part.
  const uint32_t r = SharedRandom().Next();
  if (is3D) {
    static const double kAxes[6][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                       {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const double* axis = kAxes[r % 6];
    x = axis[0];
    y = axis[1];
    z = axis[2];
  } else {
    static const double kAxes[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const double* axis = kAxes[r % 4];
    x = axis[0];
    y = axis[1];
  }
}

int Structure::CompareDepth(const Ball& a, const Ball& b) { return TruncToInt(a.z - b.z); }

}  // namespace tamble
