// Pushes the user gives the whole structure: random shaking, a brief stretch or squeeze of the rest
// length, and kicks toward the structure turned about one of three axes.
#include <cmath>

#include "model/Numeric.h"
#include "model/Random.h"
#include "model/Structure.h"

namespace tamble {

namespace {

constexpr int kStretchMax = 400;  // pixels: the longest rest length a stretch settles at
constexpr int kStretchMin = 200;  // pixels: the shortest one a stretch (factor above 1) uses
constexpr int kSqueezeMin = 10;   // pixels: the shortest one a squeeze (factor 1 or less) uses
constexpr int kSettleSpeed = 50;  // pixels per tick: the speed limit while settling
constexpr int kSettleTicks = 25;  // quiet ticks spent settling at the new rest length

// A random share of the amplitude between -0.49 and +0.5, in steps of 0.01.
double ShakeShare() { return 0.5 - static_cast<double>(SharedRandom().Next() % 100) * 0.01; }

// Kicks every live ball toward its place turned by `angle` in the plane of the coordinates U and V
// (with their velocities and centres), adding the whole displacement to its velocity.
void KickTowardsTurn(BallList& balls, double angle, double Ball::*u_of, double Ball::*vu_of,
                     int u_centre, double Ball::*v_of, double Ball::*vv_of, int v_centre) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (auto& record : balls) {
    Ball& n = *record;
    if (!n.alive) continue;
    const double u = n.*u_of - u_centre;
    const double v = n.*v_of - v_centre;
    const int p = TruncToInt(c * u - s * v);
    const int q = TruncToInt(s * u + c * v);
    n.*vu_of += TruncToInt((static_cast<double>(p) + u_centre) - n.*u_of);
    n.*vv_of += TruncToInt((static_cast<double>(q) + v_centre) - n.*v_of);
  }
}

}  // namespace

void Structure::Shake(int amplitude) {
  for (auto& record : balls) {
    Ball& n = *record;
    if (amplitude == 0) {
      n.vx = 0;
      n.vy = 0;
      n.vz = 0;
      continue;
    }
    n.vx += ShakeShare() * amplitude;
    n.vy += ShakeShare() * amplitude;
    n.vz += ShakeShare() * amplitude;
    // One free move by the new velocity, kept inside the window.
    n.x += n.vx;
    n.y += n.vy;
    n.z += n.vz;
    KeepInWindow(n);
    n.shape->left = TruncToInt(n.x);
    n.shape->top = TruncToInt(n.y);
  }
  Draw();
}

void Structure::Stretch(double factor) {
  const int saved_best_len = best_len;
  const int saved_max_speed = max_speed;
  const double saved_decay = decay;

  best_len = TruncToInt(best_len * factor);
  if (factor > 1) {
    if (best_len > kStretchMax) {
      best_len = kStretchMax;
    } else if (best_len < kStretchMin) {
      best_len = kStretchMin;
    }
  } else if (best_len < kSqueezeMin) {
    best_len = kSqueezeMin;
  }
  // Settle in silence without inertia: each tick moves the balls by that tick's forces alone.
  max_speed = kSettleSpeed;
  decay = 0.0;
  for (int tick = 0; tick < kSettleTicks; ++tick) StepAndDraw(false);

  // Back to the user's parameters: the strings are now far from their rest length and snap back.
  best_len = saved_best_len;
  max_speed = saved_max_speed;
  decay = saved_decay;
  StepAndDraw(true);
}

// The rotations only kick: the step's speed limit and damping then let the structure turn part of
// the way over a few ticks while the springs hold its shape.
void Structure::RotateX(double angle) {
  if (!is3D) return;  // there is no depth to turn into in 2D
  KickTowardsTurn(balls, angle, &Ball::y, &Ball::vy, center_y, &Ball::z, &Ball::vz, center_z);
  StepAndDraw(true);
}

void Structure::RotateY(double angle) {
  if (!is3D) return;
  KickTowardsTurn(balls, angle, &Ball::x, &Ball::vx, center_x, &Ball::z, &Ball::vz, center_z);
  StepAndDraw(true);
}

void Structure::RotateZ(double angle) {
  KickTowardsTurn(balls, angle, &Ball::x, &Ball::vx, center_x, &Ball::y, &Ball::vy, center_y);
  StepAndDraw(true);
}

}  // namespace tamble
