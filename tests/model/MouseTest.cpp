// The balls' mouse handlers: press, drag with tearing and joining, release and the right click.
#include <gtest/gtest.h>

#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::FakeHost;
using testing::Scene;

// Presses ball `index` at (gx, gy) inside its shape, then moves the cursor by (dx, dy).
void Drag(Scene& s, int index, double dx, double dy, bool ctrl = false, int gx = 3, int gy = 4) {
  // The button is not released here, so the ball is still held when Drag returns and a test may go
  // on with further BallMouseMove calls.
  s.model.BallMouseDown(index, MouseButton::Left, ctrl, gx, gy);
  // The cursor is given relative to the shape, as the grab point is: grabbed at 3 and moved by 10
  // it reads 13, and the ball shifts by 13 - 3 = 10. The casts drop any fraction of dx and dy.
  s.model.BallMouseMove(index, ctrl, gx + static_cast<int>(dx), gy + static_cast<int>(dy));
}

TEST(NodeMouse, PressHoldsTheBallAndRemembersTheGrabPoint) {
  Scene s;
  s.model.center_z = 321;
  // A hover is set up first, so that the last check shows the press ended it.
  s.model.HoverAt(0, 0);
  s.model.col_selected = 0x0000EE;
  s.PlaceBall(100, 100, 700);
  // The right button holds the ball as the left one does; the two differ only on release. The
  // press also brings the ball from depth 700 to center_z.
  s.model.BallMouseDown(0, MouseButton::Right, false, 5, 7);
  const Ball& n = *s.model.balls[0];
  EXPECT_TRUE(n.held);
  EXPECT_EQ(n.shape->brush, 0x0000EEu);
  EXPECT_EQ(n.z, 321);
  EXPECT_EQ(s.model.grab_x, 5);
  EXPECT_EQ(s.model.grab_y, 7);
  EXPECT_FALSE(s.model.Hovering());
}

TEST(NodeMouse, DragMovesTheGrabbedPointWithTheCursorAndDraws) {
  Scene s;
  s.model.center_z = 444;
  Ball& n = s.PlaceBall(100.5, 100.25);
  n.vx = 3;
  n.vy = -4;
  const int repaints = s.host.repaints;
  // The position keeps its fraction (100.5 + 10 = 110.5) while the shape sits on the whole pixel
  // below, 110. Press and move together must cost a single repaint.
  Drag(s, 0, 10, 20);
  EXPECT_EQ(n.x, 110.5);
  EXPECT_EQ(n.y, 120.25);
  EXPECT_EQ(n.z, 444);
  EXPECT_EQ(n.shape->left, 110);
  EXPECT_EQ(n.shape->top, 120);
  EXPECT_EQ(n.vx, 3);  // dragging leaves the velocity alone
  EXPECT_EQ(n.vy, -4);
  EXPECT_EQ(s.host.repaints, repaints + 1);
}

// The limits are the window size less the shape's size, 640 - 12 = 628 and 480 - 12 = 468, and
// each axis is clamped by itself: a drag of 1000 to the right would reach 1100 but stops at 628,
// with y still 100.
TEST(NodeMouse, DragKeepsTheBallInsideTheWindow) {
  struct Case {
    double dx, dy, x, y;
  } cases[] = {
      {1000, 0, 628, 100},  // 640 minus the shape's width 12
      {0, 1000, 100, 468}, {-1000, 0, 0, 100}, {0, -1000, 100, 0}, {-1000, 1000, 0, 468},
  };
  for (const Case& c : cases) {
    Scene s(640, 480);
    s.PlaceBall(100, 100);
    Drag(s, 0, c.dx, c.dy);
    EXPECT_EQ(s.model.balls[0]->x, c.x) << c.dx << "," << c.dy;
    EXPECT_EQ(s.model.balls[0]->y, c.y) << c.dx << "," << c.dy;
  }
}

TEST(NodeMouse, MovesOverABallThatIsNotHeldDoNothing) {
  Scene s;
  s.PlaceBall(100, 100);
  const int repaints = s.host.repaints;
  s.model.BallMouseMove(0, false, 50, 50);
  EXPECT_EQ(s.model.balls[0]->x, 100);
  EXPECT_EQ(s.host.repaints, repaints);
}

TEST(NodeMouse, ABallLeftHeldByTheAddCommandJumpsByTheLastGrabPoint) {
  Scene s;
  s.model.grab_x = 4;
  s.model.grab_y = 5;
  Ball& n = s.model.AddBall(200, 200, 500);
  // Held without a press, so no new grab point is stored and the move uses the one set above: 200
  // + 0 - 4 = 196 and 200 + 0 - 5 = 195.
  n.held = true;
  s.model.BallMouseMove(0, false, 0, 0);
  EXPECT_EQ(n.x, 196);
  EXPECT_EQ(n.y, 195);
}

