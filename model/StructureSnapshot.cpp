// Copying the model's balls and strings out, and putting a copy back: the undo history's two halves.
#include <cstring>

#include "model/Numeric.h"
#include "model/Structure.h"

namespace tamble {

namespace {

// Bit for bit, so that NaN equals itself and 0 does not equal -0: "changed nothing" must be exact.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBall(const ModelSnapshot::Ball& a, const ModelSnapshot::Ball& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.vx, b.vx) &&
         SameBits(a.vy, b.vy) && SameBits(a.vz, b.vz) && a.alive == b.alive;
}

bool SameJoin(const ModelSnapshot::String& a, const ModelSnapshot::String& b) {
  return a.ball1 == b.ball1 && a.ball2 == b.ball2 && a.alive == b.alive;
}

bool SameString(const ModelSnapshot::String& a, const ModelSnapshot::String& b) {
  return SameJoin(a, b) && SameBits(a.length, b.length) && a.channel == b.channel &&
         a.note == b.note && a.velocity == b.velocity;
}

template <typename T, typename Same>
bool SameLists(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!same(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

bool Structure::JoinsLiveBalls(int a, int b) const {
  const int count = static_cast<int>(balls.size());
  return a >= 0 && a < count && b >= 0 && b < count && balls[a]->alive && balls[b]->alive;
}

bool ModelSnapshot::SameStrings(const ModelSnapshot& other) const {
  return SameLists(strings, other.strings, SameJoin);
}

bool ModelSnapshot::operator==(const ModelSnapshot& other) const {
  return SameLists(balls, other.balls, SameBall) && SameLists(strings, other.strings, SameString);
}

ModelSnapshot Structure::TakeSnapshot() const {
  ModelSnapshot snapshot;
  snapshot.balls.reserve(balls.size());
  for (const auto& record : balls) {
    const Ball& n = *record;
    snapshot.balls.push_back({n.x, n.y, n.z, n.vx, n.vy, n.vz, n.alive});
  }
  snapshot.strings.reserve(strings.size());
  for (const auto& record : strings) {
    const String& b = *record;
    snapshot.strings.push_back(
        {b.ball1, b.ball2, b.length, b.channel, b.note, b.velocity, b.alive});
  }
  return snapshot;
}

void Structure::Restore(const ModelSnapshot& snapshot) {
  // The strings that sound now may be about to go: each ends its note first, once.
  for (auto& record : strings) SilenceString(*record);
  // The selection points into the string list, which is about to change.
  selected_string = nullptr;

  // Records are reused where the lists overlap; a list that was longer loses its tail.
  balls.resize(snapshot.balls.size());
  for (size_t i = 0; i < snapshot.balls.size(); ++i) {
    auto& record = balls[i];
    if (!record) {
      record = std::make_unique<Ball>();
      record->shape = std::make_unique<BallShape>();
    }
    const ModelSnapshot::Ball& ball = snapshot.balls[i];
    Ball& n = *record;
    n.x = ball.x;
    n.y = ball.y;
    n.z = ball.z;
    n.vx = ball.vx;
    n.vy = ball.vy;
    n.vz = ball.vz;
    n.alive = ball.alive;
    // No mouse holds a ball that comes back, and no ball stays picked for the delete command.
    n.held = false;
    n.marked = false;
    BallShape& shape = *n.shape;
    shape.Tag = static_cast<int>(i);
    shape.visible = n.alive;
    shape.pen = col_ball_pen;
    shape.brush = col_ball_brush;
    shape.left = TruncToInt(n.x);
    shape.top = TruncToInt(n.y);
    shape.width = shape.height = BallSize(n.z);
  }

  strings.resize(snapshot.strings.size());
  for (size_t i = 0; i < snapshot.strings.size(); ++i) {
    auto& record = strings[i];
    if (!record) record = std::make_unique<String>();
    const ModelSnapshot::String& string = snapshot.strings[i];
    String& b = *record;
    b.ball1 = string.ball1;
    b.ball2 = string.ball2;
    b.length = string.length;
    b.channel = string.channel;
    b.note = string.note;
    b.velocity = string.velocity;
    // A live string joins two live balls, whatever a snapshot made elsewhere says.
    b.alive = string.alive && JoinsLiveBalls(b.ball1, b.ball2);
    b.selected = false;
    b.remain = 0;  // every note was ended above
  }

  // The stacking order follows the depths, as a step would leave it.
  RestackStage();
  Draw();
}

}  // namespace tamble
