// Editing the model: adding balls, joining them with strings, picking and cutting a string,
// deleting a ball, and compacting the lists.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "model/Numeric.h"
#include "model/Structure.h"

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

Ball& Structure::AddBall(int x, int y, int z) {
  auto shape = std::make_unique<BallShape>();
  shape->left = x;
  shape->top = y;
  shape->width = ball_d;
  shape->height = ball_d;
  shape->pen = col_ball_pen;
  shape->brush = col_ball_brush;
  BringToFront(*shape);  // a new control lies above the existing ones

  auto ball = std::make_unique<Ball>();
  ball->x = x;
  ball->y = y;
  ball->z = z;
  ball->shape = std::move(shape);
  ball->shape->Tag = static_cast<int>(balls.size());
  balls.push_back(std::move(ball));
  return *balls.back();
}

void Structure::JoinBalls(int a, int b) {
  const int count = static_cast<int>(balls.size());
  if (a < 0 || a >= count || b < 0 || b >= count) return;
  if (!balls[a]->alive || !balls[b]->alive) return;

  // A cut string between the same two balls is brought back rather than appended anew. Any live
  // string between them means they are joined already: after a save has renumbered the balls, a
  // dead record can carry the same pair as a live one and must not become a second string.
  String* string = nullptr;
  for (auto& record : strings) {
    if ((record->ball1 == a && record->ball2 == b) || (record->ball1 == b && record->ball2 == a)) {
      if (record->alive) return;
      if (!string) string = record.get();
    }
  }
  if (!string) {
    strings.push_back(std::make_unique<String>());
    string = strings.back().get();
  }
  string->ball1 = a;
  string->ball2 = b;
  string->alive = true;
  string->selected = false;
  string->remain = 0;
}

int Structure::SelectStringAt(int px, int py) {
  selected_string = nullptr;
  for (auto& record : strings) record->selected = false;

  // Strings attach at the balls' centres.
  const int half = ball_d / 2;
  for (size_t i = 0; i < strings.size(); ++i) {
    String& b = *strings[i];
    if (!b.alive) continue;
    const Ball& from = *balls[b.ball1];
    const Ball& to = *balls[b.ball2];
    if (!StringUnderClick(TruncToInt(from.x + half), TruncToInt(from.y + half),
                          TruncToInt(to.x + half), TruncToInt(to.y + half), px, py)) {
      continue;
    }
    b.selected = true;
    selected_string = &b;
    return static_cast<int>(i);
  }
  return -1;
}

void Structure::CutSelectedString() {
  if (!selected_string) return;
  // A string cut while it sounds would otherwise leave its note hanging: nothing visits a dead
  // string to switch the note off.
  SilenceString(*selected_string);
  selected_string->alive = false;
  selected_string->selected = false;
  selected_string = nullptr;
}

void Structure::DeleteMarkedBall() {
  for (size_t i = 0; i < balls.size(); ++i) {
    Ball& n = *balls[i];
    if (!n.marked) continue;
    const int index = static_cast<int>(i);
    for (auto& record : strings) {
      String& b = *record;
      if (b.ball1 != index && b.ball2 != index) continue;
      SilenceString(b);  // the strings die with the ball; their notes must not outlive them
      b.alive = false;
    }
    // The record keeps its place so that every other ball keeps its index.
    n.alive = false;
    n.shape->visible = false;
    return;
  }
}

void Structure::Compact() {
  // Each ball moves to an index no greater than its old one, so no string end is renumbered twice.
  size_t i = 0;
  while (i < balls.size()) {
    Ball& n = *balls[i];
    if (!n.alive) {
      balls.erase(balls.begin() + static_cast<std::ptrdiff_t>(i));  // frees its shape with it
      continue;
    }
    const int index = static_cast<int>(i);
    const int old = n.shape->Tag;
    n.shape->Tag = index;
    if (old != index) {
      for (auto& record : strings) {
        String& b = *record;
        if (!b.alive) continue;  // dead strings keep their numbers
        if (b.ball1 == old) b.ball1 = index;
        if (b.ball2 == old) b.ball2 = index;
      }
    }
    ++i;
  }
}

void Structure::KeepInWindow(Ball& n) const {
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