// Half of the rest length 60 is 30, and the comparison is strict. For 29 px the drag is 200 - 29 =
// 171, which puts ball 0 at 271, 29 short of ball 1 at 300, and they join; at exactly 30 they do
// not.
TEST(NodeMouse, DragJoinsABallNearerThanHalfARestLength) {
  struct Case {
    const char* name;
    double distance;  // between the positions after the drag
    bool ctrl, allow_join;
    bool joined;
  } cases[] = {
      {"29 px", 29, false, true, true},
      {"30 px", 30, false, true, false},
      {"29 px with Ctrl", 29, true, true, false},
      {"29 px with joining off", 29, false, false, false},
  };
  for (const Case& c : cases) {
    Scene s;
    s.model.best_len = 60;
    s.model.allow_join = c.allow_join;
    s.PlaceBall(100, 100);
    s.PlaceBall(300, 100);
    Drag(s, 0, 200 - c.distance, 0, c.ctrl);
    ASSERT_EQ(s.model.strings.size(), c.joined ? 1u : 0u) << c.name;
    if (c.joined) {
      EXPECT_EQ(s.model.strings[0]->ball1, 0) << c.name;
      EXPECT_EQ(s.model.strings[0]->ball2, 1) << c.name;
    }
  }
}

// Both scenes keep the default best_len, so their results hold only while half of it is above 20
// and not above 44.7.
TEST(NodeMouse, DragJoinsTheFirstOfTheNearestLiveBallsCountingDepthIn3D) {
  {
    Scene s;
    s.PlaceBall(100, 100);
    s.PlaceBall(200, 80);   // 20 above where ball 0 lands ...
    s.PlaceBall(200, 120);  // ... and 20 below: the first wins
    s.PlaceBall(200, 100);  // nearer, but dead
    s.model.balls[3]->alive = false;
    Drag(s, 0, 100, 0);
    ASSERT_EQ(s.model.strings.size(), 1u);
    EXPECT_EQ(s.model.strings[0]->ball2, 1);
  }
  {
    Scene s;
    s.model.is3D = true;
    s.model.center_z = 500;
    s.PlaceBall(100, 100);
    s.PlaceBall(220, 100, 540);  // 20 away across, 40 in depth: about 44.7
    // The drag puts ball 0 at (200, 100) in the plane center_z = 500, so the distance is the root
    // of 20² + 40² = 2000, too far to join.
    Drag(s, 0, 100, 0);
    EXPECT_TRUE(s.model.strings.empty());
    s.model.is3D = false;  // the same place in 2D is 20 away
    // A move by nothing still runs the search for a ball to join.
    Drag(s, 0, 0, 0);
    EXPECT_EQ(s.model.strings.size(), 1u);
  }
}

// Four rest lengths are 4 * 60 = 240, and only a longer string tears. The drag goes by the stored
// `length`, not by the balls' places: they stay about 299 apart in each case, yet the string
// stored as 240 survives. `length` is therefore set by hand, after joining.
TEST(NodeMouse, DragTearsTheBallsStringsLongerThanFourRestLengths) {
  struct Case {
    const char* name;
    double length;  // as the last step measured it
    bool ctrl, allow_cut;
    bool torn;
  } cases[] = {
      {"241 px", 241, false, true, true},
      {"240 px", 240, false, true, false},
      {"241 px with Ctrl", 241, true, true, false},
      {"241 px with tearing off", 241, false, false, false},
  };
  for (const Case& c : cases) {
    Scene s;
    s.model.best_len = 60;
    s.model.allow_cut = c.allow_cut;
    s.PlaceBall(100, 100);
    s.PlaceBall(400, 100);
    s.PlaceBall(400, 300);
    s.model.JoinBalls(0, 1);
    s.model.JoinBalls(2, 1);  // not at the dragged ball: never torn here
    s.model.strings[0]->length = c.length;
    s.model.strings[1]->length = 1000;
    Drag(s, 0, 1, 1, c.ctrl);
    EXPECT_EQ(s.model.strings[0]->alive, !c.torn) << c.name;
    EXPECT_TRUE(s.model.strings[1]->alive) << c.name;
  }
}

TEST(NodeMouse, TearingAndRejoiningReusesTheRecord) {
  Scene s;
  s.PlaceBall(100, 100);
  s.PlaceBall(400, 100);
  s.model.JoinBalls(0, 1);
  s.model.strings[0]->length = 300;
  Drag(s, 0, 0, 0);
  ASSERT_FALSE(s.model.strings[0]->alive);
  // Ball 0 is still held from the Drag above, so a bare move is enough: 100 + 280 = 380, 20 short
  // of ball 1 at 400. Joining the same pair again revives the dead string in place, which is why
  // the list still has one entry.
  s.model.BallMouseMove(0, false, 3 + 280, 4);  // now 20 from ball 1
  EXPECT_TRUE(s.model.strings[0]->alive);
  EXPECT_EQ(s.model.strings.size(), 1u);
}

