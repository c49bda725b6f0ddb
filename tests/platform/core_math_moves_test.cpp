/*
 * Checks two ways of moving to a target: MoveTowards advances by a distance, Slerp by a fraction
 * of the turn that is clamped to 0 to 1.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

TEST(MathMoves, MoveTowardsStopsAtTheTarget) {
  // The point (3, 4, 0) is 5 away from the origin, so a step of 10 would overshoot and 5 lands on
  // it. Equal points give a zero distance, by which no direction can be computed.
  struct Case {
    Vector3 from, to;
    float step;
    Vector3 expect;
  } cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
      {{0, 0, 0}, {3, 4, 0}, 10, {3, 4, 0}},  // never past the target
      {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},   // exactly on it
      {{1, 1, 1}, {1, 1, 1}, 2, {1, 1, 1}},
      {{0, 0, 0}, {0, 0, 2}, -1, {0, 0, -1}},  // a negative step moves away
  };
  for (const Case& c : cases) EXPECT_EQ(Vector3::MoveTowards(c.from, c.to, c.step), c.expect);
}

TEST(MathMoves, SlerpTurnsAtAnEvenRateTheShortWayRound) {
  Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 100, 0);
  // The turn is 90 degrees: half of it gives 10 + 45 = 55, a quarter 10 + 22.5 = 32.5.
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 55, 1e-3f);
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.25f).eulerAngles().y, 32.5f, 1e-3f);
  EXPECT_EQ(Quaternion::Slerp(a, b, 2), b);  // clamped
  EXPECT_EQ(Quaternion::Slerp(a, b, -1), a);
  // From 350 to 20 goes through 0, not back through 180.
  Quaternion c = Quaternion::Euler(0, 350, 0), d = Quaternion::Euler(0, 20, 0);
  // The short way is 30 degrees, and 350 + 15 = 365 is reported as 5.
  EXPECT_NEAR(Quaternion::Slerp(c, d, 0.5f).eulerAngles().y, 5, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(c, d), 30, 1e-3f);
  EXPECT_EQ(Quaternion::Slerp(a, a, 0.3f), a);
}

}  // namespace
