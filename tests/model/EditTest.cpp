// Picking and cutting strings, deleting balls, and what joining does with cut strings.
#include <gtest/gtest.h>

#include "model/Structure.h"
#include "tests/model/ModelTestSupport.h"

namespace tamble {
namespace {

using testing::Scene;

// A string whose ends (the balls' centres, with ball_d 12) lie at the two given points.
void StringBetweenCentres(Scene& s, int x1, int y1, int x2, int y2) {
  // The size before placing is the index the first new ball will get, so the helper also works
  // when the scene already holds balls.
  const int a = static_cast<int>(s.model.balls.size());
  // PlaceBall takes a ball's corner, so half of the diameter 12 is taken off: a centre at 100
  // needs a corner at 94.
  s.PlaceBall(x1 - 6, y1 - 6);
  s.PlaceBall(x2 - 6, y2 - 6);
  s.model.JoinBalls(a, a + 1);
}

TEST(SelectStringAt, PicksAStringWithinFivePixels) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;  // string ends
    // For the slanted strings the distance is counted from the line at the click's own row or
    // column: the steep one passes x 110 at y 200, so 105 and 115 are 5 away and 116 is 6.
    int px, py;          // click
    bool hit;
  } cases[] = {
      {"horizontal, 5 below the middle", 100, 100, 200, 100, 150, 105, true},
      {"horizontal, 6 below the middle", 100, 100, 200, 100, 150, 106, false},
      {"horizontal, 5 above the middle", 100, 100, 200, 100, 150, 95, true},
      {"horizontal, 6 above the middle", 100, 100, 200, 100, 150, 94, false},
      {"vertical, 5 right of the middle", 100, 100, 100, 200, 105, 150, true},
      {"vertical, 6 right of the middle", 100, 100, 100, 200, 106, 150, false},
      {"steep, 5 right of the middle", 100, 100, 120, 300, 115, 200, true},
      {"steep, 5 left of the middle", 100, 100, 120, 300, 105, 200, true},
      {"steep, 6 right of the middle", 100, 100, 120, 300, 116, 200, false},
      {"shallow, 5 below the middle", 100, 100, 300, 120, 200, 115, true},
      {"shallow, 6 below the middle", 100, 100, 300, 120, 200, 116, false},
      {"diagonal, on the line", 100, 100, 200, 200, 150, 150, true},
      {"horizontal, 6 beyond the end on its line", 100, 100, 200, 100, 206, 100, true},
      {"horizontal, 7 beyond the end on its line", 100, 100, 200, 100, 207, 100, false},
      {"diagonal, beyond the end on its extension", 100, 100, 200, 200, 210, 210, false},
      {"diagonal, before the start on its extension", 100, 100, 200, 200, 90, 90, false},
  };
  // Each case gets its own scene, so the string under test has index 0 and no selection carries
  // over from the case before.
  for (const Case& c : cases) {
    Scene s;
    StringBetweenCentres(s, c.x1, c.y1, c.x2, c.y2);
    const int picked = s.model.SelectStringAt(c.px, c.py);
    // A miss returns -1. The returned index, the string's own flag and the model's pointer must
    // all tell the same story.
    EXPECT_EQ(picked, c.hit ? 0 : -1) << c.name;
    EXPECT_EQ(s.model.strings[0]->selected, c.hit) << c.name;
    EXPECT_EQ(s.model.selected_string, c.hit ? s.model.strings[0].get() : nullptr) << c.name;
  }
}

TEST(SelectStringAt, TakesTheFirstLiveStringUnderTheClickAndDropsTheOldSelection) {
  Scene s;
  StringBetweenCentres(s, 100, 100, 200, 100);  // string 0, cut below
  StringBetweenCentres(s, 100, 102, 200, 102);  // string 1
  StringBetweenCentres(s, 100, 104, 200, 104);  // string 2
  StringBetweenCentres(s, 400, 400, 500, 400);  // string 3, far away
  // The click at y 102 below is within reach of strings 0, 1 and 2, at distances 2, 0 and 2. With
  // string 0 dead, the search has to pass over it and stop at string 1.
  s.model.strings[0]->alive = false;

  // Selecting the far string first gives the next click an old selection to drop.
  EXPECT_EQ(s.model.SelectStringAt(450, 400), 3);
  EXPECT_EQ(s.model.SelectStringAt(150, 102), 1);
  EXPECT_FALSE(s.model.strings[3]->selected);
  EXPECT_TRUE(s.model.strings[1]->selected);
  EXPECT_FALSE(s.model.strings[2]->selected);
  EXPECT_EQ(s.model.selected_string, s.model.strings[1].get());

  // A click on nothing leaves nothing selected.
  EXPECT_EQ(s.model.SelectStringAt(10, 10), -1);
  EXPECT_EQ(s.model.selected_string, nullptr);
  for (const auto& b : s.model.strings) EXPECT_FALSE(b->selected);
}

TEST(SelectStringAt, UsesTheBallCentresFromTheDiameter) {
  Scene s;
  // With the usual diameter of 12 the string would run at y 106 and a click at 115 would be 9
  // away, so the hit below depends on this value.
  s.model.ball_d = 21;  // half is 10
  s.PlaceBall(100.9, 100);
  s.PlaceBall(200, 100);
  s.model.JoinBalls(0, 1);
  // The string runs at y 110; 115 is 5 below, 116 six.
  EXPECT_EQ(s.model.SelectStringAt(150, 115), 0);
  EXPECT_EQ(s.model.SelectStringAt(150, 116), -1);
}

