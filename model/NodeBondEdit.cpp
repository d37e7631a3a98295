// Editing the model: adding balls and joining them with strings.
#include "model/NodeBond.h"

namespace tamble {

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

  // A cut string between the same two balls is brought back rather than appended anew.
  Bond* bond = nullptr;
  for (auto& record : bonds) {
    if ((record->node1 == a && record->node2 == b) || (record->node1 == b && record->node2 == a)) {
      bond = record.get();
      break;
    }
  }
  if (bond && bond->alive) return;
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

}  // namespace tamble
