/*
 * Checks the two visibility tests of a path line: GetCrossPos, which clips the line to a square
 * and interpolates heights, and IsInScreen, which compares it with the view circle. Clipping is
 * compared with an independent double-precision clipper, over random segments and over chosen
 * axis, corner and zero-length ones. Further tests pin down exact results where the line's slope
 * form breaks down, such as lines along an axis or a split at the starting point.
 */
#include "movement/path_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "support/march_ground.h"

namespace {

using engine::Vector3;
using MarchSimulator::PathLine;
using MarchSimulator::PathLineDirect;
using MarchSimulator::ViewWindow;

// A plain Liang-Barsky clipper in double precision: the parameters [t0, t1] of the segment A->B
// inside the square, touching counted as inside.
std::optional<std::pair<double, double>> Clip(double ax, double az, double bx, double bz, double minX,
                                              double minZ, double size) {
  const double dx = bx - ax, dz = bz - az;
  double t0 = 0, t1 = 1;
  // One p, q pair for each border in the order left, right, low z, high z; a point at t is inside
  // a border while t * p <= q. For (0, 12) to (30, 12) and the square [10, 20], p is -30, 30, 0, 0
  // and q is -10, 20, 2, 8, giving t from 1/3 to 2/3.
  const double p[] = {-dx, dx, -dz, dz};
  const double q[] = {ax - minX, minX + size - ax, az - minZ, minZ + size - az};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this border, so it is either outside for its whole length or
    // not limited by it. Dividing by p would be meaningless. A segment of zero length takes this
    // branch four times and keeps [0, 1] if it lies inside.
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double r = q[i] / p[i];
    // A negative p means the segment enters across this border, which can only raise t0; a
    // positive one means it leaves, which can only lower t1.
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  // The comparison is strict, so a segment touching a single corner, where t0 equals t1, still
  // counts as crossing.
  if (t0 > t1) return std::nullopt;
  return std::make_pair(t0, t1);
}

// Sets both ends through the same setters a split uses, so the tests also cover how the slopes and
// DifferentY are kept up to date.
PathLineDirect Line(Vector3 from, Vector3 to) {
  PathLineDirect line;
  line.MoveFrom(from);
  line.MoveTo(to);
  return line;
}

// Compares the line's clip with the reference; lines within `margin` of grazing the square are
// left out, where float rounding may decide either way.
void ExpectSameAsReference(const PathLineDirect& line, float minX, float minZ, float size,
                           const std::string& what, double margin = 1e-3) {
  Vector3 got[2];
  const bool crossed = line.GetCrossPos(minX, minZ, size, got);
  // The square shrunk by the margin must be hit for a crossing to be demanded, and the grown one
  // must be missed for it to be forbidden. Between the two, either answer is accepted.
  const auto inner =
      Clip(line.FromX, line.FromZ, line.ToX, line.ToZ, minX + margin, minZ + margin, size - 2 * margin);
  const auto outer =
      Clip(line.FromX, line.FromZ, line.ToX, line.ToZ, minX - margin, minZ - margin, size + 2 * margin);
  if (!outer) {
    EXPECT_FALSE(crossed) << what;
    return;
  }
  if (!inner) return;  // grazing
  ASSERT_TRUE(crossed) << what;
  const auto exact = Clip(line.FromX, line.FromZ, line.ToX, line.ToZ, minX, minZ, size);
  ASSERT_TRUE(exact);
  // Lines whose ends count as level are expected to keep the start's height, even if the heights
  // differ slightly.
  const double dy = line.DifferentY ? line.ToY - line.FromY : 0.0;
  // The order matters: the first point returned must be the one nearer the line's start, whichever
  // way the line runs.
  const double ts[] = {exact->first, exact->second};
  for (int i = 0; i < 2; ++i) {
    const double t = ts[i];
    EXPECT_NEAR(got[i].x, line.FromX + t * (line.ToX - line.FromX), 2e-3) << what << " end " << i;
    EXPECT_NEAR(got[i].z, line.FromZ + t * (line.ToZ - line.FromZ), 2e-3) << what << " end " << i;
    EXPECT_NEAR(got[i].y, line.FromY + t * dy, 2e-3) << what << " end " << i;
  }
}

TEST(PathLineClip, RandomSegmentsMatchAPlainClipper) {
  // The fixed seed repeats the same segments on every run of one build, so the index in the label
  // finds a failing one again. Coordinates reach well beyond the squares, which gives misses,
  // crossings and ends inside.
  std::mt19937 rng(20261227);
  std::uniform_real_distribution<float> coord(-30, 60), height(-2, 2), corner(0, 20), side(0.5f, 25);
  for (int i = 0; i < 4000; ++i) {
    const PathLineDirect line =
        Line({coord(rng), height(rng), coord(rng)}, {coord(rng), height(rng), coord(rng)});
    ExpectSameAsReference(line, corner(rng), corner(rng), side(rng), "segment " + std::to_string(i));
  }
}

TEST(PathLineClip, AxisCornerAndDegenerateSegments) {
  struct Case {
    const char* what;
    Vector3 from, to;
  };
  // Square [10, 20] x [10, 20].
  const Case cases[] = {
      {"vertical, through", {15, 0, 0}, {15, 1, 30}},
      {"vertical, downwards", {12, 0, 25}, {12, 3, 5}},
      {"vertical, left of the square", {5, 0, 0}, {5, 0, 30}},
      {"vertical, on the border", {10, 0, 0}, {10, 0, 30}},
      {"horizontal, through", {0, 0, 12}, {30, 2, 12}},
      {"horizontal, leftwards", {25, 1, 18}, {11, 0, 18}},
      {"horizontal, below", {0, 0, 5}, {30, 0, 5}},
      {"inside", {12, 0, 13}, {18, 1, 17}},
      {"ends inside", {0, 0, 0}, {15, 2, 15}},
      {"diagonal, through", {0, 0, 0}, {30, 0, 30}},
      {"anti-diagonal, through", {0, 0, 30}, {30, 0, 0}},
      {"misses a corner", {0, 0, 21}, {9, 0, 30}},
      {"a point inside", {14, 0, 14}, {14, 0, 14}},
      {"a point outside", {4, 0, 14}, {4, 0, 14}},
  };
  // With a margin of 0 the three squares coincide, so no case is skipped as grazing and a line
  // lying on the border must be reported.
  for (const Case& c : cases) ExpectSameAsReference(Line(c.from, c.to), 10, 10, 10, c.what, 0);
}

TEST(PathLineClip, BorderCasesOfTheLineForm) {
  Vector3 got[2];
  // A line touching a corner gives two equal points.
  PathLineDirect corner = Line({0, 0, 20}, {20, 0, 0});
  // The line x + z = 20 meets the square [10, 20] x [10, 20] at (10, 10) alone.
  ASSERT_TRUE(corner.GetCrossPos(10, 10, 10, got));
  EXPECT_NEAR(got[0].x, 10, 1e-4);
  EXPECT_NEAR(got[0].z, 10, 1e-4);
  EXPECT_NEAR(got[1].x, 10, 1e-4);
  EXPECT_NEAR(got[1].z, 10, 1e-4);
  // A horizontal line keeps its z exactly.
  ASSERT_TRUE(Line({0, 0, 12.25f}, {30, 0, 12.25f}).GetCrossPos(10, 10, 10, got));
  EXPECT_EQ(got[0].z, 12.25f);
  EXPECT_EQ(got[1].z, 12.25f);
  // Without a height difference both ends take the start's height.
  PathLineDirect flat = Line({0, 1.0f, 0}, {30, 1.05f, 30});
  EXPECT_FALSE(flat.DifferentY);
  ASSERT_TRUE(flat.GetCrossPos(10, 10, 10, got));
  EXPECT_EQ(got[0].y, 1.0f);
  EXPECT_EQ(got[1].y, 1.0f);
  // Coefficients a line along an axis lacks are NaN.
  PathLineDirect vertical = Line({3, 0, 0}, {3, 0, 9});
  EXPECT_TRUE(std::isnan(vertical.KX));
  EXPECT_EQ(vertical.KZ, 0);
  // z = 100 lies far outside the segment's 0 to 9: X and Z evaluate the endless line and leave the
  // limits to the caller.
  EXPECT_EQ(vertical.X(100), 3);
  PathLineDirect horizontal = Line({0, 0, 4}, {9, 0, 4});
  EXPECT_EQ(horizontal.KX, 0);
  EXPECT_TRUE(std::isnan(horizontal.KZ));
  EXPECT_EQ(horizontal.Z(-7), 4);
}

TEST(PathLineClip, SplitAtTheStartAtAnotherHeightGivesFiniteHeights) {
  // A march that is still on its first cell splits its line where it starts, one unit higher.
  PathLineDirect line = Line({12.5f, 0, 12.5f}, {30.5f, 0, 12.5f});
  // Start and end now share x and z but differ in height, so a height interpolated over the
  // horizontal length would be 0 / 0. Both points must fall back to the start's height.
  line.MoveTo({12.5f, 1.0f, 12.5f});
  ASSERT_TRUE(line.DifferentY);
  Vector3 got[2];
  ASSERT_TRUE(line.GetCrossPos(10, 10, 10, got));
  EXPECT_EQ(got[0].y, 0.0f);
  EXPECT_EQ(got[1].y, 0.0f);
  EXPECT_EQ(got[0].x, 12.5f);
  EXPECT_EQ(got[1].z, 12.5f);
}

ViewWindow View(float cx, float cz, float radius) {
  ViewWindow v;
  v.ScreenX = cx;
  v.ScreenZ = cz;
  // The limit is a squared distance: a radius of 5 is stored as 25.
  v.MaxDistance = radius * radius;
  return v;
}

TEST(PathLineInScreen, SegmentAgainstTheViewCircle) {
  testsupport::MarchGround ground;
  // The nearest point of the segment decides, not that of the endless line. The line that points
  // away would pass through the centre if extended backwards, but its nearest point is its start,
  // 6 from the centre. A distance of exactly 5 is in view.
  struct Case {
    const char* what;
    float fx, fz, tx, tz;
    bool inView;
  };
  // Circle centre (10, 10), radius 5.
  const Case cases[] = {
      {"start inside", 9, 9, 40, 40, true},     {"end inside", -30, 10, 12, 10, true},
      {"passes through", 0, 10, 30, 10, true},  {"passes by", 0, 16, 30, 16, false},
      {"grazes", 0, 15, 30, 15, true},          {"points away", 16, 10, 30, 10, false},
      {"stops before", -10, 10, 4, 10, false},  {"a point outside", 20, 20, 20, 20, false},
      {"a point inside", 11, 11, 11, 11, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathLine(c.fx, c.fz, c.tx, c.tz, 0, 0).IsInScreen(View(10, 10, 5)), c.inView) << c.what;
}

}  // namespace