TEST(CutSelectedString, CutsTheSelectedStringAndKeepsItsRecord) {
  Scene s;
  StringBetweenCentres(s, 100, 100, 200, 100);
  StringBetweenCentres(s, 100, 300, 200, 300);
  // Asserted, because a cut without a selection does nothing and the checks below would then mean
  // little.
  ASSERT_EQ(s.model.SelectStringAt(150, 300), 1);

  s.model.CutSelectedString();
  EXPECT_FALSE(s.model.strings[1]->alive);
  EXPECT_FALSE(s.model.strings[1]->selected);
  EXPECT_EQ(s.model.selected_string, nullptr);
  EXPECT_TRUE(s.model.strings[0]->alive);
  // A cut only clears the alive flag; the record stays in the list, so the indices of other
  // strings do not shift.
  EXPECT_EQ(s.model.strings.size(), 2u);

  s.model.CutSelectedString();  // nothing selected: nothing happens
  EXPECT_TRUE(s.model.strings[0]->alive);
}

TEST(CutSelectedString, JoiningTheCutPairAgainReusesTheRecord) {
  Scene s;
  StringBetweenCentres(s, 100, 100, 200, 100);
  StringBetweenCentres(s, 100, 300, 200, 300);
  ASSERT_EQ(s.model.SelectStringAt(150, 100), 0);
  s.model.CutSelectedString();
  // The ends are given in reverse order on purpose: 1-0 must find the record made as 0-1, revive
  // it and append nothing.
  s.model.JoinBalls(1, 0);
  EXPECT_EQ(s.model.strings.size(), 2u);
  EXPECT_TRUE(s.model.strings[0]->alive);
}

TEST(DeleteMarkedBall, KillsTheMarkedBallAndItsStringsAndKeepsEveryIndex) {
  Scene s;
  for (int i = 0; i < 5; ++i) s.PlaceBall(100 + 50 * i, 100);
  // String i joins balls i and i + 1, which makes a chain of five balls and four strings.
  for (int i = 0; i < 4; ++i) s.model.JoinBalls(i, i + 1);
  s.model.balls[2]->marked = true;
  s.model.balls[4]->marked = true;  // only the first marked ball goes

  s.model.DeleteMarkedBall();

  ASSERT_EQ(s.model.balls.size(), 5u);
  const Ball& dead = *s.model.balls[2];
  EXPECT_FALSE(dead.alive);
  EXPECT_FALSE(dead.shape->visible);
  // The mark outlives the ball, so a set mark alone does not mean that a ball is alive.
  EXPECT_TRUE(dead.marked);
  for (int i : {0, 1, 3, 4}) {
    EXPECT_TRUE(s.model.balls[i]->alive) << i;
    // The shape's Tag holds its ball's index, which must still match after a deletion.
    EXPECT_EQ(s.model.balls[i]->shape->Tag, i);
  }
  // Ball 2 is an end of strings 1 and 2, so exactly those two die with it.
  const bool alive_after[] = {true, false, false, true};  // 0-1, 1-2, 2-3, 3-4
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.model.strings[i]->alive, alive_after[i]) << i;

  // Ball 4 still answers to its index.
  s.model.JoinBalls(4, 0);
  // No record for the pair 4-0 exists yet, so this join appends a fifth.
  EXPECT_EQ(s.model.strings.size(), 5u);
  s.model.JoinBalls(2, 0);  // a dead ball joins nothing
  EXPECT_EQ(s.model.strings.size(), 5u);
}

TEST(DeleteMarkedBall, WithoutAMarkedBallDoesNothing) {
  Scene s;
  testing::TwoBallsOneString(s, 100);
  s.model.DeleteMarkedBall();
  EXPECT_TRUE(s.model.balls[0]->alive);
  EXPECT_TRUE(s.model.balls[1]->alive);
  EXPECT_TRUE(s.model.strings[0]->alive);
}

TEST(JoinBalls, ADeadRecordWithTheNumbersOfALiveStringIsNotRevived) {
  // Renumbering on save can leave a cut string carrying the same pair as a live one.
  Scene s;
  for (int i = 0; i < 3; ++i) s.PlaceBall(100 * i, 0);
  s.model.JoinBalls(0, 1);
  s.model.JoinBalls(1, 2);
  s.model.strings[0]->alive = false;
  // Now the dead string 0 and the live string 1 both carry the pair 0-1, with the dead one first
  // in the list.
  s.model.strings[1]->ball1 = 0;  // as a save that dropped a ball would leave it
  s.model.strings[1]->ball2 = 1;

  s.model.JoinBalls(1, 0);
  // Reviving the first record that matches would leave two live strings between the same two
  // balls. The live one has to count as the existing join, so nothing is revived and nothing is
  // added.
  EXPECT_FALSE(s.model.strings[0]->alive);
  EXPECT_EQ(s.model.strings.size(), 2u);
}

}  // namespace
}  // namespace tamble
