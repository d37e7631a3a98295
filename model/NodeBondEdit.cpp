// Editing the model: adding balls, joining them with strings, picking and cutting a string, and
// deleting a ball.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "model/NodeBond.h"
#include "model/Numeric.h"

namespace tamble {

namespace {

// Pixels: how far from a string a click may land and still pick it.
constexpr int64_t kHitReach = 6;

// Whether a click at (px, py) picks the string between the ball centres (x1, y1) and (x2, y2).
// Wide integers keep the arithmetic defined even for balls thrown to the ends of the int range.
bool StringUnderClick(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px, int64_t py) {
  // The click must lie inside the string's bounding box, widened by the reach on every side.
  if (px < std::min(x1, x2) - kHitReach || px > std::max(x1, x2) + kHitReach) return false;
  if (py < std::min(y1, y2) - kHitReach || py > std::max(y1, y2) + kHitReach) return false;
  // Nearly horizontal or vertical strings: the distance straight across is enough.
  if (std::llabs(y1 - y2) < kHitReach) return std::llabs(y1 - py) < kHitReach;
  if (std::llabs(x1 - x2) < kHitReach) return std::llabs(x1 - px) < kHitReach;
  // Slanted strings: the vertical offset from the line, or else the horizontal one, which is what
  // catches clicks beside a steep string.
  const double dx = static_cast<double>(x2 - x1);
  const double dy = static_cast<double>(y2 - y1);
  const double ox = static_cast<double>(px - x1);
  const double oy = static_cast<double>(py - y1);
  const double k = dy / dx;
  if (std::fabs(ox * k - oy) < kHitReach) return true;
  return std::fabs(oy * dx / dy - ox) < kHitReach;
}

}  // namespace

Node& NodeBond::AddNode(int x, int y, int z) {
  auto shape = std::make_unique<BallShape>();
  shape->left = x;
  shape->top = y;
  shape->width = ball_d;
  shape->height = ball_d;
  shape->pen = col_ball_pen;
  shape->brush = col_ball_brush;
  BringToFront(*shape);  // a new control lies above the existing ones

  auto node = std::make_unique<Node>();
  node->x = x;
  node->y = y;
  node->z = z;
  node->shape = std::move(shape);
  node->shape->Tag = static_cast<int>(nodes.size());
  nodes.push_back(std::move(node));
  return *nodes.back();
}

void NodeBond::JoinNodes(int a, int b) {
  const int count = static_cast<int>(nodes.size());
  if (a < 0 || a >= count || b < 0 || b >= count) return;
  if (!nodes[a]->alive || !nodes[b]->alive) return;

  // A cut string between the same two balls is brought back rather than appended anew. Any live
  // string between them means they are joined already: after a save has renumbered the balls, a
  // dead record can carry the same pair as a live one and must not become a second string.
  Bond* bond = nullptr;
  for (auto& record : bonds) {
    if ((record->node1 == a && record->node2 == b) || (record->node1 == b && record->node2 == a)) {
      if (record->alive) return;
      if (!bond) bond = record.get();
    }
  }
  if (!bond) {
    bonds.push_back(std::make_unique<Bond>());
    bond = bonds.back().get();
  }
  bond->node1 = a;
  bond->node2 = b;
  bond->alive = true;
  bond->selected = false;
  bond->remain = 0;
}

int NodeBond::HitBond(int px, int py) {
  sel_bond = nullptr;
  for (auto& record : bonds) record->selected = false;

  // Strings attach at the balls' centres.
  const int half = ball_d / 2;
  for (size_t i = 0; i < bonds.size(); ++i) {
    Bond& b = *bonds[i];
    if (!b.alive) continue;
    const Node& from = *nodes[b.node1];
    const Node& to = *nodes[b.node2];
    if (!StringUnderClick(TruncToInt(from.x + half), TruncToInt(from.y + half),
                          TruncToInt(to.x + half), TruncToInt(to.y + half), px, py)) {
      continue;
    }
    b.selected = true;
    sel_bond = &b;
    return static_cast<int>(i);
  }
  return -1;
}

void NodeBond::DelBond() {
  if (!sel_bond) return;
  // A string cut while it sounds would otherwise leave its note hanging: nothing visits a dead
  // string to switch the note off.
  SilenceBond(*sel_bond);
  sel_bond->alive = false;
  sel_bond->selected = false;
  sel_bond = nullptr;
}

void NodeBond::DelNode() {
  for (size_t i = 0; i < nodes.size(); ++i) {
    Node& n = *nodes[i];
    if (!n.marked) continue;
    const int index = static_cast<int>(i);
    for (auto& record : bonds) {
      Bond& b = *record;
      if (b.node1 != index && b.node2 != index) continue;
      SilenceBond(b);  // the strings die with the ball; their notes must not outlive them
      b.alive = false;
    }
    // The record keeps its place so that every other ball keeps its index.
    n.alive = false;
    n.shape->visible = false;
    return;
  }
}

void NodeBond::KeepInWindow(Node& n) const {
  // In doubles: a runaway ball or shape size must not overflow an int.
  const double client_width = ClientWidth();
  const double client_height = ClientHeight();
  if (n.x + n.shape->width > client_width) {
    n.x = client_width - n.shape->width;
  } else if (n.x < 0) {
    n.x = 0;
  }
  if (n.y + n.shape->height > client_height) {
    n.y = client_height - n.shape->height;
  } else if (n.y < 0) {
    n.y = 0;
  }
}

}  // namespace tamble
