// The balls' own mouse handlers: press, drag (which tears over-stretched strings and joins the ball
// to one it comes close to) and release (which, for the right button, opens the popup menu).
#include <cmath>

#include "model/Numeric.h"
#include "model/Structure.h"

namespace tamble {

namespace {

constexpr double kTearRatio =
    4.0;  // a dragged ball tears strings longer than this many rest lengths
constexpr double kJoinRatio = 0.5;   // and joins a ball nearer than this many rest lengths
constexpr double kFarAway = 9999.0;  // pixels: the starting best distance of the join search

}  // namespace

void Structure::BallMouseDown(int index, MouseButton /*button*/, bool /*ctrl*/, int x, int y) {
  if (index < 0 || index >= static_cast<int>(balls.size())) return;
  Ball& n = *balls[index];
  n.held = true;
  n.shape->brush = col_selected;
  n.z = center_z;
  // The grabbed point stays under the cursor while the ball is dragged.
  grab_x = x;
  grab_y = y;
  hover = false;
}

void Structure::BallMouseMove(int index, bool ctrl, int x, int y) {
  if (index < 0 || index >= static_cast<int>(balls.size())) return;
  Ball& n = *balls[index];
  if (!n.held) return;

  // Follow the cursor, keeping the ball inside the window; its velocity is left as it is.
  n.x += static_cast<double>(x) - grab_x;
  n.y += static_cast<double>(y) - grab_y;
  n.z = center_z;
  KeepInWindow(n);

  // Tear the strings this ball over-stretches, by their length at the last step. Ctrl drags freely.
  if (allow_cut && !ctrl) {
    for (auto& record : strings) {
      String& b = *record;
      if (!b.alive || (b.ball1 != index && b.ball2 != index)) continue;
      if (b.length / best_len > kTearRatio) {
        SilenceString(b);  // a torn string must not leave its note hanging
        b.alive = false;
      }
    }
  }

  // Join the nearest other live ball when the ball comes close enough to it.
  if (allow_join && !ctrl) {
    int nearest = -1;
    double best = kFarAway;
    for (size_t j = 0; j < balls.size(); ++j) {
      const Ball& other = *balls[j];
      if (static_cast<int>(j) == index || !other.alive) continue;
      const double dx = other.x - n.x;
      const double dy = other.y - n.y;
      const double dz = is3D ? other.z - n.z : 0.0;
      const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (distance < best) {  // strictly: the first of equally near balls wins
        best = distance;
        nearest = static_cast<int>(j);
      }
    }
    if (nearest >= 0 && best / best_len < kJoinRatio) JoinBalls(index, nearest);
  }

  n.shape->left = TruncToInt(n.x);
  n.shape->top = TruncToInt(n.y);
  Draw();
}

void Structure::BallMouseUp(int index, MouseButton button, bool /*ctrl*/, int /*x*/, int /*y*/) {
  if (index < 0 || index >= static_cast<int>(balls.size())) return;
  Ball& n = *balls[index];
  // A released ball must not fly off with what the forces gave it while it was held.
  n.vx = 0;
  n.vy = 0;

  if (button == MouseButton::Right) {
    for (auto& record : balls) record->marked = false;
    n.marked = true;
    if (host) {
      const int half = ball_d / 2;
      int screen_x = 0;
      int screen_y = 0;
      host->ClientToScreen(TruncToInt(n.x + half), TruncToInt(n.y + half), &screen_x, &screen_y);
      Ball* const pressed = &n;
      host->PopupMenuAt(screen_x, screen_y);
      // The window may run the menu modally, and a command chosen in it may have replaced the
      // whole model; release the ball only if it is still the one at this index.
      if (index >= static_cast<int>(balls.size()) || balls[index].get() != pressed) return;
    }
  }

  n.held = false;
  n.shape->brush = col_ball_brush;
}

}  // namespace tamble
