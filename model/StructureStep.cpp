// One tick of the simulation: forces into velocities, sound, motion, walls, depth and placement.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/Numeric.h"
#include "model/Random.h"
#include "model/Repulsion.h"
#include "model/Structure.h"

namespace tamble {

namespace {

constexpr double kSpringRate = 0.05;  // velocity change per pixel of stretch, per tick
constexpr double kHoverReach = 50.0;  // pixels: the hover brake acts strictly inside this
constexpr double kHoverBrake = 0.2;   // velocity kept by the ball under the cursor

// Keeps one coordinate of a ball of `size` between 0 and `limit`, reversing its velocity at a wall.
// In doubles: a runaway ball or shape size must not overflow an int.
void BounceBetweenWalls(double& position, double& velocity, int size, int limit) {
  if (position + size > limit) {
    position = static_cast<double>(limit) - size;
    velocity = -velocity;
  } else if (position < 0) {
    position = 0;
    velocity = -velocity;
  }
}

// A ball's depth as a key whose order as an unsigned number is the order of the depths, NaN
// counted as minus infinity and -0 as 0 (which compare equal as doubles).
uint64_t DepthKey(double z) {
  if (std::isnan(z)) z = -INFINITY;
  if (z == 0) z = 0.0;
  uint64_t bits = 0;
  std::memcpy(&bits, &z, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

// Sorts `order`, a permutation of distinct entries, by insertion when that takes at most
// `budget` moves; false otherwise, leaving it a permutation of the same entries, partly sorted.
template <typename T>
bool SortNearlySorted(std::vector<T>& order, size_t budget) {
  size_t moves = 0;
  for (size_t k = 1; k < order.size(); ++k) {
    if (!(order[k] < order[k - 1])) continue;
    const T item = order[k];
    size_t m = k;
    do {
      order[m] = order[m - 1];
      --m;
    } while (m > 0 && item < order[m - 1] && ++moves <= budget);
    order[m] = item;
    if (moves > budget) return false;
  }
  return true;
}

// Sorts `order` by key, stably, a byte at a time (least significant first), in time linear in its
// length; `scratch` is the second buffer. A byte that all keys share costs no pass.
void RadixSortByKey(std::vector<std::pair<uint64_t, size_t>>& order,
                    std::vector<std::pair<uint64_t, size_t>>& scratch) {
  if (order.size() < 2) return;
  size_t counts[8][256] = {};
  for (const auto& entry : order) {
    for (int b = 0; b < 8; ++b) ++counts[b][(entry.first >> (8 * b)) & 0xFF];
  }
  scratch.resize(order.size());
  for (int b = 0; b < 8; ++b) {
    size_t* count = counts[b];
    if (count[(order[0].first >> (8 * b)) & 0xFF] == order.size()) continue;
    size_t start = 0;
    for (size_t& c : counts[b]) {
      const size_t here = c;
      c = start;
      start += here;
    }
    for (const auto& entry : order) scratch[count[(entry.first >> (8 * b)) & 0xFF]++] = entry;
    order.swap(scratch);
  }
}

}  // namespace

void Structure::Step(bool full) {
  const int client_width = ClientWidth();
  const int client_height = ClientHeight();

  // Springs
  SpringStage();
  // Sound
  if (full) SoundStage();
  // Repulsion
  if (full) RepulsionStage();
  // Gravity
  GravityStage();
  // Hover brake
  if (hover) HoverBrakeStage();
  // Motion, walls and damping, summing the positions for the centre
  const PositionSums sums = MotionStage(client_width, client_height);
  // Centre
  CentreStage(sums, client_width, client_height);
  // Depth shift
  const int shift = DepthShiftStage();
  // Stacking order
  RestackStage();
  // Placement
  PlacementStage(shift);
}

void Structure::SpringStage() {
  for (auto& record : strings) {
    String& b = *record;
    if (!b.alive) continue;
    Ball& from = *balls[b.ball1];
    Ball& to = *balls[b.ball2];
    double dx = to.x - from.x;
    double dy = to.y - from.y;
    double dz = is3D ? to.z - from.z : 0.0;
    b.length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Longer than the rest length gives a negative force that pulls the balls together.
    const double force = (best_len - b.length) * kSpringRate * hardness;
    if (b.length > 0 && !std::isinf(b.length)) {
      // What UnitVector does with this very length, without working it out again.
      dx /= b.length;
      dy /= b.length;
      dz /= b.length;
    } else {
      UnitVector(dx, dy, dz);
    }
    to.vx += force * dx;
    to.vy += force * dy;
    from.vx -= force * dx;
    from.vy -= force * dy;
    if (is3D) {
      to.vz += force * dz;
      from.vz -= force * dz;
    }
  }
}

void Structure::RepulsionStage() {
  // The live balls' positions go into flat arrays for the quadratic loop, which visits each pair
  // once; the sums come back in list order.
  live_.clear();
  for (auto& record : balls) {
    if (record->alive) live_.push_back(record.get());
  }
  const size_t n = live_.size();
  for (std::vector<double>* a : {&px_, &py_, &pz_, &sx_, &sy_, &sz_}) a->resize(n);
  for (size_t k = 0; k < n; ++k) {
    px_[k] = live_[k]->x;
    py_[k] = live_[k]->y;
    pz_[k] = live_[k]->z;
  }
  HelperThread* helper = helper_ && helper_choice_.TakeHelper(n) ? helper_ : nullptr;
  const auto start = std::chrono::steady_clock::now();
  const uint64_t undefined = repulsion_.Sum(n, px_.data(), py_.data(), pz_.data(), is3D, sx_.data(),
                                            sy_.data(), sz_.data(), helper);
  if (helper_) helper_choice_.Took(n, helper != nullptr, std::chrono::steady_clock::now() - start);
  for (size_t k = 0; k < n; ++k) {
    Ball& ball = *live_[k];
    ball.vx -= sx_[k] * repel;
    ball.vy -= sy_[k] * repel;
    if (is3D) {
      ball.vz -= sz_[k] * repel;
    } else {
      ball.vz = 0;
    }
  }
  // Two balls on one spot have no direction: each ordered pair of them draws a random axis that
  // adds nothing. The draws are kept so that the random sequence, and with it the note choice,
  // stays the same whatever way the sums are computed.
  RandomSource& random = SharedRandom();
  for (uint64_t k = 0; k < undefined; ++k) random.Next();
}

void Structure::GravityStage() {
  for (auto& record : balls) record->vy += gravity;
}

void Structure::HoverAt(int x, int y) {
  hover = true;
  mouse_x = x;
  mouse_y = y;
}

void Structure::HoverBrakeStage() {
  Ball* nearest = nullptr;
  double best = kHoverReach;
  for (auto& record : balls) {
    Ball& n = *record;
    if (!n.alive) continue;
    const double dx = n.x - mouse_x;
    const double dy = n.y - mouse_y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < best) {  // strictly: the first of equally near balls wins
      best = distance;
      nearest = &n;
    }
  }
  if (nearest) {
    nearest->vx *= kHoverBrake;
    nearest->vy *= kHoverBrake;
  }
}

Structure::PositionSums Structure::MotionStage(int client_width, int client_height) {
  PositionSums sums;
  for (auto& record : balls) {
    Ball& n = *record;
    if (!n.alive) continue;
    if (n.held) {
      // The mouse moves a held ball; only its depth is pinned.
      n.z = is3D ? center_z : kMiddleDepth;
    } else {
      LimitSpeed(n);
      MoveBall(n);
      BounceOffWalls(n, client_width, client_height);
      Damp(n);
    }
    // The running sums are truncated after each addition.
    sums.x = TruncToInt(sums.x + n.x);
    sums.y = TruncToInt(sums.y + n.y);
    sums.z = TruncToInt(sums.z + n.z);
    ++sums.count;
  }
  return sums;
}

void Structure::LimitSpeed(Ball& n) {
  // A velocity that is no number at all (forces that overflowed and met) is limited too: it gets a
  // random direction instead of carrying the ball off to NaN.
  const double speed = std::sqrt(n.vx * n.vx + n.vy * n.vy + n.vz * n.vz);
  if (speed <= max_speed) return;
  UnitVector(n.vx, n.vy, n.vz);
  n.vx *= max_speed;
  n.vy *= max_speed;
  if (is3D) n.vz *= max_speed;
}

void Structure::MoveBall(Ball& n) {
  n.x += n.vx;
  n.y += n.vy;
  n.z = is3D ? n.z + n.vz : kMiddleDepth;
}

void Structure::BounceOffWalls(Ball& n, int client_width, int client_height) const {
  // The shape's size from the previous tick; the depth range is walled by the height too.
  const int w = n.shape->width;
  const int h = n.shape->height;
  BounceBetweenWalls(n.x, n.vx, w, client_width);
  BounceBetweenWalls(n.y, n.vy, h, client_height);
  if (is3D) BounceBetweenWalls(n.z, n.vz, h, kDepthRange);
}

void Structure::Damp(Ball& n) const {
  n.vx *= decay;
  n.vy *= decay;
  if (is3D) n.vz *= decay;
}

void Structure::CentreStage(const PositionSums& sums, int client_width, int client_height) {
  if (sums.count > 0) {
    center_x = sums.x / sums.count;
    center_y = sums.y / sums.count;
    center_z = sums.z / sums.count;
  } else {
    center_x = client_width / 2;
    center_y = client_height / 2;
    center_z = kMiddleDepth;
  }
}

int Structure::DepthShiftStage() const {
  // Recentres the depths on the middle; center_z keeps the value measured before the shift.
  return is3D ? kMiddleDepth - center_z : 0;
}

void Structure::RestackStage() {
  // Ascending depth, the deepest on top; equal depths keep their list order. Sorting on the exact
  // depth (NaN first) keeps the comparison a strict weak order, which the truncated CompareDepth
  // is not; it agrees with CompareDepth on every pair that CompareDepth tells apart. The list
  // index breaks ties, so there is one order, whichever way it is found.
  // Balls move little in a tick, so the last tick's order is nearly right and an insertion sort
  // puts it right in about one pass. When it is far from right (a rotation, a shake, another
  // model), a radix sort of the list does it in a few passes: linear either way.
  const size_t count = balls.size();
  bool sorted = false;
  if (depth_order_.size() == count) {
    for (auto& [key, index] : depth_order_) key = DepthKey(balls[index]->z);
    sorted = SortNearlySorted(depth_order_, count);
  }
  if (!sorted) {
    depth_order_.resize(count);
    for (size_t i = 0; i < count; ++i) depth_order_[i] = {DepthKey(balls[i]->z), i};
    RadixSortByKey(depth_order_, depth_scratch_);
  }
  for (const auto& [key, index] : depth_order_) {
    Ball& n = *balls[index];
    if (n.alive) BringToFront(*n.shape);
  }
}

void Structure::PlacementStage(int shift) {
  for (auto& record : balls) {
    Ball& n = *record;
    if (!n.alive) continue;
    n.z += shift;
    BallShape& shape = *n.shape;
    shape.left = TruncToInt(n.x);
    shape.top = TruncToInt(n.y);
    const int size = BallSize(n.z);
    shape.width = size;
    shape.height = size;
  }
}

int Structure::BallSize(double z) const {
  // In 3D the size follows depth: half at 0, one and a half times at kDepthRange.
  return is3D ? TruncToInt(((z - kMiddleDepth) * 0.5 * 0.002 + 1) * ball_d) : ball_d;
}

}  // namespace tamble
