// Construction, destruction and clearing of the model, and the two small geometric helpers that the
// step, the speed limit and the stacking order share.
#include "model/NodeBond.h"

#include <cmath>

#include "model/Numeric.h"
#include "model/Random.h"

namespace tamble {

NodeBond::NodeBond(ModelHost* owner)
    : form(owner), center_x(ClientWidth() / 2), center_y(ClientHeight() / 2) {}

NodeBond::~NodeBond() { Clear(); }

void NodeBond::Clear() {
  // The selection points into the string list; drop it before the strings go.
  sel_bond = nullptr;
  nodes.clear();  // each record frees its shape with it
  bonds.clear();
}

void NodeBond::UnitVector(double& x, double& y, double& z) {
  const double third = is3D ? z : 0.0;
  const double length = std::sqrt(x * x + y * y + third * third);
  if (std::isinf(length)) {
    // A vector too long for a double: its direction is that of its infinite components (dividing
    // by the infinite length would give NaN).
    auto sign_if_infinite = [](double v) { return std::isinf(v) ? std::copysign(1.0, v) : 0.0; };
    x = sign_if_infinite(x);
    y = sign_if_infinite(y);
    z = sign_if_infinite(third);
    if (std::isnan(x) || std::isnan(y) || std::isnan(z)) x = y = z = 0.0;
  }
  if (std::isinf(length)) {
    const double finite_length = std::sqrt(x * x + y * y + z * z);
    if (finite_length > 0) {
      x /= finite_length;
      y /= finite_length;
      z /= finite_length;
      return;
    }
  } else if (length > 0) {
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

int NodeBond::CompareDepth(const Node& a, const Node& b) { return TruncToInt(a.z - b.z); }

}  // namespace tamble
