/*
 * Advances the model by one step in place. Strings, repulsion, gravity and the hover brake change
 * only velocities; then the motion loop moves, bounces and damps the balls and averages their
 * positions. That average gives the depth shift which placement applies before it sets the shapes
 * that Draw shows. Without `full`, sound and repulsion are left out and the rest still runs.
 */
#include "bench/reference/ReferenceStep.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/Numeric.h"
#include "model/Structure.h"

namespace tamble {

void ReferenceStep(Structure& m, bool full) {
  const int cw = m.host ? m.host->ClientWidth() : 0;
  const int ch = m.host ? m.host->ClientHeight() : 0;

  // Springs
  for (auto& record : m.strings) {
    String& b = *record;
    if (!b.alive) continue;
    Ball& a = *m.balls[b.ball1];
    Ball& c = *m.balls[b.ball2];
    double dx = c.x - a.x, dy = c.y - a.y, dz = m.is3D ? c.z - a.z : 0.0;
    b.length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Positive when the string is too short, driving its ends apart: best_len 100, length 80 and
    // hardness 1 give 1 for each end, in opposite directions.
    const double f = (m.best_len - b.length) * 0.05 * m.hardness;
    m.UnitVector(dx, dy, dz);
    c.vx += f * dx;
    c.vy += f * dy;
    a.vx -= f * dx;
    a.vy -= f * dy;
    if (m.is3D) {
      c.vz += f * dz;
      a.vz -= f * dz;
    }
  }

  // Sound
  if (full) m.SoundStage();

  // Repulsion: every ordered pair
  if (full) {
    for (auto& ri : m.balls) {
      Ball& i = *ri;
      if (!i.alive) continue;
      double sx = 0, sy = 0, sz = 0;
      for (auto& rj : m.balls) {
        const Ball& j = *rj;
        if (&j == &i || !j.alive) continue;
        double dx = j.x - i.x, dy = j.y - i.y, dz = m.is3D ? j.z - i.z : 0.0;
        // Taken before UnitVector overwrites the difference. The push falls with the squared
        // distance: q is 1 at distance 100 and 4 at 200, a quarter of the push. Coincident balls
        // give 0 and add nothing.
        const double q = (dx * dx + dy * dy + dz * dz) * 0.0001;
        m.UnitVector(dx, dy, dz);
        if (q > 0) {
          sx += dx / q;
          sy += dy / q;
          if (m.is3D) sz += dz / q;
        }
      }
      i.vx -= sx * m.repel;
      i.vy -= sy * m.repel;
      if (m.is3D) {
        i.vz -= sz * m.repel;
      } else {
        i.vz = 0;
      }
    }
  }

  // Gravity
  for (auto& record : m.balls) record->vy += m.gravity;

  // Hover brake
  if (m.Hovering()) {
    Ball* nearest = nullptr;
    // Only a ball nearer than 50 in x and y is braked; of equally near ones the first in the list
    // wins.
    double best = 50;
    for (auto& record : m.balls) {
      if (!record->alive) continue;
      const double dx = record->x - m.HoverX(), dy = record->y - m.HoverY();
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < best) {
        best = d;
        nearest = record.get();
      }
    }
    if (nearest) {
      nearest->vx *= 0.2;
      nearest->vy *= 0.2;
    }
  }

  // Motion, walls, damping
  int sum_x = 0, sum_y = 0, sum_z = 0, count = 0;
  for (auto& record : m.balls) {
    Ball& n = *record;
    if (!n.alive) continue;
    if (n.held) {
      n.z = m.is3D ? m.center_z : kMiddleDepth;
    } else {
      // Negated so that a NaN speed enters the branch too. With max_speed 10, (30, 40, 0) becomes
      // (6, 8, 0).
      if (!(std::sqrt(n.vx * n.vx + n.vy * n.vy + n.vz * n.vz) <= m.max_speed)) {
        m.UnitVector(n.vx, n.vy, n.vz);
        n.vx *= m.max_speed;
        n.vy *= m.max_speed;
        if (m.is3D) n.vz *= m.max_speed;
      }
      n.x += n.vx;
      n.y += n.vy;
      n.z = m.is3D ? n.z + n.vz : kMiddleDepth;
      // The size is the one set by the previous placement, as this step's comes later.
      const int w = n.shape->width, h = n.shape->height;
      if (n.x + w > cw) {
        n.x = cw - w;
        n.vx = -n.vx;
      } else if (n.x < 0) {
        n.x = 0;
        n.vx = -n.vx;
      }
      if (n.y + h > ch) {
        n.y = ch - h;
        n.vy = -n.vy;
      } else if (n.y < 0) {
        n.y = 0;
        n.vy = -n.vy;
      }
      if (m.is3D) {
        if (n.z + h > kDepthRange) {
          n.z = kDepthRange - h;
          n.vz = -n.vz;
        } else if (n.z < 0) {
          n.z = 0;
          n.vz = -n.vz;
        }
      }
      n.vx *= m.decay;
      n.vy *= m.decay;
      if (m.is3D) n.vz *= m.decay;
    }
    // Cut to a whole number after each ball: two balls at 1.7 sum to 2, so the centre is 1.
    sum_x = TruncToInt(sum_x + n.x);
    sum_y = TruncToInt(sum_y + n.y);
    sum_z = TruncToInt(sum_z + n.z);
    ++count;
  }
  if (count > 0) {
    m.center_x = sum_x / count;
    m.center_y = sum_y / count;
    m.center_z = sum_z / count;
  } else {
    m.center_x = cw / 2;
    m.center_y = ch / 2;
    m.center_z = kMiddleDepth;
  }
  const int shift = m.is3D ? kMiddleDepth - m.center_z : 0;

  // Stacking order, on a copy of the list
  static uint64_t stack_counter = 0;
  std::vector<Ball*> order;
  for (auto& record : m.balls) order.push_back(record.get());
  // NaN depths count as lowest, since comparing them directly would break the ordering the sort
  // requires. Equal depths keep list order.
  std::stable_sort(order.begin(), order.end(), [](const Ball* a, const Ball* b) {
    return (std::isnan(a->z) ? -INFINITY : a->z) < (std::isnan(b->z) ? -INFINITY : b->z);
  });
  for (Ball* n : order) {
    if (n->alive) n->shape->stack_order = ++stack_counter;
  }

  // Placement
  for (auto& record : m.balls) {
    Ball& n = *record;
    if (!n.alive) continue;
    n.z += shift;
    n.shape->left = TruncToInt(n.x);
    n.shape->top = TruncToInt(n.y);
    // ball_d at the middle depth, growing with z: 500 beyond it, the factor is 1.5, so 20 becomes
    // 30.
    const int size =
        m.is3D ? TruncToInt(((n.z - kMiddleDepth) * 0.5 * 0.002 + 1) * m.ball_d) : m.ball_d;
    n.shape->width = n.shape->height = size;
  }

  m.Draw();
}

}  // namespace tamble