TEST(NodeMouse, ReleaseStopsThePlanarMotionAndLetsGo) {
  Scene s;
  s.model.col_ball_brush = 0x112233;
  Ball& n = s.PlaceBall(100, 100);
  s.model.BallMouseDown(0, MouseButton::Left, false, 1, 1);
  // The velocity is set while the ball is held, so the zeros below can only come from the release;
  // the depth part, vz, is left as it was.
  n.vx = 5;
  n.vy = -6;
  n.vz = 7;
  s.model.BallMouseUp(0, MouseButton::Left, false, 1, 1);
  EXPECT_EQ(n.vx, 0);
  EXPECT_EQ(n.vy, 0);
  EXPECT_EQ(n.vz, 7);
  EXPECT_FALSE(n.held);
  EXPECT_FALSE(n.marked);
  EXPECT_EQ(n.shape->brush, 0x112233u);
  EXPECT_TRUE(s.host.popups.empty());

  // From here only the forces move it.
  s.PlaceBall(300, 100);
  // The scene has no gravity or repulsion, so only the stretched string, 200 long, can pull ball 0
  // towards ball 1 at 300.
  s.model.JoinBalls(0, 1);
  s.model.Step(false);
  s.model.Draw();
  EXPECT_GT(n.x, 100);
}

// Ball 0 starts out marked to show that the right click moves the mark instead of adding a second
// one. The popup's place is the shape's centre plus the window's origin: 100.7 with half the
// width, 6, gives 106 without its fraction, and 1000 + 106 = 1106; likewise 2000 + 56 = 2056.
TEST(NodeMouse, RightClickMarksOneBallAndOpensThePopupAtItsCentre) {
  Scene s;
  s.host.origin_x = 1000;
  s.host.origin_y = 2000;
  s.PlaceBall(10, 10).marked = true;
  Ball& n = s.PlaceBall(100.7, 50.2);
  s.model.BallMouseDown(1, MouseButton::Right, false, 2, 2);
  s.model.BallMouseUp(1, MouseButton::Right, false, 2, 2);

  EXPECT_FALSE(s.model.balls[0]->marked);
  EXPECT_TRUE(n.marked);
  ASSERT_EQ(s.host.popups.size(), 1u);
  EXPECT_EQ(s.host.popups[0], std::make_pair(1106, 2056));  // centre (106, 56) on the screen
  EXPECT_FALSE(n.held);

  // The popup's delete command then takes that ball.
  s.model.DeleteMarkedBall();
  EXPECT_FALSE(n.alive);
  EXPECT_TRUE(s.model.balls[0]->alive);
}

// A window whose popup menu runs modally and whose chosen command replaces the whole model.
class ReplacingHost : public FakeHost {
 public:
  void PopupMenuAt(int sx, int sy) override {
    FakeHost::PopupMenuAt(sx, sy);
    // This empties the ball list while BallMouseUp is still running, so BallMouseUp must not use
    // its ball once the popup call has returned.
    model->Clear();
  }
  // Set after construction, because the model's constructor takes the host; it must be set before
  // a popup opens, as PopupMenuAt dereferences it.
  Structure* model = nullptr;
};

TEST(NodeMouse, ReleaseSurvivesAPopupCommandThatReplacesTheModel) {
  ReplacingHost host;
  Structure model(&host);
  host.model = &model;
  model.AddBall(100, 100, 500);
  model.BallMouseDown(0, MouseButton::Right, false, 1, 1);
  model.BallMouseUp(0, MouseButton::Right, false, 1, 1);
  EXPECT_EQ(host.popups.size(), 1u);
  EXPECT_TRUE(model.balls.empty());
}

TEST(NodeMouse, IndicesOutsideTheListAndAMissingWindowAreHarmless) {
  Scene s;
  s.PlaceBall(100, 100);
  // With one ball, the only valid index is 0; these are one below, one past the end and far
  // beyond.
  for (int index : {-1, 1, 1000}) {
    s.model.BallMouseDown(index, MouseButton::Right, false, 1, 1);
    s.model.BallMouseMove(index, false, 50, 50);
    s.model.BallMouseUp(index, MouseButton::Right, false, 1, 1);
  }
  EXPECT_FALSE(s.model.balls[0]->held);
  EXPECT_FALSE(s.model.balls[0]->marked);
  EXPECT_TRUE(s.host.popups.empty());

  // With no window there is nowhere to open a popup, but the release must still mark the ball.
  Structure lonely(nullptr);
  lonely.AddBall(10, 10, 500);
  lonely.BallMouseDown(0, MouseButton::Right, false, 1, 1);
  lonely.BallMouseUp(0, MouseButton::Right, false, 1, 1);
  EXPECT_TRUE(lonely.balls[0]->marked);
}

}  // namespace
}  // namespace tamble
